// PC containers against HOSTWARD agents on PCs of their own (scripts/netns):
// a console node on a third PC fetches every kind through a context and
// writes what it read; the harness compares that with readings taken in the
// agents' namespaces.  Agent 1 runs as an NT machine, agent 2 as a 95 one.
// The console finds the agents through its segment's master and node list.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <filesystem>
#include <strings.h>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kuser.h"
#include "kzddoc.h"
#include "kzdpc.h"
#include "zdmsg.h"
#include "zdmsgnode.h"
#include "zdmsgpc.h"
#include "zdnode.h"

#include "../../testsupport/netns_agents.h"

namespace {

using netns::env;
using netns::psPids;

std::string readAll(const std::string &path) { return netns::fileText(path); }
std::string run(const std::string &command) { return netns::output(command); }
std::string inProcess(pid_t pid, const std::string &command) { return netns::inProcess(pid, command, "-p -m -u"); }

const int kAgents = 2, kConsole = 3, kPeer = 4, kPcs = 4;

std::string g_exe, g_origin;
std::string binDir() { return g_exe.substr(0, g_exe.rfind('/')); }
std::string cdp() { return env("K_NETNS_DIR") + "/cdp"; }
std::string work() { return env("K_NETNS_DIR") + "/work"; }
ULONG pcAddress(int pc) { return (10UL << 24) | (77UL << 16) | ULONG(10 + pc); }

CWinApp theApp("KZDPCNET");

enum { IDD_LOAD = 8410, IDC_LOAD = 1310 };
kuser::Resources g_res(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.dialogs.push_back({IDD_LOAD, "Load", "MS Sans Serif", 8, WS_CHILD, 0, 0, 120, 40,
                       {{IDC_LOAD, "EDIT", "", WS_BORDER, 4, 4, 60, 12}}});
  return t;
}());

class QuietSink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int traceLevel() const override { return -1; }
};

// ------------------------------------------------------------ the console

// Host path of a platform path "C:\...".
std::string hostOf(const CString &platform) {
  std::string s = static_cast<const char *>(platform);
  if (s.size() > 2 && s[1] == ':') s = s.substr(2);
  for (char &c : s)
    if (c == '\\') c = '/';
  return s;
}

// A live screen's page over one status container: a refresh fetches it and
// hands the refresh to the data views.
class StatusDoc : public CDocumentKZD {
 public:
  StatusDoc(CZdNodeConsole *node, CKZdContext *context, tagZDNODEID *id)
      : CDocumentKZD(nullptr), m_node(node), m_context(context), m_id(id) {
    m_bAutoDelete = FALSE;
  }
  CKZdContextDataPcStatus status;
  short rc = 1;
  CZdDb *GetZdDb() override { return nullptr; }
  CKZdContext *GetConnectionContext() override { return m_context; }
  CKZdNodeID *GetDestNodeID() override { return nullptr; }
  void *GetInstancePosition() override { return nullptr; }
  BOOL IsConnected() override { return TRUE; }
  CZdNodeConsole *GetNode() override { return m_node; }
  int refresh() { return RefreshContext(updateTimer); }

 protected:
  int InitContext() override { return 0; }
  int RefreshContext(tagEnumUpdateFlags flags) override {
    rc = status.Get(m_context, m_id);
    RefreshAllContextDatasInViews(flags);
    return rc;
  }
  void ResetContext() override {}

 private:
  CZdNodeConsole *m_node;
  CKZdContext *m_context;
  tagZDNODEID *m_id;
};

// Shows the memory load of its document's status.
class LoadView : public CFormViewKZD {
  DECLARE_DYNCREATE(LoadView)
 public:
  LoadView() : CFormViewKZD(IDD_LOAD) {}

 protected:
  void OnRefreshContextData(CDocumentKZD::tagEnumUpdateFlags) override {
    StatusDoc *doc = static_cast<StatusDoc *>(GetDocument());
    if (doc && doc->status.data().GetSize() > 0)
      SetDlgItemInt(IDC_LOAD, doc->status.data()[0]->memory().load(), FALSE);
    else
      SetDlgItemText(IDC_LOAD, "none");
  }
};
IMPLEMENT_DYNCREATE(LoadView, CFormViewKZD)

// The node identity of the agent at ip, as the segment's node list gives it
// (port 0 when it is not listed); the list's entries go to out.
tagZDNODEID fromNodeList(CZdNodeConsole &node, ULONG ip, std::ostream &out) {
  tagZDNODEID found{};
  found.ipAddress = ip;
  tagZDNODEID master{};
  short rc = node.discover(&master);
  out << "discover.rc " << rc << "\n";
  if (rc != 0) return found;
  CZdMsgGetNodeList m(node.comms(), &master);
  out << "nodelist.rc " << m.run() << "\n";
  tagZDNODELIST r;
  while (m.next(&r, 1) == 0) {
    out << "node " << r.ipAddress << " " << r.port << " " << int(r.isActive) << "\n";
    if (r.ipAddress == ip && r.isActive) found.port = r.port;
  }
  return found;
}

