// A small control module of the tests: a control with properties of every
// type, methods with by-reference results, two custom and the stock events,
// persistence, a property page; a second class that waits to be shown.
// Built three ways: whole (SAMPLECTL), without its type library (NOTYPELIB),
// and without the user type name its class needs (NOCLASS).
#include <afxctl.h>

#include "kuser.h"
#include "samplectl.h"

// The arguments of the identifier macros are expanded first.
#define SAMPLE_OLECREATE(...) IMPLEMENT_OLECREATE_EX(__VA_ARGS__)

namespace {

const GUID kTypeLib = SAMPLE_GUID(0);
const IID kDispatch = SAMPLE_GUID(1);
const IID kEvents = SAMPLE_GUID(2);
const WORD kVerMajor = 1, kVerMinor = 0;

#ifndef SAMPLE_NOTYPELIB
const AFX_TYPELIB_ITEM kItems[] = {{"_DSample", &kDispatch}, {"_DSampleEvents", &kEvents}};
const AFX_TYPELIB kLib = {"SAMPLECTLLib", kTypeLib, kVerMajor, kVerMinor, kItems, 2};
const AFX_RESOURCE kTypeLibResource[] = {AFX_TYPELIB_RESOURCE(1, kLib)};
AFX_MODULE_RESOURCES g_typeLib(kTypeLibResource);
#endif

kuser::Resources g_resources(kuser::thisModule(), [] {
  kuser::ResourceTable t;
#ifndef SAMPLE_NOCLASS
  t.strings.push_back({IDS_SAMPLE, "Sample Control"});
#endif
  t.strings.push_back({IDS_SAMPLE_PPG, "Sample Property Page"});
  t.strings.push_back({IDS_LAZY, "Lazy Control"});
  t.strings.push_back({IDS_SAMPLE_PPG_CAPTION, "General"});
  t.bitmaps.push_back({IDB_SAMPLE, "sample.bmp"});
  t.dialogs.push_back(kuser::DialogTemplate{IDD_PROPPAGE_SAMPLE, "", "MS Sans Serif", 8, WS_CHILD, 0, 0, 250, 62,
                                            {
                                                {-1, "STATIC", "Caption:", 0, 6, 6, 50, 10},
                                                {IDC_CAPTION, "EDIT", "", WS_TABSTOP | WS_BORDER, 60, 6, 120, 12},
                                                {-1, "STATIC", "Count:", 0, 6, 24, 50, 10},
                                                {IDC_COUNT, "EDIT", "", WS_TABSTOP | WS_BORDER, 60, 24, 60, 12},
                                            }});
  return t;
}());

}  // namespace

class CSampleApp : public COleControlModule {
 public:
  BOOL InitInstance() override {
    ++m_nInits;
    return COleControlModule::InitInstance();
  }
  int m_nInits = 0;
};
CSampleApp theApp;

////////////////////////////////////////////////////////////////////////////

class CSampleCtrl : public COleControl {
  DECLARE_DYNCREATE(CSampleCtrl)
 public:
  CSampleCtrl() {
    InitializeIIDs(&kDispatch, &kEvents);
    SetInitialSize(80, 24);
  }

  // Properties.
  CString m_caption;
  long m_count = 7;
  short m_level = 0;
  BOOL m_armed = FALSE;
  double m_value = 0;
  double m_ratio = 0.5;
  int m_captionChanges = 0;
  void OnCaptionChanged() {
    ++m_captionChanges;
    SetModifiedFlag();
    InvalidateControl();
  }
  double GetRatio() { return m_ratio; }
  void SetRatio(double r) {
    if (r < 0) ThrowError(CTL_E_ILLEGALFUNCTIONCALL, "Ratio must not be negative");
    m_ratio = r;
  }
  long GetInits() { return theApp.m_nInits; }

  // Methods.
  BSTR Describe(LPCTSTR prefix, double d, short s, long l, BOOL b) {
    CString t;
    t.Format("%s|%.3f|%d|%ld|%s", prefix, d, int(s), l, b ? "yes" : "no");
    return t.AllocSysString();
  }
  BOOL GetRowColFromPoint(long x, long y, long *col, long *row) {
    *col = x >= 0 && x < 100 ? x / 10 : -1;
    *row = y >= 0 && y < 50 ? y / 10 : -1;
    return *col >= 0 && *row >= 0;
  }
  void FireSample(long a, double b, long c) { FireSampled(a, b, c); }
  void SetState(BOOL on) { FireStateChange(on); }
  long Twice(long v) { return 2 * v; }
  void AboutBox() { m_aboutShown = TRUE; }
  BOOL m_aboutShown = FALSE;
  long IsUserMode() { return AmbientUserMode(); }
  long HasWindow() { return m_hWnd != nullptr; }

