// Control modules registered by the registration program, and hosting them:
// on a dialog template with init data, by ProgID, calls by dispatch
// identifier, events into the host's sink map, persistence, property pages.
#include <afxctl.h>
#include <afxwin.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <winreg.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kuser.h"
#include "modules/samplectl.h"
#include "../../afx/tests/afxtest.h"
#include "olecalls.h"
#include "regsvrrun.h"

extern char **environ;

namespace {

enum { IDD_HOST = 500, IDC_SAMPLE = 1001, IDC_LAZY = 1002, IDC_BYPROGID = 1003, IDC_RESTORED = 1004, IDC_MISSING = 1005 };

const CLSID kSampleClsid = SAMPLE_GUID(3);
const CLSID kLazyClsid = SAMPLE_GUID(5);

kuser::Resources g_res(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.dialogs.push_back({IDD_HOST, "Host", "MS Sans Serif", 8, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 220, 120,
                       {
                           {-1, "STATIC", "Gauges", SS_LEFT, 4, 4, 60, 8},
                           {IDC_SAMPLE, "{5A3E0003-41C2-4D7B-8E19-2750A46C3D91}", "", WS_TABSTOP, 35, 20, 30, 11},
                           {IDC_LAZY, "ProgID:" LAZY_PROGID, "", 0, 80, 20, 40, 20, 0, true},
                           {IDC_MISSING, "{5A3E0009-41C2-4D7B-8E19-2750A46C3D91}", "", 0, 130, 20, 20, 20},
                       }});
  // Ids the control module uses too: each module finds its own first.
  t.dialogs.push_back({IDD_PROPPAGE_SAMPLE, "Not the page", "MS Sans Serif", 8, WS_CHILD, 0, 0, 50, 20, {}});
  t.strings.push_back({IDS_SAMPLE, "The host's string 1"});
  return t;
}());
// Init data of the template's first control: its stored state.
kole::DialogInit g_init(kuser::thisModule(), IDD_HOST,
                        {{IDC_SAMPLE,
                          {{"_ExtentX", 1191},
                           {"_ExtentY", 476},
                           {"Font", "Arial,8.25,400,0,0,0,0"},
                           {"Caption", "from template"},
                           {"Count", 42}}}});

// The host-side wrapper of the sample control, as hosts write them.
class CSample : public CWnd {
 public:
  BOOL Create(LPCSTR, LPCSTR name, DWORD style, const RECT &r, CWnd *parent, UINT id,
              CCreateContext * = nullptr) override {
    return CreateControl(kSampleClsid, name, style, r, parent, id);
  }
  CString GetCaption() {
    CString s;
    GetProperty(kCaption, VT_BSTR, &s);
    return s;
  }
  void SetCaption(LPCSTR s) { SetProperty(kCaption, VT_BSTR, s); }
  long GetCount() {
    LONG v;
    GetProperty(kCount, VT_I4, &v);
    return v;
  }
  void SetCount(long v) { SetProperty(kCount, VT_I4, v); }
  double GetRatio() {
    double v;
    GetProperty(kRatio, VT_R8, &v);
    return v;
  }
  void SetRatio(double v) { SetProperty(kRatio, VT_R8, v); }
  short GetLevel() {
    short v;
    GetProperty(kLevel, VT_I2, &v);
    return v;
  }
  void SetLevel(short v) { SetProperty(kLevel, VT_I2, v); }
  BOOL GetArmed() {
    BOOL v;
    GetProperty(kArmed, VT_BOOL, &v);
    return v;
  }
  void SetArmed(BOOL v) { SetProperty(kArmed, VT_BOOL, v); }
  CString Describe(LPCSTR prefix, double d, short s, long l, BOOL b) {
    CString r;
    static BYTE parms[] = VTS_BSTR VTS_R8 VTS_I2 VTS_I4 VTS_BOOL;
    InvokeHelper(kDescribe, DISPATCH_METHOD, VT_BSTR, &r, parms, prefix, d, s, l, b);
    return r;
  }
  BOOL GetRowColFromPoint(long x, long y, long *col, long *row) {
    BOOL r;
    static BYTE parms[] = VTS_I4 VTS_I4 VTS_PI4 VTS_PI4;
    InvokeHelper(kGetRowColFromPoint, DISPATCH_METHOD, VT_BOOL, &r, parms, x, y, col, row);
    return r;
  }
  void FireSample(long a, double b, long c) {
    static BYTE parms[] = VTS_I4 VTS_R8 VTS_I4;
    InvokeHelper(kFireSample, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, a, b, c);
  }
  void SetState(BOOL on) {
    static BYTE parms[] = VTS_BOOL;
    InvokeHelper(kSetState, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, on);
  }
  long Twice(long v) {
    LONG r;
    static BYTE parms[] = VTS_I4;
    InvokeHelper(kTwice, DISPATCH_METHOD, VT_I4, &r, parms, v);
    return r;
  }
  long Call(DISPID id) {
    LONG r;
    InvokeHelper(id, DISPATCH_METHOD, VT_I4, &r, nullptr);
    return r;
  }
};

