// The console framework's base pieces on the offscreen platform: the
// application's base answers and setters, the refresh engine over a folder
// with pages under the two masks, the first refresh, the main frame's extra
// frame register, the wait cursor and scaled byte counts.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../basekit/tests/basekit_fixture.h"
#include "conndoc.h"
#include "keyring.h"
#include "kframes.h"
#include "kmisc.h"
#include "kstdapp.h"
#include "kuser.h"

static ::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);

namespace {

class CTestApp : public CKStdApp {
 public:
  CTestApp() : CKStdApp("KTEST") {}
  int CompareDocuments(CConnectionDocument &a, CConnectionDocument &b) override { return &a == &b; }
  int SortLexical(CConnectionDocument &a, CConnectionDocument &b) override { return &a < &b ? -1 : &a > &b; }
};
CTestApp theApp;

class CTestMainFrame : public CKMDIFrameWnd {
 public:
  BOOL m_bCanRefresh = TRUE;
  BOOL CanDoRefresh() override { return m_bCanRefresh; }
  void SetTopDialogBar(CControlBar *) override {}
  void OnRefreshCurrentDocument(CConnectionDocument *) override {}
};

std::vector<std::string> g_refreshes;  // "name flags"

// A connected document with scripted answers.
class CTestDoc : public CConnectionDocument {
 public:
  CTestDoc(CDocumentFolder *folder, const char *name) : CConnectionDocument(folder), m_name(name) {
    m_bAutoDelete = FALSE;
    if (folder) SetDocumentFolder(folder);
  }
  CZdDb *GetZdDb() override { return nullptr; }
  CKZdContext *GetConnectionContext() override { return nullptr; }
  CKZdNodeID *GetDestNodeID() override { return nullptr; }
  void *GetInstancePosition() override { return nullptr; }
  BOOL IsConnected() override { return m_bConnected; }
  CString GetTitleString() const override { return m_name.c_str(); }
  CString GetTypeString() const override { return "Screen"; }
  using CConnectionDocument::OnUpdateTime;

  std::string m_name;
  BOOL m_bConnected = TRUE;
  BOOL m_bInitOK = TRUE;
  BOOL m_bRefreshOK = TRUE;

