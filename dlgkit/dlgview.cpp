// The list screens' base view: sizing and placement, the commands of the
// frame's tool bar and menu, and saving the list as text.
#include "dlgview.h"

#include <afxdlgs.h>

#include <algorithm>

#include "dlgframe.h"
#include "dlgkitres.h"
#include "eventlog.h"
#include "kframes.h"
#include "kregkeys.h"
#include "kuser.h"
#include "roundbtn.h"

namespace {
const char kSource[] = "vw_stdlg";
const char kWriteFailed[] = "writing to Archive in CStandardDialogView::Serialize() ... ";

kuser::Resources s_resources(kuser::thisModule(),
                             kuser::ResourceTable{.dialogs = {{IDD_STDDIALOG_VIEW,
                                                               "",
                                                               "MS Sans Serif",
                                                               8,
                                                               WS_CHILD,
                                                               0,
                                                               0,
                                                               138,
                                                               76,
                                                               {{IDC_STDVIEW_LIST, "SysListView32", "",
                                                                 LVS_REPORT | LVS_OWNERDRAWFIXED | WS_TABSTOP, 0, 0,
                                                                 138, 76}}}}});

const char kSettingMode[] = "Default Setting Mode";
const char kPositionMode[] = "Default Position Mode";
const char kPlacement[] = "Window Placement";
}  // namespace

IMPLEMENT_DYNCREATE(CStandardDialogView, CFormViewKZD)

BEGIN_MESSAGE_MAP(CStandardDialogView, CFormViewKZD)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_WINDOWPOSCHANGING()
  ON_WM_SETCURSOR()
  ON_NOTIFY(NM_DBLCLK, IDC_STDVIEW_LIST, OnDblclkListCtrl)
  ON_COMMAND(ID_STDDLG_REFRESH_NOW, OnOptionRefresh)
  ON_UPDATE_COMMAND_UI(ID_STDDLG_REFRESH_NOW, OnUpdateOptionRefresh)
  ON_COMMAND(IDC_STDBAR_REFRESH, OnBtnRefresh)
  ON_COMMAND(ID_STDDLG_DEFAULT_SIZE, OnOptionDefaultsize)
  ON_UPDATE_COMMAND_UI(ID_STDDLG_DEFAULT_SIZE, OnUpdateOptionDefaultsize)
  ON_COMMAND(IDC_STDBAR_DEFAULTSIZE, OnBtnDefaultSettings)
  ON_COMMAND(IDC_STDBAR_FILTERS, OnBtnFilters)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
  ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

CStandardDialogView::CStandardDialogView()
    : CFormViewKZD(IDD_STDDIALOG_VIEW),
      m_nSortColumn(-1),
      m_nRowCount(0),
      m_nColumnCount(0),
      m_nControlHeight(0),
      m_nControlWidth(0),
      m_nColumnsWidth(0),
      m_nTableRows(0),
      m_headings(10),
      m_nHeightRows(0),
      m_bBusy(FALSE),
      m_bColumnsSized(FALSE),
      m_bNeverSaved(TRUE),
      m_nScreenLineHeight(0),
      m_nPrintLineHeight(0),
      m_nPrintMargin(0),
      m_nPrintWidth(0),
      m_nPrintRowCount(0),
      m_nRowsPerPage(0),
      m_nBandCount(0),
      m_bDefaultPositionMode(TRUE),
      m_bDefaultSettingMode(TRUE),
      m_bColumnsUnchanged(TRUE),
      m_bFilters(FALSE),
      m_bAlwaysDefaultSize(FALSE),
      m_bToggle(TRUE),
      m_bUseStoredPosition(TRUE),
      m_bVerticalScroll(FALSE),
      m_rectDefault(0, 0, 0, 0),
      m_rectDefaultWindow(0, 0, 0, 0) {}

CStandardDialogView::~CStandardDialogView() {
  for (INT_PTR i = 0; i < m_table.GetSize(); ++i) delete m_table[i];
  for (INT_PTR i = 0; i < m_selectedRows.GetSize(); ++i) delete m_selectedRows[i];
  for (INT_PTR i = 0; i < m_printBands.GetSize(); ++i) delete m_printBands[i];
}