// Fetches every kind from the agent at K_KZD_IP (its port from the node list
// when K_KZD_FIND is set, else K_KZD_PORT) and writes "key value" lines to
// K_KZD_OUT/result.
int runConsole() {
  QuietSink sink;
  CZdNodeConsole node(cdp().c_str());
  if (node.init(&sink, "") != 0 || node.initComms() != 0) return 11;
  CKZdContext context(&node);
  std::string outDir = env("K_KZD_OUT");
  std::ofstream out(outDir + "/result");
  tagZDNODEID id{};
  id.ipAddress = ULONG(strtoul(env("K_KZD_IP").c_str(), nullptr, 10));
  if (env("K_KZD_FIND").empty())
    id.port = USHORT(atoi(env("K_KZD_PORT").c_str()));
  else
    id = fromNodeList(node, id.ipAddress, out);
  out << "found.port " << id.port << "\n";
  std::string kinds = env("K_KZD_KINDS");
  auto wants = [&](const char *k) { return kinds.find(k) != std::string::npos; };

  if (wants("host")) {
    CKZdContextDataHost host;
    out << "host.rc " << host.Get(&context, &id) << "\nhost.n " << host.data().GetSize() << "\n";
    for (INT_PTR i = 0; i < host.data().GetSize(); ++i) {
      CKZdDataHost &h = *host.data()[i];
      out << "host.ip " << h.ipAddress() << "\nhost.mac " << h.macAddress() << "\nhost.name " << h.hostName()
          << "\nhost.mask " << h.subnetMask() << "\nhost.os " << h.os() << "\nhost.chip " << h.chip() << "\n";
    }
  }
  if (wants("proc")) {
    CKZdContextDataProcess procs;
    out << "proc.rc " << procs.Get(&context, &id) << "\nproc.n " << procs.data().GetSize() << "\n";
    if (procs.data().GetSize() == 1)
      for (INT_PTR i = 0; i < procs.data()[0]->processes().GetSize(); ++i) {
        const CKZdDataProcessInstance &p = *procs.data()[0]->processes()[i];
        out << "proc " << p.PID() << " " << p.name() << "\n";
      }
  }
  if (wants("mod")) {
    CKZdContextDataModuleList mods(nullptr, strtoul(env("K_KZD_PID").c_str(), nullptr, 10));
    out << "mod.rc " << mods.Get(&context, &id) << "\n";
    for (INT_PTR i = 0; i < mods.data().GetSize(); ++i) out << "mod " << mods.data()[i]->szName() << "\n";
    mods.SetPID(4000000);  // no such process
    out << "modend.rc " << mods.Get(&context, &id) << "\nmodend.n " << mods.data().GetSize() << "\n";
  }
  if (wants("disk")) {
    CKZdContextDataPcDisks disks;
    out << "disk.rc " << disks.Get(&context, &id) << "\n";
    for (INT_PTR i = 0; i < disks.data().GetSize(); ++i) {
      CKZdDataPcDisks &d = *disks.data()[i];
      out << "disk " << (d.chID() ? d.chID() : '0') << " " << d.fIsLocal() << " " << d.lSize() << " " << d.lUsed()
          << "\n";
    }
  }
  if (wants("reboot")) {
    CKZdContextDataPcReboots reboots;
    out << "reboot.rc " << reboots.Get(&context, &id) << "\n";
    for (INT_PTR i = 0; i < reboots.data().GetSize(); ++i)
      out << "reboot " << reboots.data()[i]->tmStart() << " " << reboots.data()[i]->tmEnd() << "\n";
  }
  if (wants("status")) {
    CKZdContextDataPcStatus status;
    out << "status.rc " << status.Get(&context, &id) << "\nstatus.n " << status.data().GetSize() << "\n";
    for (INT_PTR i = 0; i < status.data().GetSize(); ++i) {
      CKZdDataPcStatus &s = *status.data()[i];
      out << "status " << s.memory().physTotal() << " " << s.memory().pageTotal() << " " << s.reboot().started()
          << " " << s.network().rate().GetSize() << "\n";
    }
  }
  if (wants("doc")) {
    // The page refreshes its status; its data view shows the memory load.
    CFrameWnd *frame = new CFrameWnd;
    StatusDoc doc(&node, &context, &id);
    if (frame->Create(nullptr, "Status", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200))) {
      CCreateContext cc;
      cc.m_pCurrentDoc = &doc;
      cc.m_pNewViewClass = RUNTIME_CLASS(LoadView);
      CWnd *view = frame->CreateView(&cc, AFX_IDW_PANE_FIRST);
      out << "doc.rc " << doc.refresh() << "\n";
      CString text;
      if (view) view->GetDlgItemText(IDC_LOAD, text);
      out << "doc.load " << LPCSTR(text) << "\n";
      frame->DestroyWindow();
    }
  }
  if (wants("seg")) {
    CKZdContextDataPcSegment seg;
    out << "seg.rc " << seg.Get(&context, &id) << "\nseg.n " << seg.data().GetSize() << "\n";
    if (seg.data().GetSize()) {
      CKZdDataPcSegment &g = *seg.data()[0];
      out << "seg.nodes " << g.nodes() << "\nseg.record " << g.start() << " " << g.stop() << " " << g.nodes() << " "
          << g.cpuUsage() << " " << std::fixed << g.bytesRcvdTotal() << " " << g.bytesSentTotal() << "\n";
    }
  }
  if (wants("file")) {
    // One temporary folder per retrieval: K_KZD_FILES is "path|path|...",
    // the last one fetched twice into its folder.
    std::stringstream files(env("K_KZD_FILES"));
    int k = 0;
    CKZdContextDataFileRetrieve file;
    file.attach(&context);
    for (std::string path; std::getline(files, path, '|'); ++k) {
      std::string tmp = outDir + "/tmp" + std::to_string(k);
      mkdir(tmp.c_str(), 0700);
      setenv("TMP", tmp.c_str(), 1);
      int times = files.peek() == EOF ? 2 : 1;
      for (int t = 0; t < times; ++t) {
        short rc = file.get(&id, path.c_str());
        out << "file" << k << ".rc " << rc << "\nfile" << k << ".n " << file.data().GetSize() << "\n";
        for (INT_PTR i = 0; i < file.data().GetSize(); ++i)
          out << "file" << k << ".tmp " << hostOf(file.data()[i]->szTmpFileName()) << "\nfile" << k << ".name "
              << file.data()[i]->szFileName() << "\n";
      }
    }
    file.detach();
  }
  out.close();
  node.shutdown();
  return 0;
}

