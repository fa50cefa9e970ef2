// The registry browser against a HOSTWARD agent (scripts/netns): PC1's
// hives hold values of every type; the console on PC3 fetches root keys
// (two at once), a key three levels down with its values and hidden
// password, HKEY_CURRENT_CONFIG that the PC cannot open, finds a key in what
// it fetched, and closes with a fetch outstanding.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hvreg.h"
#include "kcolors.h"
#include "kuser.h"
#include "zdnode.h"

#include "driven_dialog.h"
#include "net_dialog_fixture.h"
#include "netns_agents.h"
#include "registry_fixture.h"

namespace {

using netns::env;
using V = std::vector<std::string>;

CWinApp theApp("KREGNET");
std::string g_exe;
std::string binDir() { return g_exe.substr(0, g_exe.rfind('/')); }

using Browser = hostviewtest::Driven<hostviewtest::RegistryBase>;

std::string joined(const V &v) {
  std::string all;
  for (const std::string &s : v) all += s + "; ";
  return all;
}

int runConsole() {
  hostviewtest::NetConsole console;
  if (!console.start()) return 11;
  CZdNodeConsole &node = console.node;
  V boxes;
  kuser::setMessageBoxHook([&](HWND, const std::string &text, const std::string &, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  tagZDNODEID id = hostviewtest::pcOneId();
  auto handlers = [&] { return node.comms()->msgHandlers().GetCount(); };
  const int base = handlers();
  const char *placeholder = "Use <Refresh> to retrieve";
  {
    Browser dlg(
        [&](Browser &d) {
          // Refresh on the top item asks nothing.
          d.select(d.m_hRootItem);
          d.click(IDC_REG_REFRESH);
          NETNS_CHECK(handlers() == base, "a handler for the top item");

          // HKEY_LOCAL_MACHINE, and HKEY_CURRENT_USER while it is outstanding;
          // a second Refresh inside the latter is refused.
          HTREEITEM hklm = d.m_hKeyItems[2], hkcu = d.m_hKeyItems[1];
          d.select(hklm);
          d.click(IDC_REG_REFRESH);
          NETNS_CHECK(d.children(hklm) == V{"Retrieving..."}, "HKLM shows %s", joined(d.children(hklm)).c_str());
          d.select(hkcu);
          d.click(IDC_REG_REFRESH);
          NETNS_CHECK(handlers() == base + 2, "%d handlers for two fetches", handlers() - base);
          d.select(d.child(hkcu, "Retrieving..."));
          d.click(IDC_REG_REFRESH);
          NETNS_CHECK(boxes == V{"Retrieval in progress!"}, "boxes: %s", joined(boxes).c_str());
          bool both = d.waitFor([&] { return handlers() == base; });
          kuser::pumpMessages(50);
          NETNS_CHECK(both, "%d fetches still outstanding", handlers() - base);
          HTREEITEM software = d.child(hklm, "Software");
          NETNS_CHECK(software && d.children(software) == V{placeholder}, "HKLM: %s",
                      joined(d.children(hklm)).c_str());
          HTREEITEM environment = d.child(hkcu, "Environment");
          NETNS_CHECK(environment != nullptr, "HKCU: %s", joined(d.children(hkcu)).c_str());
          if (!software || !environment) return;

          // Down to Software\Orvane\Aliases: a placeholder fetches its parent.
          // Refresh on item; the key named below parent once it came.
          auto fetch = [&](HTREEITEM item, HTREEITEM parent, const char *name) {
            d.select(item);
            d.click(IDC_REG_REFRESH);
            d.waitFor([&] { return d.child(parent, name) != nullptr; });
            HTREEITEM got = d.child(parent, name);
            NETNS_CHECK(got != nullptr, "no %s: %s", name, joined(d.children(parent)).c_str());
            return got;
          };
          HTREEITEM orvane = fetch(d.child(software, placeholder), software, "Orvane");
          HTREEITEM aliases = orvane ? fetch(orvane, orvane, "Aliases") : nullptr;
          if (!aliases || !fetch(aliases, aliases, "Prod")) return;
          kuser::pumpMessages(50);
          NETNS_CHECK(d.text(IDC_REG_PATH) == "root, PC1 ()\\HKEY_LOCAL_MACHINE\\Software\\Orvane\\Aliases",
                      "path %s", d.text(IDC_REG_PATH).c_str());
          NETNS_CHECK(d.values() == hostviewtest::aliasesShown(), "values: %s", joined(d.values()).c_str());

          // The PC has no HKEY_CURRENT_CONFIG.
          d.select(d.m_hKeyItems[4]);
          d.click(IDC_REG_REFRESH);
          bool failed = d.waitFor([&] { return d.children(d.m_hKeyItems[4]) == V{"Failed to retrieve!"}; });
          NETNS_CHECK(failed && d.m_keys[4] == nullptr, "HKEY_CURRENT_CONFIG: %s",
                      joined(d.children(d.m_hKeyItems[4])).c_str());

          // Find from the entire registry: the first key of that name.
          d.m_find.strFindWhat = "aliases";
          d.m_find.nSearchFrom = 1;
          d.later([] {
            if (HWND f = FindWindowA(nullptr, "Find in Registry"))
              SendMessageA(f, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(f, IDOK)));
          });
          d.click(IDC_REG_FIND);
          NETNS_CHECK(d.m_treeKeys.GetSelectedItem() == aliases, "Find selected %s",
                      LPCSTR(d.m_treeKeys.GetItemText(d.m_treeKeys.GetSelectedItem())));

          // Closed with a fetch outstanding.
          d.select(environment);
          d.click(IDC_REG_REFRESH);
          NETNS_CHECK(handlers() == base + 1, "%d handlers for the last fetch", handlers() - base);
        },
        &node, id);
    INT_PTR rc = dlg.DoModal();
    NETNS_CHECK(rc == IDCANCEL && dlg.ran, "DoModal %d", int(rc));
  }
  bool left = Browser::waitFor([&] { return handlers() == base; });
  NETNS_CHECK(left, "%d handlers left after the reply", handlers() - base);
  NETNS_CHECK(boxes == V{"Retrieval in progress!"}, "boxes: %s", joined(boxes).c_str());
  kuser::setMessageBoxHook(nullptr);
  node.shutdown();
  return netns::fails ? 1 : 0;
}

// ------------------------------------------------------- orchestrating side

TEST(RegistryNet, BrowsesThePcsHives) {
  mkdir(hostviewtest::netCdp().c_str(), 0777);
  // PC1's hives, written by a run of this program with PC1's machine folder.
  pid_t writer = netns::startProgram({g_exe}, [] {
    setenv("K_REG_ROLE", "hives", 1);
    setenv("K_MACHINE_DIR", netns::pcDir(1).c_str(), 1);
  });
  ASSERT_EQ(netns::waitChild(writer, 60), 0);
  pid_t launchers[2] = {};
  unsigned short port = hostviewtest::startPcOneAgent(binDir(), launchers);
  ASSERT_NE(port, 0);
  pid_t console = netns::startOnPc(3, g_exe, [&] {
    setenv("K_REG_ROLE", "console", 1);
    setenv("K_PORT1", std::to_string(port).c_str(), 1);
  });
  EXPECT_EQ(netns::waitChild(console, 200), 0);
  netns::stopAgents(1, launchers);
}

const int g_mode = [] {
  g_exe = netns::selfExe();
  std::string role = env("K_REG_ROLE");
  if (role == "console" || role == "hives") {
    int rc = role == "console" ? runConsole() : hostviewtest::writeRegistryValues() ? 0 : 1;
    fflush(stdout);
    _exit(rc);
  }
  netns::reexecInside(3);
  return 0;
}();

}  // namespace
