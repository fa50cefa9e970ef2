// The shape every gauge control module shares.  A module declares its control
// with K_DECLARE_GAUGE_CTRL and its page with K_DECLARE_GAUGE_PAGE in the class
// bodies, gives its property-page dialog 100, and states its registration row
// once with K_GAUGE_MODULE:
//
//   K_GAUGE_MODULE(CTimelineCtrl, CTimelinePropPage, K_GAUGE_BASE_RIDAZUZE, "TIMELINELib", "Timeline",
//                  "RIDAZUZE.TimelineCtrl.1", "Timeline Control", "RIDAZUZE.TimelinePropPage.1",
//                  afxRegApartmentThreading, 0x20191)
//
// That gives the module object, both factories, the type library (TYPELIB 1,
// version 1.0), toolbox bitmap 1, strings 1 (user type), 2 ("<stem> Property
// Page") and 100 ("General"), the page list and self-registration.
#pragma once
#include <afxctl.h>

#include "kgaugeids.h"
#include "kolectl.h"
#include "kuser.h"

#define IDS_GAUGE_USERTYPE 1
#define IDS_GAUGE_PPG 2
#define IDB_GAUGE_TOOLBOX 1
#define IDD_GAUGE_PROPPAGE 100
#define IDS_GAUGE_PPG_CAPTION 100

// In the control's class body; its constructor calls KInitGaugeIIDs().
#define K_DECLARE_GAUGE_CTRL(class_name) \
  DECLARE_DYNCREATE(class_name)          \
  DECLARE_OLECREATE_EX(class_name)       \
  DECLARE_OLECTLTYPE(class_name)         \
  DECLARE_PROPPAGEIDS(class_name)        \
 public:                                 \
  static const IID *GaugeIIDs();         \
  void KInitGaugeIIDs() { InitializeIIDs(&GaugeIIDs()[0], &GaugeIIDs()[1]); }

// In the page's class body; the page is COlePropertyPage(IDD_GAUGE_PROPPAGE, IDS_GAUGE_PPG_CAPTION).
#define K_DECLARE_GAUGE_PAGE(class_name) \
  DECLARE_DYNCREATE(class_name)          \
  DECLARE_OLECREATE_EX(class_name)

#define K_GAUGE_OLECREATE(...) IMPLEMENT_OLECREATE_EX(__VA_ARGS__)

// HKEY_CLASSES_ROOT\<progId> (named pageName) with its CLSID, and the page class's ProgID key.
BOOL KGaugeRegisterPageProgID(REFCLSID clsid, LPCSTR progId, LPCSTR pageName);

namespace kgauge {
// Strings 1, 2 and 100 and toolbox bitmap 1 of a control module.
inline kuser::ResourceTable moduleResources(const char *userType, const char *stem) {
  kuser::ResourceTable t;
  t.strings.push_back({IDS_GAUGE_USERTYPE, userType});
  t.strings.push_back({IDS_GAUGE_PPG, std::string(stem) + " Property Page"});
  t.strings.push_back({IDS_GAUGE_PPG_CAPTION, "General"});
  t.bitmaps.push_back({IDB_GAUGE_TOOLBOX, std::string(stem) + "Tool.bmp", ""});
  return t;
}
}  // namespace kgauge

// A module's About box: dialog IDD_GAUGE_ABOUTBOX (kgauge::aboutBox) shown
// modally by the control's stock AboutBox method, which its dispatch map lists
// as DISP_FUNCTION_ID(ctrl, "AboutBox", DISPID_ABOUTBOX, AboutBox, VT_EMPTY, VTS_NONE).
#define IDD_GAUGE_ABOUTBOX 1
#define K_DECLARE_GAUGE_ABOUTBOX()           \
  void AboutBox() {                          \
    AFX_MANAGE_STATE(_afxModuleAddrThis);    \
    CDialog about(IDD_GAUGE_ABOUTBOX);       \
    about.DoModal();                         \
  }

namespace kgauge {
inline kuser::DialogTemplate aboutBox(const char *caption, const char *text) {
  return kuser::DialogTemplate{IDD_GAUGE_ABOUTBOX, caption, "MS Sans Serif", 8,
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 180, 50,
                               {{-1, "STATIC", text, 0, 10, 10, 160, 10},
                                {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 130, 28, 40, 14}}};
}

// A page field bound to a control property: exchanged with the control and with the edit.
template <class T>
void exchangeField(CDataExchange *dx, int id, T &value, LPCSTR property) {
  DDP_Text(dx, id, value, property);
  DDX_Text(dx, id, value);
}
}  // namespace kgauge