CKStandardDialogFrame *CStandardDialogView::standardFrame() const {
  return dynamic_cast<CKStandardDialogFrame *>(GetParentFrame());
}

CConnectionDocument *CStandardDialogView::GetDocument() const {
  return dynamic_cast<CConnectionDocument *>(m_pDocument);
}

void CStandardDialogView::userEvent(LPCSTR action) {
  CKEventLog::PostUserEvent(this, action, GetDocumentTitleString(), kSource, __LINE__, "%s", "");
}

void CStandardDialogView::DoDataExchange(CDataExchange *pDX) {
  CFormViewKZD::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_STDVIEW_LIST, m_list);
}

void CStandardDialogView::OnInitialUpdate() {
  if (CConnectionDocument *doc = GetDocument()) {
    doc->SetTypeString(m_strViewName);
    doc->SetTitle("");
    doc->OnNewDocument();
  }
}

void CStandardDialogView::OnDraw(CDC *) {}
void CStandardDialogView::DisplayFilterDialog() {}
void CStandardDialogView::OnClickListCtrl() {}

void CStandardDialogView::SetInitialFrameSettings() {
  CKStandardDialogFrame *frame = standardFrame();
  if (!frame) return;
  frame->SetViewName(m_strViewName);
  frame->SetFilters(m_bFilters);
  frame->SetToggle(m_bToggle);
  frame->LoadBitmap(m_strBitmap, m_strBitmapMask);
}

int CStandardDialogView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CFormViewKZD::OnCreate(lpCreateStruct) == -1) return -1;
  CClientDC dc(this);
  m_fontScreen.CreateFont(-(dc.GetDeviceCaps(LOGPIXELSY) * 10 / 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                          ANSI_CHARSET, OUT_CHARACTER_PRECIS, CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH, "Courier New");
  CFont *old = dc.SelectObject(&m_fontScreen);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  dc.SelectObject(old);
  m_nScreenLineHeight = tm.tmHeight + tm.tmExternalLeading;
  return 0;
}

void CStandardDialogView::OnSize(UINT nType, int cx, int cy) {
  CFormViewKZD::OnSize(nType, cx, cy);
  if (!::IsWindow(m_list.m_hWnd)) return;
  CRect client;
  GetClientRect(&client);
  m_list.MoveWindow(client.left - 1, client.top, client.Width() + 3, client.Height() + 1);
}

void CStandardDialogView::OnDestroy() {
  CFormViewKZD::OnDestroy();
  WriteWinPos();
}

void CStandardDialogView::OnWindowPosChanging(WINDOWPOS *lpwndpos) { CFormViewKZD::OnWindowPosChanging(lpwndpos); }

BOOL CStandardDialogView::OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message) {
  if (m_bBusy) {
    if (HCURSOR c = CRoundBitmapButton::GetAlternateHCursor()) ::SetCursor(c);
    return TRUE;
  }
  return CFormViewKZD::OnSetCursor(pWnd, nHitTest, message);
}

void CStandardDialogView::OnDblclkListCtrl(NMHDR *, LRESULT *pResult) {
  OnClickListCtrl();
  *pResult = 0;
}

////////////////////////////////////////////////////////////////////////////
// Sizing and placement

