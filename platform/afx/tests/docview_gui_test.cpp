// Documents, views and templates in an MDI frame on the offscreen platform:
// activation and closing order, maximised children, form views and dialog
// bars from templates, the MDI client subclassed, saving through the file
// dialog, and the list and tree controls.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "afxtest.h"
#include "kuser.h"

namespace {

enum {
  IDR_DOC = 8200, IDD_FORMVIEW = 8201, IDD_BAR = 8202, IDR_TEXTDOC = 8203,
  IDC_FIELD = 1100, IDC_BARBUTTON = 1101, IDC_BARDEAD = 1102, IDC_LIST = 1103, IDC_TREE = 1104,
  IDC_BARCOMBO = 1105, IDC_BARCHECK = 1106,
};

kuser::Resources g_res(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.dialogs.push_back({IDD_FORMVIEW, "Form", "MS Sans Serif", 8, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 160, 60,
                       {{IDC_FIELD, "EDIT", "", WS_BORDER | WS_TABSTOP, 10, 10, 80, 12}}});
  t.dialogs.push_back({IDD_BAR, "", "MS Sans Serif", 8, WS_CHILD, 0, 0, 200, 20,
                       {{IDC_BARBUTTON, "BUTTON", "Go", BS_PUSHBUTTON, 4, 4, 40, 12},
                        {IDC_BARDEAD, "BUTTON", "Dead", BS_PUSHBUTTON, 50, 4, 40, 12},
                        {IDC_BARCOMBO, "COMBOBOX", "", CBS_DROPDOWNLIST, 96, 4, 50, 60},
                        {IDC_BARCHECK, "BUTTON", "Auto", BS_AUTOCHECKBOX, 150, 4, 40, 12}}});
  t.strings.push_back({IDR_DOC, "Child\nSheet\nSheet"});
  t.strings.push_back({IDR_TEXTDOC, "Text\nNotes\nNotes\nText Files (*.txt)\n.txt"});
  return t;
}());

std::vector<std::string> g_log;

class CTestDoc : public CDocument {
  DECLARE_DYNCREATE(CTestDoc)
 public:
  CString m_strField = "initial";
  ~CTestDoc() override { g_log.push_back("deleted " + std::string(LPCSTR(GetTitle()))); }
  void Serialize(CArchive &ar) override {
    if (ar.IsStoring()) ar << m_strField;
    else ar >> m_strField;
  }
};
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)

class CTestView : public CView {
  DECLARE_DYNCREATE(CTestView)
 public:
  int m_nActivated = 0;
  void OnActivateView(BOOL activate, CView *a, CView *d) override {
    if (activate) ++m_nActivated;
    CView::OnActivateView(activate, a, d);
  }
};
IMPLEMENT_DYNCREATE(CTestView, CView)

class CTestForm : public CFormView {
  DECLARE_DYNCREATE(CTestForm)
 public:
  CTestForm() : CFormView(IDD_FORMVIEW) {}
  void DoDataExchange(CDataExchange *dx) override {
    auto *doc = static_cast<CTestDoc *>(GetDocument());
    DDX_Text(dx, IDC_FIELD, doc->m_strField);
  }
};
IMPLEMENT_DYNCREATE(CTestForm, CFormView)

class CMainFrame : public CMDIFrameWnd {
 public:
  int m_nGo = 0;
  afx_msg void OnGo() { ++m_nGo; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
  ON_COMMAND(IDC_BARBUTTON, OnGo)
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
 public:
  CTestApp() : CWinApp("DocTest") {}
};
CTestApp theApp;

CFrameWnd *frameOf(CDocument *doc) {
  POSITION pos = doc->GetFirstViewPosition();
  CView *v = doc->GetNextView(pos);
  return v ? v->GetParentFrame() : nullptr;
}

class MdiTest : public ::testing::Test {
 protected:
  CMainFrame *frame = nullptr;
  CMultiDocTemplate *tmpl = nullptr;

  void SetUp() override {
    g_log.clear();
    frame = new CMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Console", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480)));
    theApp.m_pMainWnd = frame;
    tmpl = new CMultiDocTemplate(IDR_DOC, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CTestView));
  }
  void TearDown() override {
    tmpl->CloseAllDocuments(TRUE);
    delete tmpl;
    theApp.m_pMainWnd = nullptr;
    if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    kuser::setMessageBoxHook(nullptr);
    kuser::setFileDialogHook(nullptr);
  }
  CDocument *open() { return tmpl->OpenDocumentFile(nullptr); }
  CMDIChildWnd *active() { return frame->MDIGetActive(); }
};

