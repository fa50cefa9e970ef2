// Property sheets: a modal dialog built for its pages, one tab button per page.
#include <afxwin.h>

#include <algorithm>
#include <cstdio>

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

namespace {
// Geometry of the sheet in dialog units.
constexpr short kMargin = 4, kTabW = 56, kTabH = 14, kButtonW = 50, kButtonH = 14;

bool pageTemplate(CPropertyPage *page, kuser::DialogTemplate &t) {
  HINSTANCE inst = AfxFindResourceHandle(page->m_lpszTemplateName, RT_DIALOG);
  return inst && kuser::findDialog(inst, page->m_lpszTemplateName, t);
}
}  // namespace

////////////////////////////////////////////////////////////////////////////
// CPropertyPage

CPropertyPage::CPropertyPage() : m_pSheet(nullptr), m_bModified(FALSE) {}

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId), m_pSheet(nullptr), m_bModified(FALSE) {
  if (captionId) m_strCaption.LoadString(captionId);
}

CPropertyPage::CPropertyPage(LPCSTR templateName, UINT captionId)
    : CDialog(templateName), m_pSheet(nullptr), m_bModified(FALSE) {
  if (captionId) m_strCaption.LoadString(captionId);
}

BOOL CPropertyPage::OnSetActive() {
  UpdateData(FALSE);
  return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

void CPropertyPage::OnOK() { m_bModified = FALSE; }
BOOL CPropertyPage::PreTranslateMessage(MSG *) { return FALSE; }
void CPropertyPage::OnCancel() {}

BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}

void CPropertyPage::SetModified(BOOL changed) {
  m_bModified = changed;
  if (m_pSheet && m_pSheet->m_hWnd)
    if (HWND apply = ::GetDlgItem(m_pSheet->m_hWnd, ID_APPLY_NOW)) ::EnableWindow(apply, changed);
}

CString CPropertyPage::GetCaption() const {
  if (!m_strCaption.IsEmpty()) return m_strCaption;
  kuser::DialogTemplate t;
  if (pageTemplate(const_cast<CPropertyPage *>(this), t)) return CString(t.caption.c_str());
  return CString();
}

////////////////////////////////////////////////////////////////////////////
// CPropertySheet

CPropertySheet::CPropertySheet() : m_nActive(-1), m_nStartPage(0) {}

CPropertySheet::CPropertySheet(LPCSTR caption, CWnd *parent, UINT selectPage) : CPropertySheet() {
  m_strCaption = caption ? caption : "";
  m_pParentWnd = parent;
  m_nStartPage = int(selectPage);
}

CPropertySheet::CPropertySheet(UINT captionId, CWnd *parent, UINT selectPage) : CPropertySheet() {
  m_strCaption.LoadString(captionId);
  m_pParentWnd = parent;
  m_nStartPage = int(selectPage);
}

CPropertySheet::~CPropertySheet() {
  if (m_hWnd) DestroyWindow();
}

void CPropertySheet::AddPage(CPropertyPage *page) {
  if (!page) return;
  page->m_pSheet = this;
  m_pages.push_back(page);
}

void CPropertySheet::RemovePage(CPropertyPage *page) {
  auto it = std::find(m_pages.begin(), m_pages.end(), page);
  if (it == m_pages.end()) return;
  int index = int(it - m_pages.begin());
  if (page->m_hWnd) page->DestroyWindow();
  m_pages.erase(it);
  if (m_nActive == index) m_nActive = -1;
  else if (m_nActive > index) --m_nActive;
}

int CPropertySheet::GetPageCount() const { return int(m_pages.size()); }
CPropertyPage *CPropertySheet::GetPage(int i) const { return i >= 0 && i < GetPageCount() ? m_pages[size_t(i)] : nullptr; }
CPropertyPage *CPropertySheet::GetActivePage() const { return GetPage(m_hWnd ? m_nActive : m_nStartPage); }
int CPropertySheet::GetActiveIndex() const { return m_hWnd ? m_nActive : m_nStartPage; }
int CPropertySheet::GetPageIndex(CPropertyPage *page) const {
  auto it = std::find(m_pages.begin(), m_pages.end(), page);
  return it == m_pages.end() ? -1 : int(it - m_pages.begin());
}

void CPropertySheet::SetTitle(LPCSTR title) {
  m_strCaption = title ? title : "";
  if (m_hWnd) SetWindowText(m_strCaption);
}

CSize CPropertySheet::pageArea() const {
  CSize size(120, 60);
  for (CPropertyPage *p : m_pages) {
    kuser::DialogTemplate t;
    if (pageTemplate(p, t)) size.cx = std::max<LONG>(size.cx, t.cx), size.cy = std::max<LONG>(size.cy, t.cy);
  }
  return size;
}