// ------------------------------------------------------------ a test peer

// Answers a file view with a chunk of data, then a chunk carrying 7.
class BrokenView : public CZdMsgSendBase {
 public:
  BrokenView(CZdComms *comms, void *conn, const tagZDNODEID *dest)
      : CZdMsgSendBase(comms, conn, dest, ZD_MSG_VARSIZE, ZD_DT_FILEVIEW, nullptr) {}
  short process() override {
    std::string piece(ZD_FILEVIEW_PIECE, 'p');
    for (int i = 0; i < 2; ++i) {
      short rc = add(piece.data(), ULONG(piece.size()));
      if (rc) return rc;
    }
    if (msgs()->count() != 2) return ZD_ERR_UNKNOWN;
    (*msgs())[1]->msgHdr()->result = ZD_RC_FILE_ACCESS;
    return CZdMsgSendBase::process();
  }
};

class BrokenViewIO : public CZdMsgIO {
 public:
  short notify(CZdComms *comms, void *&conn, CZdCommsMsgs *msgs) override {
    PZDMSGHDR h = (*msgs)[0]->msgHdr();
    if (h->msgType != ZD_MSG_REQUEST || h->dataType != ZD_DT_FILEVIEW) return 0;
    BrokenView r(comms, conn, &h->sender);
    r.setMsgID(h->msgId);
    r.run();
    return r.startedConn() ? 1 : ZD_ERR_PROCESSED;
  }
};

// Writes its port to K_KZD_OUT/port and answers until K_KZD_OUT/stop.
int runPeer() {
  std::string dir = env("K_KZD_OUT");
  QuietSink sink;
  CZdComms ep(&sink);
  if (ep.init(ZD_ROLE_CONSOLE) != 0) return 11;
  BrokenViewIO io;
  ep.add(&io);
  std::ofstream(dir + "/port.tmp") << ep.nodeInfo().port() << "\n";
  rename((dir + "/port.tmp").c_str(), (dir + "/port").c_str());
  for (int i = 0; i < 1200 && access((dir + "/stop").c_str(), F_OK) != 0; ++i) Sleep(100);
  ep.remove(&io);
  ep.shutdown();
  return 0;
}

// ------------------------------------------------------------ orchestration

