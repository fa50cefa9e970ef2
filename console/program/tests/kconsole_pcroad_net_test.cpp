// KCONSOLE driven end to end on the PC road: the program among simulated PCs
// (agents on PC1 and PC2, PC1's under its own driver, the console on PC3),
// logged on to the PostgreSQL fixture, then PC1 chosen and viewed: its
// processes against scans of its /proc, a chat both ways, its registry, the
// viewer's database sessions beside the overview's, and the history walked.
// Every action is a real click, key or command through the drivers; the
// cases run in order on one console, as one person's session.
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "kconsole_steps.h"

namespace {

using json = nlohmann::json;
using ktest::KConsoleFixture;
using ktest::UiDriver;

// Commands, templates and controls of the console and its PC screens.
const int kCmdPcViewer = 33231, kCmdSessionList = 33220, kCmdBack = 33242, kCmdForward = 33243, kCmdGoTo = 33244;
const int kPcRegistry = 33247, kPcChat = 33248, kPcProcesses = 33258, kPcSessions = 33261;
const int kChooseList = 2010;
const int kChatMessage = 2020, kChatSend = 2022, kChatHistory = 2023;
const int kAgentChatPanel = 101, kAgentChatReceived = 1001, kAgentChatSendText = 1003;
const int kRegKeys = 2072, kRegRefresh = 2074;
const int kGoToTree = 1029;

const int g_inside = (setenv("TZ", "UTC", 1), tzset(), KConsoleFixture::enterHarness(), 0);

// The process ids of a PC: a scan of the /proc its agent sees.
std::set<unsigned long> procScan(pid_t agent) {
  std::set<unsigned long> pids;
  std::error_code ec;
  for (auto &e : std::filesystem::directory_iterator("/proc/" + std::to_string(agent) + "/root/proc", ec)) {
    std::string name = e.path().filename().string();
    if (!name.empty() && std::all_of(name.begin(), name.end(), ::isdigit)) pids.insert(std::stoul(name));
  }
  return pids;
}

class PcRoad : public ktest::ConsoleRoad<PcRoad> {
 protected:
  static void endSuite() {
    delete child;
    child = nullptr;
  }
  // The PC bar: the frame's bar holding the PC commands' buttons.
  static json pcBar() {
    json windows = d().windows();
    uintptr_t bar = 0;
    for (auto &w : ktest::windowsUnder(frame, windows))
      if (w.value("id", 0) == kPcChat) bar = w.value("parent", uintptr_t(0));
    for (auto &w : windows)
      if (bar && w.value("hwnd", uintptr_t(0)) == bar) return w;
    return json();
  }
  // A click into the viewer's host pane, as a person starts on a PC: the
  // pane's view becomes the frame's active one.
  static bool clickHostPane() {
    json windows = d().windows();
    for (auto &w : ktest::windowsUnder(viewer, windows))
      if (w.value("text", "") == "Host Name" && w.value("visible", false))
        return d().click(w.value("parent", uintptr_t(0)));
    return false;
  }
  // The PC bar's button for a command, clicked.  // The PC bar's button for a command, clicked.
  static bool pcButton(int id) {
    json bar = pcBar();
    return bar.is_object() && d().click(d().child(bar.value("hwnd", uintptr_t(0)), id));
  }
  // A shown list view below a window (0: anywhere) whose heading row holds `heading`.
  static uintptr_t listWithColumn(uintptr_t root, const std::string &heading) {
    json windows = d().windows();
    for (auto &w : root ? ktest::windowsUnder(root, windows) : std::vector<json>(windows.begin(), windows.end())) {
      if (!w.value("visible", false)) continue;
      if (strcasecmp(w.value("class", "").c_str(), "SysListView32") != 0) continue;
      uintptr_t h = w.value("hwnd", uintptr_t(0));
      json cols = d().state(h).value("columns", json::array());
      if (std::find(cols.begin(), cols.end(), heading) != cols.end()) return h;
    }
    return 0;
  }

  // Whether the PC bar's button for a command is enabled.
  static bool enabled(int id) {
    for (auto &w : ktest::windowsUnder(pcBar().value("hwnd", uintptr_t(0)), d().windows()))
      if (w.value("id", 0) == id) return w.value("enabled", false);
    return false;
  }

