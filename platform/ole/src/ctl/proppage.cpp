// Property pages of controls and the frame that shows them.
#include <afxctl.h>

#include <memory>

IMPLEMENT_DYNAMIC(COlePropertyPage, CPropertyPage)

namespace {
afxctl::PropertyFrameHook g_frameHook;

// The sheet that shows a control's pages; calls the test hook once it stands.
class COlePropertyFrame : public CPropertySheet {
 public:
  COlePropertyFrame(LPCSTR caption, CWnd *parent) : CPropertySheet(caption, parent) {}

 protected:
  BOOL OnInitDialog() override {
    BOOL r = CPropertySheet::OnInitDialog();
    if (g_frameHook) g_frameHook(*this);
    return r;
  }
};
}  // namespace

void afxctl::setPropertyFrameHook(PropertyFrameHook hook) { g_frameHook = std::move(hook); }

COlePropertyPage::COlePropertyPage(UINT templateId, UINT captionId) : CPropertyPage(templateId, captionId) {
  EnableAutomation();
}

COlePropertyPage::~COlePropertyPage() { SetObjects(nullptr, 0); }

LPDISPATCH *COlePropertyPage::GetObjectArray(ULONG *count) {
  if (count) *count = ULONG(m_objects.size());
  return m_objects.empty() ? nullptr : m_objects.data();
}

void COlePropertyPage::SetObjects(LPDISPATCH *objects, ULONG count) {
  for (LPDISPATCH d : m_objects) d->Release();
  m_objects.clear();
  for (ULONG i = 0; i < count; ++i)
    if (objects && objects[i]) {
      objects[i]->AddRef();
      m_objects.push_back(objects[i]);
    }
  OnObjectsChanged();
}

void COlePropertyPage::OnObjectsChanged() {}

BOOL COlePropertyPage::OnInitDialog() { return CPropertyPage::OnInitDialog(); }

BOOL COlePropertyPage::GetPropertyByName(LPCSTR name, VARTYPE vt, void *value) {
  if (m_objects.empty() || !name) return FALSE;
  DISPID id;
  LPOLESTR n = const_cast<LPOLESTR>(name);
  if (FAILED(m_objects[0]->GetIDsOfNames(IID_NULL, &n, 1, 0, &id))) return FALSE;
  VARIANT v;
  VariantInit(&v);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  if (FAILED(m_objects[0]->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &v, nullptr, nullptr)) ||
      FAILED(VariantChangeType(&v, &v, 0, vt == VT_UI1 ? VARTYPE(VT_I4) : vt))) {
    VariantClear(&v);
    return FALSE;
  }
  switch (vt) {
    case VT_I2: *static_cast<short *>(value) = v.iVal; break;
    case VT_I4: *static_cast<LONG *>(value) = v.lVal; break;
    case VT_UI1: *static_cast<BYTE *>(value) = BYTE(v.lVal); break;
    case VT_R4: *static_cast<float *>(value) = v.fltVal; break;
    case VT_R8: *static_cast<double *>(value) = v.dblVal; break;
    case VT_BOOL: *static_cast<BOOL *>(value) = v.boolVal ? TRUE : FALSE; break;
    case VT_BSTR: *static_cast<CString *>(value) = v.bstrVal ? v.bstrVal : ""; break;
    default: break;
  }
  VariantClear(&v);
  return TRUE;
}

BOOL COlePropertyPage::SetPropertyByName(LPCSTR name, VARTYPE vt, const void *value) {
  BOOL ok = !m_objects.empty();
  for (LPDISPATCH d : m_objects) {
    DISPID id;
    LPOLESTR n = const_cast<LPOLESTR>(name);
    if (FAILED(d->GetIDsOfNames(IID_NULL, &n, 1, 0, &id))) {
      ok = FALSE;
      continue;
    }
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    switch (vt) {
      case VT_I2: v.iVal = *static_cast<const short *>(value); break;
      case VT_I4: v.lVal = *static_cast<const LONG *>(value); break;
      case VT_UI1: v.bVal = *static_cast<const BYTE *>(value); break;
      case VT_R4: v.fltVal = *static_cast<const float *>(value); break;
      case VT_R8: v.dblVal = *static_cast<const double *>(value); break;
      case VT_BOOL: v.boolVal = *static_cast<const BOOL *>(value) ? VARIANT_TRUE : VARIANT_FALSE; break;
      case VT_BSTR: v.bstrVal = SysAllocString(*static_cast<const CString *>(value)); break;
      default: v.vt = VT_EMPTY; break;
    }
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS dp{&v, &named, 1, 1};
    if (FAILED(d->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &dp, nullptr, nullptr, nullptr))) ok = FALSE;
    VariantClear(&v);
  }
  return ok;
}

void COlePropertyPage::RunPendingWrites() {
  std::vector<std::function<void()>> writes;
  writes.swap(m_pending);
  for (auto &w : writes) w();
}