std::vector<std::pair<std::string, std::string>> fixedEnv(int pc) {
  std::vector<std::pair<std::string, std::string>> e = {{"K_MACHINE_DIR", netns::pcDir(pc)},
                                                         {"K_CLOCK_SCALE", "10"},
                                                         {"K_CLOCK_ORIGIN", g_origin},
                                                         {"PATH", "/usr/bin:/bin"}};
  if (pc == 2) e.push_back({"K_PLATFORM", "95"});
  return e;
}

std::string nsName(int pc) { return env("K_NETNS_ID") + "-pc" + std::to_string(pc); }

// The console's lines: every value of each key, in order.
typedef std::multimap<std::string, std::string> Result;
std::vector<std::string> all(const Result &r, const std::string &key) {
  std::vector<std::string> v;
  auto range = r.equal_range(key);
  for (auto it = range.first; it != range.second; ++it) v.push_back(it->second);
  return v;
}
std::string one(const Result &r, const std::string &key) {
  auto v = all(r, key);
  return v.empty() ? "<none>" : v.back();
}

std::vector<std::string> filesIn(const std::string &dir) {
  std::vector<std::string> out;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d))
      if (e->d_name[0] != '.') out.push_back(e->d_name);
    closedir(d);
  }
  return out;
}

class PcKinds : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mkdir(cdp().c_str(), 0777);
    mkdir(work().c_str(), 0777);
    netns::startAgents(kAgents, fixedEnv, binDir(), cdp(), launchers, agents, ports);
  }
  static void TearDownTestSuite() { netns::stopAgents(kAgents, launchers); }
  void SetUp() override {
    for (int pc = 1; pc <= kAgents; ++pc) ASSERT_NE(ports[pc], 0) << "agent " << pc << " did not start";
  }

  // Runs the console against an agent (or an address and port); its lines.
  static Result ask(ULONG ip, USHORT port, const std::string &kinds, const std::map<std::string, std::string> &more,
                    std::string *dir = nullptr) {
    static int n = 0;
    std::string out = work() + "/kzd" + std::to_string(++n);
    mkdir(out.c_str(), 0777);
    pid_t pid = netns::startOnPc(kConsole, g_exe, [&] {
      setenv("K_KZD_ROLE", "console", 1);
      setenv("K_KZD_IP", std::to_string(ip).c_str(), 1);
      setenv("K_KZD_PORT", std::to_string(port).c_str(), 1);
      setenv("K_KZD_KINDS", kinds.c_str(), 1);
      setenv("K_KZD_OUT", out.c_str(), 1);
      for (auto &kv : more) setenv(kv.first.c_str(), kv.second.c_str(), 1);
    });
    EXPECT_EQ(netns::waitChild(pid, 120), 0);
    if (dir) *dir = out;
    Result r;
    std::stringstream ss(readAll(out + "/result"));
    for (std::string line; std::getline(ss, line);) {
      size_t sp = line.find(' ');
      r.emplace(line.substr(0, sp), sp == std::string::npos ? "" : line.substr(sp + 1));
    }
    return r;
  }
  // Runs the console against the agent on PC pc, found through the node list.
  static Result askAgent(int pc, const std::string &kinds, std::map<std::string, std::string> more = {},
                         std::string *dir = nullptr) {
    more["K_KZD_FIND"] = "1";
    return ask(pcAddress(pc), 0, kinds, more, dir);
  }

  static pid_t launchers[kAgents + 1], agents[kAgents + 1];
  static USHORT ports[kAgents + 1];
};
pid_t PcKinds::launchers[kAgents + 1], PcKinds::agents[kAgents + 1];
USHORT PcKinds::ports[kAgents + 1];

