// Hosting ActiveX controls: sites, containers, creation by class identifier
// or ProgID, controls placed on dialog templates, calls by dispatch identifier.
#include <afxwin.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "kuser.h"

void AFXAPI AfxEnableControlContainer() {}

////////////////////////////////////////////////////////////////////////////
// COleControlSite

COleControlSite::COleControlSite(COleControlContainer *container, UINT id)
    : m_pCtrlCont(container), m_pWndCtrl(nullptr), m_nID(id), m_hWnd(nullptr), m_clsid(GUID_NULL), m_dwStyle(0),
      m_dwMiscStatus(0), m_pControl(nullptr), m_pDispatch(nullptr) {}

COleControlSite::~COleControlSite() { DestroyControl(); }

HRESULT COleControlSite::QueryInterface(REFIID iid, void **object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IAfxControlSite) {
    *object = static_cast<IAfxControlSite *>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

namespace {
// The container's handlers find the container's own resources first.
HINSTANCE containerModule(const COleControlContainer *c) {
  return c && c->m_pWnd ? AfxModuleFromAddress(c->m_pWnd->GetRuntimeClass()) : nullptr;
}
}  // namespace

void COleControlSite::OnControlEvent(DISPID id, DISPPARAMS *params) {
  if (!m_pCtrlCont || !m_pCtrlCont->m_pWnd) return;
  AFX_MODULE_SCOPE scope(containerModule(m_pCtrlCont));
  AfxDispatchEvent(m_pCtrlCont->m_pWnd, m_nID, id, params);
}

BOOL COleControlSite::GetAmbientProperty(DISPID id, VARIANT *value) {
  if (!value) return FALSE;
  VariantInit(value);
  CWnd *w = m_pCtrlCont ? m_pCtrlCont->m_pWnd : nullptr;
  AFX_MODULE_SCOPE scope(containerModule(m_pCtrlCont));
  if (w && w->OnAmbientProperty(this, id, value)) return TRUE;
  switch (id) {
    case DISPID_AMBIENT_USERMODE:
      value->vt = VT_BOOL;
      value->boolVal = VARIANT_TRUE;  // containers run their controls
      return TRUE;
    case DISPID_AMBIENT_UIDEAD:
    case DISPID_AMBIENT_SHOWHATCHING:
    case DISPID_AMBIENT_SHOWGRABHANDLES:
      value->vt = VT_BOOL;
      value->boolVal = VARIANT_FALSE;
      return TRUE;
    case DISPID_AMBIENT_BACKCOLOR:
      value->vt = VT_I4;
      value->lVal = LONG(0x80000000u | COLOR_BTNFACE);
      return TRUE;
    case DISPID_AMBIENT_FORECOLOR:
      value->vt = VT_I4;
      value->lVal = LONG(0x80000000u | COLOR_WINDOWTEXT);
      return TRUE;
    case DISPID_AMBIENT_DISPLAYNAME:
      value->vt = VT_BSTR;
      value->bstrVal = SysAllocString("");
      return TRUE;
    default: return FALSE;
  }
}

HRESULT COleControlSite::CreateControl(CWnd *wrapper, REFCLSID clsid, LPCSTR, DWORD style, const RECT &rect,
                                       IPropertyBag *state) {
  DestroyControl();
  IUnknown *unknown = nullptr;
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void **>(&unknown));
  if (FAILED(hr)) return hr;
  hr = unknown->QueryInterface(IID_IAfxControl, reinterpret_cast<void **>(&m_pControl));
  if (SUCCEEDED(hr)) hr = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void **>(&m_pDispatch));
  unknown->Release();
  if (FAILED(hr)) {
    DestroyControl();
    return hr;
  }
  m_clsid = clsid;
  m_dwStyle = style;
  m_rect = rect;
  m_dwMiscStatus = m_pControl->GetMiscStatus();
  m_pControl->SetControlSite(this);
  hr = m_pControl->LoadState(state);
  if (FAILED(hr)) {
    DestroyControl();
    return hr;
  }
  if (wrapper) BindWrapper(wrapper);
  // A control made visible is activated at once, as is one that asks for it; a hidden
  // one that does not ask waits until it is first shown or called.
  bool visible = (style & WS_VISIBLE) && !(m_dwMiscStatus & OLEMISC_INVISIBLEATRUNTIME);
  if ((visible || (m_dwMiscStatus & OLEMISC_ACTIVATEWHENVISIBLE)) && !ActivateControl()) {
    DestroyControl();
    return E_FAIL;
  }
  return S_OK;
}

