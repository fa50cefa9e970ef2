// The list screens on the offscreen platform: opening one through the
// template (frame, owner, menu, accelerators, tool bar geometry), the
// template's refusals and a frame that cannot be made, the resource caches,
// the document map's texts, and the tool bar with the real toggle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <ctime>
#include <string>
#include <vector>

#include "../../basekit/tests/basekit_fixture.h"
#include "bitmap24.h"
#include "dlgframe.h"
#include "dlgkitres.h"
#include "dlgtempl.h"
#include "dlgview.h"
#include "kregkeys.h"
#include "kframes.h"
#include "kgaugefixture.h"
#include "kstdapp.h"
#include "kpdftext.h"
#include "kuser.h"

#include <afxpriv.h>

namespace {

enum { IDR_FOREIGN = 7001, IDR_NOWHERE = 7999 };

kuser::Resources g_res(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.menus.push_back({IDR_FOREIGN, {{"&Foreign", 0, 0, {{"&One", 40001}}}}});
  t.accelerators.push_back({IDR_FOREIGN, {{FCONTROL | FVIRTKEY, 'Q', 40001}}});
  return t;
}());

CVirtualDialogDocTemplate *g_template = nullptr;

class CTestApp : public CKStdApp {
 public:
  CTestApp() : CKStdApp("KTEST") {}
  CDocumentPage *CreateVirtualDialog(CDocumentFolder *folder, CRuntimeClass *viewClass, CRuntimeClass *docClass,
                                     UINT id, CRuntimeClass *frameClass, BOOL visible) override {
    return g_template->CreateVirtualDialog(folder, viewClass, docClass, id, frameClass, visible);
  }
};
CTestApp theApp;

class CTestMainFrame : public CKMDIFrameWnd {
 public:
  void SetTopDialogBar(CControlBar *) override {}
};

}  // namespace

// The list view of the tests: it records the tool bar's commands.
class CListTestView : public CView {
  DECLARE_DYNCREATE(CListTestView)
 public:
  static std::vector<UINT> s_commands;
  void OnDraw(CDC *) override {}
  BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pInfo) override {
    if (nCode == CN_COMMAND && !pInfo && nID >= ID_STDDLG_REFRESH_NOW && nID <= ID_STDDLG_AUTO_REFRESH) {
      s_commands.push_back(nID);
      return TRUE;
    }
    return CView::OnCmdMsg(nID, nCode, pExtra, pInfo);
  }
};
IMPLEMENT_DYNCREATE(CListTestView, CView)
std::vector<UINT> CListTestView::s_commands;

class CListTestPage : public CDocumentPage {
  DECLARE_DYNCREATE(CListTestPage)
 public:
  CListTestPage() : CDocumentPage(nullptr) {}
  CString m_key;
};
IMPLEMENT_DYNCREATE(CListTestPage, CDocumentPage)

class CListTestFolder : public CDocumentFolder {
 public:
  CListTestFolder() { m_bAutoDelete = FALSE; }
};

// A frame whose creation fails after its window exists.
class CFailingFrame : public CKStandardDialogFrame {
  DECLARE_DYNCREATE(CFailingFrame)
 public:
  static inline CFailingFrame *s_last = nullptr;
  CFailingFrame() { s_last = this; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT) { return -1; }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CFailingFrame, CKStandardDialogFrame)
BEGIN_MESSAGE_MAP(CFailingFrame, CKStandardDialogFrame)
  ON_WM_CREATE()
END_MESSAGE_MAP()

// A template that maps its pages by their key.
class CKeyedTemplate : public CKStandardDialogDocTemplate {
  DECLARE_DYNAMIC(CKeyedTemplate)
 public:
  CKeyedTemplate()
      : CKStandardDialogDocTemplate(IDR_STDDIALOG, RUNTIME_CLASS(CListTestPage),
                                    RUNTIME_CLASS(CKStandardDialogFrame), RUNTIME_CLASS(CListTestView), nullptr) {}
  CString GenerateLookupString(CDocumentPage *page) const override {
    return static_cast<CListTestPage *>(page)->m_key;
  }
};

IMPLEMENT_DYNAMIC(CKeyedTemplate, CKStandardDialogDocTemplate)

// The page of a list screen as the screens make it: a connection document.
class CListConnPage : public CConnectionDocument {
  DECLARE_DYNCREATE(CListConnPage)
 public:
  CListConnPage() : CConnectionDocument(nullptr) {}
  CZdDb *GetZdDb() override { return nullptr; }
  CKZdContext *GetConnectionContext() override { return nullptr; }
  CKZdNodeID *GetDestNodeID() override { return nullptr; }
  void *GetInstancePosition() override { return nullptr; }
};
IMPLEMENT_DYNCREATE(CListConnPage, CConnectionDocument)

// A list view with texts given by the test.
class CTextListView : public CStandardDialogView {
  DECLARE_DYNCREATE(CTextListView)
 public:
  static inline std::string s_name = "Test List";
  CTextListView() {
    m_strViewName = s_name.c_str();
    m_strFileName = "KTest.txt";
    for (const char *h : {"Name", "Value", "Note"}) m_headings.AddTail(h);
    m_nColumnCount = 3;
    m_table.Add(new CStringArray);
    m_table.Add(new CStringArray);
    for (const char *h : {"Name", "Value", "Note"}) m_table[1]->Add(h);
  }
  void OnInitialUpdate() override {
    UpdateData(FALSE);
    SetInitialFrameSettings();
    for (const char *a : {"LEFT", "RIGHT", "LEFT"}) m_table[0]->Add(a);
    int col = 0;
    for (const char *h : {"Name", "Value", "Note"}) m_list.InsertColumn(col++, h);
    CStandardDialogView::OnInitialUpdate();
  }
  // What a screen's refresh does with its rows.
  void Fill(const std::vector<std::vector<std::string>> &rows) {
    while (m_table.GetSize() > 2) {
      delete m_table[m_table.GetSize() - 1];
      m_table.RemoveAt(m_table.GetSize() - 1);
    }
    m_list.DeleteAllItems();
    for (size_t r = 0; r < rows.size(); ++r) {
      auto *cells = new CStringArray;
      for (auto &c : rows[r]) cells->Add(c.c_str());
      m_table.Add(cells);
      m_list.InsertItem(int(r), rows[r][0].c_str());
      for (int c = 1; c < 3; ++c) m_list.SetItemText(int(r), c, rows[r][size_t(c)].c_str());
    }
    m_nRowCount = int(rows.size());
    m_nHeightRows = std::min(m_nRowCount, 1000);
    m_nTableRows = m_nRowCount + 3;
    auto *widest = new CStringArray;
    for (int c = 0; c < 3; ++c) widest->Add("");
    m_table.Add(widest);
    CalcControlSize();
    RefreshPFrame(0);
  }
};
IMPLEMENT_DYNCREATE(CTextListView, CStandardDialogView)