TEST_F(PcKinds, HostUnderBothIdentities) {
  struct utsname u;
  ASSERT_EQ(uname(&u), 0);
  unsigned a = 0, b = 0, c = 0;
  sscanf(u.release, "%u.%u.%u", &a, &b, &c);
  std::string nt = "Windows/NT " + std::to_string(a) + "." + std::to_string(b) +
                   (c ? " (Build " + std::to_string(c) + ")" : std::string());
  const std::string os[] = {"", nt, "Windows/95 4.0 (Build 4.0.950)"};
  // A Pentium-class processor with the model and stepping of the first CPU.
  std::string chip = "<unknown>";
#if defined(__i386__) || defined(__x86_64__)
  {
    std::stringstream info(readAll("/proc/cpuinfo"));
    int model = -1, stepping = -1;
    for (std::string line; std::getline(info, line) && (model < 0 || stepping < 0);) {
      std::smatch m;
      if (std::regex_match(line, m, std::regex("model\\s*:\\s*([0-9]+)")) && model < 0) model = atoi(m[1].str().c_str());
      if (std::regex_match(line, m, std::regex("stepping\\s*:\\s*([0-9]+)")) && stepping < 0)
        stepping = atoi(m[1].str().c_str());
    }
    chip = "Intel Pentium Model " + std::to_string(model & 0xFF) + " Stepping " + std::to_string(stepping & 0xFF);
  }
#endif
  for (int pc = 1; pc <= kAgents; ++pc) {
    SCOPED_TRACE("agent " + std::to_string(pc));
    Result r = askAgent(pc, "host");
    // Found through the master's node list, with the port the agent logged.
    EXPECT_EQ(one(r, "discover.rc"), "0");
    EXPECT_EQ(one(r, "nodelist.rc"), "0");
    std::set<std::string> listed;
    for (auto &n : all(r, "node")) listed.insert(n);
    for (int other = 1; other <= kAgents; ++other)
      EXPECT_TRUE(listed.count(std::to_string(pcAddress(other)) + " " + std::to_string(ports[other]) + " 1"))
          << "agent " << other << " not in the node list";
    ASSERT_EQ(one(r, "found.port"), std::to_string(ports[pc]));
    ASSERT_EQ(one(r, "host.rc"), "0");
    ASSERT_EQ(one(r, "host.n"), "1");
    EXPECT_EQ(one(r, "host.ip"), "10.77.0." + std::to_string(10 + pc));
    // MAC of eth0: "0x" and twelve upper-case digits, leading zeros kept.
    std::string link = run("ip -n " + nsName(pc) + " -br link show eth0");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(link, m, std::regex("([0-9a-f]{2}(:[0-9a-f]{2}){5})")));
    std::string mac = "0x";
    for (char ch : m[1].str())
      if (ch != ':') mac += char(toupper((unsigned char)ch));
    EXPECT_EQ(one(r, "host.mac"), mac);
    std::string name = inProcess(agents[pc], "hostname");
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    EXPECT_EQ(one(r, "host.name"), name.substr(0, 31));
    EXPECT_EQ(one(r, "host.mask"), "255.255.255.0");
    EXPECT_EQ(one(r, "host.os"), os[pc]);
    EXPECT_EQ(one(r, "host.chip"), chip);
  }
}

TEST_F(PcKinds, ProcessesModulesDrivesReboots) {
  const int pc = 1;
  auto before = psPids(agents[pc]);
  Result r = askAgent(pc, "proc,mod,disk,reboot", {{"K_KZD_PID", "1"}});
  auto after = psPids(agents[pc]);
  ASSERT_EQ(one(r, "proc.rc"), "0");
  ASSERT_EQ(one(r, "proc.n"), "1");
  std::map<ULONG, std::string> names;
  for (auto &line : all(r, "proc")) {
    std::stringstream ss(line);
    ULONG pid;
    std::string name;
    ss >> pid >> name;
    names[pid] = name;
  }
  ASSERT_FALSE(before.empty());
  for (ULONG pid : before)
    if (after.count(pid)) {
      EXPECT_TRUE(names.count(pid)) << pid;
    }

  // The agent's modules (pid 1 in its namespace) against its maps.
  EXPECT_EQ(one(r, "mod.rc"), "0");
  std::set<std::string> mapped;
  {
    std::stringstream maps(inProcess(agents[pc], "cat /proc/1/maps"));
    for (std::string line; std::getline(maps, line);) {
      size_t slash = line.rfind('/');
      if (slash == std::string::npos) continue;
      // A module is named by its file name, or by its file's description
      // (the name without its extension) when it has one.
      std::string base = line.substr(slash + 1);
      for (char &ch : base) ch = char(toupper((unsigned char)ch));
      mapped.insert(base);
      mapped.insert(base.substr(0, base.find('.')));
    }
  }
  auto mods = all(r, "mod");
  ASSERT_FALSE(mods.empty());
  for (auto m : mods) {
    for (char &ch : m) ch = char(toupper((unsigned char)ch));
    EXPECT_TRUE(mapped.count(m)) << m;
  }
  // An ended process: 0 and nothing.
  EXPECT_EQ(one(r, "modend.rc"), "0");
  EXPECT_EQ(one(r, "modend.n"), "0");

  EXPECT_EQ(one(r, "disk.rc"), "0");
  std::stringstream st(inProcess(agents[pc], "stat -f -c '%b %S' /"));
  unsigned long long blocks = 0, bsize = 0;
  st >> blocks >> bsize;
  bool sawC = false;
  for (auto &line : all(r, "disk")) {
    std::stringstream ss(line);
    char letter;
    int local;
    long size, used;
    ss >> letter >> local >> size >> used;
    if (letter != 'C') continue;
    sawC = true;
    EXPECT_EQ(local, 1);
    EXPECT_NEAR(double(size), double(blocks * bsize >> 20), 1.0);
    EXPECT_LE(used, size);
  }
  EXPECT_TRUE(sawC);

  // One boot since the test's Client Data Path was made: the kernel's.
  EXPECT_EQ(one(r, "reboot.rc"), "0");
  long btime = 0;
  {
    std::stringstream stat(inProcess(agents[pc], "cat /proc/stat"));
    for (std::string line; std::getline(stat, line);)
      if (line.rfind("btime ", 0) == 0) btime = atol(line.c_str() + 6);
  }
  ASSERT_GT(btime, 0);
  auto reboots = all(r, "reboot");
  ASSERT_EQ(reboots.size(), 1u);
  {
    std::stringstream ss(reboots[0]);
    long start = 0, end = 0;
    ss >> start >> end;
    EXPECT_NEAR(double(start), double(btime), 2.0);
    EXPECT_LE(start, end);
  }
}