TEST_F(MdiTest, ActivationAndNextChildWhenOneCloses) {
  CDocument *a = open(), *b = open(), *c = open();
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->GetTitle(), "Sheet1");
  EXPECT_EQ(c->GetTitle(), "Sheet3");
  EXPECT_EQ(active(), frameOf(c));
  // Activation order b, c, a: closing a activates c (the one before), not b.
  frame->MDIActivate(frameOf(b));
  frame->MDIActivate(frameOf(c));
  frame->MDIActivate(frameOf(a));
  EXPECT_EQ(active(), frameOf(a));
  EXPECT_EQ(frame->GetActiveDocument(), a);
  CString title;
  frame->GetWindowText(title);
  EXPECT_EQ(title, "Console - Sheet1");
  auto *view = static_cast<CTestView *>(frameOf(a)->GetActiveView());
  ASSERT_NE(view, nullptr);
  EXPECT_GE(view->m_nActivated, 1);

  frameOf(a)->SendMessage(WM_CLOSE);
  EXPECT_EQ(g_log, (std::vector<std::string>{"deleted Sheet1"}));
  EXPECT_EQ(active(), frameOf(c));
  EXPECT_EQ(tmpl->m_docList.GetCount(), 2);

  // Closing the active one again activates the one left.
  frameOf(c)->SendMessage(WM_CLOSE);
  EXPECT_EQ(active(), frameOf(b));
  frameOf(b)->SendMessage(WM_CLOSE);
  EXPECT_EQ(active(), nullptr);
  EXPECT_EQ(tmpl->m_docList.GetCount(), 0);
}

TEST_F(MdiTest, ClickIntoAnInactiveChildActivatesIt) {
  CDocument *a = open(), *b = open();
  ASSERT_EQ(active(), frameOf(b));
  CRect ra, rb;
  frameOf(a)->GetWindowRect(&ra);
  frameOf(b)->GetWindowRect(&rb);
  frame->ScreenToClient(&ra);
  frame->ScreenToClient(&rb);
  ASSERT_LT(ra.left + 5, rb.left);  // a point of a's view that b does not cover
  kuser::injectMouse(frame->m_hWnd, WM_LBUTTONDOWN, ra.left + 5, ra.top + 5);
  kuser::injectMouse(frame->m_hWnd, WM_LBUTTONUP, ra.left + 5, ra.top + 5);
  kuser::pumpMessages(200, [&] { return active() == frameOf(a); });
  EXPECT_EQ(active(), frameOf(a));
  EXPECT_EQ(frameOf(a)->GetActiveView(), CWnd::FromHandlePermanent(::GetFocus()));
}

TEST_F(MdiTest, MaximisedChildHasNoCaptionAndFillsTheClient) {
  CDocument *a = open(), *b = open();
  CFrameWnd *fb = frameOf(b);
  frame->MDIMaximize(fb);
  BOOL maximized = FALSE;
  EXPECT_EQ(frame->MDIGetActive(&maximized), fb);
  EXPECT_TRUE(maximized);
  EXPECT_TRUE(fb->IsZoomed());
  EXPECT_EQ(fb->GetStyle() & WS_CAPTION, 0u);
  CRect client, child;
  ::GetClientRect(frame->m_hWndMDIClient, &client);
  fb->GetClientRect(&child);
  EXPECT_EQ(child.Size(), client.Size());
  frame->OnUpdateFrameTitle(TRUE);
  CString title;
  frame->GetWindowText(title);
  EXPECT_EQ(title, "Console - [Sheet2]");
  // Activating another child passes the maximised state on.
  frame->MDIActivate(frameOf(a));
  EXPECT_TRUE(frameOf(a)->IsZoomed());
  EXPECT_FALSE(fb->IsZoomed());
  EXPECT_NE(fb->GetStyle() & WS_CAPTION, 0u);
  frame->MDIRestore(frameOf(a));
  EXPECT_FALSE(frameOf(a)->IsZoomed());
}