  // Events.
  void FireSampled(long a, double b, long c) {
    FireEvent(eventidSampled, EVENT_PARAM(VTS_I4 VTS_R8 VTS_I4), a, b, c);
  }
  void FireStateChange(BOOL on) { FireEvent(eventidStateChange, EVENT_PARAM(VTS_BOOL), on); }
  enum { eventidSampled = 1L, eventidStateChange = 2L };

  void DoPropExchange(CPropExchange *px) override {
    ExchangeVersion(px, MAKELONG(kVerMinor, kVerMajor));
    COleControl::DoPropExchange(px);
    PX_String(px, "Caption", m_caption, "");
    PX_Long(px, "Count", m_count, 7L);
    PX_Double(px, "Ratio", m_ratio, 0.5);
    PX_Short(px, "Level", m_level, short(0));
    PX_Bool(px, "Armed", m_armed, FALSE);
  }

  void OnDraw(CDC *dc, const CRect &bounds, const CRect &) override {
    CBrush b(TranslateColor(GetBackColor()));
    dc->FillRect(&bounds, &b);
  }

  DECLARE_OLECREATE_EX(CSampleCtrl)
  DECLARE_OLECTLTYPE(CSampleCtrl)
  DECLARE_PROPPAGEIDS(CSampleCtrl)
  DECLARE_DISPATCH_MAP()
  DECLARE_EVENT_MAP()
};

IMPLEMENT_DYNCREATE(CSampleCtrl, COleControl)
SAMPLE_OLECREATE(CSampleCtrl, SAMPLE_PROGID, SAMPLE_GUID_ARGS(3))
IMPLEMENT_OLECTLTYPE(CSampleCtrl, IDS_SAMPLE, SAMPLE_MISC)