class HostDialog : public CDialog {
 public:
  HostDialog() : CDialog(IDD_HOST) {}
  CSample m_sample, m_lazy, m_missing;
  std::vector<std::string> events;
  BOOL designMode = FALSE;

  void DoDataExchange(CDataExchange *dx) override {
    DDX_Control(dx, IDC_SAMPLE, m_sample);
    DDX_Control(dx, IDC_LAZY, m_lazy);
    DDX_Control(dx, IDC_MISSING, m_missing);
  }
  void OnSampled(long a, double b, long c) {
    CString s;
    s.Format("Sampled %ld %.2f %ld", a, b, c);
    events.push_back(std::string(s));
  }
  void OnStateChange(BOOL on) { events.push_back(on ? "StateChange TRUE" : "StateChange FALSE"); }
  void OnClickSample() { events.push_back("Click"); }
  void OnSampledOther(long a, double, long) { events.push_back("other " + std::to_string(a)); }
  BOOL OnAmbientProperty(COleControlSite *site, DISPID id, VARIANT *v) override {
    if (id != DISPID_AMBIENT_USERMODE || !designMode) return CDialog::OnAmbientProperty(site, id, v);
    v->vt = VT_BOOL;
    v->boolVal = VARIANT_FALSE;
    return TRUE;
  }
  DECLARE_EVENTSINK_MAP()
};

BEGIN_EVENTSINK_MAP(HostDialog, CDialog)
  ON_EVENT(HostDialog, IDC_SAMPLE, 1, OnSampled, VTS_I4 VTS_R8 VTS_I4)
  ON_EVENT(HostDialog, IDC_SAMPLE, 2, OnStateChange, VTS_BOOL)
  ON_EVENT(HostDialog, IDC_SAMPLE, DISPID_CLICK, OnClickSample, VTS_NONE)
  ON_EVENT(HostDialog, IDC_BYPROGID, 1, OnSampledOther, VTS_I4 VTS_R8 VTS_I4)
END_EVENTSINK_MAP()

using oletest::ProgramRun;
ProgramRun regsvr(const std::vector<std::string> &args) { return oletest::regsvr(args); }

std::string module(const char *name) { return std::string(K_OUT_DIR) + "/oletest/" + name; }

// The default (or named) value of a key of HKEY_CLASSES_ROOT; "<none>" when missing.
std::string classes(const std::string &key, const char *name = nullptr) {
  HKEY k;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return "<none>";
  char buf[1024];
  DWORD type = 0, size = sizeof buf - 1;
  LONG rc = RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE *>(buf), &size);
  RegCloseKey(k);
  if (rc != ERROR_SUCCESS) return "<no value>";
  buf[size] = 0;
  return buf;
}