namespace {

std::string ptr(const void *p) {
  char b[32];
  std::snprintf(b, sizeof b, "%p", p);
  return b;
}

CRect dlgRect(HWND bar, int x, int y, int cx, int cy) {
  CRect r(x, y, x + cx, y + cy);
  ::MapDialogRect(bar, &r);
  return r;
}

// A control's rectangle in its parent's client coordinates.
CRect childRect(const CWnd &w) {
  CRect r;
  w.GetWindowRect(&r);
  w.GetParent()->ScreenToClient(&r);
  return r;
}

// Records the check state an update handler sets.
struct CheckUI : CCmdUI {
  int check = -1;
  explicit CheckUI(UINT id) { m_nID = id; }
  void SetCheck(int c) override { check = c; }
};

class DlgkitTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ktest::machineDir() = kgaugetest::machineFolder.path;
    setenv("TZ", "UTC", 1);
    setenv("LC_ALL", "C", 1);
    tzset();
    kgaugetest::ProgramRun r = kgaugetest::registerModules({"VUZARU.OCX"});
    ASSERT_EQ(r.code, 0) << r.err;
    initColors();
  }
  // The product colours, as the console sets them up at start (kept while the program runs).
  static void initColors() {
    static CKColors colors;
    CClientDC dc(nullptr);
    colors.InitPalette("", &dc);
  }

  CTestMainFrame *main = nullptr;
  CListTestFolder *folder = nullptr;
  std::unique_ptr<ktest::LogCapture> log;
  std::vector<std::string> boxes;

  void SetUp() override {
    log = std::make_unique<ktest::LogCapture>();
    CListTestView::s_commands.clear();
    main = new CTestMainFrame;
    ASSERT_TRUE(main->Create(nullptr, "Console", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
    theApp.m_pMainWnd = main;
    g_template = new CVirtualDialogDocTemplate;
    folder = new CListTestFolder;
    kuser::setMessageBoxHook([this](HWND, const std::string &text, const std::string &, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    kuser::setMessageBoxHook(nullptr);
    for (POSITION pos = g_template->GetFirstDocPosition(); pos;) {
      CDocument *d = g_template->GetNextDoc(pos);
      d->OnCloseDocument();
      pos = g_template->GetFirstDocPosition();
    }
    delete folder;
    delete g_template;
    g_template = nullptr;
    theApp.m_pMainWnd = nullptr;  // so that its going posts no quit
    main->DestroyWindow();
    kuser::pumpMessages(10);
  }

  CListTestPage *open() {
    CDocumentPage *page = theApp.CreateVirtualDialog(folder, RUNTIME_CLASS(CListTestView),
                                                     RUNTIME_CLASS(CListTestPage), 0, nullptr, TRUE);
    kuser::pumpMessages(50);  // the first paints (the toggle's hit region comes with its paint)
    return dynamic_cast<CListTestPage *>(page);
  }
  static CKStandardDialogFrame *frameOf(CDocument *doc) {
    POSITION pos = doc->GetFirstViewPosition();
    CView *v = doc->GetNextView(pos);
    return v ? dynamic_cast<CKStandardDialogFrame *>(v->GetParentFrame()) : nullptr;
  }
  static CView *viewOf(CDocument *doc) {
    POSITION pos = doc->GetFirstViewPosition();
    return doc->GetNextView(pos);
  }
};

std::vector<std::string> menuItems(HMENU menu, const std::string &prefix = "") {
  std::vector<std::string> out;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    char text[128] = "";
    ::GetMenuStringA(menu, UINT(i), text, int(sizeof text), MF_BYPOSITION);
    if (HMENU sub = ::GetSubMenu(menu, i)) {
      auto inner = menuItems(sub, std::string(text) + "/");
      out.insert(out.end(), inner.begin(), inner.end());
    } else {
      out.push_back(prefix + text + " " + std::to_string(::GetMenuItemID(menu, i)));
    }
  }
  return out;
}

TEST_F(DlgkitTest, OpensAListScreenFromTheTemplateDefaults) {
  CListTestPage *page = open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetDocumentFolder(), folder);
  CKStandardDialogFrame *frame = frameOf(page);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->IsKindOf(RUNTIME_CLASS(CKStandardDialogFrame)));
  EXPECT_EQ(::GetWindow(frame->m_hWnd, GW_OWNER), main->m_hWnd);
  EXPECT_EQ(::GetParent(frame->m_hWnd), main->m_hWnd);  // the owner, as the platform answers
  EXPECT_TRUE(frame->IsWindowVisible());
  EXPECT_TRUE(viewOf(page)->IsKindOf(RUNTIME_CLASS(CListTestView)));
  void *mapped = nullptr;
  EXPECT_TRUE(g_template->m_MapDocToFrame.Lookup(page, mapped));
  EXPECT_EQ(mapped, frame);

  // The menu bar is part of the non-client area.
  CRect client0, outer0;
  frame->GetClientRect(&client0);
  frame->GetWindowRect(&outer0);
  CRect adjusted = client0;
  ::AdjustWindowRectEx(&adjusted, frame->GetStyle(), TRUE, frame->GetExStyle());
  EXPECT_EQ(adjusted.Size(), outer0.Size());
  CRect noMenu = client0;
  ::AdjustWindowRectEx(&noMenu, frame->GetStyle(), FALSE, frame->GetExStyle());
  EXPECT_EQ(adjusted.Height() - noMenu.Height(), ::GetSystemMetrics(SM_CYMENU));

  std::vector<std::string> want{"&File/&Save 57603",
                                "&File/Save&As... 57604",
                                "&File/&Print... 57607",
                                "&File/Print Pre&view 57609",
                                "&File/Print &Setup 57606",
                                "&File/Close\tCtrl+F4 57602",
                                "&View/&Toolbar 59392",
                                "&Options/&Delta Mode 36706",
                                "&Options/&Refresh Now 36700",
                                "&Options/Default &Size 36713",
                                "&Options/&Auto Refresh 36715",
                                "&Help/&Help Topics 57667",
                                "&Help/ 0",
                                "&Help/&About Dialog 57664"};
  EXPECT_EQ(menuItems(::GetMenu(frame->m_hWnd)), want);

  ASSERT_NE(frame->m_hAccelTable, nullptr);
  ACCEL acc[8];
  int n = ::CopyAcceleratorTableA(frame->m_hAccelTable, acc, 8);
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i)
    keys.push_back(std::to_string(acc[i].fVirt) + "/" + std::to_string(acc[i].key) + "/" + std::to_string(acc[i].cmd));
  const std::string ctrl = std::to_string(FCONTROL | FVIRTKEY);
  EXPECT_EQ(keys, (std::vector<std::string>{ctrl + "/79/57601", ctrl + "/80/57607", ctrl + "/115/57602",
                                            ctrl + "/88/57602"}));

  // The nine controls keep the template's tops, widths and heights; the toggle takes its bitmap's size.
  CStandardDialogToolBar *bar = frame->GetToolBar();
  ASSERT_TRUE(bar && ::IsWindow(bar->m_hWnd));
  struct Item {
    CWnd *wnd;
    int x, y, cx, cy;
  } items[] = {{&bar->m_btnTitle, 0, 3, 30, 14},          {&bar->m_btnDefaultSize, 310, 4, 60, 13},
               {&bar->m_staticLastRefresh, 129, 6, 42, 10}, {&bar->m_staticTime, 169, 4, 51, 10},
               {&bar->m_btnFilters, 375, 4, 60, 13},       {&bar->m_btnRefresh, 240, 4, 60, 13},
               {&bar->m_btnAutoRefresh, 71, 5, 18, 10},    {&bar->m_staticAuto, 95, 6, 16, 8}};
  for (const Item &it : items) {
    CRect want = dlgRect(bar->m_hWnd, 0, 0, it.cx, it.cy), got = childRect(*it.wnd);
    EXPECT_EQ(got.top, dlgRect(bar->m_hWnd, it.x, it.y, it.cx, it.cy).top) << it.wnd->GetDlgCtrlID();
    EXPECT_EQ(got.Width(), want.Width()) << it.wnd->GetDlgCtrlID();
    EXPECT_EQ(got.Height(), want.Height()) << it.wnd->GetDlgCtrlID();
  }
  EXPECT_EQ(childRect(bar->m_btnTitle).left, 0);
  CBitmap24 sigma;
  ASSERT_TRUE(sigma.load("16sigu.bmp"));
  CRect toggle = childRect(bar->m_toggle);
  EXPECT_EQ(toggle.top, dlgRect(bar->m_hWnd, 35, 5, 30, 11).top);
  EXPECT_EQ(toggle.Width(), 2 * sigma.infoHdr()->biWidth);
  EXPECT_EQ(toggle.Height(), sigma.infoHdr()->biHeight);
  EXPECT_FALSE(bar->m_btnFilters.IsWindowVisible());
  EXPECT_FALSE(bar->m_btnTitle.IsWindowEnabled());

  // The title is the document's alone, and follows it.
  page->SetTitle("Sessions");
  CString title;
  frame->GetWindowText(title);
  EXPECT_EQ(std::string(title), "Sessions");

  // The bar spans the top of the client area and the view fills the rest.
  CRect client, barRect = childRect(*bar), viewRect = childRect(*viewOf(page));
  frame->GetClientRect(&client);
  EXPECT_EQ(barRect, CRect(0, 0, client.right, dlgRect(bar->m_hWnd, 0, 0, 435, 21).Height()));
  EXPECT_EQ(viewRect, CRect(0, barRect.bottom, client.right, client.bottom));
}

