// A library with a list view class of the same name as one HOSTVIEW keeps
// to itself, for the test that both stay apart.
#include "dlgview.h"

class CViewSysPerf : public CStandardDialogView {
  DECLARE_DYNCREATE(CViewSysPerf)
 public:
  CViewSysPerf() { m_strViewName = "Other Performance"; }
};
IMPLEMENT_DYNCREATE(CViewSysPerf, CStandardDialogView)

extern "C" __attribute__((visibility("default"))) CRuntimeClass *OtherSysPerfClass() {
  return RUNTIME_CLASS(CViewSysPerf);
}