////////////////////////////////////////////////////////////////////////////
// DDP_

namespace {

template <class T>
void ddp(CDataExchange *dx, T &member, VARTYPE vt, LPCSTR name) {
  auto *page = dynamic_cast<COlePropertyPage *>(dx->m_pDlgWnd);
  if (!page || !name) return;
  if (!dx->m_bSaveAndValidate) {
    if constexpr (std::is_same_v<T, CString>) {
      page->GetPropertyByName(name, vt, &member);
    } else if constexpr (std::is_same_v<T, double>) {
      page->GetPropertyByName(name, VT_R8, &member);
    } else if constexpr (std::is_same_v<T, float>) {
      page->GetPropertyByName(name, VT_R4, &member);
    } else {
      LONG v = 0;
      if (page->GetPropertyByName(name, vt == VT_BOOL ? VT_BOOL : VT_I4, &v)) member = T(v);
    }
    return;
  }
  // After the controls were read into the members.
  T *m = &member;
  page->AddPendingWrite([page, m, vt, name] {
    if constexpr (std::is_same_v<T, CString> || std::is_same_v<T, double> || std::is_same_v<T, float>) {
      page->SetPropertyByName(name, vt, m);
    } else {
      LONG v = LONG(*m);
      page->SetPropertyByName(name, vt == VT_BOOL ? VT_BOOL : VT_I4, &v);
    }
  });
}

}  // namespace

void AFXAPI DDP_Text(CDataExchange *dx, int, CString &m, LPCSTR n) { ddp(dx, m, VT_BSTR, n); }
void AFXAPI DDP_Text(CDataExchange *dx, int, int &m, LPCSTR n) { ddp(dx, m, VT_I4, n); }
void AFXAPI DDP_Text(CDataExchange *dx, int, long &m, LPCSTR n) { ddp(dx, m, VT_I4, n); }
void AFXAPI DDP_Text(CDataExchange *dx, int, UINT &m, LPCSTR n) { ddp(dx, m, VT_I4, n); }
void AFXAPI DDP_Text(CDataExchange *dx, int, short &m, LPCSTR n) { ddp(dx, m, VT_I4, n); }
void AFXAPI DDP_Text(CDataExchange *dx, int, BYTE &m, LPCSTR n) { ddp(dx, m, VT_I4, n); }
void AFXAPI DDP_Text(CDataExchange *dx, int, float &m, LPCSTR n) { ddp(dx, m, VT_R4, n); }
void AFXAPI DDP_Text(CDataExchange *dx, int, double &m, LPCSTR n) { ddp(dx, m, VT_R8, n); }
void AFXAPI DDP_Check(CDataExchange *dx, int, int &m, LPCSTR n) { ddp(dx, m, VT_BOOL, n); }
void AFXAPI DDP_Radio(CDataExchange *dx, int, int &m, LPCSTR n) { ddp(dx, m, VT_I4, n); }
void AFXAPI DDP_CBIndex(CDataExchange *dx, int, int &m, LPCSTR n) { ddp(dx, m, VT_I4, n); }
void AFXAPI DDP_CBString(CDataExchange *dx, int, CString &m, LPCSTR n) { ddp(dx, m, VT_BSTR, n); }
void AFXAPI DDP_LBString(CDataExchange *dx, int, CString &m, LPCSTR n) { ddp(dx, m, VT_BSTR, n); }

void AFXAPI DDP_PostProcessing(CDataExchange *dx) {
  auto *page = dynamic_cast<COlePropertyPage *>(dx->m_pDlgWnd);
  if (page && dx->m_bSaveAndValidate) page->RunPendingWrites();
}

////////////////////////////////////////////////////////////////////////////
// The property frame

BOOL COleControl::OnProperties(LPMSG, HWND parent, LPCRECT) {
  ULONG count = 0;
  LPCLSID ids = GetPropPageIDs(count);
  if (!ids || count == 0) return FALSE;
  CString name;
  name.LoadString(GetUserTypeNameID());
  CString caption = name + " Properties";
  std::vector<COlePropertyPage *> pages;
  IDispatch *self = GetIDispatch(FALSE);
  for (ULONG i = 0; i < count; ++i) {
    IDispatch *d = nullptr;
    if (FAILED(CoCreateInstance(ids[i], nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void **>(&d))))
      continue;
    auto *page = dynamic_cast<COlePropertyPage *>(CCmdTarget::FromIDispatch(d));
    if (!page) {
      d->Release();
      continue;
    }
    page->SetObjects(&self, 1);
    pages.push_back(page);
  }
  BOOL shown = !pages.empty();
  if (shown) {
    COlePropertyFrame frame(caption, parent ? CWnd::FromHandle(parent) : nullptr);
    for (COlePropertyPage *p : pages) frame.AddPage(p);
    frame.DoModal();
  }
  for (COlePropertyPage *p : pages) {
    p->SetObjects(nullptr, 0);
    p->ExternalRelease();
  }
  return shown;
}