TEST_F(DlgkitTest, RefusalsNameTheTemplateAndCreateNothing) {
  CKStandardDialogDocTemplate noId(0, RUNTIME_CLASS(CListTestPage), RUNTIME_CLASS(CKStandardDialogFrame),
                                   RUNTIME_CLASS(CListTestView), nullptr);
  struct Case {
    CKStandardDialogDocTemplate *tmpl;
    CRuntimeClass *view, *doc, *frame;
    std::string warning;
  } cases[] = {
      {&noId, nullptr, nullptr, nullptr, "Illegal Resource ID in CKStandardDialogDocTemplate:OpenDocumentPage."},
      {g_template, RUNTIME_CLASS(CListTestView), RUNTIME_CLASS(CDocument), nullptr,
       "Illegal Doc Class in CVirtualDialogDocTemplate:OpenDocumentPage."},
      {g_template, RUNTIME_CLASS(CListTestView), nullptr, nullptr,
       "Illegal Doc Class in CVirtualDialogDocTemplate:OpenDocumentPage."},
      {g_template, RUNTIME_CLASS(CListTestPage), RUNTIME_CLASS(CListTestPage), nullptr,
       "Illegal View Class in CVirtualDialogDocTemplate:OpenDocumentPage."},
      {g_template, RUNTIME_CLASS(CListTestView), RUNTIME_CLASS(CListTestPage), RUNTIME_CLASS(CListTestView),
       "Illegal Frame Class in CVirtualDialogDocTemplate:OpenDocumentPage."},
  };
  for (const Case &c : cases) {
    CWnd::DeleteTempMap();
    size_t from = log->size(), objects = AfxLiveObjectCount();
    EXPECT_EQ(c.tmpl->OpenDocumentPage(folder, c.view, c.doc, 0, c.frame, TRUE), nullptr) << c.warning;
    std::string lines = log->since(from);
    EXPECT_NE(lines.find(c.warning), std::string::npos) << lines;
    EXPECT_NE(lines.find("Warning"), std::string::npos) << lines;
    EXPECT_EQ(AfxLiveObjectCount(), objects) << c.warning;
    EXPECT_EQ(folder->GetDocPageCount(FALSE), 0);
  }
}

TEST_F(DlgkitTest, AFrameThatFailsIsReportedAndTheDocumentGoes) {
  // A first run makes what the framework keeps once made (the message box's own objects).
  g_template->CreateVirtualDialog(folder, RUNTIME_CLASS(CListTestView), RUNTIME_CLASS(CListTestPage), 0,
                                  RUNTIME_CLASS(CFailingFrame), TRUE);
  kuser::pumpMessages(20);
  boxes.clear();
  CWnd::DeleteTempMap();
  size_t from = log->size(), objects = AfxLiveObjectCount();
  EXPECT_EQ(g_template->CreateVirtualDialog(folder, RUNTIME_CLASS(CListTestView), RUNTIME_CLASS(CListTestPage), 0,
                                            RUNTIME_CLASS(CFailingFrame), TRUE),
            nullptr);
  kuser::pumpMessages(20);
  CWnd::DeleteTempMap();  // temporary wrappers made meanwhile
  EXPECT_FALSE(AfxIsLiveObject(CFailingFrame::s_last));  // it deleted itself
  EXPECT_NE(log->since(from).find("CDocTemplate couldn't load frame."), std::string::npos);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(folder->GetDocPageCount(FALSE), 0);
  EXPECT_EQ(g_template->GetFirstDocPosition(), nullptr);
  EXPECT_EQ(AfxLiveObjectCount(), objects);
}

TEST_F(DlgkitTest, ResourcesAreCachedPerId) {
  auto *tmpl = new CVirtualDialogDocTemplate;
  HMENU m1 = nullptr, m2 = nullptr;
  HACCEL a1 = nullptr, a2 = nullptr;
  ASSERT_TRUE(tmpl->GetResources(IDR_FOREIGN, m1, a1));
  ASSERT_TRUE(tmpl->GetResources(IDR_FOREIGN, m2, a2));
  EXPECT_TRUE(::IsMenu(m1));
  EXPECT_EQ(m1, m2);
  EXPECT_NE(a1, nullptr);
  EXPECT_EQ(a1, a2);

  HMENU own = nullptr;
  HACCEL ownAccel = nullptr;
  ASSERT_TRUE(tmpl->GetResources(IDR_STDDIALOG, own, ownAccel));
  EXPECT_EQ(own, tmpl->m_hMenuShared);
  EXPECT_EQ(ownAccel, tmpl->m_hAccelTable);
  EXPECT_NE(own, nullptr);

  HMENU none = m1;
  HACCEL noneAccel = a1;
  EXPECT_TRUE(tmpl->GetResources(IDR_NOWHERE, none, noneAccel));
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(noneAccel, nullptr);

  size_t from = log->size();
  HMENU untouched = m1;
  EXPECT_FALSE(tmpl->GetResources(0, untouched, noneAccel));
  EXPECT_EQ(untouched, m1);
  EXPECT_NE(log->since(from).find("No Resource ID in CKStandardDialogDocTemplate::GetResources!"), std::string::npos);

  delete tmpl;
  EXPECT_FALSE(::IsMenu(m1));
}

TEST_F(DlgkitTest, DocumentMapTexts) {
  // The base template has no lookup string.
  CListTestPage *base = open();
  ASSERT_NE(base, nullptr);
  size_t from = log->size();
  EXPECT_FALSE(g_template->AddDocToMap(base));
  std::string lines = log->since(from);
  size_t must = lines.find("Must Override CKStandardDialogDocTemplate::LookupDocumentPage to use document mapping!");
  size_t key = lines.find("Attempt to add document " + ptr(base) +
                          " with invalid key \"\" to CVirtualDialogDocTemplate DocMap.");
  EXPECT_NE(must, std::string::npos) << lines;
  EXPECT_NE(key, std::string::npos) << lines;
  EXPECT_LT(must, key);

  CKeyedTemplate keyed;
  auto *a = static_cast<CListTestPage *>(keyed.CreateNewDocumentPage(nullptr));
  auto *b = static_cast<CListTestPage *>(keyed.CreateNewDocumentPage(nullptr));
  ASSERT_TRUE(a && b);
  a->m_key = b->m_key = "K1";
  const std::string T = " CKeyedTemplate DocMap";
  struct Step {
    std::function<BOOL()> call;
    BOOL result;
    std::string text;
  } steps[] = {
      {[&] { return keyed.AddDocToMap(a); }, TRUE, "Added document " + ptr(a) + " \"K1\" to" + T + "."},
      {[&] { return keyed.AddDocToMap(a); }, FALSE, "Attempt to add document  " + ptr(a) + " \"K1\" to" + T + " twice."},
      {[&] { return keyed.AddDocToMap(b); }, FALSE,
       "Attempt to add document " + ptr(b) + " \"K1\" to" + T + " but found " + ptr(a) + " there with the same key."},
      {[&] { return keyed.LookupDocumentPage("K1") == a; }, TRUE, ""},
      {[&] { return keyed.AddDocToMap(base); }, FALSE,
       "Attempt to add invalid document CListTestPage (" + ptr(base) + ")  to" + T + "."},
      {[&] { return keyed.RemoveDocFromMap(b); }, FALSE,
       "Found unexpected other document " + ptr(a) + " in" + T + " while removing document " + ptr(b) + " \"K1\"."},
      {[&] { return keyed.RemoveDocFromMap(a); }, TRUE, "Removed document " + ptr(a) + " \"K1\" from" + T + "."},
      {[&] { return keyed.RemoveDocFromMap(a); }, FALSE,
       "Attempt to remove document " + ptr(a) + " \"K1\" from" + T + " that isn't in it."},
      {[&] { return keyed.LookupDocumentPage("") != nullptr; }, FALSE, "Attempt to lookup invalid key from" + T + "."},
      {[&] { return keyed.LookupDocumentPage("zz") != nullptr; }, FALSE,
       "Found no document for lookup string \"zz\" in" + T + "."},
  };
  for (const Step &s : steps) {
    size_t at = log->size();
    EXPECT_EQ(s.call(), s.result) << s.text;
    if (!s.text.empty()) EXPECT_NE(log->since(at).find(s.text), std::string::npos) << log->since(at);
  }
  // A closed page leaves the map.
  EXPECT_TRUE(keyed.AddDocToMap(b));
  delete b;
  EXPECT_EQ(keyed.m_mapDocuments.GetCount(), 0);
  delete a;
}