const std::string kClsidKey = "CLSID\\{5A3E0003-41C2-4D7B-8E19-2750A46C3D91}";
const std::string kLazyKey = "CLSID\\{5A3E0005-41C2-4D7B-8E19-2750A46C3D91}";

class Controls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ProgramRun r = regsvr({"/s", module("SAMPLECTL.OCX")});
    ASSERT_EQ(r.code, 0) << r.err;
  }
  void TearDown() override { afxctl::setPropertyFrameHook(nullptr); }
};

TEST_F(Controls, RegistrationWritesTheClassTheTypeLibraryAndTheProgId) {
  char path[1024];
  HMODULE m = LoadLibraryA(module("SAMPLECTL.OCX").c_str());
  ASSERT_NE(m, nullptr);
  ASSERT_GT(GetModuleFileNameA(m, path, sizeof path), 0u);
  EXPECT_EQ(classes(kClsidKey), "Sample Control");
  EXPECT_EQ(classes(kClsidKey + "\\InprocServer32"), path);
  EXPECT_EQ(path[1], ':');  // the platform's form of the path
  EXPECT_EQ(classes(kClsidKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(classes(kClsidKey + "\\ProgID"), SAMPLE_PROGID);
  EXPECT_EQ(classes(kClsidKey + "\\MiscStatus\\1"), "131473");  // 0x20191
  EXPECT_EQ(classes(kClsidKey + "\\ToolboxBitmap32"), std::string(path) + ", 1");
  EXPECT_EQ(classes(kClsidKey + "\\TypeLib"), "{5A3E0000-41C2-4D7B-8E19-2750A46C3D91}");
  EXPECT_EQ(classes(kClsidKey + "\\Version"), "1.0");
  EXPECT_EQ(classes(kClsidKey + "\\Control"), "<no value>");
  EXPECT_EQ(classes(kClsidKey + "\\Insertable"), "<none>");
  EXPECT_EQ(classes(kLazyKey + "\\Insertable"), "<no value>");
  EXPECT_EQ(classes(kLazyKey + "\\InprocServer32", "ThreadingModel"), "<no value>");
  EXPECT_EQ(classes(kLazyKey + "\\MiscStatus\\1"), "131217");  // 0x20091
  EXPECT_EQ(classes(std::string(SAMPLE_PROGID) + "\\CLSID"), "{5A3E0003-41C2-4D7B-8E19-2750A46C3D91}");
  EXPECT_EQ(classes("CLSID\\{5A3E0004-41C2-4D7B-8E19-2750A46C3D91}"), "Sample Property Page");
  EXPECT_EQ(classes("TypeLib\\{5A3E0000-41C2-4D7B-8E19-2750A46C3D91}\\1.0"), "SAMPLECTLLib");
  EXPECT_EQ(classes("TypeLib\\{5A3E0000-41C2-4D7B-8E19-2750A46C3D91}\\1.0\\0\\win32"), path);
  EXPECT_EQ(classes("Interface\\{5A3E0001-41C2-4D7B-8E19-2750A46C3D91}"), "_DSample");
  EXPECT_EQ(classes("Interface\\{5A3E0002-41C2-4D7B-8E19-2750A46C3D91}\\TypeLib"),
            "{5A3E0000-41C2-4D7B-8E19-2750A46C3D91}");
}

TEST_F(Controls, SelfRegistrationFailuresReportTheirCodes) {
  ProgramRun noLib = regsvr({module("NOTYPELIB.OCX")});
  EXPECT_EQ(noLib.code, 5);
  EXPECT_NE(noLib.err.find("0x80040200"), std::string::npos) << noLib.err;
  ProgramRun noClass = regsvr({module("NOCLASS.OCX")});
  EXPECT_EQ(noClass.code, 5);
  EXPECT_NE(noClass.err.find("0x80040201"), std::string::npos) << noClass.err;
  ProgramRun missing = regsvr({module("NOSUCH.OCX")});
  EXPECT_EQ(missing.code, 3);
  ProgramRun noEntry = regsvr({std::string(K_OUT_DIR) + "/OLE32.so"});
  EXPECT_EQ(noEntry.code, 4);
  // The module without its class still wrote nothing for the sample's class.
  EXPECT_EQ(classes(kClsidKey), "Sample Control");
}

TEST_F(Controls, UnregisteringRemovesWhatRegisteringWrote) {
  ASSERT_EQ(regsvr({"/u", "/s", module("SAMPLECTL.OCX")}).code, 0);
  EXPECT_EQ(classes(kClsidKey), "<none>");
  EXPECT_EQ(classes(SAMPLE_PROGID), "<none>");
  EXPECT_EQ(classes("TypeLib\\{5A3E0000-41C2-4D7B-8E19-2750A46C3D91}"), "<none>");
  EXPECT_EQ(classes("Interface\\{5A3E0001-41C2-4D7B-8E19-2750A46C3D91}"), "<none>");
  IUnknown *u = nullptr;
  EXPECT_EQ(CoCreateInstance(kSampleClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void **>(&u)),
            REGDB_E_CLASSNOTREG);
  ASSERT_EQ(regsvr({"/s", module("SAMPLECTL.OCX")}).code, 0);
  ASSERT_EQ(CoCreateInstance(kSampleClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void **>(&u)),
            S_OK);
  u->Release();
}

// A modeless host dialog for the duration of one test.
struct Host {
  HostDialog d;
  Host() {
    EXPECT_TRUE(d.Create(IDD_HOST));
    kuser::pumpMessages(20);
  }
  ~Host() {
    if (d.m_hWnd) d.DestroyWindow();
  }
};

TEST_F(Controls, UnregisteredClassesAreNotCreated) {
  Host h;
  CWnd &parent = h.d;
  CSample w;
  const CLSID unknown = SAMPLE_GUID(9);
  EXPECT_FALSE(w.CreateControl(unknown, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 1));
  EXPECT_FALSE(w.CreateControl("SAMPLECTL.Nothing.1", "", WS_CHILD, CRect(0, 0, 10, 10), &parent, 1));
  EXPECT_EQ(w.m_hWnd, nullptr);
  EXPECT_EQ(w.m_pCtrlSite, nullptr);
  CLSID c;
  EXPECT_EQ(CLSIDFromProgID("SAMPLECTL.Nothing.1", &c), CO_E_CLASSSTRING);
  // Calls through a wrapper without a control are refused, not made.
  try {
    w.SetCount(1);
    ADD_FAILURE() << "no exception";
  } catch (COleException *e) {
    EXPECT_EQ(e->m_sc, E_UNEXPECTED);
    e->Delete();
  }
}

TEST_F(Controls, TemplateControlGetsItsInitDataAndTheLazyOneItsWindowWhenCalled) {
  Host h;
  CSample &s = h.d.m_sample;
  ASSERT_NE(s.m_pCtrlSite, nullptr);
  ASSERT_NE(s.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(s.m_hWnd)->GetDlgCtrlID(), IDC_SAMPLE);
  EXPECT_TRUE(::IsWindowVisible(s.m_hWnd));
  CRect r;
  ::GetWindowRect(s.m_hWnd, &r);
  CRect expect(0, 0, 30, 11);
  h.d.MapDialogRect(&expect);
  EXPECT_EQ(r.Width(), expect.Width()) << r.left << "," << r.top << " " << r.Width() << "x" << r.Height();
  EXPECT_EQ(r.Height(), expect.Height()) << expect.Width() << "x" << expect.Height();
  EXPECT_EQ(s.GetCaption(), CString("from template"));
  EXPECT_EQ(s.GetCount(), 42);
  EXPECT_DOUBLE_EQ(s.GetRatio(), 0.5);  // not in the init data: the default
  CString font;
  s.GetProperty(DISPID_FONT, VT_BSTR, &font);
  EXPECT_EQ(font, CString("Arial,8.25,400,0,0,0,0"));
  kole::PropertyBag state;
  ASSERT_EQ(s.m_pCtrlSite->SaveState(&state), S_OK);
  EXPECT_EQ(state.Find("_ExtentX")->lVal, 1191);
  EXPECT_EQ(state.Find("_ExtentY")->lVal, 476);

  // Created hidden and without OLEMISC_ACTIVATEWHENVISIBLE, the window waits for the first call.
  CSample &lazy = h.d.m_lazy;
  ASSERT_NE(lazy.m_pCtrlSite, nullptr);
  EXPECT_EQ(lazy.m_hWnd, nullptr);
  EXPECT_EQ(::GetDlgItem(h.d.m_hWnd, IDC_LAZY), nullptr);
  EXPECT_EQ(lazy.Call(kHasWindow), 1);
  ASSERT_NE(lazy.m_hWnd, nullptr);
  EXPECT_EQ(::GetDlgItem(h.d.m_hWnd, IDC_LAZY), lazy.m_hWnd);
  EXPECT_EQ(lazy.GetCount(), 7);  // no init data

  // The one whose class is not registered: the dialog stands, calls fail.
  EXPECT_NE(h.d.m_missing.m_pCtrlSite, nullptr);
  EXPECT_THROW(h.d.m_missing.GetCount(), COleException *);
}

// A form view made from the same template: its control is created with its init data too.
class HostForm : public CFormView {
 public:
  HostForm() : CFormView(IDD_HOST) {}
  CSample m_sample;
  void DoDataExchange(CDataExchange *dx) override { DDX_Control(dx, IDC_SAMPLE, m_sample); }
};

TEST_F(Controls, FormViewControlGetsItsInitData) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "Frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                             nullptr));
  auto *form = new HostForm;
  ASSERT_TRUE(form->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &frame, 1, nullptr));
  form->OnInitialUpdate();
  kuser::pumpMessages(20);
  ASSERT_NE(form->m_sample.m_pCtrlSite, nullptr);
  ASSERT_NE(form->m_sample.m_hWnd, nullptr);
  EXPECT_EQ(::GetParent(form->m_sample.m_hWnd), form->m_hWnd);
  EXPECT_EQ(form->m_sample.GetCaption(), CString("from template"));
  EXPECT_EQ(form->m_sample.GetCount(), 42);
  frame.DestroyWindow();
}

