// The start-up splash: a captionless pop-up showing one 24-bit bitmap at its
// natural size in the middle of the screen, in the shared palette; it can
// close itself after a time-out.
#pragma once
#include <afxwin.h>

#include "bitmap24.h"

#define IDD_KSPLASH 725

class CKSplashDialog : public CDialog {
 public:
  CKSplashDialog(CWnd *pParent, const char *lpszBitmap, long lTimeout);
  ~CKSplashDialog() override;

  // With a time-out: modal, ending itself (the modal result); without: a
  // modeless window the owner destroys (the creation result).
  int Display(CWnd *pParent);
  HBITMAP SetBitmap(const char *lpszBitmap);
  void SetTimeout(DWORD ms) { m_lTimeout = long(ms); }
  int GetBitmapWidth() const { return m_nWidth; }
  int GetBitmapHeight() const { return m_nHeight; }

 protected:
  HBITMAP _SetBitmap(const char *lpszBitmap);
  void ScaleWindow();
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange *pDX) override;

  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnPaletteChanged(CWnd *pFocusWnd);
  afx_msg BOOL OnQueryNewPalette();
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()

  // Realises the shared palette on a client device context; TRUE when entries changed.
  BOOL RealizeSharedPalette();

  CString m_strBitmap;
  CBitmap24 m_bitmap;
  long m_lTimeout;
  int m_nWidth;
  int m_nHeight;
};
