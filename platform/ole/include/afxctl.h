// Application framework, ActiveX controls: COleControl with its stock
// properties and events, event maps, property exchange (DoPropExchange with
// the PX_ functions over a property bag), property pages with the DDP_
// functions, class factories and self-registration of control modules.
//
// A control module links AFXCTL and its module entry (the build's
// k_control_module does both), defines one COleControlModule object, its
// controls and pages with DECLARE/IMPLEMENT_OLECREATE_EX, and its own
// DllRegisterServer/DllUnregisterServer:
//
//   STDAPI DllRegisterServer() {
//     AFX_MANAGE_STATE(_afxModuleAddrThis);
//     if (!AfxOleRegisterTypeLib(AfxGetInstanceHandle(), _tlid)) return ResultFromScode(SELFREG_E_TYPELIB);
//     if (!COleObjectFactoryEx::UpdateRegistryAll(TRUE)) return ResultFromScode(SELFREG_E_CLASS);
//     return NOERROR;
//   }
//
// Its type library is the resource TYPELIB 1, an AFX_TYPELIB.
#pragma once
#include <afxwin.h>
#include <afxdisp.h>
#include <olectl.h>

#include <functional>
#include <string>
#include <vector>

class CPropExchange;
class COleControl;
class COlePropertyPage;

////////////////////////////////////////////////////////////////////////////
// Type libraries: the resource TYPELIB 1 of a control module.

struct AFX_TYPELIB_ITEM {
  LPCSTR lpszName;  // "_DTimeline", "_DTimelineEvents"
  const IID *piid;
};
struct AFX_TYPELIB {
  LPCSTR lpszName;  // "TIMELINELib"
  GUID libid;
  WORD wVerMajor, wVerMinor;
  const AFX_TYPELIB_ITEM *pItems;
  UINT nItems;
};
#define RT_TYPELIB "TYPELIB"
#define AFX_TYPELIB_RESOURCE(id, lib) \
  AFX_RESOURCE { RT_TYPELIB, MAKEINTRESOURCE(id), &(lib), UINT(sizeof(AFX_TYPELIB)) }

// Registration flags of a class.
enum { afxRegDefault = 0, afxRegInsertable = 1, afxRegApartmentThreading = 2, afxRegFreeThreading = 4 };

// HKEY_CLASSES_ROOT\TypeLib\{tlid}\<major>.<minor> with the module's path, and
// HKEY_CLASSES_ROOT\Interface for its interfaces; FALSE when the module has no
// type library of that identifier or the registry refuses a write.
BOOL AFXAPI AfxOleRegisterTypeLib(HINSTANCE module, REFGUID tlid, LPCSTR fileName = nullptr,
                                  LPCSTR helpDir = nullptr);
BOOL AFXAPI AfxOleUnregisterTypeLib(REFGUID tlid, WORD major = 0, WORD minor = 0, LCID lcid = 0);
// HKEY_CLASSES_ROOT\CLSID\{clsid} (user type string idTypeName of the module,
// ProgID, InprocServer32 with the module's platform path, ToolboxBitmap32,
// Control, Insertable, MiscStatus, TypeLib, Version) and HKEY_CLASSES_ROOT\<progID>.
// FALSE when the string is missing or the registry refuses a write.
BOOL AFXAPI AfxOleRegisterControlClass(HINSTANCE module, REFCLSID clsid, LPCSTR progId, UINT idTypeName,
                                       UINT idBitmap, int regFlags, DWORD miscStatus, REFGUID tlid, WORD verMajor,
                                       WORD verMinor);
BOOL AFXAPI AfxOleRegisterPropertyPageClass(HINSTANCE module, REFCLSID clsid, UINT idTypeName, int regFlags = 0);
BOOL AFXAPI AfxOleUnregisterClass(REFCLSID clsid, LPCSTR progId);

////////////////////////////////////////////////////////////////////////////
// Class factories

class COleObjectFactory : public CCmdTarget {
  DECLARE_DYNAMIC(COleObjectFactory)
 public:
  COleObjectFactory(REFCLSID clsid, CRuntimeClass *runtimeClass, BOOL multiInstance, LPCSTR progId);
  ~COleObjectFactory() override;

