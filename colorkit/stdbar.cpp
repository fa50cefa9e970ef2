// The standard dialog bar.
#include "stdbar.h"

#include "eventlog.h"
#include "kcolors.h"
#include "palscope.h"

IMPLEMENT_DYNAMIC(CKStandardDialogBar, CKPaletteDialogBar)

BEGIN_MESSAGE_MAP(CKStandardDialogBar, CKPaletteDialogBar)
  ON_WM_CREATE()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CKStandardDialogBar::CKStandardDialogBar() {}

CKStandardDialogBar::~CKStandardDialogBar() {
  m_bmpBackground.unload();
  m_bmpBackground.close();
}

void CKStandardDialogBar::OnUpdate(CConnectionDocument *) {}

void CKStandardDialogBar::DoDataExchange(CDataExchange *) {}

void CKStandardDialogBar::SetNearestComboIndex(CComboBox &combo, int nValue) {
  if (!combo.m_hWnd) return;
  int count = combo.GetCount();
  if (count <= 0) return;
  combo.SetCurSel(0);
  if (count == 1) return;
  for (int i = count - 1; i >= 1; --i) {
    int number = int(combo.GetItemData(i));
    if (number > nValue) continue;
    combo.SetCurSel(i);
    if (number != nValue && i + 1 < count) {
      int above = int(combo.GetItemData(i + 1));
      if (above > nValue && above - nValue < nValue - number) combo.SetCurSel(i + 1);
    }
    return;
  }
}

void CKStandardDialogBar::SetupRoundButton(CRoundBitmapButton &button, int nDiameter, const char *lpszPrefix,
                                           const char *) {
  CString prefix(lpszPrefix ? lpszPrefix : "");
  if (prefix.IsEmpty())
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, "db_kstd", __LINE__,
                                 "Empty RoundButton Bitmap String in CKStandardDialogBar::SetupRoundButton!");
  CString mask;
  switch (nDiameter) {
    case 24: mask = "24lstm.bmp"; break;
    case 32: mask = "32rndm.bmp"; break;
    case 36: mask = "36rndm.bmp"; break;
    default:
      CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, "db_kstd", __LINE__,
                                   "Unknown Round Button Diameter in CKStandardDialogBar::SetupRoundButton!");
  }
  button.LoadBitmaps(prefix + "u.bmp", prefix + "d.bmp", prefix + "f.bmp", prefix + "x.bmp", mask);
}

BOOL CKStandardDialogBar::DrawBackgroundBitmap(CDC *pDC) {
  if (m_strBackgroundBitmap.IsEmpty() || !pDC) return FALSE;
  if (CKColors::IsLeanNMean() || !CKColors::IsKColorSupported(nullptr)) {
    m_bmpBackground.unload();
    m_bmpBackground.close();
    return FALSE;
  }
  CKPaletteScope palette(pDC);
  if (!m_bmpBackground.bmp() && m_bmpBackground.load(m_strBackgroundBitmap)) m_bmpBackground.create(pDC, TRUE);
  if (!m_bmpBackground.bmp()) return FALSE;
  BITMAP bm{};
  m_bmpBackground.GetBitmap(&bm);
  CDC mem;
  if (!mem.CreateCompatibleDC(pDC)) return FALSE;
  CKPaletteScope memPalette(&mem, pDC);
  CBitmap *old = mem.SelectObject(&m_bmpBackground);
  BOOL ok = pDC->BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
  mem.SelectObject(old);
  return ok;
}

BOOL CKStandardDialogBar::OnEraseBkgnd(CDC *pDC) {
  return DrawBackgroundBitmap(pDC) || CKPaletteDialogBar::OnEraseBkgnd(pDC);
}

int CKStandardDialogBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  return CKPaletteDialogBar::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}