 protected:
  int InitContext() override { return m_bInitOK; }
  int RefreshContext(tagEnumUpdateFlags flags) override {
    g_refreshes.push_back(m_name + " " + std::to_string(int(flags)));
    return m_bRefreshOK;
  }
  void ResetContext() override {}
};

class AppkitTest : public ::testing::Test {
 protected:
  CTestMainFrame *frame = nullptr;
  ktest::LogCapture log;
  void SetUp() override {
    g_refreshes.clear();
    frame = new CTestMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Console", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 480)));
    theApp.m_pMainWnd = frame;
  }
  void TearDown() override {
    theApp.m_pMainWnd = nullptr;
    if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
  }
  int count(const std::string &text, size_t from) const {
    int n = 0;
    for (const std::string &line : ktest::linesOf(log.since(from)))
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(AppkitTest, BaseAnswersOfTheApplication) {
  CKStdApp *app = K_AfxGetApp();
  ASSERT_EQ(app, &theApp);
  EXPECT_EQ(K_AfxGetMainWnd(), frame);
  CKStdApp &base = *app;
  CTestDoc a(nullptr, "a");
  POSITION pos = nullptr;
  CKZdNodeID id;
  CInstanceOverviewActivator act("c", "u", "p", "a");
  EXPECT_EQ(base.GetOraclePath(), "");
  EXPECT_FALSE(base.ActivateDocument(&a, TRUE));
  EXPECT_FALSE(base.ActivateDocument(&act, TRUE));
  EXPECT_EQ(base.CreateVirtualDialog(nullptr, nullptr, nullptr, 1, nullptr, TRUE), nullptr);
  EXPECT_EQ(base.SendDocumentCmdMsg(nullptr, 1, 0, nullptr, nullptr, TRUE), -1);
  const std::vector<const void *> nulls = {
      base.GetInstanceOverviewDocument("c", "u", "p", "a", TRUE),
      base.GetFirstInstanceOverviewDocPosition(),
      base.GetNextInstanceOverviewDocument(pos),
      base.GetPCViewerDocument("10.0.0.1", 1, TRUE),
      base.GetPCViewerDocument(&id, TRUE),
      base.GetFirstPCViewerDocPosition(),
      base.GetNextPCViewerDocument(pos),
      base.GetSessionDetailDocument(1, "c", "u", "p", "a", TRUE),
      base.GetSessionDetailDocument(1, nullptr, TRUE),
      base.GetFirstSessionDetailDocPosition(nullptr),
      base.GetNextSessionDetailDocument(nullptr, pos),
      base.GetSqlAreaDocument("c", "u", "p", "a", TRUE),
      base.GetSqlAreaDocument(nullptr, TRUE),
      base.GetFirstSqlAreaDocPosition(),
      base.GetNextSqlAreaDocument(pos),
      base.GetSqlWindowDocument("c", "u", "p", "a", TRUE),
      base.GetSqlWindowDocument(nullptr, TRUE),
      base.GetFirstSqlWindowDocPosition(),
      base.GetNextSqlWindowDocument(pos),
      base.GetDocTemplateIOV(),
      base.GetDocTemplatePCV(),
      base.GetDocTemplateSSD(),
      base.GetDocTemplateSqlArea(),
      base.GetDocTemplateSqlWindow(),
      base.GetDocTemplateVirtualDialog(),
  };
  for (size_t i = 0; i < nulls.size(); ++i) EXPECT_EQ(nulls[i], nullptr) << i;
  // The base's comparison slots, then the test application's through the operators.
  EXPECT_EQ(base.CKStdApp::CompareDocuments(a, a), 0);
  EXPECT_EQ(base.CKStdApp::SortLexical(a, a), 0);
  CTestDoc b(nullptr, "b");
  EXPECT_TRUE(a == a);
  EXPECT_TRUE(a != b);
  EXPECT_EQ(a < b, &a < &b);
  EXPECT_EQ(a > b, &a > &b);
  EXPECT_TRUE(a <= a && a >= a);
}

TEST_F(AppkitTest, SettersPersistAndDocumentsReadTheDefaults) {
  theApp.SetDeltaMode(0);
  theApp.SetRefreshIntervalIndex(2);
  {
    CKReadOnlyKeyRing ring;
    EXPECT_EQ(ring.GetDeltaMode(9), 0u);
    EXPECT_EQ(ring.GetRefreshIntervalIndex(9), 2u);
  }
  CTestDoc doc(nullptr, "d");
  EXPECT_EQ(doc.GetDeltaMode(), 0);
  EXPECT_EQ(doc.GetRefreshIntervalIndex(), 2);
  doc.SetDeltaMode(1);
  doc.SetRefreshIntervalIndex(4);
  EXPECT_EQ(theApp.GetDeltaMode(), 1);
  EXPECT_EQ(CKReadOnlyKeyRing().GetRefreshIntervalIndex(9), 4u);
}

TEST_F(AppkitTest, MasksChangeOnlyTheirThreeBits) {
  CTestDoc doc(nullptr, "d");
  EXPECT_EQ(doc.GetParentUpdateMask(), 0);
  EXPECT_EQ(doc.GetChildUpdateMask(), 15);
  doc.SetParentUpdateMask(15);
  EXPECT_EQ(doc.GetParentUpdateMask(), 7);
  doc.SetChildUpdateMask(0);
  EXPECT_EQ(doc.GetChildUpdateMask(), 8);
  doc.SetChildUpdateMask(5);
  EXPECT_EQ(doc.GetChildUpdateMask(), 13);
}

TEST_F(AppkitTest, RefreshPassesToPagesUnderTheMasks) {
  CTestDoc owner(nullptr, "A");
  CTestDoc follower(&owner, "A1");
  CTestDoc deaf(&owner, "B");
  follower.SetParentUpdateMask(1);
  CTestDoc grandchild(&follower, "A1x");
  grandchild.SetParentUpdateMask(1);

  size_t at = log.size();
  owner.OnViewRefreshNow();
  EXPECT_EQ(g_refreshes, (std::vector<std::string>{"A 2"}));
  EXPECT_EQ(count("OnViewRefreshNow()", at), 1);
  EXPECT_EQ(count("::OnRefresh, ", at), 1);
  EXPECT_EQ(count("by User", at), 1);

  // A timer refresh reaches the mask-1 page right after its owner, also when the owner failed.
  g_refreshes.clear();
  owner.m_bRefreshOK = FALSE;
  at = log.size();
  owner.OnUpdateTime(CTimeSpan(0));
  EXPECT_EQ(g_refreshes, (std::vector<std::string>{"A 1", "A1 1", "A1x 1"}));
  EXPECT_EQ(owner.GetLastError(), 2);
  EXPECT_EQ(follower.GetLastError(), 0);
  EXPECT_EQ(deaf.GetLastError(), 1);
  EXPECT_EQ(count("by Timer", at), 3);
  EXPECT_GT(owner.GetLastRefreshTime().GetTime(), 0);

  // A child mask without the timer bit keeps the timer refresh with the owner.
  g_refreshes.clear();
  owner.SetChildUpdateMask(0);
  owner.OnUpdateTime(CTimeSpan(0));
  EXPECT_EQ(g_refreshes, (std::vector<std::string>{"A 1"}));
}

TEST_F(AppkitTest, TimerStepChecksAndTheFrameCanRefuse) {
  CTestDoc doc(nullptr, "D");
  doc.OnUpdateTime(CTimeSpan(0));
  ASSERT_EQ(g_refreshes.size(), 1u);
  CTime last = doc.GetLastRefreshTime();
  // Not due before the interval has passed.
  doc.OnUpdateTime(CTimeSpan(3600));
  EXPECT_EQ(g_refreshes.size(), 1u);
  // The frame refusing leaves no line and no new time.
  frame->m_bCanRefresh = FALSE;
  size_t at = log.size();
  doc.OnUpdateTime(CTimeSpan(0));
  doc.OnViewRefreshNow();
  EXPECT_EQ(g_refreshes.size(), 1u);
  EXPECT_EQ(count("::OnRefresh, ", at), 0);
  EXPECT_EQ(doc.GetLastRefreshTime(), last);
  frame->m_bCanRefresh = TRUE;
  // Disconnected, auto update off, or auto refresh off: no refresh.
  doc.m_bConnected = FALSE;
  doc.OnUpdateTime(CTimeSpan(0));
  doc.m_bConnected = TRUE;
  doc.SetAutoUpdate(0);
  doc.OnUpdateTime(CTimeSpan(0));
  doc.SetAutoUpdate(1);
  theApp.SetAutoRefresh(0);
  doc.OnUpdateTime(CTimeSpan(0));
  theApp.SetAutoRefresh(1);
  EXPECT_EQ(g_refreshes.size(), 1u);
  doc.OnUpdateTime(CTimeSpan(0));
  EXPECT_EQ(g_refreshes.size(), 2u);
}

TEST_F(AppkitTest, FirstRefreshBothWays) {
  CTestDoc ok(nullptr, "Sessions");
  size_t at = log.size();
  EXPECT_TRUE(ok.OnInitDocument());
  EXPECT_EQ(g_refreshes, (std::vector<std::string>{"Sessions 4"}));
  EXPECT_EQ(ok.GetTitle(), ok.GetTypeAndTitle());
  EXPECT_GT(ok.GetLastRefreshTime().GetTime(), 0);
  EXPECT_EQ(count("::OnRefresh, ", at), 0);
  const struct {
    BOOL init, refresh;
  } failures[] = {{FALSE, TRUE}, {TRUE, FALSE}};
  for (const auto &f : failures) {
    CTestDoc bad(nullptr, "Bad");
    bad.m_bInitOK = f.init;
    bad.m_bRefreshOK = f.refresh;
    EXPECT_FALSE(bad.OnInitDocument());
    EXPECT_EQ(bad.GetTitle(), "Disconnected");
    EXPECT_EQ(bad.GetLastRefreshTime().GetTime(), 0);
  }
}

TEST_F(AppkitTest, ComparisonAndPageNode) {
  CTestDoc a(nullptr, "a"), b(nullptr, "b");
  size_t at = log.size();
  EXPECT_TRUE(a.IsEqualTo(a));
  EXPECT_EQ(count("CConnectionDocument::IsEqual, compared an object to itself.", at), 1);
  EXPECT_TRUE(a.IsEqualTo(b));  // same class
  EXPECT_EQ(a.SortLexical(b), 0);
  EXPECT_EQ(a.GetNode(), theApp.GetNode());
}

TEST_F(AppkitTest, ExtraFrameRegister) {
  auto *extra = new CFrameWnd;
  ASSERT_TRUE(extra->Create(nullptr, "Extra", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100)));
  frame->SetActiveExtraFrame(extra);
  EXPECT_EQ(frame->GetActiveExtraFrame(), extra);
  CWnd plain;  // not a frame: the registration stays
  frame->SetActiveExtraFrame(reinterpret_cast<CFrameWnd *>(&plain));
  EXPECT_EQ(frame->GetActiveExtraFrame(), extra);
  extra->DestroyWindow();  // deletes the frame
  size_t at = log.size();
  EXPECT_EQ(frame->GetActiveExtraFrame(), nullptr);
  EXPECT_EQ(frame->GetActiveExtraFrame(), nullptr);
  EXPECT_EQ(count("Abandoning Wild m_pActiveExtraFrame pointer in CKMDIFrameWnd::GetActiveExtraFrame()!", at), 1);
  frame->SetActiveExtraFrame(nullptr);
  EXPECT_EQ(frame->GetActiveExtraFrame(), nullptr);
  EXPECT_NE(frame->GetHFontNormal(), nullptr);
  EXPECT_NE(frame->GetHFontBold(), nullptr);
  EXPECT_NE(frame->GetRedHBRUSH(), nullptr);
  EXPECT_NE(frame->GetSkyBlueHBRUSH(), nullptr);
}

TEST(AppkitPieces, ScaledStrings) {
  const struct {
    double value;
    const char *text;
  } rows[] = {
      {1048575, " 1024 kB"}, {1048576, " 1.0 MB"}, {10485760, " 10 MB"}, {1073741824, " 1.0 GB"},
      {0, " 0 kB"},          {-2048, " -2 kB"},    {5242880, " 5.0 MB"}, {2147483648.0, " 2.0 GB"},
  };
  for (const auto &r : rows) EXPECT_EQ(GetScaledString(r.value, "B"), r.text) << r.value;
}

TEST_F(AppkitTest, WaitCursorHangsAndRestoresOnce) {
  HCURSOR arrow = ::LoadCursor(nullptr, IDC_ARROW);
  HCURSOR wait = ::LoadCursor(nullptr, IDC_WAIT);
  ::SetCursor(arrow);
  {
    CKWaitCursor wc(frame);
    EXPECT_EQ(::GetCursor(), wait);
    EXPECT_EQ(::GetCapture(), frame->m_hWnd);
    wc.HangCursor();  // no effect while hung
    wc.RestoreCursor();
    EXPECT_EQ(::GetCursor(), arrow);
    EXPECT_EQ(::GetCapture(), nullptr);
    ::SetCursor(wait);
    wc.RestoreCursor();  // no effect any more
    EXPECT_EQ(::GetCursor(), wait);
  }
  EXPECT_EQ(::GetCursor(), wait);
  ::SetCursor(arrow);
  {
    CKWaitCursor wc(nullptr);
    EXPECT_EQ(::GetCursor(), wait);
    EXPECT_EQ(::GetCapture(), nullptr);
  }
  EXPECT_EQ(::GetCursor(), arrow);
}

}  // namespace

namespace {

TEST_F(AppkitTest, StartWithoutClientDataPathStops) {
  // The private machine folder holds no Client Data Path.
  std::vector<std::string> boxes;
  std::vector<UINT> styles;
  kuser::setMessageBoxHook([&](HWND, const std::string &text, const std::string &, UINT style) {
    boxes.push_back(text);
    styles.push_back(style);
    return IDOK;
  });
  EXPECT_FALSE(theApp.InitInstance());
  kuser::setMessageBoxHook(nullptr);
  EXPECT_EQ(theApp.GetNode(), nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0],
            "No Client Data Path!\nYou must configure a client path at the following registry key:\n"
            "'HKEY_LOCAL_MACHINE\\Software\\Orvane\\Client Data Path'.\nEither re-install K or use the Registry "
            "Editor to manually\nconfigure your registry!");
  EXPECT_EQ(styles[0] & MB_ICONSTOP, UINT(MB_ICONSTOP));
}

}  // namespace