  virtual CCmdTarget *OnCreateObject();
  virtual BOOL UpdateRegistry(BOOL registering);
  // Every factory of the current module (AfxGetInstanceHandle) registers or unregisters.
  static BOOL AFXAPI UpdateRegistryAll(BOOL registering = TRUE);
  static BOOL AFXAPI RegisterAll() { return TRUE; }
  static void AFXAPI RevokeAll() {}
  IClassFactory *GetClassFactory() { return &m_xClassFactory; }

  CLSID m_clsid;
  CRuntimeClass *m_pRuntimeClass;
  LPCSTR m_lpszProgID;
  HINSTANCE m_hModule;  // the module whose data holds the factory

 protected:
  class XClassFactory : public IClassFactory {
   public:
    COleObjectFactory *m_pThis = nullptr;
    HRESULT QueryInterface(REFIID iid, void **object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **object) override;
    HRESULT LockServer(BOOL lock) override;
  } m_xClassFactory;
  DECLARE_INTERFACE_MAP()
};
typedef COleObjectFactory COleObjectFactoryEx;

// The module-side entry points (each control module's DllGetClassObject and
// DllCanUnloadNow call these with their own module).
HRESULT AFXAPI AfxDllGetClassObject(HINSTANCE module, REFCLSID clsid, REFIID iid, LPVOID *object);
HRESULT AFXAPI AfxDllCanUnloadNow(HINSTANCE module);

#define DECLARE_OLECREATE_EX(class_name)                                                                \
 public:                                                                                                \
  class class_name##Factory : public COleObjectFactoryEx {                                              \
   public:                                                                                              \
    class_name##Factory(REFCLSID clsid, CRuntimeClass *rc, BOOL multi, LPCSTR progId)                  \
        : COleObjectFactoryEx(clsid, rc, multi, progId) {}                                              \
    BOOL UpdateRegistry(BOOL registering) override;                                                     \
  };                                                                                                    \
  static class_name##Factory factory;                                                                   \
  static const GUID guid;                                                                               \
  AFX_OVERRIDE_ANY_BEGIN                                                                                \
  virtual HRESULT GetClassID(LPCLSID clsid);                                                            \
  AFX_OVERRIDE_ANY_END
#define IMPLEMENT_OLECREATE_EX(class_name, external_name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8)     \
  const GUID class_name::guid = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}};                         \
  class_name::class_name##Factory class_name::factory(class_name::guid, RUNTIME_CLASS(class_name), FALSE, \
                                                      external_name);                                   \
  HRESULT class_name::GetClassID(LPCLSID clsid) {                                                       \
    *clsid = guid;                                                                                      \
    return NOERROR;                                                                                     \
  }

#define DECLARE_OLETYPELIB(class_name) \
 public:                               \
  static const GUID &GetTypeLibID();   \
  static WORD GetTypeLibMajor();       \
  static WORD GetTypeLibMinor();
#define IMPLEMENT_OLETYPELIB(class_name, tlid, wVerMajor, wVerMinor)  \
  const GUID &class_name::GetTypeLibID() { return tlid; }             \
  WORD class_name::GetTypeLibMajor() { return wVerMajor; }            \
  WORD class_name::GetTypeLibMinor() { return wVerMinor; }

#define DECLARE_OLECTLTYPE(class_name)  \
  AFX_OVERRIDE_ANY_BEGIN                \
  virtual UINT GetUserTypeNameID();     \
  virtual DWORD GetMiscStatus();        \
  AFX_OVERRIDE_ANY_END
#define IMPLEMENT_OLECTLTYPE(class_name, idsUserTypeName, dwOleMisc) \
  UINT class_name::GetUserTypeNameID() { return idsUserTypeName; }  \
  DWORD class_name::GetMiscStatus() { return dwOleMisc; }

#define DECLARE_PROPPAGEIDS(class_name) \
  AFX_OVERRIDE_ANY_BEGIN                \
  virtual LPCLSID GetPropPageIDs(ULONG &count); \
  AFX_OVERRIDE_ANY_END
