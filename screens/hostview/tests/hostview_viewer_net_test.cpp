// The PC viewer against a HOSTWARD agent (scripts/netns): the console on
// PC3 opens PC1's viewer offscreen, reads its panes, opens the process,
// module, environment and path lists and saves the process list, and writes
// what it saw; the harness compares that with readings taken on PC1.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hostview.h"
#include "hostview_fixture.h"
#include "hvcalc.h"
#include "hvlists.h"
#include "hvpanes.h"
#include "kframes.h"
#include "kgaugefixture.h"
#include "kstdapp.h"
#include "kuser.h"
#include "zdnode.h"

#include "netns_agents.h"
#include "pc_peer.h"

namespace {

using netns::env;

using hostviewtest::CTestMainFrame;
using hostviewtest::g_template;
using hostviewtest::theApp;

std::string g_exe;
std::string binDir() { return g_exe.substr(0, g_exe.rfind('/')); }
std::string cdp() { return env("K_NETNS_DIR") + "/cdp"; }
std::string work() { return env("K_NETNS_DIR") + "/work"; }
ULONG pcAddress(int pc) { return (10UL << 24) | (77UL << 16) | ULONG(10 + pc); }

class Sink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int debug(CZdBase *, int, const char *, int, const char *) override { return 0; }
};

std::string one(const CString &s) {
  std::string t = LPCSTR(s);
  for (char &c : t)
    if (c == '\n') c = '|';
  return t;
}

// The list view of the newest page of the template whose view has that name.
CStandardDialogView *listNamed(const char *name) {
  CStandardDialogView *found = nullptr;
  for (POSITION pos = g_template->GetFirstDocPosition(); pos;) {
    CDocument *doc = g_template->GetNextDoc(pos);
    POSITION v = doc->GetFirstViewPosition();
    auto *view = v ? dynamic_cast<CStandardDialogView *>(doc->GetNextView(v)) : nullptr;
    if (view && view->m_strViewName == name) found = view;
  }
  return found;
}

// Every data row of a list: its cells joined by "|".
std::vector<std::string> rowsOf(CStandardDialogView *view) {
  std::vector<std::string> rows;
  if (!view) return rows;
  for (int r = 0; r < view->m_nRowCount && 2 + r < view->m_table.GetSize(); ++r) {
    const CStringArray &cells = *view->m_table[2 + r];
    std::string row;
    for (INT_PTR c = 0; c < cells.GetSize(); ++c) row += (c ? "|" : "") + one(cells[c]);
    rows.push_back(row);
  }
  return rows;
}