#include "kchildfrm.h"
#include "kdialogs.h"

namespace {

TEST(AppkitPieces, ClientViewLayout) {
  const struct {
    const char *name;
    CSize client;
    CRect view;
    KScrollBarState horz, vert;
    CPoint at;
  } rows[] = {
      {"taller than the client", {500, 400}, {0, 0, 300, 600}, {0, 0, 0}, {600, 400, 0}, {184, 0}},
      {"smaller both ways is centred", {500, 400}, {0, 0, 100, 50}, {0, 0, 0}, {0, 0, 0}, {200, 175}},
      {"larger both ways", {300, 200}, {0, 0, 600, 500}, {600, 284, 0}, {500, 184, 0}, {0, 0}},
      {"scrolled past the end", {500, 400}, {0, -300, 300, 300}, {0, 0, 0}, {600, 400, 600}, {184, -200}},
      {"scrolled part way", {500, 400}, {0, -100, 300, 500}, {0, 0, 0}, {600, 400, 100}, {184, -100}},
      {"below the top", {500, 400}, {0, 10, 300, 610}, {0, 0, 0}, {600, 400, 0}, {184, 0}},
      {"wider only", {300, 400}, {0, 0, 600, 100}, {600, 300, 0}, {0, 0, 0}, {0, 284}},
  };
  for (const auto &r : rows) {
    KClientViewLayout l = KLayoutClientView(r.client, r.view, 16, 16);
    EXPECT_EQ(l.horz.nMax, r.horz.nMax) << r.name;
    EXPECT_EQ(l.horz.nPage, r.horz.nPage) << r.name;
    EXPECT_EQ(l.horz.nPos, r.horz.nPos) << r.name;
    EXPECT_EQ(l.vert.nMax, r.vert.nMax) << r.name;
    EXPECT_EQ(l.vert.nPage, r.vert.nPage) << r.name;
    EXPECT_EQ(l.vert.nPos, r.vert.nPos) << r.name;
    EXPECT_EQ(l.viewPos, r.at) << r.name;
  }
  const struct {
    UINT code;
    int pos, thumb, next;
  } codes[] = {
      {SB_LINEDOWN, 200, 0, 200}, {SB_LINEDOWN, 10, 0, 11},     {SB_LINEUP, 0, 0, 0},        {SB_PAGEDOWN, 0, 0, 200},
      {SB_PAGEUP, 150, 0, 0},     {SB_THUMBTRACK, 0, 150, 150}, {SB_THUMBPOSITION, 0, 999, 200}, {SB_TOP, 50, 0, -1},
      {SB_ENDSCROLL, 50, 0, -1},
  };
  for (const auto &c : codes) EXPECT_EQ(KScrollBarPosition(c.code, c.pos, 400, 0, 600, c.thumb), c.next) << c.code;
}

std::vector<std::string> g_listed;
int g_answer = IDCANCEL;

// Answers the close confirmation once it is up: reads its list, then ends it.
void CALLBACK answerConfirmation(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dlg = ::FindWindowA(nullptr, "Confirm Close of Screen That Has Dependent Screens");
  if (!dlg) return;
  ::KillTimer(nullptr, id);
  HWND list = ::GetDlgItem(dlg, IDC_CANCLOSE_LIST);
  int n = int(::SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[256] = {};
    ::SendMessageA(list, LB_GETTEXT, WPARAM(i), LPARAM(text));
    g_listed.push_back(text);
  }
  ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(g_answer, BN_CLICKED), 0);
}