#define BEGIN_PROPPAGEIDS(class_name, count)                   \
  LPCLSID class_name::GetPropPageIDs(ULONG &cPropPages) {      \
    static CLSID ids[(count) + 1];                             \
    ULONG iPage = 0;                                           \
    const ULONG iPageMax = (count);
#define PROPPAGEID(clsid) \
  if (iPage < iPageMax) ids[iPage++] = (clsid);
#define END_PROPPAGEIDS(class_name) \
  cPropPages = iPage;               \
  return ids;                       \
  }

////////////////////////////////////////////////////////////////////////////
// Fonts

union CY {
  struct {
    ULONG Lo;
    LONG Hi;
  };
  LONGLONG int64;
};
// Point size n as a currency value (four decimal places).
#define FONTSIZE(n) {{ULONG(n##0000), 0}}
struct FONTDESC {
  UINT cbSizeofstruct;
  LPOLESTR lpstrName;
  CY cySize;
  SHORT sWeight;
  SHORT sCharset;
  BOOL fItalic;
  BOOL fUnderline;
  BOOL fStrikethrough;
};
typedef FONTDESC *LPFONTDESC;

// A control's font: its description and the GDI font made from it.
class CFontHolder {
 public:
  CFontHolder();
  ~CFontHolder();
  void InitializeFont(const FONTDESC *desc = nullptr);
  void ReleaseFont();
  // The GDI font (made on first use); NULL when it cannot be made.
  HFONT GetFontHandle();
  CFont *Select(CDC *dc);
  // "Face,points,weight,italic,underline,strikeout,charset".
  CString GetDescription() const;
  BOOL SetDescription(LPCSTR text);

  CString m_strName;
  double m_dPoints;
  SHORT m_sWeight, m_sCharset;
  BOOL m_bItalic, m_bUnderline, m_bStrikethrough;

 private:
  CFont m_font;
};

////////////////////////////////////////////////////////////////////////////
// Property exchange

class CPropExchange {
 public:
  virtual ~CPropExchange() = default;
  BOOL IsLoading() const { return m_bLoading; }
  DWORD GetVersion() const { return m_dwVersion; }
  // Moves one value between the bag and *prop (of type vt); a missing value
  // loads the default (def, of the same type) when one is given.
  virtual BOOL ExchangeProp(LPCSTR name, VARTYPE vt, void *prop, const void *def = nullptr) = 0;
  virtual BOOL ExchangeFontProp(LPCSTR name, CFontHolder &font, const FONTDESC *def) = 0;
  virtual BOOL ExchangeVersion(DWORD &versionLoaded, DWORD versionDefault, BOOL convert);
  virtual BOOL IsAsynchronous() { return FALSE; }

 protected:
  BOOL m_bLoading = FALSE;
  DWORD m_dwVersion = 0;
};

// Over a property bag; a NULL bag on loading gives every default (reset).
class CPropbagPropExchange : public CPropExchange {
 public:
  CPropbagPropExchange(IPropertyBag *bag, BOOL loading);
  BOOL ExchangeProp(LPCSTR name, VARTYPE vt, void *prop, const void *def = nullptr) override;
  BOOL ExchangeFontProp(LPCSTR name, CFontHolder &font, const FONTDESC *def) override;

 private:
  IPropertyBag *m_pBag;
};

