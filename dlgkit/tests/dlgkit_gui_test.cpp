// The list screens on the offscreen platform: opening one through the
// template (frame, owner, menu, accelerators, tool bar geometry), the
// template's refusals and a frame that cannot be made, the resource caches,
// the document map's texts, and the tool bar with the real toggle.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "../../basekit/tests/basekit_fixture.h"
#include "bitmap24.h"
#include "dlgframe.h"
#include "dlgkitres.h"
#include "dlgtempl.h"
#include "kframes.h"
#include "kgaugefixture.h"
#include "kstdapp.h"
#include "kuser.h"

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
    main->DestroyWindow();
    theApp.m_pMainWnd = nullptr;
    kuser::pumpMessages(10);
  }

  CListTestPage *open() {
    CDocumentPage *page = theApp.CreateVirtualDialog(folder, RUNTIME_CLASS(CListTestView),
                                                     RUNTIME_CLASS(CListTestPage), 0, nullptr, TRUE);
    kuser::pumpMessages(50);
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
  size_t from = log->size(), objects = AfxLiveObjectCount();
  EXPECT_EQ(g_template->CreateVirtualDialog(folder, RUNTIME_CLASS(CListTestView), RUNTIME_CLASS(CListTestPage), 0,
                                            RUNTIME_CLASS(CFailingFrame), TRUE),
            nullptr);
  kuser::pumpMessages(20);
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

}  // namespace