TEST_F(Controls, LazyControlCreatedByProgIdGetsItsWindowWhenShown) {
  Host h;
  CSample w;
  ASSERT_TRUE(w.CreateControl(LAZY_PROGID, "", WS_CHILD, CRect(5, 5, 45, 25), &h.d, IDC_BYPROGID));
  EXPECT_EQ(w.m_hWnd, nullptr);
  w.ShowWindow(SW_SHOW);
  ASSERT_NE(w.m_hWnd, nullptr);
  EXPECT_TRUE(::IsWindowVisible(w.m_hWnd));
  w.DestroyWindow();
  EXPECT_EQ(w.m_hWnd, nullptr);
  EXPECT_EQ(h.d.m_pCtrlCont->FindItem(IDC_BYPROGID), nullptr);
}

TEST_F(Controls, CallsByDispatchIdentifierCarryEveryType) {
  Host h;
  CSample &s = h.d.m_sample;
  s.SetCaption("gr\xfc\xdf one");
  EXPECT_EQ(s.GetCaption(), CString("gr\xfc\xdf one"));
  s.SetCount(-123456);
  EXPECT_EQ(s.GetCount(), -123456);
  s.SetRatio(0.375);
  EXPECT_DOUBLE_EQ(s.GetRatio(), 0.375);
  s.SetLevel(-3);
  EXPECT_EQ(s.GetLevel(), -3);
  s.SetArmed(TRUE);
  EXPECT_EQ(s.GetArmed(), TRUE);
  s.SetArmed(FALSE);
  EXPECT_EQ(s.GetArmed(), FALSE);
  EXPECT_EQ(s.Describe("pre", 1.25, -3, 123456, TRUE), CString("pre|1.250|-3|123456|yes"));
  EXPECT_EQ(s.Twice(-21), -42);
  long col = 99, row = 99;
  EXPECT_TRUE(s.GetRowColFromPoint(35, 12, &col, &row));
  EXPECT_EQ(col, 3);
  EXPECT_EQ(row, 1);
  EXPECT_FALSE(s.GetRowColFromPoint(150, 12, &col, &row));
  EXPECT_EQ(col, -1);  // the C++ long of the host gets the sign
  EXPECT_EQ(row, 1);
  // The default property answers identifier 0.
  s.SetProperty(DISPID_VALUE, VT_R8, 2.5);
  double v = 0;
  s.GetProperty(kValue, VT_R8, &v);
  EXPECT_EQ(v, 2.5);
  s.SetProperty(kValue, VT_R8, 4.25);
  s.GetProperty(DISPID_VALUE, VT_R8, &v);
  EXPECT_EQ(v, 4.25);
  // Stock properties and method.
  s.SetProperty(DISPID_BACKCOLOR, VT_COLOR, OLE_COLOR(RGB(1, 2, 3)));
  LONG color = 0;
  s.GetProperty(DISPID_BACKCOLOR, VT_COLOR, &color);
  EXPECT_EQ(OLE_COLOR(color), OLE_COLOR(RGB(1, 2, 3)));
  s.InvokeHelper(DISPID_ABOUTBOX, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
  // The module ran its initialisation once, before its first object.
  LONG inits = 0;
  s.GetProperty(kInits, VT_I4, &inits);
  EXPECT_EQ(inits, 1);
}

// The recorder keeps each wrapper's calls apart and lets them reach the control.
TEST_F(Controls, RecorderKeepsEveryCallPerControl) {
  Host h;
  CSample &s = h.d.m_sample, &lazy = h.d.m_lazy;
  kole::CallRecorder rec;
  s.SetCount(7);
  EXPECT_EQ(s.GetCount(), 7);
  EXPECT_EQ(s.Describe("a", 0.5, 2, -4, TRUE), CString("a|0.500|2|-4|yes"));
  lazy.SetCaption("lazy");
  std::vector<kole::RecordedCall> calls = rec.of(s);
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, kole::RecordedCall::Put);
  EXPECT_EQ(calls[1].kind, kole::RecordedCall::Get);
  EXPECT_EQ(calls[2].kind, kole::RecordedCall::Method);
  EXPECT_EQ(rec.texts(s, true), (std::vector<std::string>{std::to_string(kCount) + "=7", std::to_string(kCount) + "?",
                                                          std::to_string(kDescribe) + "(a,0.5,2,-4,1)"}));
  EXPECT_EQ(rec.texts(s), (std::vector<std::string>{std::to_string(kCount) + "=7",
                                                    std::to_string(kDescribe) + "(a,0.5,2,-4,1)"}));
  EXPECT_EQ(rec.texts(lazy), std::vector<std::string>{std::to_string(kCaption) + "=lazy"});
  EXPECT_EQ(lazy.GetCaption(), CString("lazy"));
  rec.clear();
  EXPECT_TRUE(rec.of(s).empty());
}

