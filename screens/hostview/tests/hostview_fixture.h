// The application and main frame the PC viewer tests run under: list pages
// open through a virtual-dialog template, the console node is the test's.
#pragma once
#include "dlgtempl.h"
#include "kcolors.h"
#include "kframes.h"
#include "kgaugefixture.h"
#include "kstdapp.h"

namespace hostviewtest {

inline CVirtualDialogDocTemplate *g_template = nullptr;

class CTestApp : public CKStdApp {
 public:
  CTestApp() : CKStdApp("KTEST") {}
  void setNode(CZdNodeConsole *node) { m_pNode = node; }
  CDocumentPage *CreateVirtualDialog(CDocumentFolder *folder, CRuntimeClass *viewClass, CRuntimeClass *docClass,
                                     UINT id, CRuntimeClass *frameClass, BOOL visible) override {
    return g_template ? g_template->CreateVirtualDialog(folder, viewClass, docClass, id, frameClass, visible)
                      : nullptr;
  }
};
inline CTestApp theApp;

class CTestMainFrame : public CKMDIFrameWnd {
 public:
  void SetTopDialogBar(CControlBar *) override {}
};

// The control modules the panes and list frames place, and the product colours.
inline int registerControlsAndColors() {
  kgaugetest::ProgramRun r = kgaugetest::registerModules({"TRENDLINE.OCX", "MEMGRID.OCX", "ZEZIRAZA.OCX", "VUZARU.OCX"});
  static CKColors colors;
  CClientDC dc(nullptr);
  colors.InitPalette("", &dc);
  return r.code;
}

}  // namespace hostviewtest