TEST_F(MdiTest, CloseAllDocumentsAndModifiedQuestion) {
  CDocument *a = open();
  open();
  a->SetModifiedFlag(TRUE);
  std::vector<std::string> asked;
  kuser::setMessageBoxHook([&](HWND, const std::string &text, const std::string &, UINT) {
    asked.push_back(text);
    return IDCANCEL;
  });
  // The question comes from the framework's string table; Cancel keeps the document.
  frameOf(a)->SendMessage(WM_CLOSE);
  CString expected;
  AfxFormatString1(expected, AFX_IDP_ASK_TO_SAVE, "Sheet1");
  EXPECT_EQ(asked, (std::vector<std::string>{std::string(LPCSTR(expected))}));
  EXPECT_EQ(expected, "Save changes to Sheet1?");
  EXPECT_EQ(tmpl->m_docList.GetCount(), 2);
  tmpl->CloseAllDocuments(FALSE);
  EXPECT_EQ(tmpl->m_docList.GetCount(), 0);
  EXPECT_EQ(g_log.size(), 2u);
  EXPECT_EQ(active(), nullptr);
}

class CountingBar : public CDialogBar {
 public:
  int m_nCreate = 0;
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    ++m_nCreate;
    return CDialogBar::OnCreate(cs);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CountingBar, CDialogBar)
  ON_WM_CREATE()
END_MESSAGE_MAP()

TEST_F(MdiTest, FormViewFromTemplateAndDialogBar) {
  CMultiDocTemplate forms(IDR_DOC, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CTestForm));
  CDocument *doc = forms.OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  CFrameWnd *child = frameOf(doc);
  CView *view = child->GetActiveView();
  ASSERT_TRUE(view && view->IsKindOf(RUNTIME_CLASS(CFormView)));
  EXPECT_EQ(view->GetParent(), child);
  EXPECT_EQ(view->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
  EXPECT_EQ(view->GetStyle() & WS_CAPTION, 0u);
  CString text;
  view->GetDlgItemText(IDC_FIELD, text);
  EXPECT_EQ(text, "initial");
  view->SetDlgItemText(IDC_FIELD, "typed");
  EXPECT_TRUE(static_cast<CFormView *>(view)->UpdateData(TRUE));
  EXPECT_EQ(static_cast<CTestDoc *>(doc)->m_strField, "typed");

  CountingBar bar;
  ASSERT_TRUE(bar.Create(frame, IDD_BAR, CBRS_TOP, AFX_IDW_DIALOGBAR));
  EXPECT_EQ(bar.m_nCreate, 1);  // the bar's own map sees its creation
  CRect barRect, clientRect;
  bar.GetWindowRect(&barRect);
  frame->ScreenToClient(&barRect);
  ::GetWindowRect(frame->m_hWndMDIClient, &clientRect);
  frame->ScreenToClient(&clientRect);
  EXPECT_EQ(barRect.top, 0);
  EXPECT_GT(barRect.Height(), 0);
  EXPECT_EQ(clientRect.top, barRect.bottom);
  // The bar's buttons: commands go to the frame; one without a handler is disabled.
  ::SendMessageA(bar.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_BARBUTTON, BN_CLICKED), LPARAM(bar.GetDlgItem(IDC_BARBUTTON)->m_hWnd));
  EXPECT_EQ(frame->m_nGo, 1);
  bar.OnUpdateCmdUI(frame, TRUE);
  EXPECT_TRUE(bar.GetDlgItem(IDC_BARBUTTON)->IsWindowEnabled());
  EXPECT_FALSE(bar.GetDlgItem(IDC_BARDEAD)->IsWindowEnabled());
  // Without a handler only command buttons go grey.
  EXPECT_TRUE(bar.GetDlgItem(IDC_BARCOMBO)->IsWindowEnabled());
  EXPECT_TRUE(bar.GetDlgItem(IDC_BARCHECK)->IsWindowEnabled());
  forms.CloseAllDocuments(FALSE);
  bar.DestroyWindow();
}