#define K_GAUGE_MODULE(ctrl, page, base, libName, stem, progId, userType, pageProgId, regFlags, miscStatus)        \
  namespace {                                                                                                    \
  const GUID kGaugeTypeLib = K_GAUGE_GUID(base, 0);                                                              \
  const IID kGaugeIIDs[2] = {K_GAUGE_GUID(base, 1), K_GAUGE_GUID(base, 2)};                                      \
  const AFX_TYPELIB_ITEM kGaugeTypeLibItems[] = {{"_D" stem, &kGaugeIIDs[0]}, {"_D" stem "Events", &kGaugeIIDs[1]}}; \
  const AFX_TYPELIB kGaugeTypeLibDesc = {libName, kGaugeTypeLib, 1, 0, kGaugeTypeLibItems, 2};                   \
  const AFX_RESOURCE kGaugeTypeLibResource[] = {AFX_TYPELIB_RESOURCE(1, kGaugeTypeLibDesc)};                     \
  AFX_MODULE_RESOURCES g_gaugeTypeLib(kGaugeTypeLibResource);                                                    \
  kuser::Resources g_gaugeResources(kuser::thisModule(), kgauge::moduleResources(userType, stem));               \
  }                                                                                                              \
  COleControlModule theGaugeModule;                                                                              \
  IMPLEMENT_DYNCREATE(ctrl, CKOleControl)                                                                        \
  K_GAUGE_OLECREATE(ctrl, progId, K_GAUGE_GUID_ARGS(base, 3))                                                    \
  IMPLEMENT_OLECTLTYPE(ctrl, IDS_GAUGE_USERTYPE, miscStatus)                                                     \
  const IID *ctrl::GaugeIIDs() { return kGaugeIIDs; }                                                            \
  IMPLEMENT_DYNCREATE(page, COlePropertyPage)                                                                    \
  K_GAUGE_OLECREATE(page, pageProgId, K_GAUGE_GUID_ARGS(base, 4))                                                \
  BEGIN_PROPPAGEIDS(ctrl, 1)                                                                                     \
  PROPPAGEID(page::guid)                                                                                         \
  END_PROPPAGEIDS(ctrl)                                                                                          \
  BOOL ctrl::ctrl##Factory::UpdateRegistry(BOOL registering) {                                                   \
    if (!registering) return AfxOleUnregisterClass(m_clsid, m_lpszProgID);                                       \
    return AfxOleRegisterControlClass(AfxGetInstanceHandle(), m_clsid, m_lpszProgID, IDS_GAUGE_USERTYPE,         \
                                      IDB_GAUGE_TOOLBOX, regFlags, miscStatus, kGaugeTypeLib, 1, 0);             \
  }                                                                                                              \
  BOOL page::page##Factory::UpdateRegistry(BOOL registering) {                                                   \
    if (!registering) return AfxOleUnregisterClass(m_clsid, m_lpszProgID);                                       \
    return AfxOleRegisterPropertyPageClass(AfxGetInstanceHandle(), m_clsid, IDS_GAUGE_PPG) &&                    \
           KGaugeRegisterPageProgID(m_clsid, m_lpszProgID, stem " Property Page");                               \
  }                                                                                                              \
  STDAPI DllRegisterServer() {                                                                                   \
    AFX_MANAGE_STATE(_afxModuleAddrThis);                                                                        \
    if (!AfxOleRegisterTypeLib(AfxGetInstanceHandle(), kGaugeTypeLib)) return ResultFromScode(SELFREG_E_TYPELIB); \
    if (!COleObjectFactoryEx::UpdateRegistryAll(TRUE)) return ResultFromScode(SELFREG_E_CLASS);                  \
    return NOERROR;                                                                                              \
  }                                                                                                              \
  STDAPI DllUnregisterServer() {                                                                                 \
    AFX_MANAGE_STATE(_afxModuleAddrThis);                                                                        \
    if (!AfxOleUnregisterTypeLib(kGaugeTypeLib, 1, 0)) return ResultFromScode(SELFREG_E_TYPELIB);                \
    if (!COleObjectFactoryEx::UpdateRegistryAll(FALSE)) return ResultFromScode(SELFREG_E_CLASS);                 \
    return NOERROR;                                                                                              \
  }