// How a masked lamp or picture looks on the screen: "hidden", or its centre
// ("lamp" for one of the four lamp colours, else the colour) and whether the
// corner outside its disc shows the pane (the mask's work) or the magenta
// the bitmap holds there.
std::string rgbText(COLORREF c) {
  char t[32];
  snprintf(t, sizeof t, "%d,%d,%d", GetRValue(c), GetGValue(c), GetBValue(c));
  return t;
}
std::string maskedLook(CWnd &pane, CWnd &control, bool lamp) {
  if (!control.IsWindowVisible()) return "hidden";
  const COLORREF magenta = RGB(255, 0, 255);
  const COLORREF lamps[] = {RGB(200, 32, 32), RGB(232, 200, 32), RGB(32, 168, 64), RGB(128, 128, 136)};
  CRect client, inPane;
  control.GetClientRect(&client);
  control.GetWindowRect(&inPane);
  pane.ScreenToClient(&inPane);
  COLORREF centre = kuser::windowPixel(control.m_hWnd, client.Width() / 2, client.Height() / 2);
  COLORREF corner = kuser::windowPixel(control.m_hWnd, 0, 0);
  COLORREF beside = kuser::windowPixel(pane.m_hWnd, inPane.left - 1, inPane.top);
  std::string look = lamp && std::find(std::begin(lamps), std::end(lamps), centre) != std::end(lamps) ? "lamp"
                     : centre == magenta || centre == beside                            ? "empty:" + rgbText(centre)
                     : lamp                                                              ? "colour:" + rgbText(centre)
                                                                                         : "picture";
  return look + " " + (corner == magenta ? "magenta" : corner == beside ? "masked" : "corner:" + rgbText(corner));
}
// The network pane's connector lines: the fork left of the pipes and the
// segment row, each in the pen's black with the pane beside it.
std::string connectorLook(CNetworkView &net) {
  auto rectOf = [&](CWnd &w) {
    CRect r;
    w.GetWindowRect(&r);
    net.ScreenToClient(&r);
    return r;
  };
  CRect pc = rectOf(net.m_pictPc), volume = rectOf(net.m_pipeVolume), rate = rectOf(net.m_pipeRate);
  CRect segNet = rectOf(net.m_pictSegNet), segment = rectOf(net.m_pipeSegment);
  int forkX = (pc.right - 6 + std::min(volume.left, rate.left) - 3) / 2;
  int forkY = (volume.CenterPoint().y + rate.CenterPoint().y) / 2;
  int segX = (segNet.right - 6 + segment.left - 3) / 2, segY = segment.CenterPoint().y;
  const COLORREF black = RGB(0, 0, 0);
  std::string look;
  for (auto [x, y, dx, dy] : {std::array<int, 4>{forkX, forkY, 3, 0}, {segX, segY, 0, 3}}) {
    COLORREF on = kuser::windowPixel(net.m_hWnd, x, y), off = kuser::windowPixel(net.m_hWnd, x + dx, y + dy);
    look += on == black && off != black ? "line " : "at " + std::to_string(x) + "," + std::to_string(y) + ":" +
                                                      rgbText(on) + "/" + rgbText(off) + " ";
  }
  return look;
}