class CHeapDoc : public CTestDoc {
 public:
  CHeapDoc(CDocumentFolder *folder, const char *name, std::vector<std::string> *gone)
      : CTestDoc(folder, name), m_pGone(gone) {
    m_bAutoDelete = TRUE;
  }
  ~CHeapDoc() override { m_pGone->push_back(m_name); }
  std::vector<std::string> *m_pGone;
};

TEST_F(AppkitTest, FileCloseAsksWhenPagesWouldClose) {
  std::vector<std::string> gone;
  auto *alone = new CHeapDoc(nullptr, "Alone", &gone);
  alone->OnFileClose();
  EXPECT_EQ(gone, (std::vector<std::string>{"Alone"}));

  gone.clear();
  auto *screen = new CHeapDoc(nullptr, "Main", &gone);
  auto *a = new CHeapDoc(screen, "A", &gone);
  new CHeapDoc(screen, "B", &gone);
  new CHeapDoc(a, "A1", &gone);
  g_listed.clear();
  g_answer = IDCANCEL;
  ::SetTimer(nullptr, 0, 10, answerConfirmation);
  screen->OnFileClose();
  EXPECT_EQ(g_listed, (std::vector<std::string>{"Screen: A1", "Screen: A", "Screen: B", "Screen: Main"}));
  EXPECT_TRUE(gone.empty());
  EXPECT_EQ(screen->GetDocPageCount(TRUE), 3);

  g_listed.clear();
  g_answer = IDOK;
  ::SetTimer(nullptr, 0, 10, answerConfirmation);
  screen->OnFileClose();
  EXPECT_EQ(g_listed.size(), 4u);
  EXPECT_EQ(gone.size(), 4u);
  EXPECT_EQ(gone.back(), "Main");
}