TEST_F(MdiTest, TopLevelFrameMakesItsViewWhileItIsCreated) {
  CMultiDocTemplate sdi(IDR_DOC, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(CTestView));
  CDocument *doc = sdi.OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  CFrameWnd *f = frameOf(doc);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->GetParent(), nullptr);
  CView *view = f->GetActiveView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
  CRect client, pane;
  f->GetClientRect(&client);
  view->GetClientRect(&pane);
  EXPECT_EQ(pane.Size(), client.Size());
  CString title;
  f->GetWindowText(title);
  EXPECT_EQ(title, "Child - Sheet1");
  // The last frame of a document closes the document.
  f->SendMessage(WM_CLOSE);
  EXPECT_EQ(g_log, (std::vector<std::string>{"deleted Sheet1"}));
  EXPECT_EQ(sdi.m_docList.GetCount(), 0);
}

class EraseCounter : public CWnd {
 public:
  int m_nErase = 0, m_nPalette = 0;
  afx_msg BOOL OnEraseBkgnd(CDC *dc) {
    ++m_nErase;
    return CWnd::OnEraseBkgnd(dc);
  }
  afx_msg void OnPaletteChanged(CWnd *) { ++m_nPalette; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(EraseCounter, CWnd)
  ON_WM_ERASEBKGND()
  ON_WM_PALETTECHANGED()
END_MESSAGE_MAP()

TEST_F(MdiTest, MdiClientCanBeSubclassed) {
  ASSERT_TRUE(::IsWindow(frame->m_hWndMDIClient));
  EraseCounter sub;
  ASSERT_TRUE(sub.SubclassWindow(frame->m_hWndMDIClient));
  sub.Invalidate(TRUE);
  kuser::pumpMessages(200, [&] { return sub.m_nErase > 0; });
  EXPECT_GT(sub.m_nErase, 0);
  // Scroll information of the client window.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 5, 0};
  ::SetScrollInfo(sub.m_hWnd, SB_VERT, &si, FALSE);
  SCROLLINFO got{sizeof got, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(::GetScrollInfo(sub.m_hWnd, SB_VERT, &got));
  EXPECT_EQ(got.nMax, 100);
  EXPECT_EQ(got.nPos, 5);
  // A palette change of the frame reaches the client.
  frame->SendMessage(WM_PALETTECHANGED, 0, 0);
  EXPECT_EQ(sub.m_nPalette, 1);
  // Children still work through the subclassed client.
  open();
  EXPECT_NE(active(), nullptr);
  sub.UnsubclassWindow();
}

TEST_F(MdiTest, DoSaveAsksThroughTheFileDialog) {
  CMultiDocTemplate texts(IDR_TEXTDOC, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CTestView));
  CDocument *doc = texts.OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  std::string path = afxtest::machineFolder / "saved.txt";
  kuser::FileDialogRequest seen{};
  kuser::setFileDialogHook([&](const kuser::FileDialogRequest &rq) {
    seen = rq;
    return path;
  });
  ASSERT_TRUE(doc->DoSave(nullptr));
  EXPECT_TRUE(seen.save);
  EXPECT_EQ(seen.title, "Save As");
  EXPECT_EQ(seen.fileName, "Notes1.txt");
  EXPECT_NE(seen.filter.find("Text Files (*.txt)"), std::string::npos);
  EXPECT_NE(seen.filter.find("All Files (*.*)"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(doc->GetTitle(), "saved.txt");
  // Cancel saves nothing.
  kuser::setFileDialogHook([](const kuser::FileDialogRequest &) { return std::string(); });
  EXPECT_FALSE(doc->DoSave(nullptr, FALSE));
  texts.CloseAllDocuments(FALSE);
}

////////////////////////////////////////////////////////////////////////////
// List and tree controls

class ListHost : public CWnd {
 public:
  CListCtrl m_list;
  std::vector<int> m_clicked;
  afx_msg void OnColumnClick(NMHDR *nm, LRESULT *result) {
    m_clicked.push_back(reinterpret_cast<NMLISTVIEW *>(nm)->iSubItem);
    *result = 0;
  }
  // Tree notifications: "sel <action> <new item's data>", "dblclk", "click".
  std::vector<std::string> m_tree;
  int m_listClicks = 0;
  afx_msg void OnTreeSelChanged(NMHDR *nm, LRESULT *result) {
    auto *tv = reinterpret_cast<NMTREEVIEW *>(nm);
    m_tree.push_back("sel " + std::to_string(tv->action) + " " + std::to_string(tv->itemNew.lParam));
    *result = 0;
  }
  afx_msg void OnTreeDblClk(NMHDR *, LRESULT *result) {
    m_tree.push_back("dblclk");
    *result = 0;
  }
  afx_msg void OnTreeClick(NMHDR *, LRESULT *result) {
    m_tree.push_back("click");
    *result = 0;
  }
  afx_msg void OnListClick(NMHDR *, LRESULT *result) {
    ++m_listClicks;
    *result = 0;
  }
  // Expansion notices: "expanding|expanded <action> <item's data>"; a
  // non-zero m_refuse refuses.
  std::vector<std::string> m_expand;
  LRESULT m_refuse = 0;
  afx_msg void OnTreeExpanding(NMHDR *nm, LRESULT *result) {
    auto *tv = reinterpret_cast<NMTREEVIEW *>(nm);
    m_expand.push_back("expanding " + std::to_string(tv->action) + " " + std::to_string(tv->itemNew.lParam));
    *result = m_refuse;
  }
  afx_msg void OnTreeExpanded(NMHDR *nm, LRESULT *result) {
    auto *tv = reinterpret_cast<NMTREEVIEW *>(nm);
    m_expand.push_back("expanded " + std::to_string(tv->action) + " " + std::to_string(tv->itemNew.lParam));
    *result = 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ListHost, CWnd)
  ON_NOTIFY(LVN_COLUMNCLICK, IDC_LIST, OnColumnClick)
  ON_NOTIFY(TVN_SELCHANGED, IDC_TREE, OnTreeSelChanged)
  ON_NOTIFY(NM_DBLCLK, IDC_TREE, OnTreeDblClk)
  ON_NOTIFY(NM_CLICK, IDC_TREE, OnTreeClick)
  ON_NOTIFY(NM_CLICK, IDC_LIST, OnListClick)
  ON_NOTIFY(TVN_ITEMEXPANDING, IDC_TREE, OnTreeExpanding)
  ON_NOTIFY(TVN_ITEMEXPANDED, IDC_TREE, OnTreeExpanded)
END_MESSAGE_MAP()

class OwnerList : public CListCtrl {
 public:
  std::vector<UINT> m_drawn;
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    EXPECT_EQ(dis->CtlType, UINT(ODT_LISTVIEW));
    m_drawn.push_back(dis->itemID);
  }
};

int CALLBACK byData(LPARAM a, LPARAM b, LPARAM descending) {
  int r = a < b ? -1 : a > b ? 1 : 0;
  return descending ? -r : r;
}

class ListTest : public ::testing::Test {
 protected:
  ListHost host;
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)), "Lists",
                              WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  }
  void TearDown() override { host.DestroyWindow(); }
};

TEST_F(ListTest, ReportColumnsItemsDataAndSort) {
  CListCtrl &l = host.m_list;
  ASSERT_TRUE(l.Create(LVS_REPORT | WS_VISIBLE, CRect(0, 0, 300, 200), &host, IDC_LIST));
  EXPECT_EQ(l.InsertColumn(0, "Name", LVCFMT_LEFT, 100), 0);
  EXPECT_EQ(l.InsertColumn(1, "Size", LVCFMT_RIGHT, 60), 1);
  const char *names[] = {"beta", "alpha", "gamma"};
  const LPARAM data[] = {20, 10, 30};
  for (int i = 0; i < 3; ++i) {
    int at = l.InsertItem(LVIF_TEXT | LVIF_PARAM, i, names[i], 0, 0, 0, data[i]);
    EXPECT_EQ(at, i);
    EXPECT_TRUE(l.SetItemText(at, 1, std::to_string(data[i]).c_str()));
  }
  EXPECT_EQ(l.GetItemCount(), 3);
  EXPECT_EQ(l.GetItemText(2, 1), "30");
  EXPECT_EQ(l.GetItemText(2, 5), "");
  EXPECT_EQ(l.GetItemData(1), DWORD_PTR(10));
  char small[4];
  EXPECT_EQ(l.GetItemText(0, 0, small, sizeof small), 3);
  EXPECT_STREQ(small, "bet");

  l.SetRedraw(FALSE);
  ASSERT_TRUE(l.SortItems(byData, 1));
  l.SetRedraw(TRUE);
  EXPECT_EQ(l.GetItemText(0, 0), "gamma");
  EXPECT_EQ(l.GetItemText(2, 0), "alpha");
  EXPECT_EQ(l.GetItemText(2, 1), "10");  // sub-items move with their row

  l.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(l.GetNextItem(-1, LVNI_SELECTED), 1);
  EXPECT_EQ(l.GetSelectedCount(), 1u);
  LV_FINDINFO f{LVFI_PARAM, nullptr, 30, {0, 0}, 0};
  EXPECT_EQ(l.FindItem(&f), 0);
  EXPECT_TRUE(l.DeleteItem(0));
  EXPECT_EQ(l.GetItemText(0, 0), "beta");
  EXPECT_FALSE(l.DeleteItem(7));
  EXPECT_TRUE(l.DeleteColumn(1));
  LV_COLUMN col{LVCF_WIDTH, 0, 0, nullptr, 0, 0};
  EXPECT_FALSE(l.GetColumn(1, &col));
  EXPECT_TRUE(l.DeleteAllItems());
  EXPECT_EQ(l.GetItemCount(), 0);
}

TEST_F(ListTest, HeaderClickNotifiesTheColumn) {
  CListCtrl &l = host.m_list;
  ASSERT_TRUE(l.Create(LVS_REPORT | WS_VISIBLE, CRect(0, 0, 300, 200), &host, IDC_LIST));
  l.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
  l.InsertColumn(1, "Size", LVCFMT_RIGHT, 60);
  l.InsertItem(0, "row");
  kuser::injectMouse(host.m_hWnd, WM_LBUTTONDOWN, 130, 4);
  kuser::injectMouse(host.m_hWnd, WM_LBUTTONUP, 130, 4);
  kuser::injectMouse(host.m_hWnd, WM_LBUTTONDOWN, 20, 4);
  kuser::injectMouse(host.m_hWnd, WM_LBUTTONUP, 20, 4);
  kuser::pumpMessages(300, [&] { return host.m_clicked.size() >= 2; });
  EXPECT_EQ(host.m_clicked, (std::vector<int>{1, 0}));
}

TEST_F(ListTest, OwnerDrawRowsAndSmallImages) {
  OwnerList owner;
  ASSERT_TRUE(owner.Create(LVS_REPORT | LVS_OWNERDRAWFIXED | WS_VISIBLE, CRect(0, 0, 300, 120), &host, IDC_LIST));
  owner.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
  owner.InsertItem(0, "one");
  owner.InsertItem(1, "two");
  owner.Invalidate();
  kuser::pumpMessages(300, [&] { return owner.m_drawn.size() >= 2; });
  ASSERT_GE(owner.m_drawn.size(), 2u);
  EXPECT_EQ(owner.m_drawn[0], 0u);
  EXPECT_EQ(owner.m_drawn[1], 1u);
  owner.DestroyWindow();

  // A plain report list draws row images from its small-image list.
  CListCtrl &l = host.m_list;
  ASSERT_TRUE(l.Create(LVS_REPORT | WS_VISIBLE, CRect(0, 0, 300, 200), &host, IDC_LIST));
  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1));
  CClientDC screen(nullptr);
  CBitmap bmp;
  ASSERT_TRUE(bmp.CreateCompatibleBitmap(&screen, 32, 16));
  {
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap *old = mem.SelectObject(&bmp);
    mem.FillSolidRect(0, 0, 16, 16, RGB(255, 0, 0));
    mem.FillSolidRect(16, 0, 16, 16, RGB(0, 0, 255));
    mem.SetPixel(0, 0, RGB(255, 0, 255));  // transparent corner of image 0
    mem.SelectObject(old);
  }
  EXPECT_EQ(images.Add(&bmp, RGB(255, 0, 255)), 0);
  EXPECT_EQ(images.GetImageCount(), 2);
  EXPECT_EQ(l.SetImageList(&images, LVSIL_SMALL), nullptr);
  EXPECT_EQ(l.GetImageList(LVSIL_SMALL), &images);
  l.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
  l.InsertItem(0, "red", 0);
  l.InsertItem(1, "blue", 1);
  l.SetBkColor(RGB(255, 255, 255));
  CRect icon0, icon1;
  ASSERT_TRUE(l.GetItemRect(0, &icon0, LVIR_ICON));
  ASSERT_TRUE(l.GetItemRect(1, &icon1, LVIR_ICON));
  EXPECT_GT(icon0.Width(), 0);
  kuser::pumpMessages(100);
  int y0 = icon0.top + (icon0.Height() - 16) / 2, y1 = icon1.top + (icon1.Height() - 16) / 2;
  EXPECT_EQ(kuser::windowPixel(l.m_hWnd, icon0.left + 2 + 8, y0 + 8), RGB(255, 0, 0));
  EXPECT_EQ(kuser::windowPixel(l.m_hWnd, icon1.left + 2 + 8, y1 + 8), RGB(0, 0, 255));
  EXPECT_EQ(kuser::windowPixel(l.m_hWnd, icon0.left + 2, y0), RGB(255, 255, 255));  // masked out
  l.SetImageList(nullptr, LVSIL_SMALL);
}