TEST_F(Controls, RefusedCallsThrowAndChangeNothing) {
  Host h;
  CSample &s = h.d.m_sample;
  try {
    s.SetRatio(-1);
    ADD_FAILURE() << "no exception";
  } catch (COleDispatchException *e) {
    EXPECT_EQ(e->m_strDescription, CString("Ratio must not be negative"));
    EXPECT_EQ(e->m_scError, CTL_E_ILLEGALFUNCTIONCALL);
    e->Delete();
  }
  EXPECT_DOUBLE_EQ(s.GetRatio(), 0.5);
  struct Case {
    std::function<void()> call;
    SCODE sc;
  } cases[] = {
      {[&] { s.Call(999); }, DISP_E_MEMBERNOTFOUND},
      {[&] { s.SetProperty(kLevel, VT_I2, 70000); }, DISP_E_OVERFLOW},
      {[&] { s.SetProperty(kCount, VT_I4, 5000000000L); }, DISP_E_OVERFLOW},
      {[&] {
         static BYTE two[] = VTS_I4 VTS_I4;
         s.InvokeHelper(kTwice, DISPATCH_METHOD, VT_EMPTY, nullptr, two, 1, 2);
       },
       DISP_E_BADPARAMCOUNT},
      {[&] {
         static BYTE one[] = VTS_I4 VTS_I4;
         s.InvokeHelper(kTwice, DISPATCH_METHOD, VT_EMPTY, nullptr, one, 1);  // fewer values than the list
       },
       DISP_E_BADPARAMCOUNT},
      {[&] { s.SetProperty(kCount, VT_BSTR, "many"); }, DISP_E_TYPEMISMATCH},
  };
  for (Case &c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no exception for 0x" << std::hex << c.sc;
    } catch (COleException *e) {
      EXPECT_EQ(e->m_sc, c.sc);
      e->Delete();
    }
  }
  EXPECT_THROW(s.SetProperty(kInits, VT_I4, 5), COleDispatchException *);  // read-only
  EXPECT_EQ(s.GetLevel(), 0);
  EXPECT_EQ(s.GetCount(), 42);
}

