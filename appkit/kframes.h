// The console's main frame base: fonts and shared brushes of all screens,
// the hooks of the refresh engine and the register of an extra frame that
// lives outside the MDI area.
#pragma once
#include <afxwin.h>

#include "kcolors.h"
#include "palwnd.h"

class CConnectionDocument;
class CInstanceOverviewDocument;
class CPcViewerDocument;
class CSessionDetailDocument;
class CSqlAreaDocument;
class CSqlWindowDocument;

#define K_COLOUR_BRUSHES(X) X(Red) X(Green) X(Blue) X(Cyan) X(Magenta) X(Yellow) X(White) X(Black) X(SkyBlue)
#define K_BRUSH_ACCESSORS(C)                                    \
  const CBrush &Get##C##Brush() const { return m_br##C##Brush; } \
  HBRUSH Get##C##HBRUSH() const { return HBRUSH(m_br##C##Brush.GetSafeHandle()); }
#define K_BRUSH_MEMBER(C) static CBrush m_br##C##Brush;

// What both frame bases hold: two fonts, nine brushes of their own class, a
// colour object, and the framework's close, destroy and font-change handling.
#define K_FRAME_FONTS_AND_BRUSHES()                                                  \
  HFONT GetHFontNormal() const { return HFONT(m_fontNormal.GetSafeHandle()); }       \
  HFONT GetHFontBold() const { return HFONT(m_fontBold.GetSafeHandle()); }           \
  K_COLOUR_BRUSHES(K_BRUSH_ACCESSORS)                                                \
  K_COLOUR_BRUSHES(K_BRUSH_MEMBER)                                                   \
  afx_msg void OnClose();                                                            \
  afx_msg void OnDestroy();                                                          \
  afx_msg void OnFontChange();                                                       \
                                                                                     \
 protected:                                                                          \
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);                               \
  CFont m_fontNormal;                                                                \
  CFont m_fontBold;                                                                  \
  CKColors m_colors;                                                                 \
                                                                                     \
 public:

class CKMDIFrameWnd : public CKPaletteMDIFrameWnd {
  DECLARE_DYNAMIC(CKMDIFrameWnd)
 public:
  CKMDIFrameWnd();
  ~CKMDIFrameWnd() override;

  virtual BOOL ActivateChildFrame(CConnectionDocument *doc);
  virtual void OnSetReplayMode(BOOL replay);
  // Puts the given bar in the top place; NULL for the frame's own top bar.
  virtual void SetTopDialogBar(CControlBar *bar) = 0;
  virtual void OnRefreshCurrentDocument(CConnectionDocument *doc);
  virtual BOOL CanDoRefresh();
  virtual CDocument *GetActiveChildDocument();

  CConnectionDocument *GetActiveConnectionDocument();
  K_FRAME_FONTS_AND_BRUSHES()
  // NULL clears; anything but a live frame leaves the register as it was.
  void SetActiveExtraFrame(CFrameWnd *frame);
  // The registered frame; a stale one is dropped with a warning.
  CFrameWnd *GetActiveExtraFrame();


 protected:
  CFrameWnd *m_pActiveExtraFrame;
  DECLARE_MESSAGE_MAP()
};

// A plain (non-MDI) palette frame with the same fonts and its own brushes.
class CKFrameWnd : public CKPaletteFrameWnd {
  DECLARE_DYNCREATE(CKFrameWnd)
 public:
  CKFrameWnd();
  ~CKFrameWnd() override;

  virtual CInstanceOverviewDocument *GetInstanceOverviewDocument() const;
  virtual CPcViewerDocument *GetPcViewerDocument() const;
  virtual CSessionDetailDocument *GetSessionDetailDocument() const;
  virtual CSqlAreaDocument *GetSqlAreaDocument() const;
  virtual CSqlWindowDocument *GetSqlWindowDocument() const;
  virtual void OnRefreshCurrentDocument(CConnectionDocument *doc);
  virtual BOOL CanDoRefresh();

  K_FRAME_FONTS_AND_BRUSHES()
  DECLARE_MESSAGE_MAP()
};

// The current thread's main window as a CKMDIFrameWnd; NULL when it is none.
CKMDIFrameWnd *K_AfxGetMainWnd();