// The console side's set-up: controls and colours, the node on a Client
// Data Path, an offscreen main frame, boxes kept; undone at the end.
struct Console {
  Sink sink;
  CZdNodeConsole *node = nullptr;
  std::vector<std::string> boxes;
  int failed = 0;
  explicit Console(const std::string &path) {
    if (hostviewtest::registerControlsAndColors() != 0) {
      failed = 10;
      return;
    }
    node = new CZdNodeConsole(path.c_str());
    if (node->init(&sink, "") != 0 || node->initComms() != 0) {
      failed = 11;
      return;
    }
    theApp.setNode(node);
    auto *main = new CTestMainFrame;
    if (!main->Create(nullptr, "Console", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1200, 800))) {
      failed = 12;
      return;
    }
    theApp.m_pMainWnd = main;
    kuser::setMessageBoxHook([this](HWND, const std::string &text, const std::string &, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
  }
  ~Console() {
    kuser::setMessageBoxHook(nullptr);
    theApp.m_pMainWnd = nullptr;
    if (node) node->shutdown();
    theApp.setNode(nullptr);
  }
  // A viewer on PC pc's port, the identity as a master's node list gives it.
  static CPcViewerDocument *viewer(int pc, const std::string &port, std::ostream &out) {
    tagZDNODEID id{};
    id.ipAddress = pcAddress(pc);
    id.port = USHORT(atoi(port.c_str()));
    snprintf(id.hostName, sizeof id.hostName, "PC%d", pc);
    strcpy(id.userName, "root");
    auto *doc = static_cast<CPcViewerDocument *>(RUNTIME_CLASS(CPcViewerDocument)->CreateObject());
    out << "chosen " << doc->ChoosePC(id) << "\n";
    return doc;
  }
};

int runConsole() {
  Console console(cdp());
  if (console.failed) return console.failed;
  g_template = new CVirtualDialogDocTemplate;
  std::ofstream out(env("K_VIEW_OUT") + "/result");
  CPcViewerDocument *doc = Console::viewer(1, env("K_PORT1"), out);
  out << "title " << one(doc->GetTitle()) << "\nip " << one(doc->GetIPAddress()) << "\nmac "
      << one(doc->GetMacAddress()) << "\nhost " << one(doc->GetHostName()) << "\nphys "
      << doc->GetMemoryPhysicalTotal() << "\nstarted " << doc->GetTimeStarted() << "\nduration "
      << doc->GetDuration() << "\nautorefresh " << doc->GetAutoRefresh() << "\n";
  CKZdContextDataPcDisks *disks = doc->GetContextDataPcDisks();
  for (INT_PTR i = 0; i < disks->data().GetSize(); ++i)
    out << "disk " << disks->data()[i]->chID() << " " << disks->data()[i]->lSize() << "\n";
  CKZdContextDataPcReboots *reboots = doc->GetContextDataPcReboots();
  INT_PTR nReboots = reboots->data().GetSize();
  if (nReboots) out << "newestreboot " << reboots->data()[nReboots - 1]->tmStart() << "\n";

  // The screen.
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CPCViewerSplitterWnd);
  context.m_pCurrentDoc = doc;
  auto *frame = new CFrameWnd;
  if (!frame->Create(nullptr, "PC", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1200, 800), nullptr, nullptr, 0,
                     &context))
    return 13;
  frame->InitialUpdateFrame(doc, TRUE);
  kuser::pumpMessages(100);
  auto *splitter = dynamic_cast<CPCViewerSplitterWnd *>(frame->GetDlgItem(AFX_IDW_PANE_FIRST));
  if (!splitter) return 14;
  auto *net = static_cast<CNetworkView *>(splitter->GetPane(0, 2));
  auto *activity = static_cast<CActivityView *>(splitter->m_wndSplitter1.GetPane(1, 0));
  auto *host = static_cast<CHostInfoView *>(splitter->m_wndSplitter2.GetPane(0, 0));
  out << "net.ip " << one(net->m_strIp) << "\nnet.segment " << one(net->m_strSegment) << "\nnet.clients "
      << one(net->m_strClients) << "\nnet.mask " << one(net->m_strSubnet) << "\ntree " << activity->m_tree.GetCount()
      << "\nreboots " << activity->m_comboReboots.GetCount() << "\nduration.text " << one(activity->m_strDuration)
      << "\n";
  if (activity->m_comboReboots.GetCount()) {
    CString first;
    activity->m_comboReboots.GetLBText(0, first);
    out << "reboot.text " << one(first) << "\n";
  }
  if (host->m_listName.GetCount()) {
    CString name;
    host->m_listName.GetText(0, name);
    out << "host.list " << one(name) << "\n";
  }
  std::string shots = std::string(K_OUT_DIR) + "/artefacts";
  std::filesystem::create_directories(shots);
  frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  out << "grab " << kuser::grabWindow(frame->m_hWnd, shots + "/pc_viewer.png") << "\n";
  // Pixels of the screen: each lamp its one colour inside its mask, the
  // pictures inside theirs, the connector lines where they run.
  auto *cpuPane = static_cast<C_CPU_UtilizationView *>(splitter->m_wndSplitter1.GetPane(0, 0));
  for (auto [name, lamp] : {std::pair<const char *, CWnd *>{"disk", &cpuPane->m_lampDisk},
                            {"memory", &cpuPane->m_lampMemory},
                            {"cpu", &cpuPane->m_lampCpu},
                            {"driver", &cpuPane->m_lampDriver}})
    out << "lamp." << name << " " << maskedLook(*cpuPane, *lamp, true) << "\n";
  for (auto [name, picture] : {std::pair<const char *, CWnd *>{"pc", &net->m_pictPc},
                               {"network", &net->m_pictNet},
                               {"segnet", &net->m_pictSegNet},
                               {"world", &net->m_pictWorld}})
    out << "picture." << name << " " << maskedLook(*net, *picture, false) << "\n";
  out << "lines " << connectorLook(*net) << "\n";
  // The panes' captions in the main window's bold font, their other labels not.
  auto *memory = static_cast<CMemoryView *>(splitter->m_wndSplitter2.GetPane(1, 0));
  const HFONT bold = K_AfxGetMainWnd() ? K_AfxGetMainWnd()->GetHFontBold() : nullptr;
  auto isBold = [&](CWnd *w) {
    CFont *f = w ? w->GetFont() : nullptr;
    return bold && f && HFONT(f->GetSafeHandle()) == bold;
  };
  std::string notBold;
  for (auto [pane, id] : {std::pair<CWnd *, int>{cpuPane, IDC_CPU_CAPTION}, {host, IDC_HOST_CAPTION},
                          {memory, IDC_MEM_CAPTION}, {activity, IDC_ACT_CAPTION}, {net, IDC_NET_CAPTION},
                          {net, IDC_NET_TCPIP}, {net, IDC_NET_VOLUME_CAPTION}, {net, IDC_NET_RATE_CAPTION},
                          {net, IDC_NET_SEGMENT_CAPTION}})
    if (!isBold(pane->GetDlgItem(id))) notBold += std::to_string(id) + " ";
  out << "captions.notbold " << notBold << "\nlabel.bold " << isBold(net->GetDlgItem(IDC_NET_IP)) << "\n";

  // After a few scaled minutes the trend holds one point per sample, and its
  // click opens the performance details with one row per sample.
  Sleep(30000);
  doc->OnViewRefreshNow();
  kuser::pumpMessages(50);
  long samples = 0;
  CKZdContextDataPcStatus *status = doc->GetContextDataPcStatus();
  for (INT_PTR i = 0; i < status->data().GetSize(); ++i) samples += long(status->data()[i]->network().rate().GetSize());
  auto *cpu = static_cast<C_CPU_UtilizationView *>(splitter->m_wndSplitter1.GetPane(0, 0));
  out << "samples " << samples << "\nstatus " << status->data().GetSize() << "\ntrend " << cpu->m_trend.GetMaxIdx()
      << "\n";
  DISPPARAMS none{};
  out << "clicked " << AfxDispatchEvent(cpu, IDC_CPU_TREND, -600, &none) << "\n";
  kuser::pumpMessages(50);
  out << "perf " << rowsOf(listNamed("System Performance Details")).size() << "\n";

  // The lists.
  doc->DisplayProcessList();
  kuser::pumpMessages(50);
  CStandardDialogView *procs = listNamed("Process List");
  for (const std::string &row : rowsOf(procs)) out << "proc " << row << "\n";
  if (procs) {
    out << "saved " << procs->SaveFile((env("K_VIEW_OUT") + "/KProcs.txt").c_str()) << "\n";
    for (int i = 0; i < procs->m_list.GetItemCount(); ++i) procs->m_list.SetItemState(i, 0, LVIS_SELECTED);
    for (int i = 0; i < procs->m_list.GetItemCount(); ++i)
      if (procs->m_list.GetItemText(i, 0).CompareNoCase("HOSTWARD") == 0) {
        procs->m_list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
        out << "agentpid " << LPCSTR(procs->m_list.GetItemText(i, 4)) << "\n";
      }
    procs->OnClickListCtrl();
    kuser::pumpMessages(50);
    CStandardDialogView *mods = listNamed("Module List");
    out << "modlist " << (mods != nullptr) << " skip " << (mods ? static_cast<CViewModuleList *>(mods)->m_bSkipUpdate : -1)
        << " pid " << (mods ? static_cast<CViewModuleList *>(mods)->m_ulPID : 0) << "\n";
    for (const std::string &row : rowsOf(mods)) out << "mod " << row << "\n";
  }
  doc->DisplayEnvList();
  for (const std::string &row : rowsOf(listNamed("Environment Variables"))) out << "env " << row << "\n";
  doc->DisplayPathList();
  for (const std::string &row : rowsOf(listNamed("System Path"))) out << "path " << row << "\n";
  for (const std::string &b : console.boxes) out << "box " << b << "\n";
  // Every list closes with its rows.
  int closed = 0;
  for (POSITION pos = g_template->GetFirstDocPosition(); pos; pos = g_template->GetFirstDocPosition(), ++closed)
    g_template->GetNextDoc(pos)->OnCloseDocument();
  out << "closed " << closed << "\n";
  out.close();
  std::error_code ec;
  std::filesystem::remove_all(afxtest::machineFolder.path, ec);
  return 0;
}