TEST_F(PcKinds, StatusOneRecordPerSampleSameMachineStatus) {
  const int pc = 2;
  std::map<std::string, unsigned long long> mem;
  {
    std::stringstream mi(inProcess(agents[pc], "cat /proc/meminfo"));
    std::string k, unit;
    unsigned long long v;
    while (mi >> k >> v) {
      mem[k] = v * 1024;
      std::getline(mi, unit);
    }
  }
  auto clamp = [](unsigned long long v) { return std::to_string(std::min(v, 0xFFFFFFFFull)); };
  // A scaled minute is 6 s: wait for at least two samples.
  Result r;
  for (int i = 0; i < 40; ++i) {
    r = askAgent(pc, "status");
    if (atoi(one(r, "status.n").c_str()) >= 2) break;
    sleep(1);
  }
  ASSERT_EQ(one(r, "status.rc"), "0");
  auto recs = all(r, "status");
  ASSERT_GE(recs.size(), 2u);
  std::string firstStatus;
  for (auto &line : recs) {
    std::stringstream ss(line);
    std::string total, page, started, rates;
    ss >> total >> page >> started >> rates;
    EXPECT_EQ(total, clamp(mem["MemTotal:"]));
    EXPECT_EQ(page, clamp(mem["SwapTotal:"]));
    EXPECT_EQ(rates, "1");
    std::string machine = total + " " + page + " " + started;
    if (firstStatus.empty()) firstStatus = machine;
    EXPECT_EQ(machine, firstStatus);
  }
}

// The segment record the test computes from every ".NET" file of the Client
// Data Path (version, start, end, CPU use, bytes received, bytes sent).
std::string segmentOfNetFiles() {
  long start = 0, stop = 0;
  unsigned nodes = 0, cpu = 0;
  double rcvd = 0, sent = 0;
  for (const auto &e : std::filesystem::recursive_directory_iterator(cdp())) {
    std::string name = e.path().filename().string();
    if (!e.is_regular_file() || name.size() < 4 || strcasecmp(name.c_str() + name.size() - 4, ".NET") != 0) continue;
    std::string b = readAll(e.path().string());
    if (b.size() < 28) continue;
    int16_t version, usage;
    int32_t s, t;
    double r, w;
    memcpy(&version, &b[0], 2);
    memcpy(&s, &b[2], 4);
    memcpy(&t, &b[6], 4);
    memcpy(&usage, &b[10], 2);
    memcpy(&r, &b[12], 8);
    memcpy(&w, &b[20], 8);
    if (version != 256 || s == 0) continue;
    if (nodes == 0 || s < start) start = s;
    if (nodes == 0 || t > stop) stop = t;
    ++nodes;
    cpu += uint16_t(usage);
    rcvd += r;
    sent += w;
  }
  std::stringstream out;
  out << start << " " << stop << " " << nodes << " " << (nodes ? cpu / nodes : 0) << " " << std::fixed << rcvd << " "
      << sent;
  return out.str();
}

TEST_F(PcKinds, SegmentSumsTheAgentsNetFiles) {
  // The samplers rewrite their files each scaled minute: compare a fetch
  // with the files read just before and just after it.
  Result r;
  std::string before, after;
  for (int i = 0; i < 60; ++i) {
    before = segmentOfNetFiles();
    r = askAgent(1, "seg");
    after = segmentOfNetFiles();
    if (before == after && one(r, "seg.nodes") == std::to_string(kAgents)) break;
    sleep(1);
  }
  EXPECT_EQ(one(r, "seg.rc"), "0");
  EXPECT_EQ(one(r, "seg.n"), "1");
  EXPECT_EQ(one(r, "seg.nodes"), std::to_string(kAgents));
  ASSERT_EQ(before, after) << "the files kept changing";
  EXPECT_EQ(one(r, "seg.record"), after);
}

