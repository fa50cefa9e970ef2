// The PC viewer on the offscreen platform without an agent: the failed first
// refresh (its box, auto refresh off, the screen still open), titles and
// the order of PC documents, the PC commands without a user name, list
// pages outside a viewer, and the viewer's five panes in their frame.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../../basekit/tests/basekit_fixture.h"
#include "hostview.h"
#include "hostview_fixture.h"
#include "hvlists.h"
#include "hvpanes.h"
#include "kframes.h"
#include "kgaugefixture.h"
#include "kstdapp.h"
#include "kuser.h"

extern "C" CRuntimeClass *OtherSysPerfClass();

namespace {

const char kNoAgent[] = "Cannot communicate with remote PC!\nYou must exit this panel.";


using hostviewtest::CTestMainFrame;
using hostviewtest::g_template;
using hostviewtest::theApp;

tagZDNODEID nodeId(const char *host, const char *user, const char *domain = "") {
  tagZDNODEID id{};
  id.ipAddress = (10UL << 24) | (77UL << 16) | 250;  // no agent there
  id.port = 1;
  strncpy(id.hostName, host, sizeof id.hostName - 1);
  strncpy(id.userName, user, sizeof id.userName - 1);
  strncpy(id.domainName, domain, sizeof id.domainName - 1);
  return id;
}

// A PC document that only has a node identity.
class CNodeDoc : public CPcConnectionDocument {
 public:
  explicit CNodeDoc(const tagZDNODEID &id) : m_node(id) { m_bAutoDelete = FALSE; }
  CKZdNodeID *GetDestNodeID() override { return &m_node; }
  CKZdNodeID m_node;
};

std::string s(const CString &c) { return std::string(LPCSTR(c)); }

class HostViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ktest::machineDir() = kgaugetest::machineFolder.path;
    setenv("TZ", "UTC", 1);
    setenv("LC_ALL", "C", 1);
    tzset();
    ASSERT_EQ(hostviewtest::registerControlsAndColors(), 0);
  }

  CTestMainFrame *main = nullptr;
  std::vector<std::string> boxes;
  std::vector<CDocument *> docs;

  void SetUp() override {
    main = new CTestMainFrame;
    ASSERT_TRUE(main->Create(nullptr, "Console", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700)));
    theApp.m_pMainWnd = main;
    g_template = new CVirtualDialogDocTemplate;
    theApp.SetAutoRefresh(1);
    kuser::setMessageBoxHook([this](HWND owner, const std::string &text, const std::string &, UINT) {
      boxes.push_back(text);
      // The database test without an agent: only Cancel is left.
      if (owner && text == kNoAgent) ::PostMessage(owner, WM_COMMAND, IDCANCEL, 0);
      return IDOK;
    });
  }
  void TearDown() override {
    for (CDocument *d : docs) d->OnCloseDocument();
    kuser::setMessageBoxHook(nullptr);
    for (POSITION pos = g_template->GetFirstDocPosition(); pos;) {
      g_template->GetNextDoc(pos)->OnCloseDocument();
      pos = g_template->GetFirstDocPosition();
    }
    delete g_template;
    g_template = nullptr;
    theApp.m_pMainWnd = nullptr;
    main->DestroyWindow();
    kuser::pumpMessages(10);
  }

  CPcViewerDocument *viewer(const tagZDNODEID &id) {
    auto *doc = static_cast<CPcViewerDocument *>(RUNTIME_CLASS(CPcViewerDocument)->CreateObject());
    docs.push_back(doc);
    tagZDNODEID copy = id;
    EXPECT_TRUE(doc->ChoosePC(copy));
    return doc;
  }
};

TEST_F(HostViewTest, AFailedRefreshShowsItsBoxAndTurnsAutoRefreshOff) {
  CPcViewerDocument *doc = viewer(nodeId("PC1", "ann"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0],
            "Failed to refresh HostLens screen.\n"
            "Error getting host information: unknown error\n"
            "Error getting mapped drives information: unknown error\n"
            "Error getting PC Reboot information: unknown error\n"
            "Error getting PC Status information: unknown error\n ");
  EXPECT_TRUE(doc->IsConnected());
  EXPECT_EQ(doc->GetAutoRefresh(), 0);
  EXPECT_EQ(theApp.GetAutoRefresh(), 0);
  EXPECT_EQ(s(doc->GetTitle()), "PC Viewer: //PC1/ann");
  // Empty containers: getters give "" and 0.
  EXPECT_EQ(s(doc->GetHostName()), "");
  EXPECT_EQ(doc->GetMemorySwapDriveFree(), 0u);
  EXPECT_EQ(doc->GetPcRebootTimeStarted(0), 0);
  EXPECT_EQ(s(doc->GetBytesReceivedPerMinute()), "");
  EXPECT_EQ(s(doc->FormatPendingCloseMessage()),
            "Closing this screen will disconnect you from the \"PC1\" PC.  This will close the following screens, "
            "which depend on this connection.");
}