// A tool bar fixture: one list screen open, its frame and bar at hand.
class ToolBarTest : public DlgkitTest {
 protected:
  CListTestPage *page = nullptr;
  CKStandardDialogFrame *frame = nullptr;
  CStandardDialogToolBar *bar = nullptr;
  void SetUp() override {
    DlgkitTest::SetUp();
    page = open();
    ASSERT_NE(page, nullptr);
    frame = frameOf(page);
    ASSERT_NE(frame, nullptr);
    bar = frame->GetToolBar();
    ASSERT_TRUE(bar && ::IsWindow(bar->m_hWnd));
  }
  // A point of a control in the frame's client coordinates, at fractions of its size.
  CPoint at(CWnd &w, double fx, double fy) {
    CRect r;
    w.GetWindowRect(&r);
    frame->ScreenToClient(&r);
    return CPoint(r.left + int(r.Width() * fx), r.top + int(r.Height() * fy));
  }
  void click(CPoint p) {
    kuser::injectMouse(frame->m_hWnd, WM_LBUTTONDOWN, p.x, p.y);
    kuser::pumpMessages(20);
    kuser::injectMouse(frame->m_hWnd, WM_LBUTTONUP, p.x, p.y);
    kuser::pumpMessages(20);
  }
  void resizeBarTo(int width) {
    CRect client, outer;
    frame->GetClientRect(&client);
    frame->GetWindowRect(&outer);
    frame->SetWindowPos(nullptr, 0, 0, outer.Width() - client.Width() + width, outer.Height(),
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    kuser::pumpMessages(20);
    CRect barClient;
    bar->GetClientRect(&barClient);
    ASSERT_EQ(barClient.Width(), width);
  }
  static int width(const CWnd &w) { return childRect(w).Width(); }
};

TEST_F(ToolBarTest, TheToggleRoutesSummationAndDifference) {
  EXPECT_TRUE(bar->m_toggle.GetState());
  EXPECT_TRUE(bar->m_bSigmaMode);
  click(at(bar->m_toggle, 0.75, 0.5));
  EXPECT_EQ(CListTestView::s_commands, std::vector<UINT>{ID_STDDLG_DELTA});
  EXPECT_FALSE(bar->m_toggle.GetState());
  EXPECT_FALSE(bar->m_bSigmaMode);
  click(at(bar->m_toggle, 0.25, 0.5));
  EXPECT_EQ(CListTestView::s_commands, (std::vector<UINT>{ID_STDDLG_DELTA, ID_STDDLG_SIGMA}));
  EXPECT_TRUE(bar->m_toggle.GetState());

  frame->SetSigmaModeOnToolBar(FALSE);
  kuser::pumpMessages(20);
  EXPECT_FALSE(bar->m_toggle.GetState());
  EXPECT_FALSE(bar->m_bSigmaMode);
  EXPECT_EQ(CListTestView::s_commands.size(), 2u);

  // The round buttons send their commands to the view.
  click(at(bar->m_btnRefresh, 0.5, 0.5));
  click(at(bar->m_btnDefaultSize, 0.5, 0.5));
  EXPECT_EQ(CListTestView::s_commands,
            (std::vector<UINT>{ID_STDDLG_DELTA, ID_STDDLG_SIGMA, IDC_STDBAR_REFRESH, IDC_STDBAR_DEFAULTSIZE}));
}

TEST_F(ToolBarTest, MinimumWidthAndLayout) {
  int min = frame->CalcMinimumToolBar();
  EXPECT_EQ(min, width(bar->m_btnTitle) + 12 + width(bar->m_toggle) + width(bar->m_btnAutoRefresh) +
                     width(bar->m_staticAuto) + 22 + width(bar->m_staticLastRefresh) + width(bar->m_staticTime) +
                     width(bar->m_btnRefresh) + width(bar->m_btnDefaultSize) + 41);

  // Wider than the minimum: right-aligned, the last one 10 pixels from the edge.
  resizeBarTo(min + 120);
  int w = min + 120;
  auto r = [](const CWnd &c) { return childRect(c); };
  EXPECT_EQ(r(bar->m_btnDefaultSize).right, w - 10);
  EXPECT_EQ(r(bar->m_btnRefresh).right, r(bar->m_btnDefaultSize).left - 12);
  EXPECT_EQ(r(bar->m_staticTime).right, r(bar->m_btnRefresh).left - 12);
  EXPECT_EQ(r(bar->m_staticLastRefresh).right, r(bar->m_staticTime).left - 5);
  EXPECT_EQ(r(bar->m_staticAuto).right, r(bar->m_staticLastRefresh).left - 15);
  EXPECT_EQ(r(bar->m_btnAutoRefresh).right, r(bar->m_staticAuto).left);
  EXPECT_EQ(r(bar->m_toggle).right, r(bar->m_btnAutoRefresh).left - 7);
  EXPECT_EQ(r(bar->m_btnTitle).left, 0);

  // Filters: shown at the right edge, the others move left.
  frame->SetFilters(TRUE);
  kuser::pumpMessages(20);
  EXPECT_TRUE(bar->m_btnFilters.IsWindowVisible());
  EXPECT_EQ(frame->CalcMinimumToolBar(), min + width(bar->m_btnFilters) + 12);
  EXPECT_EQ(r(bar->m_btnFilters).right, w - 10);
  EXPECT_EQ(r(bar->m_btnDefaultSize).right, r(bar->m_btnFilters).left - 12);

  // Narrower: from the left, after the title.
  resizeBarTo(300);
  int x = width(bar->m_btnTitle) + 12;
  for (auto [wnd, gap] : std::vector<std::pair<CWnd *, int>>{{&bar->m_toggle, 7},
                                                             {&bar->m_btnAutoRefresh, 0},
                                                             {&bar->m_staticAuto, 15},
                                                             {&bar->m_staticLastRefresh, 5},
                                                             {&bar->m_staticTime, 12},
                                                             {&bar->m_btnRefresh, 12},
                                                             {&bar->m_btnDefaultSize, 12},
                                                             {&bar->m_btnFilters, 0}}) {
    EXPECT_EQ(r(*wnd).left, x) << wnd->GetDlgCtrlID();
    x = r(*wnd).right + gap;
  }

  // Without the toggle the minimum loses it, the button and the label, and 22.
  int withToggle = frame->CalcMinimumToolBar();
  int less = width(bar->m_toggle) + width(bar->m_btnAutoRefresh) + width(bar->m_staticAuto) + 22;
  frame->SetToggle(FALSE);
  EXPECT_EQ(frame->CalcMinimumToolBar(), withToggle - less);
  EXPECT_FALSE(bar->m_toggle.IsWindowVisible());
  EXPECT_FALSE(bar->m_btnAutoRefresh.IsWindowVisible());
  EXPECT_FALSE(bar->m_staticAuto.IsWindowVisible());
  resizeBarTo(310);
  EXPECT_EQ(r(bar->m_staticLastRefresh).left, width(bar->m_btnTitle) + 12);
}

TEST_F(ToolBarTest, RefreshTimeText) {
  CString text;
  frame->SetLastRefreshTime(CTime(0));
  bar->m_staticTime.GetWindowText(text);
  EXPECT_EQ(std::string(text), "");
  frame->SetLastRefreshTime(CTime(2026, 12, 29, 15, 4, 5));
  bar->m_staticTime.GetWindowText(text);
  EXPECT_EQ(std::string(text), "  03:04:05 PM");
  frame->SetLastRefreshTime(CTime(2026, 12, 29, 9, 0, 7));
  bar->m_staticTime.GetWindowText(text);
  EXPECT_EQ(std::string(text), "  09:00:07 AM");
}

TEST_F(ToolBarTest, ToolbarCommandHidesAndShowsTheBar) {
  CView *view = viewOf(page);
  for (int round = 0; round < 2; ++round) {
    CheckUI before(ID_VIEW_TOOLBAR);
    before.DoUpdate(frame, FALSE);
    EXPECT_EQ(before.check, 1);
    frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR);
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_EQ(childRect(*view).top, 0);
    CheckUI hidden(ID_VIEW_TOOLBAR);
    hidden.DoUpdate(frame, FALSE);
    EXPECT_EQ(hidden.check, 0);
    frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(childRect(*view).top, childRect(*bar).bottom);
  }
}

TEST_F(ToolBarTest, TitleBitmapNeedsTheFullPalette) {
  frame->LoadBitmap("ktestu.bmp", "36rndm.bmp");
  EXPECT_TRUE(bar->m_btnTitle.IsWindowVisible());
  EXPECT_FALSE(bar->m_btnTitle.IsWindowEnabled());
  setenv("K_DISPLAYDEPTH", "4", 1);
  initColors();
  frame->LoadBitmap("ktestu.bmp", "36rndm.bmp");
  unsetenv("K_DISPLAYDEPTH");
  initColors();
  EXPECT_FALSE(bar->m_btnTitle.IsWindowVisible());
}

TEST_F(ToolBarTest, ActivationRegistersTheExtraFrame) {
  frame->SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(main->GetActiveExtraFrame(), frame);
  frame->SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_EQ(main->GetActiveExtraFrame(), frame);
  page->OnCloseDocument();
  kuser::pumpMessages(20);
  EXPECT_EQ(main->GetActiveExtraFrame(), nullptr);
  HWND focus = ::GetFocus();  // the main window, or the child it hands the focus to
  EXPECT_TRUE(focus == main->m_hWnd || ::IsChild(main->m_hWnd, focus));
}