  static inline uintptr_t frame = 0, overview = 0, viewer = 0;
  static inline ktest::PsqlChild *child = nullptr;
  friend class ktest::ConsoleRoad<PcRoad>;
};

// The same log-on as the database road, with a psql session of the test's
// own open, and the overview's session list holding it.
TEST_F(PcRoad, LogOnWithASessionOfTheTestsOwn) {
  child = new ktest::PsqlChild("k_pcroad_child");
  ASSERT_TRUE(UiDriver::until([] { return child->pid() != 0; }, 30)) << "the psql child did not connect";
  frame = d().waitFor({{"text", "K Watchdesk"}, {"parent", 0}}, 90);
  ASSERT_NE(frame, 0u) << f->errors() << d().boxes().dump();
  uintptr_t connect = d().waitFor({{"text", "Connect to Oracle Instance"}}, 60);
  ASSERT_NE(connect, 0u) << d().boxes().dump();
  ASSERT_EQ(ktest::logOn(d(), connect), "");
  overview = ktest::titled(d(), "Instance Overview: //");
  ASSERT_NE(overview, 0u);
  EXPECT_EQ(d().boxes(), json::array());
}

// "Choose a PC" lists both agents; OK on PC1 opens its viewer with the PC
// bar, its address and host name, and a process list holding every process
// of PC1 that was there before and after.
TEST_F(PcRoad, ChooseAPcAndViewItsProcesses) {
  ASSERT_NE(overview, 0u);
  ASSERT_TRUE(d().command(frame, kCmdPcViewer));
  uintptr_t choose = d().waitFor({{"text", "Choose a PC"}}, 60);
  ASSERT_NE(choose, 0u) << d().boxes().dump() << netns::output("ls -lnR " + f->cdp()) << f->log();
  uintptr_t list = d().child(choose, kChooseList);
  ASSERT_NE(list, 0u);
  auto hosts = [&] {
    std::set<std::string> names;
    for (auto &row : d().state(list).value("items", json::array()))
      if (!row.empty()) names.insert(row[0].get<std::string>());
    return names;
  };
  EXPECT_TRUE(UiDriver::until([&] { return hosts().count("PC1") && hosts().count("PC2"); }, 90))
      << d().state(list).dump();
  EXPECT_EQ(hosts(), (std::set<std::string>{"PC1", "PC2"}));
  json rows = d().state(list).value("items", json::array());
  int pc1 = -1;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i][0] == "PC1") pc1 = int(i);
  ASSERT_GE(pc1, 0);

  std::set<unsigned long> before = procScan(f->agentPid(1));
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(d().clickItem(list, pc1));
  EXPECT_EQ(d().state(list).value("selected", json::array()), json::array({pc1}));
  ASSERT_TRUE(d().click(d().child(choose, IDOK)));
  viewer = ktest::titled(d(), "PC Viewer: ");
  ASSERT_NE(viewer, 0u) << d().boxes().dump() << dump();
  EXPECT_EQ(d().find({{"text", "Choose a PC"}}), 0u);

  json barWindow = pcBar();
  ASSERT_TRUE(barWindow.is_object()) << dump();
  EXPECT_TRUE(barWindow.value("visible", false));
  // PC1's address and host name in the viewer's panes.
  std::string address = "10.77.0.11";
  bool addressShown = false, hostShown = false;
  for (auto &w : ktest::windowsUnder(viewer, d().windows())) {
    uintptr_t h = w.value("hwnd", uintptr_t(0));
    json s = d().state(h);
    addressShown = addressShown || s.value("text", "") == address;
    for (auto &item : s.value("items", json::array()))
      hostShown = hostShown || (item.is_string() && item == "PC1");
  }
  EXPECT_TRUE(addressShown) << dump();
  EXPECT_TRUE(hostShown) << dump();

  ASSERT_TRUE(pcButton(kPcProcesses));
  // The list opens as a page of the viewer's folder, titled as the viewer.
  uintptr_t procList = UiDriver::until([&] { return listWithColumn(0, "PID"); }, 60);
  ASSERT_NE(procList, 0u) << d().boxes().dump() << dump();
  std::vector<std::string> listed;
  UiDriver::until([&] { return !(listed = ktest::columnOf(d().state(procList), "PID")).empty(); }, 60);
  std::set<unsigned long> after = procScan(f->agentPid(1));
  std::set<unsigned long> shown;
  for (auto &p : listed) shown.insert(strtoul(p.c_str(), nullptr, 10));
  size_t both = 0;
  for (unsigned long pid : before)
    if (after.count(pid)) {
      ++both;
      EXPECT_TRUE(shown.count(pid)) << "pid " << pid;
    }
  EXPECT_GE(both, 1u);  // the agent at least, the first process of its namespace
  EXPECT_EQ(d().boxes(), json::array());
}

