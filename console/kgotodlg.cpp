#include "kgotodlg.h"

#include "conndoc.h"
#include "dbwatch.h"
#include "docfolder.h"
#include "eventlog.h"
#include "hostview.h"
#include "kdoctempl.h"
#include "sesswatch.h"
#include "sqlwatch.h"

namespace {
const char kSource[] = "dlg_goto";

kuser::Resources s_resources(
    kuser::thisModule(),
    kuser::ResourceTable{
        .dialogs = {{IDD_GOTO,
                     "Go To ...",
                     "MS Sans Serif",
                     8,
                     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                     0,
                     0,
                     220,
                     196,
                     {{-1, "BUTTON", "Display by:", BS_GROUPBOX, 7, 4, 206, 26},
                      {IDC_GOTO_ORDER, "BUTTON", "&Order of Activation", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP,
                       14, 15, 90, 10},
                      {IDC_GOTO_LOGICAL, "BUTTON", "&Logical Grouping", BS_AUTORADIOBUTTON, 112, 15, 90, 10},
                      {IDC_GOTO_TREE, "SysTreeView32", "",
                       WS_BORDER | WS_TABSTOP | WS_GROUP | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT |
                           TVS_SHOWSELALWAYS,
                       7, 36, 206, 126},
                      {IDOK, "BUTTON", "OK", BS_OWNERDRAW | WS_TABSTOP, 30, 168, 50, 22},
                      {IDCANCEL, "BUTTON", "Cancel Goto", BS_OWNERDRAW | WS_TABSTOP, 140, 168, 50, 22},
                      {IDC_GOTO_CLEAR, "BUTTON", "Clear List", BS_OWNERDRAW | WS_TABSTOP, 85, 168, 50, 22, 0,
                       true}}}},
        .icons = {{IDI_GOTO_OVERVIEW, "", IDI_APPLICATION},
                  {IDI_GOTO_SESSION, "", IDI_INFORMATION},
                  {IDI_GOTO_SQLAREA, "", IDI_QUESTION},
                  {IDI_GOTO_SQLWINDOW, "", IDI_WARNING},
                  {IDI_GOTO_PCVIEWER, "", IDI_ERROR},
                  {IDI_GOTO_SCREEN, "", IDI_WINLOGO}}});

void loadCigar(CRoundBitmapButton &button) {
  button.LoadBitmaps("cigaru.bmp", "cigard.bmp", "cigarf.bmp", "cigarx.bmp", "cigarm.bmp");
}
}  // namespace

const UINT CGotoDialog::kIconIds[kImages] = {IDI_GOTO_OVERVIEW,  IDI_GOTO_SESSION,  IDI_GOTO_SQLAREA,
                                             IDI_GOTO_SQLWINDOW, IDI_GOTO_PCVIEWER, IDI_GOTO_SCREEN};
const char *const CGotoDialog::kGroupTexts[kGroups] = {"Instance Overview", "Session Detail", "SQL Area", "SQL Window",
                                                       "PC Viewer"};

IMPLEMENT_DYNAMIC(CGotoDialog, CKPaletteDialog)

BEGIN_MESSAGE_MAP(CGotoDialog, CKPaletteDialog)
  ON_BN_CLICKED(IDC_GOTO_ORDER, OnGotoOrder)
  ON_BN_CLICKED(IDC_GOTO_LOGICAL, OnGotoLogical)
  ON_BN_CLICKED(IDC_GOTO_CLEAR, OnClearList)
  ON_NOTIFY(TVN_SELCHANGED, IDC_GOTO_TREE, OnSelchangedTree)
  ON_NOTIFY(NM_DBLCLK, IDC_GOTO_TREE, OnDblclkTree)
END_MESSAGE_MAP()

CGotoDialog::CGotoDialog(CWnd *pParent, CDocumentWndAware *pDocument)
    : CKPaletteDialog(IDD_GOTO, pParent, pDocument),
      m_SelectedPosition(CKDocTemplate::GetCurrentHistoryListPosition()),
      m_nDisplayMode(1),
      m_hIcons{},
      m_hGroups{} {}

