// The colour model: the shared 256-colour palette, the shared brushes, the
// system, standard and severity colours, the device tests that choose
// palette or system colours, severities, colour scales and artwork paths.
// All state is class-wide; instances count users.
#pragma once
#include <afxtempl.h>
#include <afxwin.h>

class CKColors {
 public:
  CKColors(const char *lpszPaletteFile = nullptr, CDC *pDC = nullptr);
  virtual ~CKColors();
  CKColors(const CKColors &) : CKColors() {}
  CKColors &operator=(const CKColors &) { return *this; }

  // Builds the private palette from the fixed colours and the colour file;
  // with a device context also realises it.
  BOOL InitPalette(const char *lpszPaletteFile, CDC *pDC = nullptr);
  // Hands the private palette to the shared one, realises it on pDC and
  // rebuilds the brushes; FALSE without a private palette.
  BOOL RealizePalette(CDC *pDC);
  CPalette *GetPrivatePalette() { return &m_PrivatePalette; }
  int GetKColorCount() const { return kStandardColors; }

  static CPalette *GetPalette() { return &m_PublicPalette; }
  static BOOL IsLeanNMean() { return m_bLeanNMean; }
  static int GetDeviceLogColors(CDC *pDC);
  static BOOL IsFullPaletteSupported(CDC *pDC);
  static BOOL IsKColorSupported(CDC *pDC);
  static BOOL IsKPaletteNeeded(CDC *pDC);
  // An artwork or palette file: in dir, or (dir NULL) beside the running program.
  static CString MakeBmpPath(const char *lpszName, const char *lpszDir);

  static COLORREF GetBtnFaceColor(CDC *pDC) { return GetKColor(pDC, 0); }
  static COLORREF GetBtnHighlightColor(CDC *pDC) { return GetKColor(pDC, 1); }
  static COLORREF GetBtnShadowColor(CDC *pDC) { return GetKColor(pDC, 2); }
  static COLORREF GetBtnTextColor(CDC *pDC) { return GetKColor(pDC, 3); }
  static COLORREF GetDialogFaceColor(CDC *pDC) { return GetKColor(pDC, 4); }
  static COLORREF GetGreyScaleDarkColor(CDC *pDC) { return GetKColor(pDC, 5); }
  static COLORREF GetGreyScaleLightColor(CDC *pDC) { return GetKColor(pDC, 6); }
  static COLORREF GetShmemFaceColor(CDC *pDC) { return GetKColor(pDC, 7); }
  static COLORREF GetShmemFreeCellColor(CDC *pDC) { return GetKColor(pDC, 8); }
  static COLORREF GetShmemTextColor(CDC *pDC) { return GetKColor(pDC, 9); }
  static COLORREF GetSkyBlueWindowColor(CDC *pDC) { return GetKColor(pDC, 10); }
  static COLORREF GetSplitterWindowBorderColor(CDC *pDC) { return GetKColor(pDC, 11); }
  static COLORREF GetWindowColor(CDC *pDC) { return GetKColor(pDC, 12); }
  static COLORREF GetWindowFrameColor(CDC *pDC) { return GetKColor(pDC, 13); }
  static COLORREF GetWindowTextColor(CDC *pDC) { return GetKColor(pDC, 14); }
  static COLORREF GetWindowXORFillColor(CDC *pDC) { return GetKColor(pDC, 15); }
  static COLORREF GetYellowWindowColor(CDC *pDC) { return GetKColor(pDC, 16); }
  static COLORREF GetNewGreyScaleLightColor(CDC *pDC) { return GetKColor(pDC, 17); }
  static COLORREF GetEdtWindowColor(CDC *pDC) { return GetKColor(pDC, 18); }