BOOL AFXAPI PX_Short(CPropExchange *px, LPCSTR name, short &value);
BOOL AFXAPI PX_Short(CPropExchange *px, LPCSTR name, short &value, short def);
BOOL AFXAPI PX_UShort(CPropExchange *px, LPCSTR name, USHORT &value);
BOOL AFXAPI PX_UShort(CPropExchange *px, LPCSTR name, USHORT &value, USHORT def);
BOOL AFXAPI PX_Long(CPropExchange *px, LPCSTR name, LONG &value);
BOOL AFXAPI PX_Long(CPropExchange *px, LPCSTR name, LONG &value, LONG def);
BOOL AFXAPI PX_Long(CPropExchange *px, LPCSTR name, long &value);
BOOL AFXAPI PX_Long(CPropExchange *px, LPCSTR name, long &value, long def);
BOOL AFXAPI PX_ULong(CPropExchange *px, LPCSTR name, ULONG &value);
BOOL AFXAPI PX_ULong(CPropExchange *px, LPCSTR name, ULONG &value, ULONG def);
BOOL AFXAPI PX_Color(CPropExchange *px, LPCSTR name, OLE_COLOR &value);
BOOL AFXAPI PX_Color(CPropExchange *px, LPCSTR name, OLE_COLOR &value, OLE_COLOR def);
BOOL AFXAPI PX_Bool(CPropExchange *px, LPCSTR name, BOOL &value);
BOOL AFXAPI PX_Bool(CPropExchange *px, LPCSTR name, BOOL &value, BOOL def);
BOOL AFXAPI PX_String(CPropExchange *px, LPCSTR name, CString &value);
BOOL AFXAPI PX_String(CPropExchange *px, LPCSTR name, CString &value, const CString &def);
BOOL AFXAPI PX_String(CPropExchange *px, LPCSTR name, CString &value, LPCSTR def);
BOOL AFXAPI PX_Float(CPropExchange *px, LPCSTR name, float &value);
BOOL AFXAPI PX_Float(CPropExchange *px, LPCSTR name, float &value, float def);
BOOL AFXAPI PX_Double(CPropExchange *px, LPCSTR name, double &value);
BOOL AFXAPI PX_Double(CPropExchange *px, LPCSTR name, double &value, double def);
BOOL AFXAPI PX_Font(CPropExchange *px, LPCSTR name, CFontHolder &font, const FONTDESC *def = nullptr,
                    LPDISPATCH ambient = nullptr);

////////////////////////////////////////////////////////////////////////////
// Event maps (the control's events, custom ones numbered by position)

struct AFX_EVENTMAP_ENTRY {
  LPCSTR pszName;  // NULL ends the map
  DISPID dispid;   // DISPID_UNKNOWN: by position
  const char *pbParams;
};
struct AFX_EVENTMAP {
  const AFX_EVENTMAP *(*pfnGetBaseMap)();
  const AFX_EVENTMAP_ENTRY *lpEntries;
};
AFX_THIS_MAP_OF(AfxThisEventMapOf, AFX_EVENTMAP, GetThisEventMap)
#define DECLARE_EVENT_MAP() AFX_DECLARE_MAP(AFX_EVENTMAP, GetThisEventMap, GetEventMap)
#define BEGIN_EVENT_MAP(theClass, baseClass)                                       \
  const AFX_EVENTMAP *theClass::GetEventMap() const { return GetThisEventMap(); } \
  const AFX_EVENTMAP *theClass::GetThisEventMap() {                               \
    typedef baseClass TheBaseClass;                                               \
    static const AFX_EVENTMAP_ENTRY _eventEntries[] = {
#define END_EVENT_MAP()                                                                      \
  AFX_EVENTMAP_ENTRY{nullptr, 0, nullptr}};                                                  \
  static const AFX_EVENTMAP eventMap = {&AfxThisEventMapOf<TheBaseClass>, &_eventEntries[0]}; \
  return &eventMap;                                                                          \
  }
#define EVENT_CUSTOM(pszName, pfnFire, vtsParams) AFX_EVENTMAP_ENTRY{pszName, DISPID_UNKNOWN, vtsParams},
#define EVENT_CUSTOM_ID(pszName, dispid, pfnFire, vtsParams) AFX_EVENTMAP_ENTRY{pszName, DISPID(dispid), vtsParams},
#define EVENT_PARAM(vtsParams) (reinterpret_cast<const BYTE *>(vtsParams))
#define EVENT_STOCK_CLICK() AFX_EVENTMAP_ENTRY{"Click", DISPID_CLICK, VTS_NONE},
#define EVENT_STOCK_DBLCLICK() AFX_EVENTMAP_ENTRY{"DblClick", DISPID_DBLCLICK, VTS_NONE},
#define EVENT_STOCK_MOUSEDOWN() \
  AFX_EVENTMAP_ENTRY{"MouseDown", DISPID_MOUSEDOWN, VTS_I2 VTS_I2 VTS_XPOS_PIXELS VTS_YPOS_PIXELS},