TEST_F(AppkitTest, ChildFrameTitleFromItsDocument) {
  CTestDoc doc(nullptr, "PROD");
  CCreateContext ctx;
  ctx.m_pCurrentDoc = &doc;
  auto *child = new CConnectionDocumentMDIChildWnd;
  ASSERT_TRUE(child->Create(nullptr, "x", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), frame,
                            &ctx));
  EXPECT_EQ(child->GetConnectionDocument(), &doc);
  EXPECT_EQ(child->GetStyle() & (WS_VSCROLL | WS_HSCROLL), 0u);  // nothing to scroll yet
  child->OnUpdateFrameTitle(TRUE);
  CString title;
  child->GetWindowText(title);
  EXPECT_EQ(title, "Screen: PROD");
  EXPECT_EQ(child->GetDocumentTitleString(), "PROD");
  EXPECT_TRUE(child->IsConnected());
  EXPECT_FALSE(child->IsReplayEnabled());
  child->DestroyWindow();
}

// A 600-high view in a 400-high client: the vertical bar shows and narrows
// the client, and a press on the bar below the thumb pages the view down.
TEST_F(AppkitTest, ChildFrameScrollsATallView) {
  frame->ShowWindow(SW_SHOW);
  CTestDoc doc(nullptr, "PROD");
  CCreateContext ctx;
  ctx.m_pCurrentDoc = &doc;
  auto *child = new CConnectionDocumentMDIChildWnd;
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW;
  ASSERT_TRUE(child->Create(nullptr, "x", style, CRect(0, 0, 200, 200), frame, &ctx));
  auto *view = new CWnd;
  ASSERT_TRUE(view->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 600), child, 1));
  child->m_pClientView = view;

  CRect outer(0, 0, 300, 400);
  ::AdjustWindowRectEx(&outer, child->GetStyle(), FALSE, child->GetExStyle());
  child->SetWindowPos(nullptr, 0, 0, outer.Width(), outer.Height(), SWP_NOZORDER | SWP_NOMOVE);
  const int bar = ::GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_NE(child->GetStyle() & WS_VSCROLL, 0u);
  EXPECT_EQ(child->GetStyle() & WS_HSCROLL, 0u);
  CRect client;
  child->GetClientRect(&client);
  EXPECT_EQ(client.Size(), CSize(300 - bar, 400));
  // The window rectangle is the client's as CalcWindowRect counts it with the bar.
  CRect calc = client, win;
  child->ClientToScreen(&calc);
  child->CalcWindowRect(&calc, CWnd::adjustOutside);
  child->GetWindowRect(&win);
  EXPECT_EQ(calc, win);
  SCROLLINFO si{sizeof si, SIF_ALL};
  ::GetScrollInfo(child->m_hWnd, SB_VERT, &si);
  EXPECT_EQ(si.nMax, 600);
  EXPECT_EQ(si.nPage, 400u);
  CRect v;
  view->GetWindowRect(&v);
  child->ScreenToClient(&v);
  EXPECT_EQ(v.top, 0);

  // Page down through the bar: a press low on its track.
  CPoint at(win.right - 4 - bar / 2, win.top + 23 + 350);
  frame->ScreenToClient(&at);
  kuser::injectMouse(frame->m_hWnd, WM_LBUTTONDOWN, at.x, at.y);
  kuser::injectMouse(frame->m_hWnd, WM_LBUTTONUP, at.x, at.y);
  view->GetWindowRect(&v);
  child->ScreenToClient(&v);
  EXPECT_EQ(v.top, -200);
  EXPECT_EQ(::GetScrollPos(child->m_hWnd, SB_VERT), 200);
  child->DestroyWindow();
}

}  // namespace