BEGIN_DISPATCH_MAP(CSampleCtrl, COleControl)
  DISP_PROPERTY_NOTIFY(CSampleCtrl, "Caption", m_caption, OnCaptionChanged, VT_BSTR)
  DISP_PROPERTY(CSampleCtrl, "Count", m_count, VT_I4)
  DISP_PROPERTY_EX(CSampleCtrl, "Ratio", GetRatio, SetRatio, VT_R8)
  DISP_PROPERTY(CSampleCtrl, "Level", m_level, VT_I2)
  DISP_PROPERTY(CSampleCtrl, "Armed", m_armed, VT_BOOL)
  DISP_PROPERTY(CSampleCtrl, "Value", m_value, VT_R8)
  DISP_FUNCTION(CSampleCtrl, "Describe", Describe, VT_BSTR, VTS_BSTR VTS_R8 VTS_I2 VTS_I4 VTS_BOOL)
  DISP_FUNCTION(CSampleCtrl, "GetRowColFromPoint", GetRowColFromPoint, VT_BOOL, VTS_I4 VTS_I4 VTS_PI4 VTS_PI4)
  DISP_FUNCTION(CSampleCtrl, "FireSample", FireSample, VT_EMPTY, VTS_I4 VTS_R8 VTS_I4)
  DISP_FUNCTION(CSampleCtrl, "SetState", SetState, VT_EMPTY, VTS_BOOL)
  DISP_FUNCTION(CSampleCtrl, "Twice", Twice, VT_I4, VTS_I4)
  DISP_FUNCTION(CSampleCtrl, "IsUserMode", IsUserMode, VT_I4, VTS_NONE)
  DISP_FUNCTION(CSampleCtrl, "HasWindow", HasWindow, VT_I4, VTS_NONE)
  DISP_PROPERTY_EX(CSampleCtrl, "Inits", GetInits, SetNotSupported, VT_I4)
  DISP_DEFVALUE(CSampleCtrl, "Value")
  DISP_STOCKPROP_BACKCOLOR()
  DISP_STOCKPROP_FONT()
  DISP_FUNCTION_ID(CSampleCtrl, "AboutBox", DISPID_ABOUTBOX, AboutBox, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_EVENT_MAP(CSampleCtrl, COleControl)
  EVENT_CUSTOM("Sampled", FireSampled, VTS_I4 VTS_R8 VTS_I4)
  EVENT_CUSTOM("StateChange", FireStateChange, VTS_BOOL)
  EVENT_STOCK_CLICK()
  EVENT_STOCK_DBLCLICK()
  EVENT_STOCK_MOUSEDOWN()
END_EVENT_MAP()

////////////////////////////////////////////////////////////////////////////

class CSamplePropPage : public COlePropertyPage {
  DECLARE_DYNCREATE(CSamplePropPage)
 public:
  CSamplePropPage() : COlePropertyPage(IDD_PROPPAGE_SAMPLE, IDS_SAMPLE_PPG_CAPTION) {}
  CString m_caption;
  long m_count = 0;
  void DoDataExchange(CDataExchange *dx) override {
    DDP_Text(dx, IDC_CAPTION, m_caption, "Caption");
    DDX_Text(dx, IDC_CAPTION, m_caption);
    DDP_Text(dx, IDC_COUNT, m_count, "Count");
    DDX_Text(dx, IDC_COUNT, m_count);
    DDP_PostProcessing(dx);
  }
  DECLARE_OLECREATE_EX(CSamplePropPage)
};

IMPLEMENT_DYNCREATE(CSamplePropPage, COlePropertyPage)
SAMPLE_OLECREATE(CSamplePropPage, "SAMPLECTL.SamplePropPage.1", SAMPLE_GUID_ARGS(4))

BEGIN_PROPPAGEIDS(CSampleCtrl, 1)
  PROPPAGEID(CSamplePropPage::guid)
END_PROPPAGEIDS(CSampleCtrl)

////////////////////////////////////////////////////////////////////////////

// The same control without OLEMISC_ACTIVATEWHENVISIBLE: its window is made late.
class CLazyCtrl : public CSampleCtrl {
  DECLARE_DYNCREATE(CLazyCtrl)
 public:
  DECLARE_OLECREATE_EX(CLazyCtrl)
  DECLARE_OLECTLTYPE(CLazyCtrl)
};
IMPLEMENT_DYNCREATE(CLazyCtrl, CSampleCtrl)
SAMPLE_OLECREATE(CLazyCtrl, LAZY_PROGID, SAMPLE_GUID_ARGS(5))
IMPLEMENT_OLECTLTYPE(CLazyCtrl, IDS_LAZY, LAZY_MISC)

BOOL CSampleCtrl::CSampleCtrlFactory::UpdateRegistry(BOOL registering) {
  if (!registering) return AfxOleUnregisterClass(m_clsid, m_lpszProgID);
  return AfxOleRegisterControlClass(AfxGetInstanceHandle(), m_clsid, m_lpszProgID, IDS_SAMPLE, IDB_SAMPLE,
                                    afxRegApartmentThreading, SAMPLE_MISC, kTypeLib, kVerMajor, kVerMinor);
}
BOOL CLazyCtrl::CLazyCtrlFactory::UpdateRegistry(BOOL registering) {
  if (!registering) return AfxOleUnregisterClass(m_clsid, m_lpszProgID);
  return AfxOleRegisterControlClass(AfxGetInstanceHandle(), m_clsid, m_lpszProgID, IDS_LAZY, IDB_SAMPLE,
                                    afxRegInsertable, LAZY_MISC, kTypeLib, kVerMajor, kVerMinor);
}
BOOL CSamplePropPage::CSamplePropPageFactory::UpdateRegistry(BOOL registering) {
  if (!registering) return AfxOleUnregisterClass(m_clsid, nullptr);
  return AfxOleRegisterPropertyPageClass(AfxGetInstanceHandle(), m_clsid, IDS_SAMPLE_PPG);
}

STDAPI DllRegisterServer() {
  AFX_MANAGE_STATE(_afxModuleAddrThis);
  if (!AfxOleRegisterTypeLib(AfxGetInstanceHandle(), kTypeLib)) return ResultFromScode(SELFREG_E_TYPELIB);
  if (!COleObjectFactoryEx::UpdateRegistryAll(TRUE)) return ResultFromScode(SELFREG_E_CLASS);
  return NOERROR;
}

STDAPI DllUnregisterServer() {
  AFX_MANAGE_STATE(_afxModuleAddrThis);
  if (!AfxOleUnregisterTypeLib(kTypeLib, kVerMajor, kVerMinor)) return ResultFromScode(SELFREG_E_TYPELIB);
  if (!COleObjectFactoryEx::UpdateRegistryAll(FALSE)) return ResultFromScode(SELFREG_E_CLASS);
  return NOERROR;
}