TEST_F(ToolBarTest, RefreshButtonTip) {
  ASSERT_NE(bar->GetToolTips(), nullptr);
  HWND tip = bar->GetToolTips()->m_hWnd;
  CPoint p = at(bar->m_btnRefresh, 0.5, 0.5);
  kuser::injectMouse(frame->m_hWnd, WM_MOUSEMOVE, p.x, p.y);
  kuser::pumpMessages(20);
  kuser::injectMouse(frame->m_hWnd, WM_MOUSEMOVE, p.x + 1, p.y);
  kuser::pumpMessages(1500, [&] { return ::IsWindowVisible(tip) != FALSE; });
  ASSERT_TRUE(::IsWindowVisible(tip));
  char text[128] = "";
  ::GetWindowTextA(tip, text, int(sizeof text));
  EXPECT_STREQ(text, "Forces list screen refresh");
}

// The frame's pixels over a control against an image through its mask (black: the image shows).
struct MaskCheck {
  int inside = 0, same = 0, outsideLeaks = 0;
};
MaskCheck compareThroughMask(HWND frame, CWnd &control, const char *image, const char *mask) {
  CBitmap24 img, msk;
  MaskCheck m;
  if (!img.load(image) || !msk.load(mask)) return m;
  auto px = [](CBitmap24 &b, int x, int y) {
    BYTE *p = b.bits() + size_t(b.infoHdr()->biHeight - 1 - y) * size_t(b.rowWidth()) + 3 * size_t(x);
    return RGB(p[2], p[1], p[0]);
  };
  CRect r;
  control.GetWindowRect(&r);
  ::ScreenToClient(frame, reinterpret_cast<POINT *>(&r.left));
  ::ScreenToClient(frame, reinterpret_cast<POINT *>(&r.right));
  int w = msk.infoHdr()->biWidth, h = msk.infoHdr()->biHeight;
  int left = r.left + std::max(0, (r.Width() - w) / 2), top = r.top + std::max(0, (r.Height() - h) / 2);
  for (int y = 0; y < std::min(h, r.Height()); ++y)
    for (int x = 0; x < std::min(w, r.Width()); ++x) {
      COLORREF shown = kuser::windowPixel(frame, left + x, top + y);
      if (px(msk, x, y) == RGB(0, 0, 0)) {
        ++m.inside;
        m.same += shown == px(img, x, y);
      } else {
        m.outsideLeaks += shown == px(img, x, y);
      }
    }
  return m;
}

TEST_F(ToolBarTest, ScreenshotShowsTheButtonsInsideTheirMasks) {
  resizeBarTo(frame->CalcMinimumToolBar() + 40);
  frame->SetAutoRefreshOnToolBar(TRUE);
  frame->LoadBitmap("ktestu.bmp", "36rndm.bmp");
  frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  kuser::pumpMessages(50);
  std::filesystem::create_directories(std::string(K_OUT_DIR) + "/artefacts");
  EXPECT_TRUE(kuser::grabWindow(frame->m_hWnd, std::string(K_OUT_DIR) + "/artefacts/dlg_list.png"));

  // The capsule buttons: the image inside the mask (the caption covers part of it), nothing of it outside.
  for (CWnd *b : {static_cast<CWnd *>(&bar->m_btnDefaultSize), static_cast<CWnd *>(&bar->m_btnRefresh)}) {
    MaskCheck up = compareThroughMask(frame->m_hWnd, *b, "cigaru.bmp", "cigarm.bmp");
    MaskCheck focus = compareThroughMask(frame->m_hWnd, *b, "cigarf.bmp", "cigarm.bmp");
    MaskCheck &best = up.same >= focus.same ? up : focus;
    EXPECT_GT(best.inside, 800);
    EXPECT_GT(best.same * 10, best.inside * 7) << b->GetDlgCtrlID();
    EXPECT_EQ(best.outsideLeaks, 0) << b->GetDlgCtrlID();
  }
  MaskCheck on = compareThroughMask(frame->m_hWnd, bar->m_btnAutoRefresh, "radf.bmp", "radm.bmp");
  EXPECT_GT(on.inside, 100);
  EXPECT_EQ(on.same, on.inside);
  frame->SetAutoRefreshOnToolBar(FALSE);
  bar->m_btnAutoRefresh.UpdateWindow();
  kuser::pumpMessages(30);
  MaskCheck off = compareThroughMask(frame->m_hWnd, bar->m_btnAutoRefresh, "rade.bmp", "radm.bmp");
  EXPECT_EQ(off.same, off.inside);
  MaskCheck title = compareThroughMask(frame->m_hWnd, bar->m_btnTitle, "ktestu.bmp", "36rndm.bmp");
  EXPECT_GT(title.same * 10, title.inside * 9);  // the one image of every state

  // The toggle stands at its template place, as wide as two of its bitmaps.
  CBitmap24 sigma;
  ASSERT_TRUE(sigma.load("16sigu.bmp"));
  CRect toggle = childRect(bar->m_toggle);
  EXPECT_EQ(toggle.Size(), CSize(2 * sigma.infoHdr()->biWidth, sigma.infoHdr()->biHeight));
  EXPECT_EQ(toggle.right, childRect(bar->m_btnAutoRefresh).left - 7);
}

class ListViewTest : public DlgkitTest {
 protected:
  CListConnPage *page = nullptr;
  CTextListView *view = nullptr;
  std::vector<std::string> asked;
  std::string answer;
  void SetUp() override {
    DlgkitTest::SetUp();
    ktest::deleteTree(HKEY_CURRENT_USER, "Software\\Orvane");
    kuser::setFileDialogHook([this](const kuser::FileDialogRequest &r) {
      asked.push_back(r.fileName + "|" + r.defExt);
      return answer;
    });
  }
  void TearDown() override {
    kuser::setFileDialogHook(nullptr);
    DlgkitTest::TearDown();
  }
  void openView(CDocumentFolder *in = nullptr) {
    page = dynamic_cast<CListConnPage *>(g_template->CreateVirtualDialog(
        in ? in : folder, RUNTIME_CLASS(CTextListView), RUNTIME_CLASS(CListConnPage), 0, nullptr, TRUE));
    ASSERT_NE(page, nullptr);
    view = dynamic_cast<CTextListView *>(viewOf(page));
    ASSERT_NE(view, nullptr);
    kuser::pumpMessages(50);
  }
  CKStandardDialogFrame *frame() { return frameOf(page); }
  static std::string file(const std::string &path) { return ktest::readFile(path); }
  std::string path(const char *name) { return kgaugetest::machineFolder / name; }
  UINT dialogValue(const char *name) {
    return CKReadOnlyDialogKey(CTextListView::s_name.c_str()).GetValue(name, 99u);
  }
};

const std::vector<std::vector<std::string>> kRows{
    {"alpha", "1", "x,y"}, {"beta", "22", "z"}, {"gamma", "333", ""}};

std::string centred(const std::string &name) { return std::string(name.size() >= 81 ? 0 : (81 - name.size()) / 2, ' ') + name; }

TEST_F(ListViewTest, SavesTheListAsText) {
  openView();
  view->Fill(kRows);
  const std::string head = centred("Test List") + "\r\n\r\nName,Value,Note\r\n\r\n";
  EXPECT_EQ(centred("Test List").substr(0, 37), std::string(36, ' ') + "T");
  ASSERT_TRUE(view->SaveFile(path("all.txt").c_str()));
  EXPECT_EQ(file(path("all.txt")), head + "alpha,1,x,y\r\n\r\nbeta,22,z\r\n\r\ngamma,333,\r\n\r\n");

  // One selected row (the cursor row) saves them all; two save only those, in list order.
  for (int i = 0; i < 3; ++i) view->m_list.SetItemState(i, 0, LVIS_SELECTED);
  view->m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  ASSERT_TRUE(view->SaveFile(path("one.txt").c_str()));
  EXPECT_EQ(file(path("one.txt")), file(path("all.txt")));
  view->m_list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  view->m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  view->m_list.SetItemState(1, 0, LVIS_SELECTED);
  ASSERT_TRUE(view->SaveFile(path("two.txt").c_str()));
  EXPECT_EQ(file(path("two.txt")), head + "alpha,1,x,y\r\n\r\ngamma,333,\r\n\r\n");
}