#include "kdlgframe.h"

namespace {

class CTestDialogFrame : public CDialogFrame {
 public:
  CTestDialogFrame() = default;
};

TEST_F(AppkitTest, DialogFrameMovesBackOntoTheScreenWhenShownNormal) {
  const int cx = ::GetSystemMetrics(SM_CXSCREEN);
  auto *f = new CTestDialogFrame;
  const CRect wide(-40, 10, cx + 160, 210);  // 200 wider than the screen
  ASSERT_TRUE(f->Create(nullptr, "Alerts", WS_OVERLAPPEDWINDOW, wide));
  EXPECT_NE(f->GetInterface(&IID_IDialogFrame), nullptr);
  CRect rc;
  for (int cmd : {SW_SHOW, SW_SHOWNA}) {
    f->SetWindowPos(nullptr, wide.left, wide.top, wide.Width(), wide.Height(), SWP_NOZORDER);
    f->ActivateFrame(cmd);
    f->GetWindowRect(&rc);
    EXPECT_EQ(rc, wide) << cmd;
  }
  f->SetWindowPos(nullptr, wide.left, wide.top, wide.Width(), wide.Height(), SWP_NOZORDER);
  f->ActivateFrame(SW_SHOWNORMAL);
  f->GetWindowRect(&rc);
  EXPECT_EQ(rc.left, 0);
  EXPECT_EQ(rc.right, cx);
  EXPECT_EQ(rc.top, 10);
  f->DestroyWindow();

  const struct {
    CRect in, out;
    BOOL changed;
  } rows[] = {
      {{100, 100, 300, 200}, {100, 100, 300, 200}, FALSE},
      {{900, 0, 1100, 100}, {824, 0, 1024, 100}, TRUE},
      {{-30, -5, 70, 95}, {0, 0, 100, 100}, TRUE},
      {{-10, 700, 1200, 800}, {0, 668, 1024, 768}, TRUE},
  };
  for (const auto &r : rows) {
    RECT rr = r.in;
    EXPECT_EQ(KFitRectToScreen(rr, 1024, 768), r.changed);
    EXPECT_EQ(CRect(rr), r.out);
  }
}

}  // namespace