// PC2's viewer while the peer there refuses its reboots: one line in the
// box, the other fetches and the segment answered.
int runRefused() {
  Console console(env("K_PEER_CDP"));
  if (console.failed) return console.failed;
  theApp.SetAutoRefresh(1);
  std::ofstream out(env("K_VIEW_OUT") + "/result");
  CPcViewerDocument *doc = Console::viewer(2, env("K_PEER_PORT"), out);
  for (const std::string &b : console.boxes) out << "box " << one(CString(b.c_str())) << "\n";
  out << "host " << one(doc->GetHostName()) << "\nphys " << doc->GetMemoryPhysicalTotal() << "\ndisks "
      << doc->GetContextDataPcDisks()->data().GetSize() << "\nstatus " << doc->GetContextDataPcStatus()->data().GetSize()
      << "\nautorefresh " << doc->GetAutoRefresh()
      << "\nappautorefresh " << theApp.GetAutoRefresh() << "\nsegment "
      << doc->GetContextDataPcSegment()->data().GetSize() << "\n";
  // The segment request itself is answered.
  CKZdContextDataPcSegment again;
  out << "segment.rc " << again.Get(doc->GetConnectionContext(), doc->GetDestNodeID()->GetPZdNodeId()) << "\n";
  out.close();
  return 0;
}