TEST_F(HostViewTest, SettingsComeFromTheApplicationAndGoBackToIt) {
  theApp.SetRefreshIntervalIndex(3);
  theApp.SetRefreshOnActivate(1);
  CPcViewerDocument *doc = viewer(nodeId("PC1", "ann"));
  EXPECT_EQ(doc->GetRefreshIntervalIndex(), 3);
  EXPECT_EQ(doc->GetRefreshOnActivate(), 1);
  doc->SetRefreshIntervalIndex(5);
  EXPECT_EQ(theApp.GetRefreshIntervalIndex(), 5);

  // A list page reads its viewer; outside one the application's defaults,
  // and its setters do nothing.
  auto *page = static_cast<CKPCDlgDocument *>(RUNTIME_CLASS(CKPCDlgDocument)->CreateObject());
  EXPECT_EQ(page->GetPcViewerDocument(), nullptr);
  EXPECT_EQ(page->GetRefreshIntervalIndex(), 5);
  page->SetRefreshIntervalIndex(2);
  EXPECT_EQ(theApp.GetRefreshIntervalIndex(), 5);
  EXPECT_EQ(s(page->GetTitleString()), "");
  EXPECT_EQ(page->GetDestNodeID(), nullptr);
  EXPECT_FALSE(page->IsConnected());
  page->SetDocumentFolder(doc);
  EXPECT_EQ(page->GetPcViewerDocument(), doc);
  EXPECT_EQ(page->GetDocumentFolder(), doc);
  EXPECT_EQ(s(page->GetTitleString()), "//PC1/ann/");
  EXPECT_EQ(page->GetDestNodeID(), doc->GetDestNodeID());
  EXPECT_EQ(page->GetContextDataPcStatus(), doc->GetContextDataPcStatus());
  page->SetRefreshIntervalIndex(2);
  EXPECT_EQ(doc->GetRefreshIntervalIndex(), 2);
  page->SetDocumentFolder(nullptr);
  delete page;
}

TEST_F(HostViewTest, EqualityAndOrderIgnoreCase) {
  CNodeDoc a(nodeId("pc1", "Ann")), b(nodeId("PC1", "ann")), c(nodeId("PC2", "ann"));
  EXPECT_TRUE(a.IsEqualTo(b));
  EXPECT_EQ(a.SortLexical(b), 0);
  EXPECT_FALSE(a.IsEqualTo(c));
  EXPECT_LT(a.SortLexical(c), 0);
  EXPECT_GT(c.SortLexical(a), 0);
  EXPECT_EQ(s(a.GetHostName()), "pc1");
  EXPECT_EQ(s(a.GetUserNameA()), "Ann");
}

TEST_F(HostViewTest, PcCommandsNeedAUserName) {
  CPcViewerDocument *anonymous = viewer(nodeId("PC1", ""));
  boxes.clear();
  for (UINT id : {33234u, 33246u, 33247u, 33248u}) {
    EXPECT_TRUE(anonymous->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr));
    ASSERT_EQ(boxes.size(), 1u) << id;
    EXPECT_EQ(boxes[0], "Select an active PC!");
    boxes.clear();
  }
  // With a user name File Finder and Registry open their modal dialogs
  // (their own tests drive them).
  CPcViewerDocument *named = viewer(nodeId("PC2", "bob"));
  boxes.clear();
  for (UINT id : {33246u, 33248u}) EXPECT_TRUE(named->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr));
  // DB Connection opens the remote database test, which finds no agent here.
  EXPECT_EQ(boxes, std::vector<std::string>{kNoAgent});
}

