#include "kdialogs.h"

#include "docfolder.h"

namespace {
kuser::Resources s_resources(
    kuser::thisModule(),
    kuser::ResourceTable{.dialogs = {{IDD_CANCLOSE,
                                      "Confirm Close of Screen That Has Dependent Screens",
                                      "MS Sans Serif",
                                      8,
                                      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                      0,
                                      0,
                                      240,
                                      150,
                                      {{IDC_CANCLOSE_TEXT, "STATIC", "", SS_SUNKEN, 7, 7, 226, 36},
                                       {IDC_CANCLOSE_LIST, "LISTBOX", "", WS_BORDER | WS_VSCROLL | LBS_NOTIFY | WS_TABSTOP,
                                        7, 48, 226, 72},
                                       {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 64, 128, 50, 14},
                                       {IDCANCEL, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 126, 128, 50, 14}}}}});
}  // namespace

BEGIN_MESSAGE_MAP(CCanCloseDialog, CKPaletteDialog)
END_MESSAGE_MAP()

CCanCloseDialog::CCanCloseDialog(CWnd *pParent, CDocumentWndAware *pDocument)
    : CKPaletteDialog(IDD_CANCLOSE, pParent, pDocument) {}

void CCanCloseDialog::DoDataExchange(CDataExchange *pDX) {
  CKPaletteDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CANCLOSE_LIST, m_listPages);
  DDX_Text(pDX, IDC_CANCLOSE_TEXT, m_strMessage);
}

BOOL CCanCloseDialog::OnInitDialog() {
  CKPaletteDialog::OnInitDialog();
  if (CDocumentPage *page = GetDocument()) {
    m_strMessage = page->FormatPendingCloseMessage();
    UpdateData(FALSE);
    AddDependentPages(page, m_listPages);
  }
  return TRUE;
}

int CCanCloseDialog::AddDependentPages(CDocument *pDoc, CListBox &list) {
  if (!pDoc || !pDoc->IsKindOf(RUNTIME_CLASS(CDocumentFolder))) return 0;
  auto *folder = static_cast<CDocumentFolder *>(pDoc);
  int count = 0;
  POSITION pos = folder->GetFirstDocPagePosition();
  while (pos) {
    CDocumentPage *page = folder->GetNextDocumentPage(pos);
    if (!page || !page->IsKindOf(RUNTIME_CLASS(CDocumentFolder))) break;
    count += AddDependentPages(page, list);
  }
  list.AddString(folder->GetTypeAndTitle());
  return count + 1;
}