INT_PTR CPropertySheet::DoModal() {
  if (m_hWnd || m_pages.empty()) return -1;
  CSize area = pageArea();
  short width = short(std::max<LONG>(area.cx, LONG(m_pages.size()) * kTabW) + 2 * kMargin);
  short height = short(kMargin + kTabH + area.cy + 2 * kMargin + kButtonH + kMargin);
  kuser::DialogTemplate t{};
  kuser::DialogTemplate first;
  if (pageTemplate(m_pages.front(), first)) t.font = first.font, t.pointSize = first.pointSize;
  CString caption = m_strCaption;
  if (caption.IsEmpty()) caption.LoadString(AFX_IDS_PROPSHT_CAPTION);
  t.caption = static_cast<LPCSTR>(caption);
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  t.x = 0, t.y = 0, t.cx = width, t.cy = height;
  for (size_t i = 0; i < m_pages.size(); ++i)
    t.items.push_back({int(kTabFirst + i), "BUTTON", static_cast<LPCSTR>(m_pages[i]->GetCaption()),
                       DWORD(BS_AUTORADIOBUTTON | BS_PUSHLIKE | (i == 0 ? WS_GROUP : 0)), short(kMargin + i * kTabW),
                       kMargin, short(kTabW - 2), kTabH});
  short by = short(height - kMargin - kButtonH);
  t.items.push_back({IDOK, "BUTTON", "OK", DWORD(BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP),
                     short(width - 3 * (kButtonW + kMargin)), by, kButtonW, kButtonH});
  t.items.push_back({IDCANCEL, "BUTTON", "Cancel", DWORD(BS_PUSHBUTTON | WS_TABSTOP),
                     short(width - 2 * (kButtonW + kMargin)), by, kButtonW, kButtonH});
  t.items.push_back({ID_APPLY_NOW, "BUTTON", "&Apply", DWORD(BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED),
                     short(width - (kButtonW + kMargin)), by, kButtonW, kButtonH});
  char name[64];
  std::snprintf(name, sizeof name, "AfxPropertySheet%p", static_cast<void *>(this));
  m_strTemplate = name;
  t.name = name;
  static const char here = 0;
  kuser::ResourceTable table;
  table.dialogs.push_back(t);
  m_template = std::make_unique<kuser::Resources>(AfxModuleFromAddress(&here), table);
  m_lpszTemplateName = m_strTemplate;
  m_nActive = -1;
  INT_PTR r = CDialog::DoModal();
  m_template.reset();
  m_lpszTemplateName = nullptr;
  return r;
}

BOOL CPropertySheet::showPage(int index) {
  CPropertyPage *page = GetPage(index);
  if (!page) return FALSE;
  if (!page->m_hWnd) {
    page->m_pSheet = this;
    if (!page->Create(page->m_lpszTemplateName, this)) return FALSE;
    RECT r{kMargin, kMargin + kTabH + kMargin, 0, 0};
    MapDialogRect(&r);
    ::SetWindowPos(page->m_hWnd, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (!page->OnSetActive()) return FALSE;
  page->ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL CPropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  if (!m_hWnd) {
    m_nStartPage = index;
    return TRUE;
  }
  if (index == m_nActive) return TRUE;
  CPropertyPage *current = GetPage(m_nActive);
  if (current && current->m_hWnd && !current->OnKillActive()) {
    CheckDlgButton(kTabFirst + index, BST_UNCHECKED);
    CheckDlgButton(kTabFirst + m_nActive, BST_CHECKED);
    return FALSE;
  }
  if (!showPage(index)) {
    CheckDlgButton(kTabFirst + index, BST_UNCHECKED);
    if (current) CheckDlgButton(kTabFirst + m_nActive, BST_CHECKED);
    return FALSE;
  }
  if (current && current->m_hWnd) current->ShowWindow(SW_HIDE);
  for (int i = 0; i < GetPageCount(); ++i) CheckDlgButton(kTabFirst + i, i == index ? BST_CHECKED : BST_UNCHECKED);
  m_nActive = index;
  return TRUE;
}

BOOL CPropertySheet::OnInitDialog() {
  CDialog::OnInitDialog();
  int start = m_nStartPage >= 0 && m_nStartPage < GetPageCount() ? m_nStartPage : 0;
  SetActivePage(start);
  return TRUE;
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  if (lParam && id >= UINT(kTabFirst) && id < UINT(kTabFirst + GetPageCount()) && HIWORD(wParam) == BN_CLICKED) {
    SetActivePage(int(id - kTabFirst));
    return TRUE;
  }
  if (id == ID_APPLY_NOW && HIWORD(wParam) == BN_CLICKED) {
    CPropertyPage *current = GetPage(m_nActive);
    if (current && !current->OnKillActive()) return TRUE;
    for (CPropertyPage *p : m_pages)
      if (p->m_hWnd) p->OnApply();
    if (HWND apply = ::GetDlgItem(m_hWnd, ID_APPLY_NOW)) ::EnableWindow(apply, FALSE);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CPropertySheet::OnOK() {
  CPropertyPage *current = GetPage(m_nActive);
  if (current && current->m_hWnd && !current->OnKillActive()) return;
  for (CPropertyPage *p : m_pages)
    if (p->m_hWnd) p->OnOK();
  EndDialog(IDOK);
}

void CPropertySheet::OnCancel() {
  for (CPropertyPage *p : m_pages)
    if (p->m_hWnd) p->OnCancel();
  EndDialog(IDCANCEL);
}