// Broadcast (241) opens the broadcast dialog, which finds no node to send to
// here and cancels itself with its box; the command stays enabled.
TEST_F(HostViewTest, BroadcastOpensTheBroadcastDialog) {
  CPcViewerDocument *doc = viewer(nodeId("PC1", "ann"));
  boxes.clear();
  struct State : CCmdUI {
    int enabled = -1;
    void Enable(BOOL on) override { enabled = on ? 1 : 0; }
  } ui;
  ui.m_nID = 241;
  EXPECT_TRUE(doc->OnCmdMsg(241, CN_UPDATE_COMMAND_UI, &ui, nullptr));
  EXPECT_EQ(ui.enabled, 1);
  EXPECT_TRUE(doc->OnCmdMsg(241, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(boxes, std::vector<std::string>{"No destination nodes available; canceling panel!"});
}

TEST_F(HostViewTest, ModuleListWithoutAPageGivesZero) {
  CPcViewerDocument *doc = viewer(nodeId("PC1", "ann"));
  CVirtualDialogDocTemplate *keep = g_template;
  g_template = nullptr;
  EXPECT_FALSE(doc->DisplayModuleList(1));
  g_template = keep;
}

TEST_F(HostViewTest, TheFivePanesInTheirGrid) {
  CPcViewerDocument *doc = viewer(nodeId("PC1", "ann"));
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CPCViewerSplitterWnd);
  context.m_pCurrentDoc = doc;
  auto *frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "PC", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700), nullptr, nullptr,
                            0, &context));
  frame->InitialUpdateFrame(doc, TRUE);
  kuser::pumpMessages(50);
  auto *splitter = dynamic_cast<CPCViewerSplitterWnd *>(frame->GetDlgItem(AFX_IDW_PANE_FIRST));
  ASSERT_NE(splitter, nullptr);
  EXPECT_EQ(splitter->m_wndSplitter1.GetPane(0, 0)->GetRuntimeClass()->m_lpszClassName, std::string("C_CPU_UtilizationView"));
  EXPECT_EQ(splitter->m_wndSplitter1.GetPane(1, 0)->GetRuntimeClass()->m_lpszClassName, std::string("CActivityView"));
  EXPECT_EQ(splitter->m_wndSplitter2.GetPane(0, 0)->GetRuntimeClass()->m_lpszClassName, std::string("CHostInfoView"));
  EXPECT_EQ(splitter->m_wndSplitter2.GetPane(1, 0)->GetRuntimeClass()->m_lpszClassName, std::string("CMemoryView"));
  EXPECT_EQ(splitter->GetPane(0, 2)->GetRuntimeClass()->m_lpszClassName, std::string("CNetworkView"));
  auto *net = static_cast<CNetworkView *>(splitter->GetPane(0, 2));
  EXPECT_EQ(s(net->m_strClients), "no clients");
  EXPECT_NE(net->m_pipeRate.m_hWnd, nullptr);
  auto *memory = static_cast<CMemoryView *>(splitter->m_wndSplitter2.GetPane(1, 0));
  EXPECT_NE(memory->m_gridSwap.m_hWnd, nullptr);
  EXPECT_FALSE(memory->m_btnNoDb.IsWindowVisible());

  // The trend's click opens this library's performance list, not the other
  // library's class of the same name.
  auto *cpu = static_cast<C_CPU_UtilizationView *>(splitter->m_wndSplitter1.GetPane(0, 0));
  DISPPARAMS none{};
  EXPECT_TRUE(AfxDispatchEvent(cpu, IDC_CPU_TREND, -600, &none));
  CView *perf = nullptr;
  for (POSITION pos = g_template->GetFirstDocPosition(); pos;) {
    CDocument *page = g_template->GetNextDoc(pos);
    POSITION v = page->GetFirstViewPosition();
    if (v) perf = page->GetNextView(v);
  }
  ASSERT_NE(perf, nullptr);
  EXPECT_EQ(perf->GetRuntimeClass()->m_lpszClassName, std::string("CViewSysPerf"));
  EXPECT_NE(perf->GetRuntimeClass(), OtherSysPerfClass());
  EXPECT_EQ(std::string(LPCSTR(static_cast<CStandardDialogView *>(perf)->m_strViewName)), "System Performance Details");
  std::unique_ptr<CObject> other(OtherSysPerfClass()->CreateObject());
  EXPECT_EQ(std::string(LPCSTR(static_cast<CStandardDialogView *>(other.get())->m_strViewName)), "Other Performance");

  // A click on the host name opens its full text no further right than the
  // main window's right edge less the scroll bar and 7, and clears the selection.
  auto *hostPane = static_cast<CHostInfoView *>(splitter->m_wndSplitter2.GetPane(0, 0));
  main->MoveWindow(0, 0, 600, 700);
  CRect listRect, mainRect, popupRect;
  hostPane->m_listName.GetWindowRect(&listRect);
  main->GetWindowRect(&mainRect);
  const int limit = mainRect.right - (GetSystemMetrics(SM_CXVSCROLL) + 7);
  ASSERT_GT(listRect.right, limit);
  hostPane->m_listName.SetCurSel(0);
  hostPane->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_HOST_NAME, LBN_SELCHANGE), LPARAM(hostPane->m_listName.m_hWnd));
  EXPECT_EQ(hostPane->m_listName.GetCurSel(), LB_ERR);
  HWND popup = ::GetParent(::GetFocus());
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(popup, hostPane->m_hWnd);
  ::GetWindowRect(popup, &popupRect);
  EXPECT_EQ(popupRect.left, listRect.left);
  EXPECT_EQ(popupRect.right, limit);
  ::DestroyWindow(popup);

  frame->DestroyWindow();  // the last view takes the document with it
  docs.clear();
  kuser::pumpMessages(10);
}

}  // namespace
