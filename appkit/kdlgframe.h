// A plain frame window that takes part in automation and moves itself back
// onto the screen when it is shown normal.
#pragma once
#include <afxwin.h>
#include <afxdisp.h>

extern const IID IID_IDialogFrame;

class CDialogFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CDialogFrame)
 protected:
  CDialogFrame();

 public:
  ~CDialogFrame() override;
  void ActivateFrame(int nCmdShow = -1) override;
  void OnFinalRelease() override;

 protected:
  DECLARE_MESSAGE_MAP()
  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
};

// Moves a rectangle onto 0..cx, 0..cy, cutting it to the screen where it is
// larger; TRUE when it changed.
BOOL KFitRectToScreen(RECT &rc, int cx, int cy);