// A text sent from the chat window shows on PC1's panel as received; text
// typed there comes back into the chat window.
TEST_F(PcRoad, ChatBothWays) {
  ASSERT_NE(viewer, 0u);
  ASSERT_TRUE(clickHostPane());
  ASSERT_TRUE(UiDriver::until([] { return pcBar().is_object() && enabled(kPcChat); }, 10)) << dump();
  ASSERT_TRUE(pcButton(kPcChat));
  uintptr_t message = UiDriver::until(
      [&] { return d().find({{"id", kChatMessage}, {"class", "Edit"}}); }, 60);
  ASSERT_NE(message, 0u) << d().boxes().dump() << dump();
  json windows = d().windows();
  uintptr_t chat = 0;
  for (auto &w : windows)
    if (w.value("hwnd", uintptr_t(0)) == message) chat = w.value("parent", uintptr_t(0));
  ASSERT_NE(chat, 0u);
  ASSERT_TRUE(d().type(message, "hello from the console 1"));
  ASSERT_TRUE(d().click(d().child(chat, kChatSend)));

  UiDriver &pc = f->agentUi();
  ASSERT_TRUE(pc.connected()) << "PC1's agent has no driver";
  uintptr_t panel = pc.waitFor({{"template", kAgentChatPanel}}, 60);
  ASSERT_NE(panel, 0u) << pc.windows().dump(1);
  uintptr_t received = pc.child(panel, kAgentChatReceived);
  EXPECT_TRUE(UiDriver::until(
      [&] { return pc.text(received).find("RX: hello from the console 1") != std::string::npos; }, 30))
      << pc.text(received);

  ASSERT_TRUE(pc.type(pc.child(panel, kAgentChatSendText), "hello from PC1 2"));
  ASSERT_TRUE(pc.click(pc.child(panel, IDOK)));
  uintptr_t history = d().child(chat, kChatHistory);
  auto historyHolds = [&](const std::string &text) {
    for (auto &item : d().state(history).value("items", json::array()))
      if (item.get<std::string>().find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(UiDriver::until([&] { return historyHolds("hello from PC1 2"); }, 30)) << d().state(history).dump();
  EXPECT_NE(pc.text(received).find("TX: hello from PC1 2"), std::string::npos) << pc.text(received);
  EXPECT_EQ(pc.boxes(), json::array());
  EXPECT_EQ(d().boxes(), json::array());
}

// PC1's HKEY_LOCAL_MACHINE, fetched with Refresh, lists "Software".
TEST_F(PcRoad, RegistryOfThePc) {
  ASSERT_NE(viewer, 0u);
  ASSERT_TRUE(pcButton(kPcRegistry));
  uintptr_t reg = d().waitFor({{"text", "Registry for Remote PC"}}, 60);
  ASSERT_NE(reg, 0u) << d().boxes().dump() << dump();
  uintptr_t tree = d().child(reg, kRegKeys);
  json items = d().state(tree).value("items", json::array());
  ASSERT_EQ(items.size(), 1u) << items.dump();
  std::string top = items[0].value("text", "");
  EXPECT_NE(top.find("PC1"), std::string::npos) << top;
  ASSERT_TRUE(d().clickTreeItem(tree, json::array({top, "HKEY_LOCAL_MACHINE"})));
  ASSERT_TRUE(d().click(d().child(reg, kRegRefresh)));
  auto hklmKeys = [&] {
    std::set<std::string> names;
    for (auto &root : d().state(tree).value("items", json::array()))
      for (auto &key : root.value("children", json::array()))
        if (key.value("text", "") == "HKEY_LOCAL_MACHINE")
          for (auto &sub : key.value("children", json::array())) names.insert(sub.value("text", ""));
    return names;
  };
  // Keys compare without case, as the registry's names do.
  auto hasSoftware = [&] {
    for (auto &name : hklmKeys())
      if (strcasecmp(name.c_str(), "Software") == 0) return true;
    return false;
  };
  EXPECT_TRUE(UiDriver::until(hasSoftware, 60)) << d().state(tree).dump();
  EXPECT_EQ(d().boxes(), json::array());
  ASSERT_TRUE(d().key(reg, VK_ESCAPE));
  EXPECT_TRUE(UiDriver::until([&] { return d().find({{"text", "Registry for Remote PC"}}) == 0; }, 30));
}

// The viewer's "Database Sessions" opens while the overview's "Session List
// Details" still lists the test's own session.
TEST_F(PcRoad, DatabaseSessionsBesideTheSessionList) {
  ASSERT_NE(viewer, 0u);
  ASSERT_TRUE(d().command(frame, kCmdBack));
  ASSERT_TRUE(d().command(frame, kCmdSessionList));
  uintptr_t details = ktest::titled(d(), "Session List Details");
  ASSERT_NE(details, 0u) << d().boxes().dump() << dump();
  std::string pid = std::to_string(child->pid());
  auto lists = [&](uintptr_t root) {
    for (auto &w : ktest::windowsUnder(root, d().windows()))
      for (auto &row : d().state(w.value("hwnd", uintptr_t(0))).value("items", json::array()))
        if (row.is_array())
          for (auto &cell : row)
            if (cell == pid) return true;
    return false;
  };
  EXPECT_TRUE(UiDriver::until([&] { return lists(details); }, 60)) << "pid " << pid << "\n" << dump();

  ASSERT_TRUE(d().command(frame, kCmdForward));
  ASSERT_TRUE(pcButton(kPcSessions));
  // HOSTVIEW's own session list, a page of the viewer's folder.
  EXPECT_NE(UiDriver::until([&] { return listWithColumn(0, "Connection Type"); }, 60), 0u) << d().boxes().dump();
  EXPECT_NE(d().find({{"hwnd", details}}), 0u) << "the session list went";
  EXPECT_TRUE(lists(details));
  EXPECT_EQ(d().boxes(), json::array());
}


// Back brings the overview forward, Forward the viewer again; Go To lists both.
TEST_F(PcRoad, BackForwardAndGoTo) {
  ASSERT_NE(viewer, 0u);
  auto activeTitle = [] {
    uintptr_t active = d().activeChild();
    for (auto &w : d().windows())
      if (active && w.value("hwnd", uintptr_t(0)) == active) return w.value("text", "");
    return std::string();
  };
  const std::string overviewTitle = "Instance Overview: //", viewerTitle = "PC Viewer: //PC1/";
  EXPECT_EQ(activeTitle().rfind(viewerTitle, 0), 0u) << activeTitle();
  ASSERT_TRUE(d().command(frame, kCmdBack));
  EXPECT_TRUE(UiDriver::until([&] { return activeTitle().rfind(overviewTitle, 0) == 0; }, 30)) << activeTitle();
  ASSERT_TRUE(d().command(frame, kCmdForward));
  EXPECT_TRUE(UiDriver::until([&] { return activeTitle().rfind(viewerTitle, 0) == 0; }, 30)) << activeTitle();

  ASSERT_TRUE(d().command(frame, kCmdGoTo));
  uintptr_t go = d().waitFor({{"text", "Go To ..."}}, 30);
  ASSERT_NE(go, 0u) << d().boxes().dump();
  // Its tree: each screen under the group of its kind.
  json groups = d().state(d().child(go, kGoToTree)).value("items", json::array());
  auto listed = [&](const std::string &group, const std::string &title) {
    for (auto &g : groups)
      if (g.value("text", "") == group)
        for (auto &screen : g.value("children", json::array()))
          if (screen.value("text", "").rfind(title, 0) == 0) return true;
    return false;
  };
  EXPECT_TRUE(listed("Instance Overview", "//" + KConsoleFixture::connectString() + "/")) << groups.dump();
  EXPECT_TRUE(listed("PC Viewer", "//PC1/")) << groups.dump();
  ASSERT_TRUE(d().key(go, VK_ESCAPE));
  EXPECT_TRUE(UiDriver::until([&] { return d().find({{"text", "Go To ..."}}) == 0; }, 30));
  EXPECT_EQ(d().boxes(), json::array());
}

}  // namespace