void CStandardDialogView::CalcControlSize() {
  m_nControlWidth = m_nControlHeight = 0;
  int sum = 0;
  if (m_nTableRows < 1 || m_table.GetSize() < m_nTableRows) return;
  CStringArray &widest = *m_table[m_nTableRows - 1];
  for (int col = 0; col < m_nColumnCount; ++col) {
    int best = -1;
    CString text;
    for (int row = 1; row <= m_nRowCount + 1 && row < m_table.GetSize(); ++row) {
      const CStringArray &cells = *m_table[row];
      if (col >= cells.GetSize()) continue;
      int w = m_list.GetStringWidth(cells[col]);
      if (w > best) best = w, text = cells[col];
    }
    sum += std::max(best, 0) + 20;
    if (col < widest.GetSize()) widest[col] = text;
  }
  int height;
  if (m_nHeightRows == 0) {
    CClientDC dc(this);
    CString last = m_nColumnCount > 0 && m_nColumnCount - 1 < widest.GetSize() ? widest[m_nColumnCount - 1] : CString();
    height = dc.GetTextExtent(last.IsEmpty() ? CString(" ") : last).cy + 30;
  } else {
    CRect item(0, 0, 0, 0);
    m_list.GetItemRect(0, &item, LVIR_BOUNDS);
    height = item.Height() * (m_nHeightRows + 1);
  }
  m_nColumnsWidth = sum;
  m_nControlWidth = sum + 3;
  m_nControlHeight = height;
}

void CStandardDialogView::RefreshPFrame(int nItem) {
  if (CConnectionDocument *doc = GetDocument()) {
    CKReadOnlyDialogKey key(m_strViewName);
    m_bDefaultSettingMode = key.GetValue(kSettingMode, 1u) != 0;
    m_bDefaultPositionMode = key.GetValue(kPositionMode, 1u) != 0;
    if (CKStandardDialogFrame *frame = standardFrame()) frame->SetLastRefreshTime(doc->GetLastRefreshTime());
  }
  SetColSizeSetting();
  SetFrameWindow(nItem);
}

void CStandardDialogView::SetColSizeSetting() {
  if (!m_bDefaultSettingMode || !m_bColumnsUnchanged || m_rectDefault.IsRectEmpty()) return;
  for (int col = 0; col < m_columnWidths.GetSize(); ++col)
    if (m_list.GetColumnWidth(col) != m_columnWidths[col]) m_bColumnsUnchanged = FALSE;
}

void CStandardDialogView::SetFrameWindow(int nItem) {
  if (!::IsWindow(m_list.m_hWnd)) return;
  CalcWinPos();
  if (m_rectDefault.IsRectEmpty() || m_bAlwaysDefaultSize) m_rectDefault = CalcDefaultSize();
  DisplayFrameWindow(nItem);
}

void CStandardDialogView::CalcWinPos() {
  CKStandardDialogFrame *frame = standardFrame();
  if (!frame || m_rectDefault.IsRectEmpty()) return;
  CRect w;
  frame->GetWindowRect(&w);
  m_bUseStoredPosition = FALSE;
  if (w.Size() == m_rectDefault.Size() && m_bColumnsUnchanged) {
    m_bDefaultSettingMode = TRUE;
  } else {
    m_bDefaultSettingMode = FALSE;
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    frame->GetWindowPlacement(&wp);
    CKWritableDialogKey key(m_strViewName);
    key.WriteValue(kPlacement, wp);
    key.WriteValue(kSettingMode, 0u);
  }
  if (w.TopLeft() == m_rectDefaultWindow.TopLeft()) {
    m_bDefaultPositionMode = TRUE;
  } else {
    m_bDefaultPositionMode = FALSE;
    CKWritableDialogKey(m_strViewName).WriteValue(kPositionMode, 0u);
  }
}

CRect CStandardDialogView::CalcDefaultSize() {
  CKStandardDialogFrame *frame = standardFrame();
  if (!frame) return CRect(0, 0, 0, 0);
  CRect main(0, 0, 0, 0);
  if (CWnd *m = K_AfxGetMainWnd()) m->GetWindowRect(&main);
  m_nControlHeight += frame->GetToolbarLength() + ::GetSystemMetrics(SM_CYMENU);
  m_nControlWidth = std::max(m_nControlWidth, frame->CalcMinimumToolBar());
  CRect r(0, 0, m_nControlWidth, m_nControlHeight);
  frame->CalcWindowRect(&r, CWnd::adjustBorder);
  const int heightR = r.Height();
  int limitW = int(main.Width() * 0.8), limitH = int(main.Height() * 0.8);
  m_bVerticalScroll = FALSE;
  if (r.Width() > limitW) {
    m_nControlHeight += ::GetSystemMetrics(SM_CYVSCROLL) + 1;
    m_nControlWidth -= r.Width() - limitW;
  }
  if (heightR > limitH) {
    m_nControlWidth += ::GetSystemMetrics(SM_CXVSCROLL) + 1;
    m_bVerticalScroll = TRUE;
    m_nControlHeight -= heightR - limitH;
  }
  int cx = main.left + main.Width() / 2, cy = main.top + main.Height() / 2;
  CRect placed(cx - m_nControlWidth / 2, cy - m_nControlHeight / 2, cx + m_nControlWidth / 2,
               cy + m_nControlHeight / 2);
  frame->CalcWindowRect(&placed, CWnd::adjustBorder);
  m_rectDefaultWindow = placed;
  return placed;
}

