// The file find dialog against a HOSTWARD agent (scripts/netns): the
// console on PC3 lists PC1's drives, searches a fixture tree in PC1's
// machine folder (texts, a name without extension, KERNEL32.DLL,
// CONFIG.SYS, nested folders) and, in a second search over the whole
// drive, presses Stop once records come: the agent stops, the dialog stays
// with "Close", and the handler leaves with the end notice that follows.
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
#include <vector>

#include "hvfind.h"
#include "kcolors.h"
#include "kuser.h"
#include "zdnode.h"

#include "driven_dialog.h"
#include "netns_agents.h"

namespace {

using netns::env;

CWinApp theApp("KFINDNET");
std::string g_exe;
std::string binDir() { return g_exe.substr(0, g_exe.rfind('/')); }
std::string cdp() { return env("K_NETNS_DIR") + "/cdp"; }
ULONG pcAddress(int pc) { return (10UL << 24) | (77UL << 16) | ULONG(10 + pc); }

class Sink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int debug(CZdBase *, int, const char *, int, const char *) override { return 0; }
};

using Finder = hostviewtest::Driven<CFileFindDialog>;

std::vector<std::string> names(CFileFindDialog &d, int column) {
  std::vector<std::string> v;
  for (int i = 0; i < d.m_listResults.GetItemCount(); ++i) v.push_back(LPCSTR(d.m_listResults.GetItemText(i, column)));
  return v;
}

int runConsole() {
  static CKColors colors;
  {
    CClientDC dc(nullptr);
    colors.InitPalette("", &dc);
  }
  Sink sink;
  CZdNodeConsole node(cdp().c_str());
  if (node.init(&sink, "") != 0 || node.initComms() != 0) return 11;
  kuser::setMessageBoxHook([](HWND, const std::string &text, const std::string &, UINT) {
    printf("box: %s\n", text.c_str());
    ++netns::fails;
    return IDOK;
  });
  tagZDNODEID id{};
  id.ipAddress = pcAddress(1);
  id.port = USHORT(atoi(env("K_PORT1").c_str()));
  strcpy(id.hostName, "PC1");
  strcpy(id.userName, "root");
  const int base = node.comms()->msgHandlers().GetCount();
  std::string folder = env("K_FIND_FOLDER");
  {
    Finder dlg(
        [&](Finder &d) {
          std::vector<std::string> drives;
          for (int i = 0; i < d.m_listUnsel.GetCount(); ++i) {
            CString s;
            d.m_listUnsel.GetText(i, s);
            drives.push_back(LPCSTR(s));
          }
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
  kuser::setMessageBoxHook(nullptr);
  node.shutdown();
  return netns::fails ? 1 : 0;
}

// ------------------------------------------------------- orchestrating side

TEST(FileFindNet, SearchesThePcsFixtureTreeAndStops) {
  mkdir(cdp().c_str(), 0777);
  std::string tree = netns::pcDir(1) + "/fixture";
  std::filesystem::create_directories(tree + "/sub/deeper");
  for (const char *f : {"/a.txt", "/b.txt", "/README", "/KERNEL32.DLL", "/CONFIG.SYS", "/other.bin", "/sub/deeper/deep.txt"})
    std::ofstream(tree + f) << "fixture\n";
  std::string folder = tree;  // below each chosen drive
  for (char &c : folder)
    if (c == '/') c = '\\';
  pid_t launchers[2] = {}, agents[2] = {};
  unsigned short ports[2] = {};
  netns::startAgents(
      1,
      [](int pc) {
        return std::vector<std::pair<std::string, std::string>>{{"K_MACHINE_DIR", netns::pcDir(pc)},
                                                               {"K_CLOCK_SCALE", "10"}};
      },
      binDir(), cdp(), launchers, agents, ports);
  ASSERT_NE(ports[1], 0);
  pid_t console = netns::startOnPc(3, g_exe, [&] {
    setenv("K_FIND_ROLE", "console", 1);
    setenv("K_PORT1", std::to_string(ports[1]).c_str(), 1);
    setenv("K_FIND_FOLDER", folder.c_str(), 1);
  });
  EXPECT_EQ(netns::waitChild(console, 280), 0);
  netns::stopAgents(1, launchers);
}

const int g_mode = [] {
  g_exe = netns::selfExe();
  if (env("K_FIND_ROLE") == "console") {
    int rc = runConsole();
    fflush(stdout);
    _exit(rc);
  }
  netns::reexecInside(3);
  return 0;
}();

}  // namespace