TEST_F(ListTest, TreeControlClass) {
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_VISIBLE, CRect(0, 0, 200, 200), &host, IDC_TREE));
  EXPECT_TRUE(tree.IsKindOf(RUNTIME_CLASS(CTreeCtrl)));
  EXPECT_FALSE(tree.IsKindOf(RUNTIME_CLASS(CListCtrl)));
  HTREEITEM root = tree.InsertItem("Servers");
  HTREEITEM leaf = tree.InsertItem("PROD", root);
  tree.SetItemData(leaf, 42);
  EXPECT_EQ(tree.GetCount(), 2u);
  EXPECT_EQ(tree.GetChildItem(root), leaf);
  EXPECT_EQ(tree.GetParentItem(leaf), root);
  EXPECT_EQ(tree.GetItemText(leaf), "PROD");
  EXPECT_EQ(tree.GetItemData(leaf), DWORD_PTR(42));
  EXPECT_TRUE(tree.DeleteItem(root));
  EXPECT_EQ(tree.GetCount(), 0u);
}

// Items with images, expanded or not; selection by program, mouse and keys
// with TVN_SELCHANGED saying how; a double click, and a click on a button.
TEST_F(ListTest, TreeSelectionExpansionAndNotifications) {
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS, CRect(0, 0, 200, 200),
                          &host, IDC_TREE));
  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 0));
  images.Add(::LoadIconA(nullptr, IDI_APPLICATION));
  images.Add(::LoadIconA(nullptr, IDI_WARNING));
  EXPECT_EQ(tree.SetImageList(&images, TVSIL_NORMAL), nullptr);
  EXPECT_EQ(tree.GetImageList(TVSIL_NORMAL)->m_hImageList, images.m_hImageList);
  HTREEITEM group = tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, "Group", 0, 0, 0, 0, 1,
                                    TVI_ROOT, TVI_LAST);
  HTREEITEM leaf = tree.InsertItem("Leaf", 1, 1, group);
  tree.SetItemData(leaf, 2);
  HTREEITEM other = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "Other", 0, 0, 0, 0, 3, TVI_ROOT, TVI_LAST);
  int image = -1, sel = -1;
  ASSERT_TRUE(tree.GetItemImage(leaf, image, sel));
  EXPECT_EQ(image, 1);
  EXPECT_EQ(sel, 1);
  // Collapsed: the leaf is not shown and has no rectangle.
  CRect r;
  EXPECT_EQ(tree.GetNextVisibleItem(group), other);
  EXPECT_FALSE(tree.GetItemRect(leaf, &r, TRUE));
  EXPECT_TRUE(tree.Expand(group, TVE_EXPAND));
  EXPECT_NE(tree.GetItemState(group, TVIS_EXPANDED), 0u);
  EXPECT_EQ(tree.GetNextVisibleItem(group), leaf);
  ASSERT_TRUE(tree.GetItemRect(leaf, &r, TRUE));
  EXPECT_GE(r.left, 16 + 16);  // indented past its parent's button and its image
  UINT flags = 0;
  EXPECT_EQ(tree.HitTest(r.CenterPoint(), &flags), leaf);
  EXPECT_EQ(flags, UINT(TVHT_ONITEMLABEL));

  host.m_tree.clear();
  EXPECT_TRUE(tree.SelectItem(other));
  EXPECT_TRUE(tree.SelectItem(other));  // no change, no notice
  EXPECT_EQ(tree.GetSelectedItem(), other);
  EXPECT_NE(tree.GetItemState(other, TVIS_SELECTED), 0u);
  tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
  tree.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
  tree.SendMessage(WM_KEYDOWN, VK_UP, 0);
  using V = std::vector<std::string>;
  EXPECT_EQ(host.m_tree, (V{"sel 0 3", "sel 1 2", "click", "dblclk", "sel 2 1"}));
  EXPECT_EQ(tree.GetSelectedItem(), group);
  EXPECT_EQ(tree.GetItemState(other, TVIS_SELECTED), 0u);

  // A click on the group's button closes it; selecting the leaf opens it again.
  CRect g;
  ASSERT_TRUE(tree.GetItemRect(group, &g, FALSE));
  CPoint button(4 + 4, g.CenterPoint().y);
  EXPECT_EQ(tree.HitTest(button, &flags), group);
  EXPECT_EQ(flags, UINT(TVHT_ONITEMBUTTON));
  tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(button.x, button.y));
  EXPECT_EQ(tree.GetItemState(group, TVIS_EXPANDED), 0u);
  EXPECT_TRUE(tree.SelectItem(leaf));
  EXPECT_NE(tree.GetItemState(group, TVIS_EXPANDED), 0u);
  // Deleting the selected item leaves no selection.
  EXPECT_TRUE(tree.DeleteAllItems());
  EXPECT_EQ(tree.GetSelectedItem(), nullptr);
  tree.SetImageList(nullptr, TVSIL_NORMAL);
}

