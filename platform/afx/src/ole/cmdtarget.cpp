// CCmdTarget's automation: reference count, IDispatch over the dispatch
// map, interface maps, event sink maps, module scopes.
#include <afxwin.h>
#include <strings.h>

namespace {
thread_local HINSTANCE t_moduleScope = nullptr;
}

AFX_MODULE_SCOPE::AFX_MODULE_SCOPE(HINSTANCE module) : m_previous(t_moduleScope) {
  if (module) t_moduleScope = module;
}
AFX_MODULE_SCOPE::~AFX_MODULE_SCOPE() { t_moduleScope = m_previous; }
HINSTANCE AFXAPI AfxGetModuleScope() { return t_moduleScope; }

// The IDispatch of one command target.
class CAfxDispatch final : public IDispatch {
 public:
  explicit CAfxDispatch(CCmdTarget *owner) : m_pOwner(owner) {}
  HRESULT QueryInterface(REFIID iid, void **object) override {
    return m_pOwner->ExternalQueryInterface(&iid, object);
  }
  ULONG AddRef() override { return m_pOwner->ExternalAddRef(); }
  ULONG Release() override { return m_pOwner->ExternalRelease(); }
  HRESULT GetTypeInfoCount(UINT *count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo **info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR *names, UINT count, LCID, DISPID *ids) override {
    if (!names || !ids) return E_POINTER;
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
      ids[i] = i == 0 ? AfxDispatchIdOfName(m_pOwner, names[i]) : DISPID_UNKNOWN;
      if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS *params, VARIANT *result, EXCEPINFO *excepInfo,
                 UINT *argErr) override {
    if (argErr) *argErr = 0;
    return AfxDispatchInvoke(m_pOwner, id, flags, params, result, excepInfo);
  }
  CCmdTarget *m_pOwner;
};

CCmdTarget::CCmdTarget() = default;
CCmdTarget::~CCmdTarget() { delete m_pDispatch; }

void CCmdTarget::EnableAutomation() {
  if (!m_pDispatch) m_pDispatch = new CAfxDispatch(this);
}

DWORD CCmdTarget::InternalAddRef() { return DWORD(__atomic_add_fetch(&m_dwRef, 1, __ATOMIC_ACQ_REL)); }
DWORD CCmdTarget::InternalRelease() {
  LONG n = __atomic_sub_fetch(&m_dwRef, 1, __ATOMIC_ACQ_REL);
  if (n == 0) OnFinalRelease();
  return DWORD(n < 0 ? 0 : n);
}
DWORD CCmdTarget::ExternalAddRef() { return InternalAddRef(); }
DWORD CCmdTarget::ExternalRelease() { return InternalRelease(); }
void CCmdTarget::OnFinalRelease() { delete this; }

IDispatch *CCmdTarget::GetIDispatch(BOOL addRef) {
  if (!m_pDispatch) return nullptr;
  if (addRef) ExternalAddRef();
  return m_pDispatch;
}

CCmdTarget *CCmdTarget::FromIDispatch(IDispatch *dispatch) {
  auto *d = dynamic_cast<CAfxDispatch *>(dispatch);
  return d ? d->m_pOwner : nullptr;
}