TEST_F(ListViewTest, HeaderCentresTheNameOnEightyColumns) {
  openView();
  struct Case {
    size_t length, blanks;
  } cases[] = {{20, 30}, {9, 36}, {80, 0}, {81, 0}, {100, 0}};
  for (const Case &c : cases) {
    view->m_strViewName = CString('N', int(c.length));
    EXPECT_EQ(std::string(view->FormatHeader()), std::string(c.blanks, ' ') + std::string(c.length, 'N')) << c.length;
  }
}

TEST_F(ListViewTest, FirstSaveAsksAndTheNextDoesNot) {
  openView();
  view->Fill(kRows);
  answer = path("chosen.txt");
  view->SendMessage(WM_COMMAND, ID_FILE_SAVE);
  ASSERT_EQ(asked, std::vector<std::string>{"KTest.txt|txt"});
  EXPECT_EQ(std::string(view->m_strFileName), "chosen.txt");
  EXPECT_FALSE(view->m_bNeverSaved);
  std::remove(answer.c_str());
  view->SendMessage(WM_COMMAND, ID_FILE_SAVE);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_FALSE(file(answer).empty());
}

TEST_F(ListViewTest, AFailedFirstSaveKeepsTheNamesAndAsksAgain) {
  openView();
  view->Fill(kRows);
  answer = path("no/such/folder/list.txt");
  size_t from = log->size();
  view->SendMessage(WM_COMMAND, ID_FILE_SAVE);
  EXPECT_NE(log->since(from).find("writing to Archive in CStandardDialogView::Serialize() ... "), std::string::npos);
  EXPECT_NE(log->since(from).find("Exception"), std::string::npos);
  EXPECT_EQ(std::string(view->m_strFileName), "KTest.txt");
  EXPECT_EQ(std::string(view->m_strSavePath), "");
  EXPECT_TRUE(view->m_bNeverSaved);
  view->SendMessage(WM_COMMAND, ID_FILE_SAVE);
  EXPECT_EQ(asked.size(), 2u);
}

// A device that takes no bytes (a link to /dev/full): the write fails at the archive's close (a short
// list) or inside the list's own writing (one longer than the archive's buffer).
TEST_F(ListViewTest, AFailedWriteIsReportedOnceAndTheNextSaveAsksAgain) {
  openView();
  std::vector<std::vector<std::string>> longList;
  for (int i = 0; i < 300; ++i) longList.push_back({"row" + std::to_string(i), std::to_string(i), "some note text"});
  std::string full = path("full.txt");
  std::filesystem::remove(full);
  std::filesystem::create_symlink("/dev/full", full);
  for (const auto &rows : {kRows, longList}) {
    view->Fill(rows);
    asked.clear();
    answer = full;
    size_t from = log->size();
    view->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    std::string lines = log->since(from);
    const std::string text = "writing to Archive in CStandardDialogView::Serialize() ... ";
    size_t first = lines.find(text);
    EXPECT_NE(first, std::string::npos) << rows.size();
    EXPECT_EQ(lines.find(text, first + 1), std::string::npos) << rows.size();
    EXPECT_EQ(std::string(view->m_strFileName), "KTest.txt");
    EXPECT_EQ(std::string(view->m_strSavePath), "");
    EXPECT_TRUE(view->m_bNeverSaved);
    view->SendMessage(WM_COMMAND, ID_FILE_SAVE);
    EXPECT_EQ(asked.size(), 2u) << rows.size();
  }
}

TEST(PrintLayout, BandsOfWholeColumns) {
  using Bands = std::vector<std::pair<int, int>>;
  struct Case {
    std::vector<int> widths;
    Bands bands;
    std::vector<int> x;
  } cases[] = {
      {{100, 100, 100}, {{0, 2}}, {50, 150, 250}},                          // all fit
      {{200, 200, 200, 100}, {{0, 1}, {2, 3}}, {50, 250, 50, 250}},        // 450 fits, 650 does not
      {{600, 50, 50}, {{0, 0}, {1, 2}}, {50, 50, 100}},                     // the first alone is too wide
      {{600, 700}, {{0, 0}, {1, 1}}, {50, 50}},                             // each too wide: one band each
      {{}, {}, {}},
  };
  for (const Case &c : cases) {
    KPrintBands b = KCalcPrintBands(c.widths, 50, 500);
    EXPECT_EQ(b.bands, c.bands) << c.widths.size();
    EXPECT_EQ(b.columnX, c.x) << c.widths.size();
  }
}

TEST(PrintLayout, PagesRunThroughTheBandsFirst) {
  EXPECT_EQ(KPrintPageCount(3, 50, 120), 9);
  EXPECT_EQ(KPrintPageCount(3, 50, 0), 0);
  EXPECT_EQ(KPrintPageCount(1, 50, 50), 1);
  struct Case {
    int page, band, first, last;
  } cases[] = {{1, 0, 0, 49}, {2, 1, 0, 49}, {3, 2, 0, 49}, {4, 0, 50, 99}, {9, 2, 100, 119}};
  for (const Case &c : cases) {
    KPrintPage p = KPrintPageOf(c.page, 3, 50, 120);
    EXPECT_EQ(p.band, c.band) << c.page;
    EXPECT_EQ(p.firstRow, c.first) << c.page;
    EXPECT_EQ(p.lastRow, c.last) << c.page;
  }
}

TEST_F(ListViewTest, PrintBandsAreMeasuredWithThePrintFont) {
  openView();
  view->Fill(kRows);
  CClientDC dc(view);
  view->m_fontPrint.CreatePointFont(240, "Courier New");
  view->m_nPrintMargin = 10;
  view->m_nPrintWidth = 100000;
  view->CalcPrintLineCt(&dc);
  EXPECT_EQ(view->m_nBandCount, 1);
  CFont *old = dc.SelectObject(&view->m_fontPrint);
  int second = 10 + dc.GetTextExtent((*view->m_table[view->m_nTableRows - 1])[0]).cx + 10;
  dc.SelectObject(old);
  EXPECT_EQ(view->m_printColumnX[1], second);
  // The selected rows' copies, in list order.
  view->m_list.SetItemState(0, 0, LVIS_SELECTED);
  view->m_list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  view->m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  view->CreateSelectArray();
  ASSERT_EQ(view->m_nPrintRowCount, 2);
  EXPECT_EQ(std::string((*view->m_selectedRows[0])[0]), "beta");
  EXPECT_EQ(std::string((*view->m_selectedRows[1])[2]), "");
}

TEST_F(ListViewTest, AFreshUserGetsTheDefaultSizeCentred) {
  openView();
  view->Fill(kRows);
  CRect f, m;
  frame()->GetWindowRect(&f);
  main->GetWindowRect(&m);
  EXPECT_FALSE(view->m_rectDefault.IsRectEmpty());
  EXPECT_EQ(f, view->m_rectDefault);
  // The client rectangle stands centred; the frame grows around it.
  CRect insets(0, 0, 0, 0);
  frame()->CalcWindowRect(&insets, CWnd::adjustBorder);
  CRect client(f.left - insets.left, f.top - insets.top, f.right - insets.right, f.bottom - insets.bottom);
  EXPECT_LE(std::abs(client.CenterPoint().x - m.CenterPoint().x), 1);
  EXPECT_LE(std::abs(client.CenterPoint().y - m.CenterPoint().y), 1);
  // The columns fill the list: each its widest text + 20 and a share of the rest.
  CRect list;
  view->m_list.GetWindowRect(&list);
  int sum = 0;
  for (int c = 0; c < 3; ++c) sum += view->m_list.GetColumnWidth(c);
  EXPECT_EQ(sum, list.Width());
}

TEST_F(ListViewTest, SpareWidthGoesToTheColumnsTheRestToTheLast) {
  openView();
  view->Fill(kRows);
  CRect list;
  view->m_list.GetWindowRect(&list);
  view->m_nColumnsWidth = list.Width() - 7;
  view->m_bColumnsSized = FALSE;
  view->DisplayFrameWindow(0);
  const CStringArray &widest = *view->m_table[view->m_nTableRows - 1];
  int extra[3];
  for (int c = 0; c < 3; ++c) extra[c] = view->m_list.GetColumnWidth(c) - view->m_list.GetStringWidth(widest[c]) - 20;
  EXPECT_EQ(extra[0], 2);
  EXPECT_EQ(extra[1], 2);
  EXPECT_EQ(extra[2], 3);
}