// The parent is asked before an item opens or closes and may refuse;
// deleting an item takes its children with it.
TEST_F(ListTest, TreeExpandingAndDeletingASubtree) {
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 200, 200), &host, IDC_TREE));
  HTREEITEM top = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "Top", 0, 0, 0, 0, 7, TVI_ROOT, TVI_LAST);
  HTREEITEM key = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, "Key", 0, 0, 0, 0, 8, top, TVI_LAST);
  HTREEITEM sub = tree.InsertItem("Sub", key);
  HTREEITEM after = tree.InsertItem("After", top);
  host.m_expand.clear();
  host.m_refuse = 1;
  EXPECT_FALSE(tree.Expand(top, TVE_EXPAND));
  EXPECT_EQ(tree.GetItemState(top, TVIS_EXPANDED), 0u);
  host.m_refuse = 0;
  EXPECT_TRUE(tree.Expand(top, TVE_EXPAND));
  EXPECT_TRUE(tree.Expand(top, TVE_EXPAND));  // already open: no notice
  EXPECT_TRUE(tree.Expand(top, TVE_TOGGLE));
  using V = std::vector<std::string>;
  EXPECT_EQ(host.m_expand, (V{"expanding 2 7", "expanding 2 7", "expanded 2 7", "expanding 1 7", "expanded 1 7"}));

  EXPECT_TRUE(tree.SelectItem(sub));
  EXPECT_EQ(tree.GetCount(), 4u);
  EXPECT_TRUE(tree.DeleteItem(key));
  EXPECT_EQ(tree.GetCount(), 2u);
  EXPECT_EQ(tree.GetSelectedItem(), nullptr);
  EXPECT_EQ(tree.GetChildItem(top), after);
  // Handles of the deleted items are no longer items.
  EXPECT_FALSE(tree.DeleteItem(sub));
  EXPECT_EQ(tree.GetItemText(sub), "");
  EXPECT_EQ(tree.InsertItem("Orphan", sub), nullptr);
  EXPECT_EQ(tree.GetCount(), 2u);
}

// A click in a list's empty area clears its selection and still notifies.
TEST_F(ListTest, ClickBelowTheRowsClearsTheSelection) {
  CListCtrl &l = host.m_list;
  ASSERT_TRUE(l.Create(LVS_REPORT | LVS_SINGLESEL | WS_VISIBLE, CRect(0, 0, 300, 200), &host, IDC_LIST));
  l.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
  l.InsertItem(0, "one");
  l.InsertItem(1, "two");
  CRect row;
  ASSERT_TRUE(l.GetItemRect(1, &row, LVIR_BOUNDS));
  l.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(row.left + 5, row.CenterPoint().y));
  EXPECT_EQ(l.GetNextItem(-1, LVNI_SELECTED), 1);
  l.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(row.left + 5, 190));
  EXPECT_EQ(l.GetNextItem(-1, LVNI_SELECTED), -1);
  EXPECT_EQ(host.m_listClicks, 2);
}

}  // namespace