HWND COleControlSite::ActivateControl() {
  if (m_hWnd && ::IsWindow(m_hWnd)) return m_hWnd;
  m_hWnd = nullptr;
  if (!m_pControl || !m_pCtrlCont || !m_pCtrlCont->m_pWnd || !m_pCtrlCont->m_pWnd->m_hWnd) return nullptr;
  m_hWnd = m_pControl->CreateControlWindow(m_pCtrlCont->m_pWnd->m_hWnd, m_rect, m_nID, m_dwStyle);
  if (m_pWndCtrl) m_pWndCtrl->m_hWnd = m_hWnd;
  return m_hWnd;
}

void COleControlSite::DestroyControl() {
  if (m_pWndCtrl) {
    m_pWndCtrl->m_hWnd = nullptr;
    m_pWndCtrl->m_pCtrlSite = nullptr;
    m_pWndCtrl = nullptr;
  }
  m_hWnd = nullptr;
  if (m_pDispatch) {
    m_pDispatch->Release();
    m_pDispatch = nullptr;
  }
  if (m_pControl) {
    IAfxControl *c = m_pControl;
    m_pControl = nullptr;
    c->CloseControl();
    c->Release();
  }
}

void COleControlSite::BindWrapper(CWnd *wrapper) {
  if (m_pWndCtrl && m_pWndCtrl != wrapper) {
    m_pWndCtrl->m_pCtrlSite = nullptr;
    m_pWndCtrl->m_hWnd = nullptr;
  }
  m_pWndCtrl = wrapper;
  if (!wrapper) return;
  wrapper->m_pCtrlSite = this;
  wrapper->m_hWnd = m_hWnd && ::IsWindow(m_hWnd) ? m_hWnd : nullptr;
}

HRESULT COleControlSite::Invoke(DISPID id, WORD flags, DISPPARAMS *params, VARIANT *result, EXCEPINFO *excepInfo) {
  if (!m_pDispatch) return E_UNEXPECTED;
  ActivateControl();  // a control that waits for its window gets it when first called
  return m_pDispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, params, result, excepInfo, nullptr);
}

HRESULT COleControlSite::ShowPropertyPages() {
  if (!m_pControl) return E_UNEXPECTED;
  ActivateControl();
  HWND owner = m_pCtrlCont && m_pCtrlCont->m_pWnd ? m_pCtrlCont->m_pWnd->m_hWnd : nullptr;
  return m_pControl->ShowPropertyPages(owner);
}

HRESULT COleControlSite::SaveState(IPropertyBag *bag) {
  if (!m_pControl) return E_UNEXPECTED;
  return m_pControl->SaveState(bag);
}

////////////////////////////////////////////////////////////////////////////
// COleControlContainer

COleControlContainer::COleControlContainer(CWnd *wnd) : m_pWnd(wnd) {}

COleControlContainer::~COleControlContainer() {
  while (!m_sites.empty()) {
    COleControlSite *s = m_sites.back();
    m_sites.pop_back();
    delete s;
  }
}

COleControlSite *COleControlContainer::FindItem(UINT id) const {
  for (COleControlSite *s : m_sites)
    if (s->m_nID == id) return s;
  return nullptr;
}

COleControlSite *COleControlContainer::CreateSite(UINT id) {
  auto *s = new COleControlSite(this, id);
  m_sites.push_back(s);
  return s;
}

void COleControlContainer::RemoveSite(COleControlSite *site) {
  for (auto it = m_sites.begin(); it != m_sites.end(); ++it)
    if (*it == site) {
      m_sites.erase(it);
      delete site;
      return;
    }
}

void AFXAPI AfxDestroyControlContainer(CWnd *wnd) {
  if (!wnd || !wnd->m_pCtrlCont) return;
  COleControlContainer *c = wnd->m_pCtrlCont;
  wnd->m_pCtrlCont = nullptr;
  delete c;
}

BOOL AFXAPI AfxBindControlSite(CWnd *parent, UINT id, CWnd &wrapper) {
  if (!parent || !parent->m_pCtrlCont) return FALSE;
  COleControlSite *s = parent->m_pCtrlCont->FindItem(id);
  if (!s) return FALSE;
  s->BindWrapper(&wrapper);
  return TRUE;
}

////////////////////////////////////////////////////////////////////////////
// CWnd as host and wrapper

namespace {

COleControlSite *newSite(CWnd *parent, UINT id) {
  if (!parent->m_pCtrlCont) parent->m_pCtrlCont = new COleControlContainer(parent);
  return parent->m_pCtrlCont->CreateSite(id);
}

// The state a host kept for a control (CFile holding a property-bag stream).
BOOL readState(CFile *persist, kole::PropertyBag &bag) {
  std::string data;
  char buf[4096];
  try {
    for (;;) {
      UINT n = persist->Read(buf, sizeof buf);
      if (n == 0) break;
      data.append(buf, n);
      if (data.size() > (64u << 20)) return FALSE;
    }
  } catch (CException *e) {
    e->Delete();
    return FALSE;
  }
  return bag.Deserialize(data.data(), data.size());
}

}  // namespace