// ------------------------------------------------------- orchestrating side

std::vector<std::pair<std::string, std::string>> fixedEnv(int pc) {
  return {{"K_MACHINE_DIR", netns::pcDir(pc)},
          {"K_CLOCK_SCALE", "10"},
          {"PATH", "/usr/bin:/bin:"},
          {"TEMP", "/tmp"},
          {"K_VIEW_MARK", "fixed"}};
}

std::multimap<std::string, std::string> readResult(const std::string &path) {
  std::multimap<std::string, std::string> r;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    size_t sp = line.find(' ');
    r.emplace(line.substr(0, sp), sp == std::string::npos ? "" : line.substr(sp + 1));
  }
  return r;
}
std::string first(const std::multimap<std::string, std::string> &r, const std::string &key) {
  auto it = r.find(key);
  return it == r.end() ? "<none>" : it->second;
}
std::vector<std::string> all(const std::multimap<std::string, std::string> &r, const std::string &key) {
  std::vector<std::string> v;
  for (auto [a, b] = r.equal_range(key); a != b; ++a) v.push_back(a->second);
  return v;
}

TEST(PcViewerNet, ShowsTheAgentsPcAndItsLists) {
  mkdir(cdp().c_str(), 0777);
  mkdir(work().c_str(), 0777);
  pid_t launchers[3] = {}, agents[3] = {};
  unsigned short ports[3] = {};
  netns::startAgents(2, fixedEnv, binDir(), cdp(), launchers, agents, ports);
  ASSERT_NE(ports[1], 0);
  std::string outDir = work() + "/viewer";
  mkdir(outDir.c_str(), 0777);
  auto before = netns::psPids(agents[1]);
  pid_t console = netns::startOnPc(3, g_exe, [&] {
    setenv("K_VIEW_ROLE", "console", 1);
    setenv("K_PORT1", std::to_string(ports[1]).c_str(), 1);
    setenv("K_VIEW_OUT", outDir.c_str(), 1);
    setenv("TZ", "UTC", 1);
    setenv("LC_ALL", "C", 1);
  });
  EXPECT_EQ(netns::waitChild(console, 300), 0);
  auto after = netns::psPids(agents[1]);
  std::string mac = netns::inNet(1, "cat /sys/class/net/eth0/address");
  std::string meminfo = netns::fileText("/proc/meminfo");
  std::string stat = netns::fileText("/proc/stat");
  netns::stopAgents(2, launchers);

  auto r = readResult(outDir + "/result");
  EXPECT_EQ(first(r, "chosen"), "1");
  EXPECT_EQ(first(r, "box"), "<none>");
  EXPECT_EQ(first(r, "title"), "PC Viewer: //PC1/root");
  EXPECT_EQ(first(r, "ip"), "10.77.0.11");
  EXPECT_EQ(first(r, "net.ip"), "10.77.0.11");
  EXPECT_EQ(first(r, "net.segment"), "10.77.0");
  EXPECT_EQ(first(r, "net.mask"), "255.255.255.0");
  EXPECT_EQ(first(r, "host"), "PC1");
  EXPECT_EQ(first(r, "host.list"), "PC1");
  std::string wantMac;
  for (char c : mac)
    if (isxdigit(static_cast<unsigned char>(c))) wantMac += char(toupper(c));
  std::string gotMac, macText = first(r, "mac");
  if (macText.rfind("0x", 0) == 0) macText = macText.substr(2);
  for (char c : macText)
    if (isxdigit(static_cast<unsigned char>(c))) gotMac += char(toupper(c));
  EXPECT_EQ(gotMac, wantMac) << first(r, "mac");
  unsigned long long memKb = 0;
  sscanf(meminfo.c_str() + meminfo.find("MemTotal:"), "MemTotal: %llu", &memKb);
  EXPECT_EQ(first(r, "phys"), std::to_string(std::min(memKb * 1024ull, 0xFFFFFFFFull)));
  EXPECT_EQ(first(r, "autorefresh"), "1");
  // One tree item per drive; the newest reboot first, at the boot time.
  EXPECT_GE(all(r, "disk").size(), 1u);
  EXPECT_EQ(first(r, "tree"), std::to_string(all(r, "disk").size()));
  long btime = 0;
  sscanf(stat.c_str() + stat.find("btime"), "btime %ld", &btime);
  long newest = atol(first(r, "newestreboot").c_str());
  EXPECT_LE(std::labs(newest - btime), 2) << newest << " " << btime;
  EXPECT_EQ(first(r, "reboot.text"), std::string(LPCSTR(hostview::LocalTimeText(newest, ""))));
  EXPECT_NE(first(r, "duration.text"), "<none>");
  EXPECT_EQ(first(r, "grab"), "1");
  // The screenshot's pixels.
  for (const char *lamp : {"lamp.disk", "lamp.memory", "lamp.cpu"}) EXPECT_EQ(first(r, lamp), "lamp masked") << lamp;
  EXPECT_EQ(first(r, "lamp.driver"), "hidden");
  for (const char *picture : {"picture.pc", "picture.network", "picture.segnet", "picture.world"})
    EXPECT_EQ(first(r, picture), "picture masked") << picture;
  EXPECT_EQ(first(r, "lines"), "line line ");
  EXPECT_EQ(first(r, "captions.notbold"), "");
  EXPECT_EQ(first(r, "label.bold"), "0");
  EXPECT_GE(atol(first(r, "samples").c_str()), 2) << first(r, "status") << " status records";
  EXPECT_EQ(first(r, "trend"), first(r, "samples"));
  EXPECT_EQ(first(r, "clicked"), "1");
  EXPECT_EQ(first(r, "perf"), first(r, "samples"));

  // Every process present before and after is listed, the agent among them.
  std::set<unsigned long> listed;
  for (const std::string &row : all(r, "proc")) listed.insert(strtoul(row.substr(row.rfind('|') + 1).c_str(), nullptr, 10));
  for (unsigned long pid : before)
    if (after.count(pid)) EXPECT_TRUE(listed.count(pid)) << "pid " << pid;
  EXPECT_EQ(first(r, "saved"), "1");
  std::string saved = netns::fileText(outDir + "/KProcs.txt");
  EXPECT_NE(saved.find("HostWard,Normal,"), std::string::npos) << saved;
  ASSERT_NE(first(r, "agentpid"), "<none>");
  bool zdcomm = false;  // the agent's platform module, by name and path
  std::string modules;
  for (const std::string &row : all(r, "mod")) {
    zdcomm = zdcomm || (row.rfind("KERNEL32|C:\\", 0) == 0 && row.find("\\KERNEL32.so|") != std::string::npos);
    modules += row + "\n";
  }
  EXPECT_TRUE(zdcomm) << all(r, "mod").size() << " modules, list " << first(r, "modlist") << ", agent "
                      << first(r, "agentpid") << "\n" << modules;

  // The fixed environment without PATH; PATH's folders from 1.
  auto envRows = all(r, "env");
  std::set<std::string> names;
  for (const std::string &row : envRows) names.insert(row.substr(0, row.find('|')));
  EXPECT_EQ(names, (std::set<std::string>{"K_MACHINE_DIR", "K_CLOCK_SCALE", "TEMP", "K_VIEW_MARK"}));
  EXPECT_EQ(all(r, "path"), (std::vector<std::string>{"1|C:\\usr\\bin", "2|C:\\bin"}));
  // Performance details, processes, modules, environment and path closed.
  EXPECT_EQ(first(r, "closed"), "5");
}