#define EVENT_STOCK_MOUSEMOVE() \
  AFX_EVENTMAP_ENTRY{"MouseMove", DISPID_MOUSEMOVE, VTS_I2 VTS_I2 VTS_XPOS_PIXELS VTS_YPOS_PIXELS},
#define EVENT_STOCK_MOUSEUP() \
  AFX_EVENTMAP_ENTRY{"MouseUp", DISPID_MOUSEUP, VTS_I2 VTS_I2 VTS_XPOS_PIXELS VTS_YPOS_PIXELS},

// Stock properties and methods of a control's dispatch map.
#define DISP_STOCKPROP_BACKCOLOR() \
  DISP_PROPERTY_EX_ID(COleControl, "BackColor", DISPID_BACKCOLOR, GetBackColor, SetBackColor, VT_COLOR)
#define DISP_STOCKPROP_FORECOLOR() \
  DISP_PROPERTY_EX_ID(COleControl, "ForeColor", DISPID_FORECOLOR, GetForeColor, SetForeColor, VT_COLOR)
// The font as its description text (CFontHolder::GetDescription).
#define DISP_STOCKPROP_FONT() DISP_PROPERTY_EX_ID(COleControl, "Font", DISPID_FONT, GetFontText, SetFontText, VT_BSTR)
#define DISP_STOCKPROP_ENABLED() \
  DISP_PROPERTY_EX_ID(COleControl, "Enabled", DISPID_ENABLED, GetEnabled, SetEnabled, VT_BOOL)
#define DISP_STOCKFUNC_REFRESH() DISP_FUNCTION_ID(COleControl, "Refresh", DISPID_REFRESH, Refresh, VT_EMPTY, VTS_NONE)
#define DISP_STOCKFUNC_DOCLICK() DISP_FUNCTION_ID(COleControl, "DoClick", DISPID_DOCLICK, DoClick, VT_EMPTY, VTS_NONE)

////////////////////////////////////////////////////////////////////////////
// COleControl

class COleControl : public CWnd {
  DECLARE_DYNAMIC(COleControl)
 public:
  COleControl();
  ~COleControl() override;

  // Identity, supplied by each control (DECLARE_OLECREATE_EX, DECLARE_OLECTLTYPE).
  virtual HRESULT GetClassID(LPCLSID clsid) = 0;
  virtual UINT GetUserTypeNameID() = 0;
  virtual DWORD GetMiscStatus() = 0;
  virtual LPCLSID GetPropPageIDs(ULONG &count);
  void InitializeIIDs(const IID *dispatch, const IID *events);

  // Drawing: OnPaint draws through OnDraw with the client rectangle.
  virtual void OnDraw(CDC *dc, const CRect &bounds, const CRect &invalid);
  virtual void OnDrawMetafile(CDC *dc, const CRect &bounds);
  void InvalidateControl(LPCRECT rect = nullptr, BOOL erase = TRUE);
  void Refresh();
  void DoClick();