BOOL CWnd::CreateControl(REFCLSID clsid, LPCSTR windowName, DWORD style, const RECT &rect, CWnd *parent, UINT id,
                         CFile *persist, BOOL, BSTR) {
  if (!parent || !parent->m_hWnd || m_hWnd || m_pCtrlSite) return FALSE;
  kole::PropertyBag bag;
  if (persist && !readState(persist, bag)) {
    std::fprintf(stderr, "CreateControl: the persisted state of control %u is damaged\n", id);
    return FALSE;
  }
  COleControlSite *site = newSite(parent, id);
  if (FAILED(site->CreateControl(this, clsid, windowName, style, rect, persist ? &bag : nullptr))) {
    parent->m_pCtrlCont->RemoveSite(site);
    return FALSE;
  }
  return TRUE;
}

BOOL CWnd::CreateControl(LPCSTR progId, LPCSTR windowName, DWORD style, const RECT &rect, CWnd *parent, UINT id,
                         CFile *persist, BOOL storage, BSTR licKey) {
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(progId, &clsid))) return FALSE;
  return CreateControl(clsid, windowName, style, rect, parent, id, persist, storage, licKey);
}

namespace {
// The test driver reads a hosted control's property straight from its site,
// past the dispatch hook, as text.
bool driverProperty(HWND h, long dispid, std::string &out) {
  CWnd *w = CWnd::FromHandlePermanent(h);
  COleControlSite *site = w ? w->GetControlSite() : nullptr;
  // A control on a template without a wrapper: its container's site.
  CWnd *parent = site ? nullptr : CWnd::FromHandlePermanent(::GetParent(h));
  if (parent && parent->m_pCtrlCont) site = parent->m_pCtrlCont->FindItem(UINT(::GetDlgCtrlID(h)));
  if (!site || site->m_hWnd != h) return false;
  DISPPARAMS none{};
  VARIANT v, text;
  VariantInit(&v);
  VariantInit(&text);
  bool ok = SUCCEEDED(site->Invoke(DISPID(dispid), DISPATCH_PROPERTYGET, &none, &v, nullptr)) &&
            SUCCEEDED(VariantChangeType(&text, &v, 0, VT_BSTR));
  if (ok) out.assign(text.bstrVal ? text.bstrVal : "", SysStringLen(text.bstrVal));
  VariantClear(&v);
  VariantClear(&text);
  return ok;
}
const bool g_driverReader = (kuser::setDriverPropertyReader(driverProperty), true);
}  // namespace

IUnknown *CWnd::GetControlUnknown() {
  return m_pCtrlSite && m_pCtrlSite->m_pControl ? static_cast<IUnknown *>(m_pCtrlSite->m_pControl) : nullptr;
}

BOOL CWnd::OnAmbientProperty(COleControlSite *, DISPID, VARIANT *) { return FALSE; }

namespace {
std::mutex g_dispatchHookLock;
AfxDispatchHook g_dispatchHook;
}  // namespace

void AFXAPI AfxSetDispatchHook(AfxDispatchHook hook) {
  std::lock_guard<std::mutex> hold(g_dispatchHookLock);
  g_dispatchHook = std::move(hook);
}

void CWnd::InvokeHelperV(DISPID id, WORD flags, VARTYPE vtRet, void *ret, AFX_ARGPACK &args) const {
  DISPPARAMS dp;
  HRESULT hr = args.finish(dp);
  if (FAILED(hr)) AfxThrowOleException(hr);
  AfxDispatchHook hook;
  {
    std::lock_guard<std::mutex> hold(g_dispatchHookLock);
    hook = g_dispatchHook;
  }
  if (hook) hook(this, id, flags, dp);
  if (!m_pCtrlSite) AfxThrowOleException(E_UNEXPECTED);
  DISPID named = DISPID_PROPERTYPUT;
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    dp.rgdispidNamedArgs = &named;
    dp.cNamedArgs = 1;
  }
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO info{};
  hr = m_pCtrlSite->Invoke(id, flags, &dp, vtRet != VT_EMPTY ? &result : nullptr, &info);
  if (FAILED(hr)) {
    VariantClear(&result);
    if (hr == DISP_E_EXCEPTION) {
      auto *e = new COleDispatchException(info.bstrDescription, info.dwHelpContext, info.wCode);
      e->m_scError = info.scode;
      SysFreeString(info.bstrDescription);
      SysFreeString(info.bstrSource);
      SysFreeString(info.bstrHelpFile);
      throw e;
    }
    AfxThrowOleException(hr);
  }
  args.writeBack();
  if (vtRet == VT_EMPTY || !ret) {
    VariantClear(&result);
    return;
  }
  if (vtRet == VT_VARIANT) {
    VARIANT *out = static_cast<VARIANT *>(ret);
    VariantClear(out);
    *out = result;
    return;
  }
  hr = VariantChangeType(&result, &result, 0, vtRet);
  if (FAILED(hr)) {
    VariantClear(&result);
    AfxThrowOleException(hr);
  }
  switch (vtRet) {
    case VT_I2: *static_cast<short *>(ret) = result.iVal; break;
    case VT_I4: *static_cast<LONG *>(ret) = result.lVal; break;
    case VT_UI1: *static_cast<BYTE *>(ret) = result.bVal; break;
    case VT_R4: *static_cast<float *>(ret) = result.fltVal; break;
    case VT_R8: case VT_DATE: *static_cast<double *>(ret) = result.dblVal; break;
    case VT_BOOL: *static_cast<BOOL *>(ret) = result.boolVal ? TRUE : FALSE; break;
    case VT_BSTR:
      *static_cast<CString *>(ret) = CString(result.bstrVal ? result.bstrVal : "", int(SysStringLen(result.bstrVal)));
      break;
    default: break;
  }
  VariantClear(&result);
}