int CGotoDialog::ImageOf(const CObject *pDoc) {
  if (!pDoc) return 5;
  const CRuntimeClass *classes[kGroups] = {RUNTIME_CLASS(CInstanceOverviewDocument), RUNTIME_CLASS(CSessionDetailDocument),
                                           RUNTIME_CLASS(CSqlAreaDocument), RUNTIME_CLASS(CSqlWindowDocument),
                                           RUNTIME_CLASS(CPcViewerDocument)};
  for (int i = 0; i < kGroups; ++i)
    if (pDoc->GetRuntimeClass() == classes[i]) return i;
  return 5;
}

void CGotoDialog::DoDataExchange(CDataExchange *pDX) {
  CKPaletteDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_GOTO_TREE, m_treeCtrl);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  DDX_Control(pDX, IDC_GOTO_CLEAR, m_btnClear);
  DDX_Radio(pDX, IDC_GOTO_ORDER, m_nDisplayMode);
}

BOOL CGotoDialog::OnInitDialog() {
  CKPaletteDialog::OnInitDialog();
  loadCigar(m_btnOK);
  loadCigar(m_btnCancel);
  loadCigar(m_btnClear);
  for (int i = 0; i < kImages; ++i) m_hIcons[i] = AfxGetApp()->LoadIcon(kIconIds[i]);
  m_imageList.Create(16, 16, ILC_COLOR24 | ILC_MASK, kImages, 0);
  for (HICON icon : m_hIcons) m_imageList.Add(icon);
  m_treeCtrl.SetImageList(&m_imageList, TVSIL_NORMAL);
  FillTree();
  m_SelectedPosition = CKDocTemplate::GetCurrentHistoryListPosition();
  m_treeCtrl.SetFocus();
  return FALSE;
}

void CGotoDialog::FillTree() {
  if (!UpdateData(TRUE)) return;
  m_treeCtrl.SetRedraw(FALSE);
  m_treeCtrl.DeleteAllItems();
  bool logical = m_nDisplayMode == 1;
  for (int i = 0; i < kGroups; ++i)
    m_hGroups[i] = logical ? m_treeCtrl.InsertItem(kGroupTexts[i], i, i, TVI_ROOT, TVI_LAST) : nullptr;
  for (POSITION pos = CKDocTemplate::GetHistoryListHeadPosition(); pos;) {
    POSITION at = pos;
    CConnectionDocument *doc = CKDocTemplate::GetHistoryListNextDocument(pos);
    if (!doc) break;
    int image = ImageOf(doc);
    HTREEITEM item;
    if (logical) {
      HTREEITEM group = image < kGroups ? m_hGroups[image] : TVI_ROOT;
      item = m_treeCtrl.InsertItem(doc->GetTitleString(), 5, 5, group, TVI_LAST);
    } else {
      item = m_treeCtrl.InsertItem(doc->GetTypeAndTitle(), image, image, TVI_ROOT, TVI_LAST);
    }
    m_treeCtrl.SetItemData(item, DWORD_PTR(at));
  }
  if (logical) m_treeCtrl.Expand(m_hGroups[0], TVE_EXPAND);
  m_treeCtrl.SetRedraw(TRUE);
  m_btnOK.EnableWindow(FALSE);
}

void CGotoDialog::OnSelchangedTree(NMHDR *, LRESULT *pResult) {
  HTREEITEM item = m_treeCtrl.GetSelectedItem();
  m_SelectedPosition = item ? POSITION(m_treeCtrl.GetItemData(item)) : nullptr;
  m_btnOK.EnableWindow(m_SelectedPosition && m_SelectedPosition != CKDocTemplate::GetCurrentHistoryListPosition());
  *pResult = 0;
}

void CGotoDialog::OnDblclkTree(NMHDR *, LRESULT *pResult) {
  if (m_SelectedPosition) OnOK();
  *pResult = 0;
}

void CGotoDialog::OnGotoOrder() {
  CKEventLog::PostUserEvent(this, "OnGotoOrder()", GetDocumentTitleString(), kSource, 237, "%s", "");
  FillTree();
}

void CGotoDialog::OnGotoLogical() {
  CKEventLog::PostUserEvent(this, "OnGotoLogical()", GetDocumentTitleString(), kSource, 280, "%s", "");
  FillTree();
}

void CGotoDialog::OnOK() {
  CKEventLog::PostUserEvent(this, "OnOK()", GetDocumentTitleString(), kSource, 274, "%s", "");
  EndDialog(IDOK);
}

void CGotoDialog::OnClearList() {}
