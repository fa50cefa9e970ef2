// The base of the console's dialog bars: a palette dialog bar painted with a
// background bitmap, with round buttons named by a prefix and a diameter.
#pragma once
#include "bitmap24.h"
#include "palwnd.h"
#include "roundbtn.h"

class CConnectionDocument;

class CKStandardDialogBar : public CKPaletteDialogBar {
  DECLARE_DYNAMIC(CKStandardDialogBar)
 public:
  CKStandardDialogBar();
  ~CKStandardDialogBar() override;

  // The main frame hands over the document it has just refreshed.
  virtual void OnUpdate(CConnectionDocument *pDocument);
  // Selects the entry whose number (item data, ascending) is nearest the value.
  static void SetNearestComboIndex(CComboBox &combo, int nValue);

  // The background's file name; the derived bars set it before the first paint.
  CString m_strBackgroundBitmap;

 protected:
  void SetupRoundButton(CRoundBitmapButton &button, int nDiameter, const char *lpszPrefix, const char *lpszIgnored);
  BOOL DrawBackgroundBitmap(CDC *pDC);
  void DoDataExchange(CDataExchange *pDX) override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg BOOL OnEraseBkgnd(CDC *pDC);
  DECLARE_MESSAGE_MAP()

  CBitmap24 m_bmpBackground;
};