  static CBrush *GetBtnFaceBrush() { return &m_BtnFaceBrush; }
  static HBRUSH GetBtnFaceHBRUSH() { return HBRUSH(m_BtnFaceBrush.m_hObject); }
  static CBrush *GetDlgFaceBrush() { return &m_DlgFaceBrush; }
  static HBRUSH GetDlgFaceHBRUSH() { return HBRUSH(m_DlgFaceBrush.m_hObject); }
  static CBrush *GetShmemFaceBrush() { return &m_ShmemFaceBrush; }
  static HBRUSH GetShmemFaceHBRUSH() { return HBRUSH(m_ShmemFaceBrush.m_hObject); }
  static CBrush *GetShmemFreeCellBrush() { return &m_ShmemFreeCellBrush; }
  static HBRUSH GetShmemFreeCellHBRUSH() { return HBRUSH(m_ShmemFreeCellBrush.m_hObject); }
  static CBrush *GetShmemTextBrush() { return &m_ShmemTextBrush; }
  static HBRUSH GetShmemTextHBRUSH() { return HBRUSH(m_ShmemTextBrush.m_hObject); }
  static CBrush *GetSplitterWindowBorderBrush() { return &m_SplitterWindowBorderBrush; }
  static HBRUSH GetSplitterWindowBorderHBRUSH() { return HBRUSH(m_SplitterWindowBorderBrush.m_hObject); }
  static CBrush *GetWindowBrush() { return &m_WindowBrush; }
  static HBRUSH GetWindowHBRUSH() { return HBRUSH(m_WindowBrush.m_hObject); }
  static CBrush *GetEdtWindowBrush() { return &m_EdtWindowBrush; }
  static HBRUSH GetEdtWindowHBRUSH() { return HBRUSH(m_EdtWindowBrush.m_hObject); }
  static CBrush *GetWindowFrameBrush() { return &m_WindowFrameBrush; }
  static HBRUSH GetWindowFrameHBRUSH() { return HBRUSH(m_WindowFrameBrush.m_hObject); }
  static CBrush *GetWindowTextBrush() { return &m_WindowTextBrush; }
  static HBRUSH GetWindowTextHBRUSH() { return HBRUSH(m_WindowTextBrush.m_hObject); }
  static CBrush *GetGreyScaleLightBrush() { return &m_GreyScaleLightBrush; }
  static HBRUSH GetGreyScaleLightHBRUSH() { return HBRUSH(m_GreyScaleLightBrush.m_hObject); }
  static CBrush *GetNewGreyScaleLightBrush() { return &m_NewGreyScaleLightBrush; }
  static HBRUSH GetNewGreyScaleLightHBRUSH() { return HBRUSH(m_NewGreyScaleLightBrush.m_hObject); }

  static BYTE GetKColorRed(int index);
  static BYTE GetKColorGreen(int index);
  static BYTE GetKColorBlue(int index);
  static BYTE GetSystemColorRed(int index);
  static BYTE GetSystemColorGreen(int index);
  static BYTE GetSystemColorBlue(int index);

  // 0 (near or below the mean) to 6 (four sigma and more above it).
  static int GetSeverity(double value, double mean, double sigma);
  static COLORREF GetSeverityColor(CDC *pDC, int nSeverity);
  static void SpectrumRGBGreyScale(int index, int count, BYTE &r, BYTE &g, BYTE &b);
  static void SpectrumRGBRainbow(int index, int count, BYTE &r, BYTE &g, BYTE &b);

  static CPalette m_PrivatePalette;
  static CPalette m_PublicPalette;
  static CBrush m_BtnFaceBrush, m_DlgFaceBrush, m_ShmemFaceBrush, m_ShmemFreeCellBrush, m_ShmemTextBrush,
      m_SplitterWindowBorderBrush, m_WindowBrush, m_EdtWindowBrush, m_WindowFrameBrush, m_WindowTextBrush,
      m_GreyScaleLightBrush, m_NewGreyScaleLightBrush;
  static BOOL m_bLeanNMean;
  static int m_nPaletteEntries;
  static int m_nRefCount;

  enum { kSystemColors = 20, kStandardColors = 19, kSeverityColors = 7, kPaletteSize = 256 };

 protected:
  static void CleanupResources();

 private:
  typedef CMap<DWORD, DWORD, long, long> CColorIndexMap;

  static BOOL IsPaletteValid() { return m_PublicPalette.m_hObject != nullptr; }
  static COLORREF GetKColor(CDC *pDC, int index);
  static COLORREF GetPaletteRGBColorRef(int index);
  static COLORREF GetRGBColorRef(int index);
  static int InitPaletteStruct(LOGPALETTE *pPalette, int first, int last, const char *lpszPaletteFile);
  static void AddColorToMap(CColorIndexMap &map, BYTE r, BYTE g, BYTE b, long index);
  static BOOL IsColorInMap(CColorIndexMap &map, BYTE r, BYTE g, BYTE b, long &index);
};
