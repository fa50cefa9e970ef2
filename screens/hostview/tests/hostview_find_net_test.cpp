// The file find dialog against a HOSTWARD agent (scripts/netns): the
// console on PC3 lists PC1's drives, searches a fixture tree in PC1's
// machine folder (texts, a name without extension, KERNEL32.DLL,
// CONFIG.SYS, nested folders), views a found text through a recording
// viewer beside the console's program and, in a second search over the
// whole drive, presses Stop once records come: the agent stops, the dialog
// stays with "Close", and the handler leaves with the end notice that
// follows.  Then a test peer in PC1's place answers drives C and network F
// and a search, while a peer on PC2 sends results with the search's id.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <mutex>
#include <vector>

#include "hvfind.h"
#include "kcolors.h"
#include "kuser.h"
#include "zdnode.h"

#include "driven_dialog.h"
#include "find_fixture.h"
#include "net_dialog_fixture.h"
#include "netns_agents.h"

namespace {

using netns::env;

CWinApp theApp("KFINDNET");
std::string g_exe;
std::string binDir() { return g_exe.substr(0, g_exe.rfind('/')); }

using Finder = hostviewtest::Driven<CFileFindDialog>;

// Files the PCs' processes hand each other in the harness's folder.
std::string shared(const char *name) { return env("K_NETNS_DIR") + "/" + name; }
void putFile(const char *name, const std::string &bytes) {
  std::string tmp = shared(name) + ".tmp";
  std::ofstream(tmp, std::ios::binary) << bytes;
  std::rename(tmp.c_str(), shared(name).c_str());
}
// Waits up to two minutes for a file (pumping messages when asked to).
bool awaitFile(const char *name, bool pump = false) {
  for (int i = 0; i < 1200 && !netns::exists(shared(name)); ++i) pump ? kuser::pumpMessages(100) : Sleep(100);
  return netns::exists(shared(name));
}

using hostviewtest::listEntries;
using V = std::vector<std::string>;

// A search the peer in PC1's place acknowledged: who asked, and its id.
struct Search {
  tagZDNODEID asker;
  USHORT msgId;
};

// The peer in PC1's place: drives C and network F; it acknowledges the
// search, tells the stranger, and once told to sends one record and the end.
int runFakePc() {
  hostviewtest::NetSink sink;
  CZdComms ep(&sink);
  if (ep.init(ZD_ROLE_CONSOLE) != 0) return 21;
  hostviewtest::FakePc pc;
  pc.disks = {hostviewtest::disk('C', true), hostviewtest::disk('F', false)};
  ep.add(&pc);
  {
    hostviewtest::Poller poller(ep);
    putFile("fake.port", std::to_string(ep.nodeInfo().port()));
    Search s{};
    bool asked = false;
    for (int i = 0; i < 1200 && !asked; ++i) {
      {
        std::lock_guard<std::mutex> g(pc.lock);
        if ((asked = !pc.ids.empty())) s = Search{pc.asker, pc.ids.back()};
      }
      if (!asked) Sleep(100);
    }
    if (asked) {
      putFile("search", std::string(reinterpret_cast<const char *>(&s), sizeof s));
      if (awaitFile("go")) {
        hostviewtest::sendResults(&ep, s.asker, s.msgId, {hostviewtest::found("C:\\", "PC1.TXT")});
        hostviewtest::sendResults(&ep, s.asker, s.msgId, {});
        // Done: now and then a connection that sends nothing holds the
        // poller in its 30-second read, so the peer ends without waiting.
        fflush(stdout);
        _exit(0);
      }
    }
  }
  ep.remove(&pc);
  ep.shutdown();
  return 22;
}

// The stranger on PC2: results with the search's id, to the console.
int runStranger() {
  if (!awaitFile("search")) return 31;
  std::string bytes = netns::fileText(shared("search"));
  Search s{};
  if (bytes.size() != sizeof s) return 32;
  memcpy(&s, bytes.data(), sizeof s);
  hostviewtest::NetSink sink;
  CZdComms ep(&sink);
  if (ep.init(ZD_ROLE_CONSOLE) != 0) return 33;
  hostviewtest::sendResults(&ep, s.asker, s.msgId, {hostviewtest::found("C:\\", "STRANGER.TXT")});
  putFile("stranger.sent", "1");
  ep.shutdown();
  return 0;
}

std::vector<std::string> names(CFileFindDialog &d, int column) {
  std::vector<std::string> v;
  for (int i = 0; i < d.m_listResults.GetItemCount(); ++i) v.push_back(LPCSTR(d.m_listResults.GetItemText(i, column)));
  return v;
}

int runConsole() {
  hostviewtest::NetConsole console;
  if (!console.start()) return 11;
  CZdNodeConsole &node = console.node;
  kuser::setMessageBoxHook([](HWND, const std::string &text, const std::string &, UINT) {
    printf("box: %s\n", text.c_str());
    ++netns::fails;
    return IDOK;
  });
  tagZDNODEID id = hostviewtest::pcOneId();
  const int base = node.comms()->msgHandlers().GetCount();
  std::string folder = env("K_FIND_FOLDER");
  {
    Finder dlg(
        [&](Finder &d) {
          std::vector<std::string> drives = listEntries(d.m_listUnsel);
          NETNS_CHECK(!drives.empty() && drives[0] == "C:", "drives %zu %s", drives.size(),
                      drives.empty() ? "" : drives[0].c_str());
          d.click(IDC_FILEFIND_SELECT);
          d.m_checkSearchPath.SetCheck(0);
          d.m_editStartDir.SetWindowText(folder.c_str());
          d.m_editSpecs.SetWindowText("*.*");
          d.updateControls();
          d.click(IDOK);
          NETNS_CHECK(d.text(IDCANCEL) == "Stop", "button %s", d.text(IDCANCEL).c_str());
          bool ended = d.waitFor([&] { return d.text(IDCANCEL) == "Close"; }) ||
                       d.waitFor([&] { return d.text(IDCANCEL) == "Close"; });
          NETNS_CHECK(ended, "no end notice");
          std::vector<std::string> found = names(d, 1), rows = names(d, 0);
          std::multiset<std::string> got(found.begin(), found.end());
          NETNS_CHECK(got == (std::multiset<std::string>{"A.TXT", "B.TXT", "README", "KERNEL32.DLL", "CONFIG.SYS",
                                                          "DEEP.TXT", "OTHER.BIN"}) ||
                          got == (std::multiset<std::string>{"a.txt", "b.txt", "README", "KERNEL32.DLL",
                                                              "CONFIG.SYS", "deep.txt", "other.bin"}),
                      "found %zu: %s", found.size(), [&] {
                        std::string all;
                        for (const std::string &n : found) all += n + " ";
                        return all;
                      }().c_str());
          for (size_t i = 0; i < rows.size(); ++i)
            NETNS_CHECK(rows[i] == std::to_string(i + 1), "row %zu numbered %s", i, rows[i].c_str());
          NETNS_CHECK(d.text(IDC_FILEFIND_RESULTS_GROUP) == "Search &Results", "group %s",
                      d.text(IDC_FILEFIND_RESULTS_GROUP).c_str());
          NETNS_CHECK(node.comms()->msgHandlers().GetCount() == base, "handlers left %d",
                      node.comms()->msgHandlers().GetCount() - base);
          // View stays disabled on KERNEL32.DLL.
          for (int i = 0; i < d.m_listResults.GetItemCount(); ++i) {
            d.m_listResults.SetItemState(i, 0, LVIS_SELECTED);
            if (d.m_listResults.GetItemText(i, 1).CompareNoCase("kernel32.dll") == 0) {
              d.m_listResults.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
              d.notify(IDC_FILEFIND_RESULTS, NM_CLICK);
              NETNS_CHECK(!d.enabled(IDC_FILEFIND_VIEW), "View enabled on KERNEL32.DLL");
              d.m_listResults.SetItemState(i, 0, LVIS_SELECTED);
            }
          }

          // View of a.txt: the recording viewer beside this program gets its copy.
          for (int i = 0; i < d.m_listResults.GetItemCount(); ++i) {
            if (d.m_listResults.GetItemText(i, 1).CompareNoCase("a.txt") != 0) continue;
            d.m_listResults.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
            d.notify(IDC_FILEFIND_RESULTS, NM_CLICK);
            NETNS_CHECK(d.enabled(IDC_FILEFIND_VIEW), "View disabled on a.txt");
            d.click(IDC_FILEFIND_VIEW);
            std::string record = env("K_FIND_DIR") + "/viewer.record";
            for (int t = 0; t < 500 && !netns::exists(record); ++t) Sleep(20);
            NETNS_CHECK(netns::exists(record), "the viewer did not run");
            d.m_listResults.SetItemState(i, 0, LVIS_SELECTED);
          }

          // A large search, stopped once records come.
          d.m_editStartDir.SetWindowText("");
          d.m_editSpecs.SetWindowText("*");
          d.updateControls();
          d.click(IDOK);
          bool some = d.waitFor([&] { return d.m_listResults.GetItemCount() > 0; }) ||
                      d.waitFor([&] { return d.m_listResults.GetItemCount() > 0; });
          NETNS_CHECK(some, "no records of the large search");
          d.click(IDCANCEL);
          NETNS_CHECK(d.IsWindowVisible() && d.text(IDCANCEL) == "Close", "after Stop: %s",
                      d.text(IDCANCEL).c_str());
          bool left = false;
          for (int i = 0; i < 6 && !left; ++i)
            left = d.waitFor([&] { return node.comms()->msgHandlers().GetCount() == base; });
          NETNS_CHECK(left, "the search's handler is still there");
        },
        &node, &id, nullptr, nullptr);
    INT_PTR rc = dlg.DoModal();
    NETNS_CHECK(rc == IDCANCEL && dlg.ran, "DoModal %d", int(rc));
  }

  // The peer in PC1's place; a stranger on PC2 answers its search.
  tagZDNODEID fake = id;
  fake.port = USHORT(atoi(env("K_FAKE_PORT").c_str()));
  {
    Finder dlg(
        [&](Finder &d) {
          NETNS_CHECK(listEntries(d.m_listUnsel) == V{"C:"}, "drives %zu", listEntries(d.m_listUnsel).size());
          d.click(IDC_FILEFIND_SELECT);
          d.m_checkAllowNet.SetCheck(1);
          d.click(IDC_FILEFIND_ALLOW_NET);
          NETNS_CHECK(listEntries(d.m_listUnsel) == (V{"C:", "F: [net]"}) && listEntries(d.m_listSel).empty(),
                      "with net drives %zu and %zu", listEntries(d.m_listUnsel).size(), listEntries(d.m_listSel).size());
          d.click(IDC_FILEFIND_SELECT_ALL);
          d.m_checkAllowNet.SetCheck(0);
          d.click(IDC_FILEFIND_ALLOW_NET);
          NETNS_CHECK(listEntries(d.m_listUnsel) == V{"C:"} && listEntries(d.m_listSel).empty(),
                      "without net drives %zu and %zu", listEntries(d.m_listUnsel).size(), listEntries(d.m_listSel).size());
          d.click(IDC_FILEFIND_SELECT);
          d.m_editSpecs.SetWindowText("*.txt");
          d.updateControls();
          d.click(IDOK);
          NETNS_CHECK(d.text(IDCANCEL) == "Stop", "button %s", d.text(IDCANCEL).c_str());
          NETNS_CHECK(awaitFile("stranger.sent", true), "the stranger sent nothing");
          kuser::pumpMessages(500);
          NETNS_CHECK(d.m_listResults.GetItemCount() == 0, "%d rows from the stranger",
                      d.m_listResults.GetItemCount());
          putFile("go", "1");
          bool ended = d.waitFor([&] { return d.text(IDCANCEL) == "Close"; }) ||
                       d.waitFor([&] { return d.text(IDCANCEL) == "Close"; });
          NETNS_CHECK(ended && names(d, 1) == V{"PC1.TXT"}, "rows after the end: %zu", names(d, 1).size());
          NETNS_CHECK(node.comms()->msgHandlers().GetCount() == base, "handlers left %d",
                      node.comms()->msgHandlers().GetCount() - base);
        },
        &node, &fake, nullptr, nullptr);
    INT_PTR rc = dlg.DoModal();
    NETNS_CHECK(rc == IDCANCEL && dlg.ran, "DoModal %d", int(rc));
  }
  kuser::setMessageBoxHook(nullptr);
  node.shutdown();
  return netns::fails ? 1 : 0;
}

// ------------------------------------------------------- orchestrating side

TEST(FileFindNet, SearchesViewsAndStopsIgnoringAStranger) {
  mkdir(hostviewtest::netCdp().c_str(), 0777);
  std::string tree = netns::pcDir(1) + "/fixture";
  std::filesystem::create_directories(tree + "/sub/deeper");
  for (const char *f : {"/a.txt", "/b.txt", "/README", "/KERNEL32.DLL", "/CONFIG.SYS", "/other.bin", "/sub/deeper/deep.txt"})
    std::ofstream(tree + f) << "fixture\n";
  std::string folder = tree;  // below each chosen drive
  for (char &c : folder)
    if (c == '/') c = '\\';
  // The console runs from a folder of its own with the recording viewer.
  std::string view = env("K_NETNS_DIR") + "/view", tmp = view + "/tmp";
  std::string console = hostviewtest::viewerFolder(view, g_exe);
  std::filesystem::create_directories(tmp);

  pid_t fake = netns::startOnPc(1, g_exe, [] { setenv("K_FIND_ROLE", "fake", 1); });
  pid_t stranger = netns::startOnPc(2, g_exe, [] { setenv("K_FIND_ROLE", "stranger", 1); });
  ASSERT_TRUE(awaitFile("fake.port"));
  pid_t launchers[2] = {};
  unsigned short port = hostviewtest::startPcOneAgent(binDir(), launchers);
  ASSERT_NE(port, 0);
  // The console's run ends as a program does, so the viewer's copies go.
  pid_t run = netns::startProgram({"/bin/bash", env("K_NETNS"), "exec", env("K_NETNS_ID"), "3", "--", console,
                                   "--gtest_also_run_disabled_tests", "--gtest_filter=FileFindNet.DISABLED_Console"},
                                  [&] {
    setenv("K_PORT1", std::to_string(port).c_str(), 1);
    setenv("K_FAKE_PORT", netns::fileText(shared("fake.port")).c_str(), 1);
    setenv("K_FIND_FOLDER", folder.c_str(), 1);
    setenv("K_FIND_DIR", view.c_str(), 1);
    for (const char *t : {"TMPDIR", "TEMP", "TMP"}) setenv(t, tmp.c_str(), 1);
  });
  EXPECT_EQ(netns::waitChild(run, 280), 0);
  EXPECT_EQ(netns::waitChild(fake, 20), 0);
  EXPECT_EQ(netns::waitChild(stranger, 20), 0);
  netns::stopAgents(1, launchers);

  // The viewer got one argument: a copy of PC1's a.txt, mode 0600, gone
  // once the console's program ended.
  std::vector<std::string> got = hostviewtest::fileLines(view + "/viewer.record");
  ASSERT_EQ(got.size(), 4u) << netns::fileText(view + "/viewer.record");
  EXPECT_EQ(got[0], "1");
  std::string tmpName = "C:" + tmp;  // as the platform names it
  for (char &c : tmpName)
    if (c == '/') c = '\\';
  EXPECT_EQ(got[1].rfind(tmpName + "\\NET", 0), 0u) << got[1];
  EXPECT_EQ(got[2], "600");
  EXPECT_EQ(got[3], "fixture");
  EXPECT_EQ(hostviewtest::copiesLeft(tmp), 0);
}

// The console's part, run only by the test above (its own program copy).
TEST(FileFindNet, DISABLED_Console) { EXPECT_EQ(runConsole(), 0); }

const int g_mode = [] {
  g_exe = netns::selfExe();
  std::string role = env("K_FIND_ROLE");
  if (role == "fake" || role == "stranger") {
    int rc = role == "fake" ? runFakePc() : runStranger();
    fflush(stdout);
    _exit(rc);
  }
  netns::reexecInside(3);
  return 0;
}();

}  // namespace