TEST_F(Controls, EventsReachTheHostsSinkMap) {
  Host h;
  h.d.m_sample.FireSample(7, 2.5, -9);
  h.d.m_sample.SetState(TRUE);
  h.d.m_sample.SetState(FALSE);
  // A second control by ProgID: its events go to its own entry.
  CSample other;
  ASSERT_TRUE(other.CreateControl(SAMPLE_PROGID, "", WS_CHILD | WS_VISIBLE, CRect(100, 60, 140, 80), &h.d,
                                  IDC_BYPROGID));
  other.FireSample(5, 0, 0);
  other.SetState(TRUE);  // no entry for it: nothing
  ASSERT_EQ(h.d.events.size(), 4u);
  EXPECT_EQ(h.d.events[0], "Sampled 7 2.50 -9");
  EXPECT_EQ(h.d.events[1], "StateChange TRUE");
  EXPECT_EQ(h.d.events[2], "StateChange FALSE");
  EXPECT_EQ(h.d.events[3], "other 5");
  // A click: press and release inside the control.
  h.d.events.clear();
  CRect r;
  ::GetWindowRect(h.d.m_sample.m_hWnd, &r);
  h.d.ScreenToClient(&r);
  kuser::injectMouse(h.d.m_hWnd, WM_LBUTTONDOWN, r.left + 3, r.top + 3);
  kuser::injectMouse(h.d.m_hWnd, WM_LBUTTONUP, r.left + 4, r.top + 3);
  kuser::pumpMessages(300, [&] { return !h.d.events.empty(); });
  ASSERT_EQ(h.d.events.size(), 1u);
  EXPECT_EQ(h.d.events[0], "Click");
}