void CWnd::GetProperty(DISPID id, VARTYPE vtProp, void *value) const {
  AFX_ARGPACK none(nullptr);
  InvokeHelperV(id, DISPATCH_PROPERTYGET, vtProp, value, none);
}

////////////////////////////////////////////////////////////////////////////
// Controls on dialog templates

namespace {

// "{...}" is a class identifier, "ProgID:Name" a ProgID.
bool controlClass(const std::string &cls, CLSID &clsid) {
  if (cls.size() == 38 && cls[0] == '{') return SUCCEEDED(CLSIDFromString(cls.c_str(), &clsid));
  if (cls.rfind("ProgID:", 0) == 0) {
    clsid = GUID_NULL;
    return true;
  }
  return false;
}

LRESULT CALLBACK placeholderProc(HWND h, UINT m, WPARAM w, LPARAM l) { return ::DefWindowProcA(h, m, w, l); }

std::mutex g_classesLock;
std::set<std::string> g_classes;

}  // namespace

void AFXAPI AfxPrepareDlgControls(HINSTANCE module, LPCSTR templateName) {
  kuser::DialogTemplate t;
  if (!module || !kuser::findDialog(module, templateName, t)) return;
  for (const kuser::DialogItem &it : t.items) {
    CLSID clsid;
    if (!controlClass(it.cls, clsid)) continue;
    std::lock_guard<std::mutex> hold(g_classesLock);
    if (!g_classes.insert(it.cls).second) continue;
    // The dialog manager makes a placeholder window, which the control replaces.
    WNDCLASSA wc{};
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = placeholderProc;
    wc.lpszClassName = it.cls.c_str();
    ::RegisterClassA(&wc);
  }
}

BOOL AFXAPI AfxCreateDlgControls(CWnd *dialog, HINSTANCE module, LPCSTR templateName) {
  kuser::DialogTemplate t;
  if (!dialog || !dialog->m_hWnd || !module || !kuser::findDialog(module, templateName, t)) return TRUE;
  BOOL all = TRUE;
  for (const kuser::DialogItem &it : t.items) {
    CLSID clsid;
    if (!controlClass(it.cls, clsid)) continue;
    HRESULT hr = S_OK;
    if (clsid == GUID_NULL) hr = CLSIDFromProgID(it.cls.c_str() + 7, &clsid);
    HWND placeholder = ::GetDlgItem(dialog->m_hWnd, it.id);
    CRect r(0, 0, 0, 0);
    DWORD style = it.style | WS_CHILD;
    if (placeholder) {
      ::GetWindowRect(placeholder, &r);
      dialog->ScreenToClient(&r);
      if (::GetWindowLongA(placeholder, GWL_STYLE) & WS_VISIBLE) style |= WS_VISIBLE;
      ::DestroyWindow(placeholder);
    }
    kole::PropertyBag bag;
    BOOL hasInit = kole::findDialogInit(module, templateName, it.id, bag);
    COleControlSite *site = newSite(dialog, UINT(it.id));
    if (SUCCEEDED(hr)) hr = site->CreateControl(nullptr, clsid, it.text.c_str(), style, r, hasInit ? &bag : nullptr);
    if (FAILED(hr)) {
      // The dialog goes on without it; calls through its wrapper then fail.
      std::fprintf(stderr, "Control %d (%s) of a dialog could not be created (0x%08X)\n", it.id, it.cls.c_str(),
                   unsigned(hr));
      all = FALSE;
    }
  }
  return all;
}