TEST_F(PcKinds, DocumentRefreshShowsTheMemoryLoad) {
  const int pc = 1;
  auto load = [&] {
    std::map<std::string, unsigned long long> mem;
    std::stringstream mi(inProcess(agents[pc], "cat /proc/meminfo"));
    std::string k, unit;
    unsigned long long v;
    while (mi >> k >> v) {
      mem[k] = v;
      std::getline(mi, unit);
    }
    unsigned long long total = mem["MemTotal:"], avail = mem.count("MemAvailable:") ? mem["MemAvailable:"] : mem["MemFree:"];
    return total ? double((total - std::min(avail, total)) * 100 / total) : 0.0;
  };
  double before = load();
  Result r = askAgent(pc, "doc");
  double after = load();
  EXPECT_EQ(one(r, "doc.rc"), "0");
  std::string shown = one(r, "doc.load");
  ASSERT_TRUE(std::regex_match(shown, std::regex("[0-9]+"))) << shown;
  EXPECT_GE(atof(shown.c_str()), std::min(before, after) - 3);
  EXPECT_LE(atof(shown.c_str()), std::max(before, after) + 3);
}

TEST_F(PcKinds, FileRetrieval) {
  const int pc = 1;
  std::string dir = netns::pcDir(pc);
  std::string empty = dir + "/empty.dat", big = dir + "/big.dat", huge = dir + "/huge.dat";
  std::ofstream(empty, std::ios::binary).close();
  std::string bytes(63793, 0);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + i / 251);
  std::ofstream(big, std::ios::binary) << bytes;
  {
    // Above the limit the agent sends at most: a sparse file.
    std::ofstream f(huge, std::ios::binary);
    f.seekp(std::streamoff(ZD_MAX_FILEVIEW_BYTES + 1));
    f << 'x';
  }
  std::string files = "C:" + empty + "|C:" + dir + "/missing.dat|C:" + huge + "|C:" + big;
  std::string out;
  Result r = askAgent(pc, "file", {{"K_KZD_FILES", files}}, &out);

  // 0 bytes: a record and an empty file.
  EXPECT_EQ(one(r, "file0.rc"), "0");
  EXPECT_EQ(one(r, "file0.n"), "1");
  EXPECT_EQ(one(r, "file0.name"), "C:" + empty);
  std::string copy0 = one(r, "file0.tmp");
  EXPECT_EQ(readAll(copy0), "");
  // Missing, too large: 7, no record, no file left.
  for (int k : {1, 2}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(one(r, "file" + std::to_string(k) + ".rc"), "7");
    EXPECT_EQ(one(r, "file" + std::to_string(k) + ".n"), "0");
    EXPECT_TRUE(filesIn(out + "/tmp" + std::to_string(k)).empty());
  }
  // 63,793 bytes twice: one record, the newest; both copies byte-equal.
  auto rcs = all(r, "file3.rc");
  ASSERT_EQ(rcs.size(), 2u);
  EXPECT_EQ(rcs[0], "0");
  EXPECT_EQ(rcs[1], "0");
  EXPECT_EQ(all(r, "file3.n").back(), "1");
  auto tmps = all(r, "file3.tmp");
  ASSERT_EQ(tmps.size(), 2u);
  EXPECT_NE(tmps[0], tmps[1]);
  EXPECT_EQ(readAll(tmps[1]), bytes);
  EXPECT_EQ(filesIn(out + "/tmp3").size(), 2u);  // the caller's copies
  for (const std::string &t : {copy0, tmps[1]}) {
    std::string base = t.substr(t.rfind('/') + 1);
    EXPECT_TRUE(std::regex_match(base, std::regex("NET[0-9A-F]{1,4}\\.TMP"))) << base;
    struct stat st;
    ASSERT_EQ(stat(t.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
}

TEST_F(PcKinds, IdentityWithoutAgent) {
  // The agent's PC, a port nobody listens at.
  Result r = ask(pcAddress(1), 9, "host,proc,mod,disk,reboot,status,seg,file",
                 {{"K_KZD_PID", "1"}, {"K_KZD_FILES", "C:\\x"}});
  for (const char *k : {"host", "proc", "mod", "disk", "reboot", "status", "seg"}) {
    SCOPED_TRACE(k);
    EXPECT_LT(atoi(one(r, std::string(k) + ".rc").c_str()), 0);
  }
  EXPECT_EQ(one(r, "host.n"), "0");
  EXPECT_EQ(one(r, "proc.n"), "0");
  EXPECT_EQ(all(r, "mod").size(), 1u);  // one empty record
  EXPECT_EQ(all(r, "mod")[0], "");
  EXPECT_EQ(all(r, "disk").size(), 1u);
  EXPECT_EQ(all(r, "disk")[0], "0 0 0 0");
  EXPECT_EQ(all(r, "reboot").size(), 1u);
  EXPECT_EQ(one(r, "status.n"), "0");
  EXPECT_EQ(one(r, "seg.n"), "1");
  EXPECT_EQ(one(r, "seg.nodes"), "0");
  EXPECT_LT(atoi(all(r, "file0.rc")[0].c_str()), 0);
  EXPECT_EQ(all(r, "file0.n")[0], "0");
}

TEST_F(PcKinds, FileRetrievalFailingInItsSecondChunk) {
  std::string dir = work() + "/peer";
  mkdir(dir.c_str(), 0777);
  pid_t peer = netns::startOnPc(kPeer, g_exe, [&] {
    setenv("K_KZD_ROLE", "peer", 1);
    setenv("K_KZD_OUT", dir.c_str(), 1);
  });
  int port = 0;
  for (int i = 0; i < 300 && !(std::ifstream(dir + "/port") >> port); ++i) usleep(50000);
  ASSERT_NE(port, 0);
  std::string out;
  Result r = ask(pcAddress(kPeer), USHORT(port), "file", {{"K_KZD_FILES", "C:\\x"}}, &out);
  std::ofstream(dir + "/stop") << "\n";
  EXPECT_EQ(netns::waitChild(peer, 20), 0);
  auto rcs = all(r, "file0.rc");
  ASSERT_EQ(rcs.size(), 2u);
  EXPECT_EQ(rcs[0], "7");
  EXPECT_EQ(all(r, "file0.n")[0], "0");
  EXPECT_TRUE(filesIn(out + "/tmp0").empty());
}

// Runs last: it restarts agent 2.
TEST_F(PcKinds, StatusWithoutSamplesWhenTheRebootFileIsAFolder) {
  const int pc = 2;
  // The agent's files are named by its MAC: the last eight digits.
  std::string link = run("ip -n " + nsName(pc) + " -br link show eth0");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(link, m, std::regex("([0-9a-f]{2}(:[0-9a-f]{2}){5})")));
  std::string hex;
  for (char ch : m[1].str())
    if (ch != ':') hex += char(toupper((unsigned char)ch));
  // The agent is its namespace's first process: only SIGKILL ends it.
  kill(agents[pc], SIGKILL);
  netns::waitChild(launchers[pc], 20);
  std::string trn;
  for (const auto &e : std::filesystem::recursive_directory_iterator(cdp()))
    if (strcasecmp(e.path().filename().c_str(), (hex.substr(4) + ".TRN").c_str()) == 0) trn = e.path().string();
  ASSERT_FALSE(trn.empty()) << "no reboot file for " << hex;
  ASSERT_TRUE(std::filesystem::remove(trn));
  ASSERT_TRUE(std::filesystem::create_directory(trn));

  unlink((netns::pcDir(pc) + "/hostward.log").c_str());
  launchers[pc] = netns::startAgent(pc, fixedEnv(pc), binDir(), cdp());
  ports[pc] = netns::agentPort(pc);
  agents[pc] = netns::agentPid(launchers[pc]);
  ASSERT_NE(ports[pc], 0) << "agent " << pc << " did not restart";
  // Two scaled minutes: a sampler that ran would have samples by now.
  sleep(13);
  Result r;
  for (int i = 0; i < 60; ++i) {
    r = askAgent(pc, "status");
    if (one(r, "found.port") == std::to_string(ports[pc])) break;
    sleep(1);
  }
  ASSERT_EQ(one(r, "found.port"), std::to_string(ports[pc]));
  EXPECT_EQ(one(r, "status.rc"), "0");
  EXPECT_EQ(one(r, "status.n"), "1");
  auto recs = all(r, "status");
  ASSERT_EQ(recs.size(), 1u);
  std::stringstream ss(recs[0]);
  std::string total, page, started, rates;
  ss >> total >> page >> started >> rates;
  EXPECT_NE(total, "0");
  EXPECT_EQ(rates, "0");
}

const int g_mode = [] {
  g_exe = netns::selfExe();
  if (env("K_KZD_ROLE") == "peer") {
    int rc = runPeer();
    fflush(stdout);
    _exit(rc);
  }
  if (env("K_KZD_ROLE") == "console") {
    int rc = runConsole();
    fflush(stdout);
    _exit(rc);
  }
  netns::reexecInside(kPcs);
  g_origin = std::to_string(time(nullptr));
  return 0;
}();

}  // namespace