TEST_F(ListViewTest, AWideListIsCutToTheMainWindow) {
  openView();
  std::string wide(400, 'W');
  view->Fill({{wide, wide, wide}});
  CRect m;
  main->GetWindowRect(&m);
  // Centring halves the width, so an odd one loses a pixel.
  EXPECT_NEAR(view->m_rectDefault.Width(), int(m.Width() * 0.8), 1);
  EXPECT_LE(view->m_rectDefault.Width(), int(m.Width() * 0.8));
  // The height took a horizontal scroll bar's height and 1 more.
  CRect item;
  view->m_list.GetItemRect(0, &item, LVIR_BOUNDS);
  CRect want(0, 0, 10, item.Height() * 2 + frame()->GetToolbarLength() + ::GetSystemMetrics(SM_CYMENU) +
                           ::GetSystemMetrics(SM_CYVSCROLL) + 1);
  frame()->CalcWindowRect(&want, CWnd::adjustBorder);
  EXPECT_NEAR(view->m_rectDefault.Height(), want.Height(), 1);
  EXPECT_FALSE(view->m_bVerticalScroll);
}

TEST_F(ListViewTest, PlacementIsRememberedPerList) {
  openView();
  view->Fill(kRows);
  CRect def = view->m_rectDefault;
  // Moved and closed: the next one opens at the default size and the stored top-left.
  frame()->SetWindowPos(nullptr, def.left + 40, def.top + 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  page->OnCloseDocument();
  kuser::pumpMessages(20);
  EXPECT_EQ(dialogValue("Default Setting Mode"), 1u);
  EXPECT_EQ(dialogValue("Default Position Mode"), 0u);
  openView();
  view->Fill(kRows);
  CRect f;
  frame()->GetWindowRect(&f);
  EXPECT_EQ(f.Size(), def.Size());
  EXPECT_EQ(f.TopLeft(), CPoint(def.left + 40, def.top + 30));

  // A widened column: 0 at the next refresh; closing at the default size still writes 1.
  view->m_list.SetColumnWidth(0, view->m_list.GetColumnWidth(0) + 15);
  view->Fill(kRows);
  EXPECT_EQ(dialogValue("Default Setting Mode"), 0u);
  page->OnCloseDocument();
  kuser::pumpMessages(20);
  EXPECT_EQ(dialogValue("Default Setting Mode"), 1u);

  // Default Size writes 1 and 1 and puts the frame back.
  openView();
  view->Fill(kRows);
  frame()->SetWindowPos(nullptr, 5, 5, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  view->Fill(kRows);
  EXPECT_EQ(dialogValue("Default Setting Mode"), 0u);
  view->SendMessage(WM_COMMAND, IDC_STDBAR_DEFAULTSIZE);
  EXPECT_EQ(dialogValue("Default Setting Mode"), 1u);
  EXPECT_EQ(dialogValue("Default Position Mode"), 1u);
  frame()->GetWindowRect(&f);
  EXPECT_EQ(f, view->m_rectDefault);
}

}  // namespace

// Printing through the print dialog's hook into PDF files, read back as words with their places.
class PrintTest : public ListViewTest {
 protected:
  std::vector<kuser::PrintDialogRequest> dialogs;
  std::string pdf;
  int orientation = DMORIENT_PORTRAIT;
  bool cancel = false;
  void SetUp() override {
    ListViewTest::SetUp();
    // Each case starts from the default printer settings.
    PrintSettingsFree(theApp.m_hDevMode);
    PrintSettingsFree(theApp.m_hDevNames);
    theApp.m_hDevMode = theApp.m_hDevNames = nullptr;
    pdf = path("print.pdf");
    std::filesystem::remove(pdf);
    kuser::setPrintDialogHook([this](kuser::PrintDialogRequest &rq) {
      dialogs.push_back(rq);
      if (cancel) return false;
      rq.printer.clear();
      rq.outputFile = pdf;
      rq.orientation = orientation;
      return true;
    });
  }
  void TearDown() override {
    kuser::setPrintDialogHook(nullptr);
    ListViewTest::TearDown();
  }
  // Rows wide enough for two bands on A4 portrait: 30, up to 5 and 60 characters.
  static std::vector<std::vector<std::string>> wideRows(int n) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < n; ++i) {
      char name[40], note[80];
      std::snprintf(name, sizeof name, "item%03d-%s", i, std::string(22, 'n').c_str());
      std::snprintf(note, sizeof note, "note%03d-%s", i, std::string(52, 'q').c_str());
      rows.push_back({name, std::to_string(i * 7 % 1000), note});
    }
    return rows;
  }
  std::vector<kpdf::Page> print(UINT command = ID_FILE_PRINT) {
    view->SendMessage(WM_COMMAND, command);
    return kpdf::read(pdf);
  }
  static std::string nameOf(int i) { return wideRows(i + 1)[size_t(i)][0]; }
  static std::string noteOf(int i) { return wideRows(i + 1)[size_t(i)][2]; }
};

TEST_F(PrintTest, PagesRunThroughTheBandsWithHeadersAndHeadings) {
  openView();
  view->Fill(wideRows(120));
  size_t from = log->size();
  auto pages = print();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_FALSE(dialogs[0].flags & PD_NOSELECTION);  // Selection is offered
  EXPECT_EQ(dialogs[0].range, DWORD(PD_ALLPAGES));
  EXPECT_NE(log->since(from).find("OnFilePrint()"), std::string::npos);

  // The layout as the printer's metrics give it: 600 dpi, half-inch margin.
  const int lh = view->m_nPrintLineHeight, rpp = view->m_nRowsPerPage;
  ASSERT_GT(lh, 80);
  EXPECT_EQ(view->m_nPrintMargin, 300);
  EXPECT_EQ(view->m_nPrintWidth, view->m_nPrintMargin * 0 + 4961 - 600);
  ASSERT_EQ(view->m_nBandCount, 2);
  ASSERT_EQ(int(pages.size()), KPrintPageCount(2, rpp, 120));
  ASSERT_GE(pages.size(), 4u);

  for (size_t p = 0; p < pages.size(); ++p) {
    const kpdf::Page &page = pages[p];
    const kpdf::Word *title = page.find("Test");
    ASSERT_NE(title, nullptr) << p;
    EXPECT_NEAR(title->xMin, kpdf::pt(300), 1.0);
    EXPECT_EQ(page.lineAt(title->yMin), "Test List Page " + std::to_string(p + 1));
    int band = int(p) % 2, firstRow = int(p) / 2 * rpp;
    // Band 1: Name and Value; band 2: Note, starting at the margin again.
    EXPECT_EQ(page.count("Name"), band == 0) << p;
    EXPECT_EQ(page.count("Value"), band == 0) << p;
    EXPECT_EQ(page.count("Note"), band == 1) << p;
    const kpdf::Word *first = page.find(band == 0 ? nameOf(firstRow) : noteOf(firstRow));
    ASSERT_NE(first, nullptr) << p;
    EXPECT_NEAR(first->xMin, kpdf::pt(300), 1.0) << p;
    EXPECT_NEAR(first->yMin, kpdf::pt(5 * lh), 4.0) << p;
    int last = std::min(firstRow + rpp, 120) - 1;
    EXPECT_NE(page.find(band == 0 ? nameOf(last) : noteOf(last)), nullptr) << p;
    if (last + 1 < 120) {
      EXPECT_EQ(page.find(band == 0 ? nameOf(last + 1) : noteOf(last + 1)), nullptr) << p;
    }
  }
}

TEST_F(PrintTest, RightAlignedColumnsEndWithTheirWidestText) {
  openView();
  view->Fill(wideRows(20));
  auto pages = print();
  ASSERT_FALSE(pages.empty());
  const kpdf::Page &page = pages[0];
  // "Value" is right-aligned: every value and the heading end where the widest value ends.
  const kpdf::Word *heading = page.find("Value");
  ASSERT_NE(heading, nullptr);
  double right = heading->xMax;
  int seen = 0;
  for (int i = 0; i < 20; ++i) {
    const kpdf::Word *name = page.find(nameOf(i));
    ASSERT_NE(name, nullptr);
    EXPECT_NEAR(name->xMin, kpdf::pt(300), 1.0) << i;  // left-aligned at the column's start
    std::string line = page.lineAt(name->yMin);
    std::string value = wideRows(20)[size_t(i)][1];
    EXPECT_EQ(line, nameOf(i) + " " + value) << i;
    for (const kpdf::Word &w : page.words)
      if (w.text == value && std::fabs(w.yMin - name->yMin) < 2) {
        EXPECT_NEAR(w.xMax, right, 1.0) << value;
        ++seen;
      }
  }
  EXPECT_EQ(seen, 20);
}