IUnknown *CCmdTarget::GetInterface(const GUID *iid) {
  if (!iid) return nullptr;
  if (m_pDispatch && (*iid == IID_IUnknown || *iid == IID_IDispatch)) return m_pDispatch;
  for (const AFX_INTERFACEMAP *map = GetInterfaceMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
    for (const AFX_INTERFACEMAP_ENTRY *e = map->pEntry; e && e->piid; ++e)
      if (*e->piid == *iid || (*iid == IID_IUnknown && !m_pDispatch)) return e->pfnGet(this);
  return nullptr;
}

LONG CCmdTarget::ExternalQueryInterface(const GUID *iid, void **object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  IUnknown *u = GetInterface(iid);
  if (!u) return E_NOINTERFACE;
  ExternalAddRef();
  *object = u;
  return S_OK;
}

const AFX_DISPMAP *CCmdTarget::GetDispatchMap() const { return nullptr; }
const AFX_INTERFACEMAP *CCmdTarget::GetInterfaceMap() const { return nullptr; }
const AFX_EVENTSINKMAP *CCmdTarget::GetEventSinkMap() const { return nullptr; }

////////////////////////////////////////////////////////////////////////////
// Dispatch by identifier

namespace {

const AFX_DISPMAP *baseOf(const AFX_DISPMAP *m) { return m->pfnGetBaseMap ? m->pfnGetBaseMap() : nullptr; }

// The entry a name stands for and its identifier, most derived map first.
const AFX_DISPMAP_ENTRY *entryOfName(const CCmdTarget *t, LPCSTR name, DISPID *id) {
  if (!name || !*name) return nullptr;
  WORD depth = 0;
  for (const AFX_DISPMAP *map = t->GetDispatchMap(); map; map = baseOf(map), ++depth) {
    WORD index = 0;
    for (const AFX_DISPMAP_ENTRY *e = map->lpEntries; e->kind != afxDispEnd; ++e, ++index) {
      if (e->kind == afxDispDefValue || strcasecmp(e->lpszName, name) != 0) continue;
      if (id) *id = e->lDispID != DISPID_UNKNOWN ? e->lDispID : DISPID(MAKELONG(index + 1, depth));
      return e;
    }
  }
  return nullptr;
}

const AFX_DISPMAP_ENTRY *entryOfId(const CCmdTarget *t, DISPID id) {
  const AFX_DISPMAP *top = t->GetDispatchMap();
  // Explicit identifiers, the default value included.
  for (const AFX_DISPMAP *map = top; map; map = baseOf(map))
    for (const AFX_DISPMAP_ENTRY *e = map->lpEntries; e->kind != afxDispEnd; ++e) {
      if (e->lDispID != id || e->lDispID == DISPID_UNKNOWN) continue;
      if (e->kind != afxDispDefValue) return e;
      if (e->lpszName && *e->lpszName) return entryOfName(t, e->lpszName, nullptr);
    }
  // By position in the map of that depth.
  WORD index = LOWORD(id), depth = HIWORD(id);
  if (index == 0 || id < 0) return nullptr;
  const AFX_DISPMAP *map = top;
  for (WORD d = 0; map && d < depth; ++d) map = baseOf(map);
  if (!map) return nullptr;
  const AFX_DISPMAP_ENTRY *e = map->lpEntries;
  for (WORD i = 1; i < index; ++i, ++e)
    if (e->kind == afxDispEnd) return nullptr;
  if (e->kind == afxDispEnd || e->lDispID != DISPID_UNKNOWN || e->kind == afxDispDefValue) return nullptr;
  return e;
}

void fillException(EXCEPINFO *info, WORD code, const CString &description, SCODE sc) {
  if (!info) return;
  std::memset(info, 0, sizeof *info);
  info->wCode = code;
  info->scode = sc;
  info->bstrDescription = SysAllocString(description);
}

}  // namespace

DISPID AFXAPI AfxDispatchIdOfName(const CCmdTarget *target, LPCSTR name) {
  DISPID id = DISPID_UNKNOWN;
  if (!target || !entryOfName(target, name, &id)) return DISPID_UNKNOWN;
  return id;
}

HRESULT AFXAPI AfxDispatchInvoke(CCmdTarget *target, DISPID id, WORD flags, DISPPARAMS *params, VARIANT *result,
                                 EXCEPINFO *excepInfo) {
  if (!target) return E_POINTER;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  if (!params) params = &none;
  if (params->cArgs && !params->rgvarg) return E_INVALIDARG;
  const AFX_DISPMAP_ENTRY *e = entryOfId(target, id);
  if (!e) return DISP_E_MEMBERNOTFOUND;
  // A named argument is only the property-put value.
  if (params->cNamedArgs > 1 ||
      (params->cNamedArgs == 1 && (!params->rgdispidNamedArgs || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)))
    return DISP_E_NONAMEDARGS;
  VARIANT scratch;
  VariantInit(&scratch);
  if (result) VariantInit(result);
  AFX_DISPCALL call{params, result ? result : &scratch, reinterpret_cast<const BYTE *>(e->pbParams), e->vt, 0};
  AFX_DISPTHUNK fn = nullptr;
  if (e->kind == afxDispMethod) {
    if (!(flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET))) return DISP_E_MEMBERNOTFOUND;
    fn = e->pfnGet;
  } else if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    if (!e->pfnSet) return DISP_E_MEMBERNOTFOUND;
    if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    fn = e->pfnSet;
    call.result = nullptr;
  } else {
    if (!(flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD))) return DISP_E_MEMBERNOTFOUND;
    if (params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
    fn = e->pfnGet;
  }
  // The object's module finds its own resources first while it runs.
  AFX_MODULE_SCOPE scope(AfxModuleFromAddress(target->GetRuntimeClass()));
  HRESULT hr;
  try {
    hr = fn(target, call);
  } catch (COleDispatchException *x) {
    fillException(excepInfo, x->m_wCode, x->m_strDescription, x->m_scError);
    x->Delete();
    hr = DISP_E_EXCEPTION;
  } catch (COleException *x) {
    hr = x->m_sc;
    x->Delete();
  } catch (CException *x) {
    fillException(excepInfo, 0, "", E_FAIL);
    x->Delete();
    hr = DISP_E_EXCEPTION;
  }
  VariantClear(&scratch);
  if (FAILED(hr) && result) VariantClear(result);
  return hr;
}

BOOL AFXAPI AfxDispatchEvent(CCmdTarget *target, UINT id, DISPID dispid, DISPPARAMS *params) {
  if (!target) return FALSE;
  for (const AFX_EVENTSINKMAP *map = target->GetEventSinkMap(); map;
       map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
    for (const AFX_EVENTSINKMAP_ENTRY *e = map->lpEntries; e->pfn; ++e) {
      if (e->dispid != dispid || id < e->nCtrlIDFirst || id > e->nCtrlIDLast) continue;
      AFX_DISPCALL call{params, nullptr, reinterpret_cast<const BYTE *>(e->pbParams), VT_BOOL, id};
      HRESULT hr;
      try {
        hr = e->pfn(target, call);
      } catch (CException *x) {
        x->Delete();
        hr = E_FAIL;
      }
      if (hr == S_OK) return TRUE;
      if (FAILED(hr)) return FALSE;  // the arguments did not fit the handler
      // S_FALSE: the handler left it to the next map.
    }
  return FALSE;
}