BOOL CStandardDialogView::GetRegistryFramePos(WINDOWPLACEMENT &wp) {
  CKStandardDialogFrame *frame = standardFrame();
  if (!frame) return FALSE;
  wp.length = sizeof wp;
  frame->GetWindowPlacement(&wp);
  CKReadOnlyDialogKey(m_strViewName).GetValue(kPlacement, wp);
  return TRUE;
}

void CStandardDialogView::DisplayFrameWindow(int nItem) {
  CKStandardDialogFrame *frame = standardFrame();
  if (!frame) return;
  m_list.SetRedraw(FALSE);
  if (m_bDefaultSettingMode) {
    CPoint at = m_rectDefault.TopLeft();
    if (!m_bDefaultPositionMode) {
      WINDOWPLACEMENT wp{};
      CRect now;
      frame->GetWindowRect(&now);
      at = now.TopLeft();
      if (m_bUseStoredPosition && GetRegistryFramePos(wp)) at = CPoint(wp.rcNormalPosition.left, wp.rcNormalPosition.top);
    }
    frame->SetWindowPos(&CWnd::wndTop, at.x, at.y, m_rectDefault.Width(), m_rectDefault.Height(),
                        SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    if (!m_bColumnsSized || m_bAlwaysDefaultSize) {
      m_bColumnsSized = TRUE;
      CRect list;
      m_list.GetWindowRect(&list);
      int perColumn = 0, rest = 0;
      if (list.Width() > m_nColumnsWidth && m_nColumnCount > 0) {
        int spare = list.Width() - m_nColumnsWidth;
        if (m_bVerticalScroll) spare -= ::GetSystemMetrics(SM_CXVSCROLL) + 1;
        perColumn = spare / m_nColumnCount;
        rest = spare % m_nColumnCount;
      }
      m_columnWidths.SetSize(m_nColumnCount);
      const CStringArray *widest = m_nTableRows >= 1 && m_table.GetSize() >= m_nTableRows ? m_table[m_nTableRows - 1]
                                                                                           : nullptr;
      for (int col = 0; col < m_nColumnCount; ++col) {
        CString text = widest && col < widest->GetSize() ? (*widest)[col] : CString();
        int w = m_list.GetStringWidth(text) + perColumn + 20 + (col == m_nColumnCount - 1 ? rest : 0);
        w = short(w);
        m_list.SetColumnWidth(col, w);
        m_columnWidths[col] = w;
      }
    }
  } else {
    WINDOWPLACEMENT wp{};
    if (GetRegistryFramePos(wp)) frame->SetWindowPlacement(&wp);
  }
  if (nItem != -1) {  // -1 would select every row
    m_list.EnsureVisible(nItem, FALSE);
    m_list.SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  m_list.Invalidate();
  m_list.SetFocus();
  m_list.SetRedraw(TRUE);
  m_list.UpdateWindow();
  UpdateData(FALSE);
}

void CStandardDialogView::WriteWinPos() {
  CKStandardDialogFrame *frame = standardFrame();
  if (!frame || !::IsWindow(frame->m_hWnd)) return;
  CRect w;
  frame->GetWindowRect(&w);
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  frame->GetWindowPlacement(&wp);
  CKWritableDialogKey key(m_strViewName);
  key.WriteValue(kPlacement, wp);
  if (m_rectDefault.IsRectEmpty()) return;
  key.WriteValue(kSettingMode, w.Size() == m_rectDefault.Size() ? 1u : 0u);
  key.WriteValue(kPositionMode, w.TopLeft() == m_rectDefaultWindow.TopLeft() ? 1u : 0u);
}

void CStandardDialogView::DestroyParentFrame() {
  if (CKStandardDialogFrame *frame = standardFrame()) frame->DestroyWindow();
}

////////////////////////////////////////////////////////////////////////////
// Commands

void CStandardDialogView::OnOptionRefresh() {
  if (CConnectionDocument *doc = GetDocument()) doc->OnViewRefreshNow();
}

void CStandardDialogView::OnUpdateOptionRefresh(CCmdUI *pCmdUI) {
  CConnectionDocument *doc = GetDocument();
  pCmdUI->Enable(doc && doc->CanRefreshNow(CDocumentKZD::updateUser));
}

void CStandardDialogView::OnBtnRefresh() { OnOptionRefresh(); }
void CStandardDialogView::OnOptionDefaultsize() { OnBtnDefaultSettings(); }
void CStandardDialogView::OnUpdateOptionDefaultsize(CCmdUI *) {}

void CStandardDialogView::OnBtnDefaultSettings() {
  userEvent("OnBtnDefaultSettings()");
  m_bDefaultSettingMode = TRUE;
  m_bDefaultPositionMode = TRUE;
  m_bColumnsSized = FALSE;
  m_bColumnsUnchanged = TRUE;
  {
    CKWritableDialogKey key(m_strViewName);
    key.WriteValue(kSettingMode, 1u);
    key.WriteValue(kPositionMode, 1u);
  }
  DisplayFrameWindow(m_list.GetNextItem(-1, LVNI_SELECTED));
}

void CStandardDialogView::OnBtnFilters() {
  userEvent("OnBtnFilters()");
  DisplayFilterDialog();
}

////////////////////////////////////////////////////////////////////////////
// Saving

void CStandardDialogView::OnFileSave() {
  userEvent("OnFileSave()");
  if (m_strFileName.IsEmpty() || m_bNeverSaved) OnFileSaveAs();
  else SaveFile(m_strSavePath);
}

void CStandardDialogView::OnFileSaveAs() {
  userEvent("OnFileSaveAs()");
  CFileDialog dlg(FALSE, "txt", m_strFileName, 0x806, nullptr, this);
  if (dlg.DoModal() != IDOK) return;
  CString path = dlg.GetPathName();
  if (!SaveFile(path)) return;
  m_strFileName = dlg.GetFileName();
  m_strSavePath = path;
}

BOOL CStandardDialogView::SaveFile(const char *lpszPath) {
  CFile file;
  if (!lpszPath || !file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite)) {
    CKEventLog::PostEventMessage(EVT_EXCEPTION, nullptr, this, kSource, __LINE__, "%s", kWriteFailed);
    return FALSE;
  }
  const BOOL neverSaved = m_bNeverSaved;
  m_bWriteFailed = FALSE;
  BOOL closed = TRUE;
  {
    CKWaitCursor wait(this);
    try {
      CArchive ar(&file, CArchive::store, 4096);
      Serialize(ar);
      ar.Close();
      file.Close();
    } catch (CException *e) {
      e->Delete();
      closed = FALSE;
    } catch (...) {
      closed = FALSE;
    }
  }
  if (m_bWriteFailed || !closed) {
    // What the archive held back fails at its close: reported here, once.
    if (!m_bWriteFailed) CKEventLog::PostEventMessage(EVT_EXCEPTION, nullptr, this, kSource, __LINE__, "%s", kWriteFailed);
    m_bNeverSaved = neverSaved;
    return FALSE;
  }
  return TRUE;
}

CString CStandardDialogView::FormatHeader() {
  int pad = m_strViewName.GetLength() >= 81 ? 0 : (81 - m_strViewName.GetLength()) / 2;
  return CString(' ', pad) + m_strViewName;
}

void CStandardDialogView::writeRow(CArchive &ar, const CStringArray &cells) {
  for (INT_PTR i = 0; i < cells.GetSize(); ++i) {
    ar.Write(LPCSTR(cells[i]), UINT(cells[i].GetLength()));
    if (i + 1 < cells.GetSize()) ar.Write(",", 1);
  }
  ar.Write("\r\n\r\n", 4);
}

void CStandardDialogView::Serialize(CArchive &ar) {
  m_bNeverSaved = FALSE;
  if (ar.IsLoading()) return;
  try {
    CString header = FormatHeader() + "\r\n\r\n";
    ar.Write(LPCSTR(header), UINT(header.GetLength()));
    if (m_table.GetSize() > 1) writeRow(ar, *m_table[1]);
    if (IsSelected()) {
      SerializeSelected(ar);
    } else {
      for (int row = 2; row <= m_nRowCount + 1 && row < m_table.GetSize(); ++row) writeRow(ar, *m_table[row]);
    }
  } catch (CException *e) {
    e->Delete();
    m_bWriteFailed = TRUE;
    CKEventLog::PostEventMessage(EVT_EXCEPTION, nullptr, this, kSource, __LINE__, "%s", kWriteFailed);
  }
}

BOOL CStandardDialogView::IsSelected() { return ::IsWindow(m_list.m_hWnd) && m_list.GetSelectedCount() >= 2; }

void CStandardDialogView::forSelectedRows(const std::function<void(CStringArray &)> &take) {
  for (int item = m_list.GetNextItem(-1, LVNI_SELECTED); item >= 0; item = m_list.GetNextItem(item, LVNI_SELECTED)) {
    CStringArray cells;
    for (int col = 0; col < m_nColumnCount; ++col) cells.Add(m_list.GetItemText(item, col));
    take(cells);
  }
}

void CStandardDialogView::SerializeSelected(CArchive &ar) {
  forSelectedRows([&](CStringArray &cells) { writeRow(ar, cells); });
}

////////////////////////////////////////////////////////////////////////////
// Printing layout

KPrintBands KCalcPrintBands(const std::vector<int> &columnWidths, int margin, int printWidth) {
  KPrintBands out;
  const int n = int(columnWidths.size());
  out.columnX.resize(size_t(n));
  int x = margin, start = 0;
  for (int j = 0; j < n; ++j) {
    int w = columnWidths[size_t(j)];
    // A column that does not fit closes the band so far, unless it is the band's first.
    if (x + w > printWidth && j > start) {
      out.bands.push_back({start, j - 1});
      start = j;
      x = margin;
    }
    out.columnX[size_t(j)] = x;
    x += w;
  }
  if (n > 0) out.bands.push_back({start, n - 1});
  return out;
}

KPrintPage KPrintPageOf(int page, int bandCount, int rowsPerPage, int rowCount) {
  bandCount = std::max(bandCount, 1);
  rowsPerPage = std::max(rowsPerPage, 1);
  int rowPage = (page - 1) / bandCount;
  int first = rowPage * rowsPerPage;
  return {(page - 1) % bandCount, first, std::min(first + rowsPerPage - 1, rowCount - 1)};
}

int KPrintPageCount(int bandCount, int rowsPerPage, int rowCount) {
  if (rowCount <= 0 || bandCount <= 0) return 0;
  rowsPerPage = std::max(rowsPerPage, 1);
  return bandCount * ((rowCount + rowsPerPage - 1) / rowsPerPage);
}

void CStandardDialogView::CalcPrintLineCt(CDC *pDC) {
  std::vector<int> widths;
  const CStringArray *widest = m_nTableRows >= 1 && m_table.GetSize() >= m_nTableRows ? m_table[m_nTableRows - 1]
                                                                                       : nullptr;
  CFont *old = m_fontPrint.m_hObject ? pDC->SelectObject(&m_fontPrint) : nullptr;
  for (int col = 0; col < m_nColumnCount; ++col) {
    CString text = widest && col < widest->GetSize() ? (*widest)[col] : CString();
    widths.push_back(pDC->GetTextExtent(text).cx + 10);
  }
  if (old) pDC->SelectObject(old);
  KPrintBands layout = KCalcPrintBands(widths, m_nPrintMargin, m_nPrintWidth);
  for (INT_PTR i = 0; i < m_printBands.GetSize(); ++i) delete m_printBands[i];
  m_printBands.RemoveAll();
  m_printColumnX.SetSize(m_nColumnCount);
  for (int col = 0; col < m_nColumnCount; ++col) m_printColumnX[col] = layout.columnX[size_t(col)];
  for (auto [first, last] : layout.bands) {
    auto *band = new CArray<int, int>;
    band->Add(first);
    band->Add(last);
    m_printBands.Add(band);
  }
  m_nBandCount = int(layout.bands.size());
}

void CStandardDialogView::CreateSelectArray() {
  for (INT_PTR i = 0; i < m_selectedRows.GetSize(); ++i) delete m_selectedRows[i];
  m_selectedRows.RemoveAll();
  forSelectedRows([&](CStringArray &cells) {
    auto *copy = new CStringArray;
    copy->Append(cells);
    m_selectedRows.Add(copy);
  });
  m_nPrintRowCount = int(m_selectedRows.GetSize());
}

////////////////////////////////////////////////////////////////////////////
// Printing

void CStandardDialogView::OnFilePrint() {
  userEvent("OnFilePrint()");
  CFormViewKZD::OnFilePrint();
}

// The folder the list's document belongs to: its frames give way to the preview.
CDocumentFolder *CStandardDialogView::documentFolder() const {
  CConnectionDocument *doc = GetDocument();
  return doc ? doc->GetDocumentFolder() : nullptr;
}

void CStandardDialogView::OnFilePrintPreview() {
  userEvent("OnFilePrintPreview()");
  if (CDocumentFolder *folder = documentFolder()) folder->HideAllDocuments(TRUE);
  CFormViewKZD::OnFilePrintPreview();
}

void CStandardDialogView::OnEndPrintPreview(CDC *pDC, CPrintInfo *pInfo, POINT point, CPreviewView *pView) {
  if (CDocumentFolder *folder = documentFolder()) folder->HideAllDocuments(FALSE);
  CFormViewKZD::OnEndPrintPreview(pDC, pInfo, point, pView);
}

BOOL CStandardDialogView::OnPreparePrinting(CPrintInfo *pInfo) {
  PRINTDLG &pd = pInfo->m_pPD->m_pd;
  pd.Flags &= ~DWORD(PD_NOSELECTION);
  if (IsSelected()) pd.Flags |= PD_SELECTION;
  return DoPreparePrinting(pInfo);
}

void CStandardDialogView::OnBeginPrinting(CDC *pDC, CPrintInfo *pInfo) {
  if (m_fontPrint.m_hObject) m_fontPrint.DeleteObject();
  m_fontPrint.CreateFont(-(pDC->GetDeviceCaps(LOGPIXELSY) * 10 / 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                         ANSI_CHARSET, OUT_CHARACTER_PRECIS, CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                         "Courier New");
  CFont *old = pDC->SelectObject(&m_fontPrint);
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  pDC->SelectObject(old);
  const int lh = std::max(1, int(tm.tmHeight + tm.tmExternalLeading));
  m_nPrintLineHeight = lh;
  m_nRowsPerPage = std::max(1, (pDC->GetDeviceCaps(VERTRES) - 7 * lh) / lh);
  m_nPrintMargin = pDC->GetDeviceCaps(LOGPIXELSX) / 2;
  m_nPrintWidth = pDC->GetDeviceCaps(HORZRES) - 2 * m_nPrintMargin;
  CalcPrintLineCt(pDC);
  if (pInfo->m_pPD->PrintSelection()) CreateSelectArray();
  else m_nPrintRowCount = m_nRowCount;
  pInfo->SetMaxPage(UINT(KPrintPageCount(m_nBandCount, m_nRowsPerPage, m_nPrintRowCount)));
}

void CStandardDialogView::OnPrint(CDC *pDC, CPrintInfo *pInfo) {
  PrintPageHeader(pDC, pInfo->m_nCurPage);
  if (pInfo->m_pPD->PrintSelection()) SelectPrintPage(pDC, pInfo);
  else PrintPage(pDC, pInfo);
}

void CStandardDialogView::PrintPageHeader(CDC *pDC, UINT nPage) {
  CString page;
  page.Format("Page %d", int(nPage));
  const int pageWidth = pDC->GetTextExtent(page).cx;
  const int lh = m_nPrintLineHeight;
  CFont *old = pDC->SelectObject(&m_fontPrint);
  pDC->TextOut(m_nPrintMargin, lh, m_strViewName);
  pDC->TextOut(m_nPrintWidth - pageWidth, lh, page);
  const int y = lh + 3 * lh / 2;
  pDC->MoveTo(m_nPrintMargin, y);
  pDC->LineTo(m_nPrintMargin + m_nPrintWidth, y);
  pDC->SelectObject(old);
}

void CStandardDialogView::printRows(CDC *pDC, CPrintInfo *pInfo, const std::function<CString(int, int)> &cell) {
  if (m_nPrintRowCount <= 0 || m_nBandCount <= 0 || m_printBands.GetSize() < m_nBandCount) return;
  const KPrintPage page = KPrintPageOf(int(pInfo->m_nCurPage), m_nBandCount, m_nRowsPerPage, m_nPrintRowCount);
  const CArray<int, int> &band = *m_printBands[page.band];
  const int lh = m_nPrintLineHeight;
  const CStringArray *align = m_table.GetSize() > 0 ? m_table[0] : nullptr;
  const CStringArray *headings = m_table.GetSize() > 1 ? m_table[1] : nullptr;
  const CStringArray *widest = m_nTableRows >= 1 && m_table.GetSize() >= m_nTableRows ? m_table[m_nTableRows - 1]
                                                                                       : nullptr;
  auto textOf = [](const CStringArray *row, int col) { return row && col < row->GetSize() ? (*row)[col] : CString(); };
  CFont *old = pDC->SelectObject(&m_fontPrint);
  // Right-aligned columns end where their widest text ends.
  auto xOf = [&](int col, const CString &text) {
    int x = m_printColumnX[col];
    if (textOf(align, col) == "RIGHT") x += pDC->GetTextExtent(textOf(widest, col)).cx - pDC->GetTextExtent(text).cx;
    return x;
  };
  const int first = band[0], last = std::min(int(band[1]), m_nColumnCount - 1);
  const int y = 3 * lh;
  for (int col = first; col <= last; ++col) {
    CString heading = textOf(headings, col);
    int x = xOf(col, heading);
    pDC->TextOut(x, y, heading);
    pDC->MoveTo(x, y + 3 * lh / 2);
    pDC->LineTo(x + pDC->GetTextExtent(heading).cx, y + 3 * lh / 2);
  }
  for (int k = 0; page.firstRow + k <= page.lastRow; ++k) {
    for (int col = first; col <= last; ++col) {
      CString text = cell(page.firstRow + k, col);
      pDC->TextOut(xOf(col, text), lh * (k + 5), text);
    }
  }
  pDC->SelectObject(old);
}

void CStandardDialogView::PrintPage(CDC *pDC, CPrintInfo *pInfo) {
  printRows(pDC, pInfo, [&](int row, int col) { return m_list.GetItemText(row, col); });
}

void CStandardDialogView::SelectPrintPage(CDC *pDC, CPrintInfo *pInfo) {
  printRows(pDC, pInfo, [&](int row, int col) {
    const CStringArray *cells = row < m_selectedRows.GetSize() ? m_selectedRows[row] : nullptr;
    return cells && col < cells->GetSize() ? (*cells)[col] : CString();
  });
}