TEST_F(PrintTest, ThePrintedOrderIsTheListsNotTheTables) {
  openView();
  view->Fill(wideRows(5));
  // The list reordered on screen (as a sort does): the first row moves to the end.
  CString cells[3];
  for (int c = 0; c < 3; ++c) cells[c] = view->m_list.GetItemText(0, c);
  view->m_list.DeleteItem(0);
  int at = view->m_list.InsertItem(4, cells[0]);
  for (int c = 1; c < 3; ++c) view->m_list.SetItemText(at, c, cells[c]);
  auto pages = print();
  ASSERT_FALSE(pages.empty());
  std::vector<std::pair<double, int>> printed;
  for (int i = 0; i < 5; ++i) {
    const kpdf::Word *w = pages[0].find(nameOf(i));
    ASSERT_NE(w, nullptr) << i;
    printed.push_back({w->yMin, i});
  }
  std::sort(printed.begin(), printed.end());
  std::vector<int> order;
  for (auto &p : printed) order.push_back(p.second);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 0}));
}

TEST_F(PrintTest, SelectionIsOfferedForOneRowPresetForTwoAndPrintsOnlyThose) {
  openView();
  view->Fill(wideRows(6));
  for (int i = 0; i < 6; ++i) view->m_list.SetItemState(i, 0, LVIS_SELECTED);
  view->m_list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
  cancel = true;
  EXPECT_TRUE(print().empty());  // cancelled: nothing printed
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_FALSE(dialogs[0].flags & PD_NOSELECTION);
  EXPECT_EQ(dialogs[0].range, DWORD(PD_ALLPAGES));

  cancel = false;
  view->m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  auto pages = print();
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[1].range, DWORD(PD_SELECTION));
  ASSERT_EQ(pages.size(), 2u);  // two bands of one row page
  EXPECT_NE(pages[0].find(nameOf(1)), nullptr);
  EXPECT_NE(pages[0].find(nameOf(3)), nullptr);
  EXPECT_LT(pages[0].find(nameOf(1))->yMin, pages[0].find(nameOf(3))->yMin);
  for (int i : {0, 2, 4, 5}) EXPECT_EQ(pages[0].find(nameOf(i)), nullptr) << i;
  EXPECT_NE(pages[1].find(noteOf(3)), nullptr);
  EXPECT_EQ(pages[1].find(noteOf(0)), nullptr);
}

TEST_F(PrintTest, LandscapeFromPrintSetupChangesTheBandsAndDirectPrintKeepsIt) {
  openView();
  view->Fill(wideRows(10));
  orientation = DMORIENT_LANDSCAPE;
  // Print Setup goes to the application, which keeps the choice for later jobs.
  main->SendMessage(WM_COMMAND, ID_FILE_PRINT_SETUP);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_TRUE(dialogs[0].setup);
  orientation = DMORIENT_PORTRAIT;
  auto pages = print(ID_FILE_PRINT_DIRECT);  // no dialog: the settings of Print Setup
  EXPECT_EQ(dialogs.size(), 1u);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_GT(pages[0].width, pages[0].height);
  EXPECT_EQ(view->m_nBandCount, 1);
  const kpdf::Word *name = pages[0].find(nameOf(0));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(pages[0].lineAt(name->yMin), nameOf(0) + " 0 " + noteOf(0));
}

TEST_F(PrintTest, APageRangePrintsOnlyThosePages) {
  openView();
  view->Fill(wideRows(120));
  kuser::setPrintDialogHook([this](kuser::PrintDialogRequest &rq) {
    rq.printer.clear();
    rq.outputFile = pdf;
    rq.range = PD_PAGENUMS;
    rq.fromPage = 2;
    rq.toPage = 3;
    return true;
  });
  auto pages = print();
  ASSERT_EQ(pages.size(), 2u);
  const kpdf::Word *title = pages[0].find("Test");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(pages[0].lineAt(title->yMin), "Test List Page 2");
  EXPECT_NE(pages[0].find(noteOf(0)), nullptr);  // the second band of the first rows
  EXPECT_NE(pages[1].find(nameOf(view->m_nRowsPerPage)), nullptr);
}

TEST_F(PrintTest, AnEmptyListWritesNoFile) {
  openView();
  view->Fill({});
  EXPECT_TRUE(print().empty());
  EXPECT_EQ(dialogs.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(PrintTest, PreviewShowsThePageInTheFrameAndCloseBringsBackTheFolderFrames) {
  // The list's folder has a frame of its own: hidden while the preview shows.
  CDocFolderTemplate folders(IDR_FOREIGN, RUNTIME_CLASS(CDocumentFolder), RUNTIME_CLASS(CFrameWnd),
                             RUNTIME_CLASS(CListTestView));
  auto *owner = static_cast<CDocumentFolder *>(folders.CreateNewDocument());
  ASSERT_NE(owner, nullptr);
  CFrameWnd *folderFrame = owner->GetFrameFromTemplate(TRUE, TRUE);
  ASSERT_NE(folderFrame, nullptr);
  ASSERT_TRUE(folderFrame->IsWindowVisible());
  openView(owner);
  view->Fill(wideRows(30));
  size_t from = log->size();
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  kuser::pumpMessages(50);
  EXPECT_NE(log->since(from).find("OnFilePrintPreview()"), std::string::npos);
  EXPECT_TRUE(dialogs.empty());  // preview asks nothing
  auto *preview = dynamic_cast<CPreviewView *>(frame()->GetActiveView());
  ASSERT_NE(preview, nullptr);
  EXPECT_FALSE(view->IsWindowVisible());
  EXPECT_FALSE(folderFrame->IsWindowVisible());
  EXPECT_EQ(preview->m_pPreviewInfo->GetMaxPage(), 2u);
  // Page 1 shows dark text pixels inside the page, none outside the margin.
  preview->UpdateWindow();
  CRect shown = preview->GetPageRect();
  auto darkIn = [&](CRect r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; y += 2)
      for (int x = r.left; x < r.right; x += 3) n += GetRValue(kuser::windowPixel(preview->m_hWnd, x, y)) < 128;
    return n;
  };
  int top = shown.top + shown.Height() * 5 / 100, mid = shown.top + shown.Height() / 2;
  EXPECT_GT(darkIn(CRect(shown.left, top, shown.right, mid)), 20);
  EXPECT_EQ(darkIn(CRect(shown.left + 2, shown.top + 2, shown.left + shown.Width() * 5 / 100, shown.bottom - 2)), 0);
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT);
  EXPECT_EQ(preview->GetCurrentPage(), 2u);
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT);
  EXPECT_EQ(preview->GetCurrentPage(), 2u);  // the last

  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
  kuser::pumpMessages(50);
  EXPECT_EQ(frame()->GetActiveView(), view);
  EXPECT_TRUE(view->IsWindowVisible());
  EXPECT_TRUE(folderFrame->IsWindowVisible());
  EXPECT_EQ(::GetDlgItem(frame()->m_hWnd, AFX_IDW_PANE_FIRST), view->m_hWnd);
  EXPECT_FALSE(std::filesystem::exists(pdf));  // preview prints nothing
  page->OnCloseDocument();
  page = nullptr;
  folders.CloseAllDocuments(FALSE);
}

TEST_F(PrintTest, PrintFromThePreviewClosesItAndPrintsThroughTheDialog) {
  openView();
  view->Fill(wideRows(10));
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  kuser::pumpMessages(50);
  auto *preview = dynamic_cast<CPreviewView *>(frame()->GetActiveView());
  ASSERT_NE(preview, nullptr);
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_PRINT);
  kuser::pumpMessages(100, [&] { return std::filesystem::exists(pdf); });
  EXPECT_EQ(frame()->GetActiveView(), view);
  EXPECT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(kpdf::read(pdf).size(), 2u);
}

TEST_F(PrintTest, PreviewOfAnEmptyListShowsNoPage) {
  openView();
  view->Fill({});
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  kuser::pumpMessages(50);
  auto *preview = dynamic_cast<CPreviewView *>(frame()->GetActiveView());
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->m_pPreviewInfo->GetMaxPage(), 0u);
  preview->UpdateWindow();
  CRect client;
  preview->GetClientRect(&client);
  COLORREF c = kuser::windowPixel(preview->m_hWnd, client.Width() / 2, client.Height() / 2);
  EXPECT_EQ(c, ::GetSysColor(COLOR_APPWORKSPACE));  // background only
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
  kuser::pumpMessages(50);
  EXPECT_EQ(frame()->GetActiveView(), view);
}