namespace {

enum { IDR_NAMED = 8500, IDR_UNNAMED = 8501, IDR_NONAME = 8502 };
kuser::Resources g_res(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.strings.push_back({IDR_NAMED, "\nSessions\nSessions"});
  t.strings.push_back({IDR_UNNAMED, "\n\nNothing"});
  return t;
}());

class CPlainDocument : public CDocument {
  DECLARE_DYNCREATE(CPlainDocument)
};
IMPLEMENT_DYNCREATE(CPlainDocument, CDocument)
class CPlainView : public CView {
  DECLARE_DYNCREATE(CPlainView)
};
IMPLEMENT_DYNCREATE(CPlainView, CView)

TEST_F(AppkitTest, SingleDocTemplateKeepsTheNodeAndTitles) {
  auto *node = reinterpret_cast<CZdNodeConsole *>(&g_refreshes);
  const struct {
    UINT id;
    const char *title;
  } rows[] = {{IDR_NAMED, "Sessions"}, {IDR_UNNAMED, "Untitled"}, {IDR_NONAME, "Untitled"}};
  for (const auto &r : rows) {
    CKSingleDocTemplate tmpl(r.id, node, RUNTIME_CLASS(CPlainDocument), RUNTIME_CLASS(CFrameWnd),
                             RUNTIME_CLASS(CPlainView));
    EXPECT_EQ(tmpl.GetNode(), node);
    CPlainDocument doc;
    tmpl.SetDefaultTitle(&doc);
    EXPECT_EQ(doc.GetTitle(), r.title) << r.id;
  }
  // One document at a time: opening again reuses it.
  CKSingleDocTemplate tmpl(IDR_NAMED, node, RUNTIME_CLASS(CPlainDocument), RUNTIME_CLASS(CFrameWnd),
                           RUNTIME_CLASS(CPlainView));
  CDocument *doc = tmpl.OpenDocumentFile(nullptr, FALSE);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetTitle(), "Sessions");
  EXPECT_EQ(tmpl.OpenDocumentFile(nullptr, FALSE), doc);
  POSITION pos = tmpl.GetFirstDocPosition();
  EXPECT_EQ(tmpl.GetNextDoc(pos), doc);
  EXPECT_EQ(pos, nullptr);
  tmpl.CloseAllDocuments(FALSE);
  EXPECT_EQ(tmpl.GetFirstDocPosition(), nullptr);
}

}  // namespace
