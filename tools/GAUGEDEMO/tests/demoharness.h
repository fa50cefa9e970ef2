// The demonstration sheet run offscreen inside the test process, driven from
// a thread timer inside its modal loop; the calls its pages make of the
// controls are read through the dispatch hook.
#pragma once
#include <gtest/gtest.h>

#include <afxdisp.h>

#include <deque>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "keyring.h"
#include "kgaugefixture.h"
#include "ocxsheet.h"

#include <kcrt.h>

namespace demotest {

inline std::function<void(COcxPropertySheet &)> g_script;
inline COcxPropertySheet *g_sheet = nullptr;
inline bool g_ran = false;
inline bool g_endAfter = true;

inline void CALLBACK runScript(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  if (!g_sheet || !g_sheet->m_hWnd) return;
  g_ran = true;
  if (g_script) g_script(*g_sheet);
  if (g_endAfter && g_sheet->m_hWnd) g_sheet->EndDialog(IDOK);
}
inline void CALLBACK endLeftOpen(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  if (g_sheet && g_sheet->m_hWnd) {
    ADD_FAILURE() << "the sheet was left open";
    g_sheet->EndDialog(-2);
  }
}

// Runs the sheet modally with the script inside its loop; the result of DoModal.
inline INT_PTR runSheet(COcxPropertySheet &sheet, std::function<void(COcxPropertySheet &)> script, bool endAfter = true) {
  g_endAfter = endAfter;
  g_sheet = &sheet;
  g_script = std::move(script);
  g_ran = false;
  ::SetTimer(nullptr, 0, 50, runScript);
  // A minute of real time, on a scaled clock too.
  const char *scale = std::getenv("K_CLOCK_SCALE");
  double factor = scale && std::atof(scale) > 0 ? std::atof(scale) : 1.0;
  UINT_PTR fallback = ::SetTimer(nullptr, 0, UINT(60000 * factor), endLeftOpen);
  INT_PTR r = sheet.DoModal();
  ::KillTimer(nullptr, fallback);
  g_sheet = nullptr;
  EXPECT_TRUE(g_ran);
  return r;
}

inline CString text(CWnd *w) {
  CString s;
  if (w) w->GetWindowText(s);
  return s;
}

inline void type(CWnd &page, int id, const char *value) {
  page.SetDlgItemText(id, value);
  kgaugetest::GaugeHost::pump(10);
}

inline void click(CWnd &wnd, int id) {
  wnd.SendDlgItemMessage(id, BM_CLICK);
  kgaugetest::GaugeHost::pump(10);
}

inline BOOL leanInRegistry() {
  CKReadOnlyKeyRing keys;
  return keys.GetLeanNMean(-1);
}

// The calls the pages make of the controls, in order: "<control>.<dispid>(args)" for
// methods, "<control>.<dispid>=value" for property puts; property reads are left out.
class CallLog {
 public:
  CallLog() {
    AfxSetDispatchHook([this](const CWnd *w, DISPID id, WORD flags, const DISPPARAMS &dp) {
      if (flags == DISPATCH_PROPERTYGET) return;
      std::string args;
      for (UINT i = dp.cArgs; i-- > 0;) {
        if (!args.empty()) args += ",";
        args += format(dp.rgvarg[i]);
      }
      int ctl = w->GetControlSite() ? int(w->GetControlSite()->m_nID) : 0;
      calls.push_back(std::to_string(ctl) + "." + std::to_string(id) +
                      ((flags & DISPATCH_PROPERTYPUT) ? "=" + args : "(" + args + ")"));
    });
  }
  ~CallLog() { AfxSetDispatchHook(nullptr); }
  CallLog(const CallLog &) = delete;
  CallLog &operator=(const CallLog &) = delete;
  std::vector<std::string> take() {
    std::vector<std::string> v;
    v.swap(calls);
    return v;
  }
  static std::string format(const VARIANT &v) {
    char b[64];
    switch (v.vt) {
      case VT_R8: std::snprintf(b, sizeof b, "%g", v.dblVal); return b;
      case VT_I4: return std::to_string(v.lVal);
      case VT_I2: return std::to_string(v.iVal);
      case VT_BOOL: return v.boolVal ? "1" : "0";
      case VT_BSTR: return std::string(v.bstrVal ? v.bstrVal : "", v.bstrVal ? SysStringLen(v.bstrVal) : 0);
      default: return (v.vt & VT_BYREF) ? "*" : "?";
    }
  }
  std::vector<std::string> calls;
};

inline std::string callOf(int ctl, DISPID id, const std::string &args = "") {
  return std::to_string(ctl) + "." + std::to_string(id) + "(" + args + ")";
}
inline std::string putOf(int ctl, DISPID id, const std::string &value) {
  return std::to_string(ctl) + "." + std::to_string(id) + "=" + value;
}

// Scripts the run-time's numbers; once the script is used up, `rest` each time.
inline void scriptRand(std::deque<int> numbers, int rest = 0) {
  auto left = std::make_shared<std::deque<int>>(std::move(numbers));
  kplat::setRandHook([left, rest] {
    if (left->empty()) return rest;
    int v = left->front();
    left->pop_front();
    return v;
  });
}

inline void showPage(COcxPropertySheet &s, int index) {
  click(s, CPropertySheet::kTabFirst + index);
}

class GaugeDemo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    AfxEnableControlContainer();
    kgaugetest::ProgramRun r = kgaugetest::registerModules(
        {"LOADSTRIP.OCX", "DIZOZEV.OCX", "TANKLEVEL.OCX", "VERIRA.OCX", "TRENDLINE.OCX", "ZEZIRAZA.OCX", "ZARU.OCX",
         "MEMGRID.OCX", "DIVA.OCX", "XYCHART.OCX", "RIDAZUZE.OCX", "VUZARU.OCX"});
    ASSERT_EQ(r.code, 0) << r.err;
  }
  void SetUp() override {
    setenv("K_NO_MEM_CHECKPOINT", "1", 1);
    kuser::setMessageBoxHook([this](HWND, const std::string &t, const std::string &, UINT) {
      boxes.push_back(t);
      return IDOK;
    });
  }
  void TearDown() override {
    unsetenv("K_NO_MEM_CHECKPOINT");
    kuser::setMessageBoxHook(nullptr);
    kplat::setRandHook(nullptr);
    CKWritableKeyRing keys;
    keys.WriteLeanNMean(FALSE);
  }
  std::vector<std::string> boxes;
};

}  // namespace demotest