TEST_F(Controls, StateSavedByTheHostRecreatesTheControl) {
  Host h;
  CSample &s = h.d.m_sample;
  s.SetCaption("kept");
  s.SetCount(99);
  s.SetRatio(0.25);
  s.SetLevel(3);
  s.SetArmed(TRUE);
  s.SetProperty(DISPID_BACKCOLOR, VT_COLOR, OLE_COLOR(RGB(10, 20, 30)));
  s.SetProperty(DISPID_FONT, VT_BSTR, "Courier New,12,700,1,0,0,0");
  kole::PropertyBag bag;
  ASSERT_EQ(s.m_pCtrlSite->SaveState(&bag), S_OK);
  std::string file = afxtest::machineFolder / "sample.state";
  {
    std::ofstream out(file, std::ios::binary);
    std::string bytes = bag.Serialize();
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }
  CFile in(file.c_str(), CFile::modeRead);
  CSample restored;
  ASSERT_TRUE(restored.CreateControl(kSampleClsid, "", WS_CHILD | WS_VISIBLE, CRect(120, 60, 160, 80), &h.d,
                                     IDC_RESTORED, &in));
  in.Close();
  EXPECT_EQ(restored.GetCaption(), CString("kept"));
  EXPECT_EQ(restored.GetCount(), 99);
  EXPECT_DOUBLE_EQ(restored.GetRatio(), 0.25);
  EXPECT_EQ(restored.GetLevel(), 3);
  EXPECT_EQ(restored.GetArmed(), TRUE);
  LONG color = 0;
  restored.GetProperty(DISPID_BACKCOLOR, VT_COLOR, &color);
  EXPECT_EQ(OLE_COLOR(color), OLE_COLOR(RGB(10, 20, 30)));
  CString font;
  restored.GetProperty(DISPID_FONT, VT_BSTR, &font);
  EXPECT_EQ(font, CString("Courier New,12,700,1,0,0,0"));
  // A damaged state makes no control.
  std::string damaged = afxtest::machineFolder / "damaged.state";
  {
    std::ofstream out(damaged, std::ios::binary);
    out << "KPB1\x05garbage";
  }
  CFile bad(damaged.c_str(), CFile::modeRead);
  CSample broken;
  EXPECT_FALSE(broken.CreateControl(kSampleClsid, "", WS_CHILD, CRect(0, 0, 5, 5), &h.d, IDC_RESTORED + 10, &bad));
  EXPECT_EQ(h.d.m_pCtrlCont->FindItem(IDC_RESTORED + 10), nullptr);
}