TEST(PcViewerNet, APeerRefusingOnlyItsReboots) {
  const std::string peerCdp = env("K_NETNS_DIR") + "/cdpPeer", outDir = work() + "/refused";
  for (const std::string &d : {peerCdp, work(), outDir}) mkdir(d.c_str(), 0777);
  std::string machine = netns::pcDir(2) + "/peer";
  mkdir(machine.c_str(), 0777);
  pid_t peer = netns::startOnPc(2, g_exe, [&] {
    setenv("K_VIEW_ROLE", "peer", 1);
    setenv("K_PEER_CDP", peerCdp.c_str(), 1);
    setenv("K_PEER_OUT", outDir.c_str(), 1);
    setenv("K_PEER_REFUSE", std::to_string(ZD_DT_PCREBOOTS).c_str(), 1);
    setenv("K_MACHINE_DIR", machine.c_str(), 1);
    setenv("K_CLOCK_SCALE", "10", 1);
  });
  unsigned short port = pcpeer::waitPort(outDir);
  ASSERT_NE(port, 0) << "the peer did not start";
  pid_t console = netns::startOnPc(3, g_exe, [&] {
    setenv("K_VIEW_ROLE", "refused", 1);
    setenv("K_PEER_CDP", peerCdp.c_str(), 1);
    setenv("K_PEER_PORT", std::to_string(port).c_str(), 1);
    setenv("K_VIEW_OUT", outDir.c_str(), 1);
  });
  EXPECT_EQ(netns::waitChild(console, 120), 0);
  std::ofstream(outDir + "/stop") << "\n";
  EXPECT_EQ(netns::waitChild(peer, 30), 0);

  auto r = readResult(outDir + "/result");
  EXPECT_EQ(first(r, "chosen"), "1");
  EXPECT_EQ(all(r, "box"), (std::vector<std::string>{
                               "Failed to refresh HostLens screen.|Error getting PC Reboot information: unknown error| "}));
  // The rest is fresh.
  EXPECT_EQ(first(r, "host"), "PC2");
  EXPECT_NE(first(r, "phys"), "0");
  EXPECT_NE(first(r, "disks"), "0");
  EXPECT_NE(first(r, "status"), "0");
  EXPECT_EQ(first(r, "segment.rc"), "0");
  EXPECT_NE(first(r, "segment"), "0");
  // A failed refresh turns auto refresh off here and for the next screens.
  EXPECT_EQ(first(r, "autorefresh"), "0");
  EXPECT_EQ(first(r, "appautorefresh"), "0");
}

const int g_mode = [] {
  g_exe = netns::selfExe();
  if (!env("K_VIEW_ROLE").empty()) {
    const std::string role = env("K_VIEW_ROLE");
    int rc = role == "peer" ? pcpeer::run(env("K_PEER_CDP").c_str()) : role == "refused" ? runRefused() : runConsole();
    fflush(stdout);
    _exit(rc);
  }
  netns::reexecInside(3);
  return 0;
}();

}  // namespace