  // Persistence.
  virtual void DoPropExchange(CPropExchange *px);
  virtual void OnResetState();
  BOOL ExchangeVersion(CPropExchange *px, DWORD versionDefault, BOOL convert = TRUE);
  BOOL ExchangeExtent(CPropExchange *px);
  void ExchangeStockProps(CPropExchange *px);
  void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }
  BOOL IsModified() const { return m_bModified; }
  DWORD GetLoadedVersion() const { return m_dwVersionLoaded; }

  // Size: the extent in HIMETRIC is persisted; the window follows the container.
  void SetInitialSize(int cx, int cy);
  BOOL GetControlSize(int *cx, int *cy);
  BOOL SetControlSize(int cx, int cy);

  // Stock properties.
  OLE_COLOR GetBackColor();
  void SetBackColor(OLE_COLOR color);
  OLE_COLOR GetForeColor();
  void SetForeColor(OLE_COLOR color);
  CString GetFontText();
  void SetFontText(LPCSTR description);
  BOOL GetEnabled();
  void SetEnabled(BOOL enabled);
  virtual void OnBackColorChanged();
  virtual void OnForeColorChanged();
  virtual void OnFontChanged();
  virtual void OnEnabledChanged();
  CFontHolder &InternalGetFont() { return m_font; }
  CFont *SelectStockFont(CDC *dc);
  CFont *SelectFontObject(CDC *dc, CFontHolder &font);
  // OLE_COLOR (RGB, or 0x80000000 + a system colour index) to COLORREF.
  COLORREF TranslateColor(OLE_COLOR color, HPALETTE palette = nullptr);

  // Ambient properties of the container.
  BOOL GetAmbientProperty(DISPID id, VARTYPE vt, void *value);
  BOOL AmbientUserMode();
  BOOL AmbientUIDead();
  BOOL AmbientShowHatching();
  BOOL AmbientShowGrabHandles();
  OLE_COLOR AmbientBackColor();
  OLE_COLOR AmbientForeColor();
  CString AmbientDisplayName();
  virtual void OnAmbientPropertyChange(DISPID id);
  virtual void OnSetClientSite();
  BOOL IsInContainer() const { return m_pSite != nullptr; }

  // Events: fired into the container's event sink map.
  template <class... A>
  void FireEvent(DISPID id, const void *params, A &&...args) {
    AFX_ARGPACK pack(params);
    (pack.add(std::forward<A>(args)), ...);
    FireEventV(id, pack);
  }
  void FireEventV(DISPID id, AFX_ARGPACK &args);
  void FireClick();
  void FireDblClick();
  void FireMouseDown(short button, short shift, OLE_XPOS_PIXELS x, OLE_YPOS_PIXELS y);
  void FireMouseMove(short button, short shift, OLE_XPOS_PIXELS x, OLE_YPOS_PIXELS y);
  void FireMouseUp(short button, short shift, OLE_XPOS_PIXELS x, OLE_YPOS_PIXELS y);
  // TRUE when the control's event map has this event.
  BOOL HasEvent(DISPID id) const;

  // Errors of a property or method, reported to the caller.
  [[noreturn]] void ThrowError(SCODE sc, UINT descriptionId, UINT helpId = UINT(-1));
  [[noreturn]] void ThrowError(SCODE sc, LPCSTR description = nullptr, UINT helpId = 0);
  void GetNotSupported();
  void SetNotSupported();

  // Shows the property pages (modal); FALSE when there are none.
  virtual BOOL OnProperties(LPMSG msg, HWND parent, LPCRECT rect);
  HRESULT SaveState(IPropertyBag *bag);
  HRESULT LoadState(IPropertyBag *bag);

  BOOL PreCreateWindow(CREATESTRUCT &cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;
  void OnFinalRelease() override;

  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC *dc);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonUp(UINT flags, CPoint point);
  afx_msg void OnMButtonDown(UINT flags, CPoint point);
  afx_msg void OnMButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);

  // The module whose code holds the control's class.
  HINSTANCE GetModule() const;

 protected:
  void buttonDown(short button, UINT flags, CPoint point);
  void buttonUp(short button, UINT flags, CPoint point);
  short shiftState(UINT flags) const;

  class XControl : public IAfxControl {
   public:
    COleControl *m_pThis = nullptr;
    HRESULT QueryInterface(REFIID iid, void **object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    void SetControlSite(IAfxControlSite *site) override;
    DWORD GetMiscStatus() override;
    HRESULT LoadState(IPropertyBag *bag) override;
    HRESULT SaveState(IPropertyBag *bag) override;
    HWND CreateControlWindow(HWND parent, const RECT &rect, UINT id, DWORD style) override;
    HWND GetControlWindow() override;
    HRESULT ShowPropertyPages(HWND owner) override;
    void CloseControl() override;
  } m_xControl;

  IAfxControlSite *m_pSite;
  const IID *m_piidPrimary;
  const IID *m_piidEvents;
  OLE_COLOR m_clrBackColor;
  OLE_COLOR m_clrForeColor;
  CFontHolder m_font;
  BOOL m_bEnabled;
  BOOL m_bModified;
  DWORD m_dwVersionLoaded;
  CSize m_cxyExtent;  // HIMETRIC
  short m_iButtonState;
  BOOL m_bClosing;

  DECLARE_MESSAGE_MAP()
  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
  DECLARE_EVENT_MAP()
};