TEST_F(Controls, AmbientUserModeComesFromTheHost) {
  Host h;
  EXPECT_EQ(h.d.m_sample.Call(kIsUserMode), 1);
  h.d.designMode = TRUE;
  EXPECT_EQ(h.d.m_sample.Call(kIsUserMode), 0);
}

TEST_F(Controls, PropertyPageShowsAndAppliesTheControlsProperties) {
  Host h;
  CSample &s = h.d.m_sample;
  CString shownCaption, shownCount, caption;
  afxctl::setPropertyFrameHook([&](CPropertySheet &frame) {
    frame.GetWindowText(caption);
    CPropertyPage *page = frame.GetActivePage();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->m_hWnd, nullptr);
    page->GetDlgItemText(IDC_CAPTION, shownCaption);
    page->GetDlgItemText(IDC_COUNT, shownCount);
    std::filesystem::create_directories(std::string(K_OUT_DIR) + "/artefacts");
    kuser::grabWindow(frame.m_hWnd, std::string(K_OUT_DIR) + "/artefacts/ole_proppage.png");
    page->SetDlgItemText(IDC_CAPTION, "from page");
    page->SetDlgItemText(IDC_COUNT, "5");
    frame.PostMessage(WM_COMMAND, IDOK);
  });
  ASSERT_EQ(s.m_pCtrlSite->ShowPropertyPages(), S_OK);
  EXPECT_EQ(caption, CString("Sample Control Properties"));
  EXPECT_EQ(shownCaption, CString("from template"));
  EXPECT_EQ(shownCount, CString("42"));
  EXPECT_EQ(s.GetCaption(), CString("from page"));
  EXPECT_EQ(s.GetCount(), 5);
}

TEST_F(Controls, DestroyingTheHostReleasesItsControls) {
  auto *h = new Host;
  CSample &s = h->d.m_sample;
  ASSERT_NE(s.m_hWnd, nullptr);
  HWND control = s.m_hWnd;
  h->d.DestroyWindow();
  EXPECT_FALSE(::IsWindow(control));
  EXPECT_EQ(s.m_pCtrlSite, nullptr);
  EXPECT_EQ(s.m_hWnd, nullptr);
  delete h;
}

}  // namespace