// The module object of a control module.
class COleControlModule : public CWinThread {
  DECLARE_DYNAMIC(COleControlModule)
 public:
  COleControlModule();
  ~COleControlModule() override;
  BOOL InitInstance() override;
  int ExitInstance() override;
  HINSTANCE m_hInstance;  // the module
  BOOL m_bInitialized = FALSE;  // InitInstance ran (before the first object)
};
// The module object of the module that holds `address` (NULL when it has none).
COleControlModule *AFXAPI AfxGetControlModule(HINSTANCE module);

////////////////////////////////////////////////////////////////////////////
// Property pages

class COlePropertyPage : public CPropertyPage {
  DECLARE_DYNAMIC(COlePropertyPage)
 public:
  COlePropertyPage(UINT templateId, UINT captionId);
  ~COlePropertyPage() override;

  // The objects the page edits (the controls' dispatch interfaces).
  LPDISPATCH *GetObjectArray(ULONG *count);
  void SetObjects(LPDISPATCH *objects, ULONG count);
  void SetModifiedFlag(BOOL modified = TRUE) { SetModified(modified); }
  BOOL IsModified() const { return m_bModified; }
  virtual void OnObjectsChanged();
  BOOL OnInitDialog() override;

  // Used by the DDP_ functions.
  BOOL GetPropertyByName(LPCSTR name, VARTYPE vt, void *value);
  BOOL SetPropertyByName(LPCSTR name, VARTYPE vt, const void *value);
  void AddPendingWrite(std::function<void()> write) { m_pending.push_back(std::move(write)); }
  void RunPendingWrites();

 protected:
  std::vector<LPDISPATCH> m_objects;
  std::vector<std::function<void()>> m_pending;
};

// Property-page data exchange: on loading, the named property of the page's
// objects into the member; on saving, the member back into it (after the
// control's own exchange, in DDP_PostProcessing).
void AFXAPI DDP_Text(CDataExchange *dx, int id, CString &member, LPCSTR propName);
void AFXAPI DDP_Text(CDataExchange *dx, int id, int &member, LPCSTR propName);
void AFXAPI DDP_Text(CDataExchange *dx, int id, long &member, LPCSTR propName);
void AFXAPI DDP_Text(CDataExchange *dx, int id, UINT &member, LPCSTR propName);
void AFXAPI DDP_Text(CDataExchange *dx, int id, short &member, LPCSTR propName);
void AFXAPI DDP_Text(CDataExchange *dx, int id, BYTE &member, LPCSTR propName);
void AFXAPI DDP_Text(CDataExchange *dx, int id, float &member, LPCSTR propName);
void AFXAPI DDP_Text(CDataExchange *dx, int id, double &member, LPCSTR propName);
void AFXAPI DDP_Check(CDataExchange *dx, int id, int &member, LPCSTR propName);
void AFXAPI DDP_Radio(CDataExchange *dx, int id, int &member, LPCSTR propName);
void AFXAPI DDP_CBIndex(CDataExchange *dx, int id, int &member, LPCSTR propName);
void AFXAPI DDP_CBString(CDataExchange *dx, int id, CString &member, LPCSTR propName);
void AFXAPI DDP_LBString(CDataExchange *dx, int id, CString &member, LPCSTR propName);
void AFXAPI DDP_PostProcessing(CDataExchange *dx);

namespace afxctl {
// Test hook: called when a control's property frame has been initialised
// (its first page shown), with the frame.
using PropertyFrameHook = std::function<void(CPropertySheet &frame)>;
void setPropertyFrameHook(PropertyFrameHook hook);
}  // namespace afxctl
