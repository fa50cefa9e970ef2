// Arguments and results between C++ values and variants; the OLE exceptions.
#include <afxwin.h>

#include <climits>
#include <cmath>

IMPLEMENT_DYNAMIC(COleException, CException)
IMPLEMENT_DYNAMIC(COleDispatchException, CException)

SCODE COleException::Process(const CException *e) {
  if (auto *o = dynamic_cast<const COleException *>(e)) return o->m_sc;
  if (auto *d = dynamic_cast<const COleDispatchException *>(e)) return d->m_scError ? d->m_scError : DISP_E_EXCEPTION;
  return E_UNEXPECTED;
}

COleDispatchException::COleDispatchException(LPCSTR description, UINT helpId, WORD code)
    : m_wCode(code), m_strDescription(description ? description : ""), m_dwHelpContext(helpId), m_scError(0) {}

void AFXAPI AfxThrowOleException(SCODE sc) { throw new COleException(sc); }
void AFXAPI AfxThrowOleDispatchException(WORD code, LPCSTR description, UINT helpId) {
  throw new COleDispatchException(description, helpId, code);
}
void AFXAPI AfxThrowOleDispatchException(WORD code, UINT descriptionId, UINT helpId) {
  CString text;
  text.LoadString(descriptionId);
  throw new COleDispatchException(text, helpId == UINT(-1) ? descriptionId : helpId, code);
}

////////////////////////////////////////////////////////////////////////////
// The calling side

enum class RefKind { none, i32, i64, i16, f64, f32, u8, u32, bstr, cstring };

struct AFX_ARGPACK::Slot {
  union {
    LONG l;
    SHORT s;
    DOUBLE d;
    FLOAT f;
    VARIANT_BOOL b;
    BYTE u;
    BSTR bstr;
  };
  void *target = nullptr;
  RefKind kind = RefKind::none;
  VARTYPE vt = VT_EMPTY;
};

AFX_ARGPACK::AFX_ARGPACK(const void *vts)
    : m_vts(static_cast<const BYTE *>(vts ? vts : "")) {
  m_capacity = UINT(std::strlen(reinterpret_cast<const char *>(m_vts)));
  if (m_capacity) {
    m_slots = new Slot[m_capacity]();
    m_args = new VARIANT[m_capacity];
    for (UINT i = 0; i < m_capacity; ++i) VariantInit(&m_args[i]);
  }
}

AFX_ARGPACK::~AFX_ARGPACK() {
  for (UINT i = 0; i < m_capacity; ++i) {
    if (!(m_args[i].vt & VT_BYREF)) VariantClear(&m_args[i]);
    if (m_slots[i].vt == VT_BSTR && (m_slots[i].kind == RefKind::bstr || m_slots[i].kind == RefKind::cstring))
      SysFreeString(m_slots[i].bstr);
  }
  delete[] m_slots;
  delete[] m_args;
}

// The next argument's slot and declared type; NULL (and an error) past the list.
AFX_ARGPACK::Slot *AFX_ARGPACK::next(bool &byRef, VARTYPE &vt) {
  if (m_count >= m_capacity) {
    m_hr = DISP_E_BADPARAMCOUNT;
    ++m_count;
    return nullptr;
  }
  BYTE b = m_vts[m_count];
  byRef = (b & VT_MFCBYREF) != 0;
  vt = VARTYPE(b & ~VT_MFCBYREF);
  Slot *s = &m_slots[m_count];
  ++m_count;
  return s;
}

// The variant of the last argument taken.
#define AFX_ARG (m_args[m_capacity - m_count])

void AFX_ARGPACK::setScalar(double v, bool isBool) {
  bool byRef;
  VARTYPE vt;
  if (!next(byRef, vt)) return;
  VARIANT &a = AFX_ARG;
  if (byRef) {
    m_hr = DISP_E_TYPEMISMATCH;
    return;
  }
  if (vt == VT_VARIANT) vt = isBool ? VT_BOOL : (v == std::floor(v) && std::fabs(v) <= INT32_MAX) ? VT_I4 : VT_R8;
  HRESULT hr = afxdisp::AfxSetResult(&a, vt, v);
  if (FAILED(hr)) m_hr = hr;
}

void AFX_ARGPACK::add(int v) { setScalar(v, false); }
void AFX_ARGPACK::add(unsigned v) { setScalar(v, false); }
void AFX_ARGPACK::add(long v) { setScalar(double(v), false); }
void AFX_ARGPACK::add(unsigned long v) { setScalar(double(v), false); }
void AFX_ARGPACK::add(long long v) { setScalar(double(v), false); }
void AFX_ARGPACK::add(short v) { setScalar(v, false); }
void AFX_ARGPACK::add(unsigned short v) { setScalar(v, false); }
void AFX_ARGPACK::add(unsigned char v) { setScalar(v, false); }
void AFX_ARGPACK::add(bool v) { setScalar(v ? 1 : 0, true); }
void AFX_ARGPACK::add(double v) { setScalar(v, false); }
void AFX_ARGPACK::add(float v) { setScalar(v, false); }

void AFX_ARGPACK::add(const char *v) {
  bool byRef;
  VARTYPE vt;
  if (!next(byRef, vt)) return;
  if (byRef || (vt != VT_BSTR && vt != VT_VARIANT)) {
    m_hr = DISP_E_TYPEMISMATCH;
    return;
  }
  VARIANT &a = AFX_ARG;
  a.vt = VT_BSTR;
  a.bstrVal = SysAllocString(v ? v : "");
  if (!a.bstrVal) m_hr = E_OUTOFMEMORY;
}
void AFX_ARGPACK::add(const CString &v) { add(static_cast<LPCSTR>(v)); }
void AFX_ARGPACK::add(std::nullptr_t) { add(static_cast<const char *>(nullptr)); }

void AFX_ARGPACK::add(const VARIANT &v) {
  bool byRef;
  VARTYPE vt;
  if (!next(byRef, vt)) return;
  VARIANT &a = AFX_ARG;
  HRESULT hr = vt == VT_VARIANT || vt == VT_EMPTY ? VariantCopy(&a, &v) : VariantChangeType(&a, &v, 0, vt);
  if (FAILED(hr)) m_hr = hr;
}
void AFX_ARGPACK::add(const VARIANT *v) {
  if (v) {
    add(*v);
    return;
  }
  VARIANT empty;
  VariantInit(&empty);
  add(empty);
}

void AFX_ARGPACK::setByRef(void *target, int kind) {
  bool byRef;
  VARTYPE vt;
  Slot *s = next(byRef, vt);
  if (!s) return;
  VARIANT &a = AFX_ARG;
  if (!byRef || !target) {
    m_hr = DISP_E_TYPEMISMATCH;
    return;
  }
  RefKind k = RefKind(kind);
  s->target = target;
  s->kind = k;
  s->vt = vt;
  double cur = 0;
  switch (k) {
    case RefKind::i32: cur = *static_cast<int *>(target); break;
    case RefKind::i64: cur = double(*static_cast<long *>(target)); break;
    case RefKind::i16: cur = *static_cast<short *>(target); break;
    case RefKind::f64: cur = *static_cast<double *>(target); break;
    case RefKind::f32: cur = *static_cast<float *>(target); break;
    case RefKind::u8: cur = *static_cast<unsigned char *>(target); break;
    case RefKind::u32: cur = *static_cast<unsigned *>(target); break;
    default: break;
  }
  a.vt = VARTYPE(VT_BYREF | vt);
  switch (vt) {
    case VT_I2: s->s = SHORT(cur); a.piVal = &s->s; break;
    case VT_I4: s->l = LONG(int64_t(cur)); a.plVal = &s->l; break;
    case VT_R4: s->f = FLOAT(cur); a.pfltVal = &s->f; break;
    case VT_R8: s->d = cur; a.pdblVal = &s->d; break;
    case VT_BOOL: s->b = cur != 0 ? VARIANT_TRUE : VARIANT_FALSE; a.pboolVal = &s->b; break;
    case VT_UI1: s->u = BYTE(cur); a.pbVal = &s->u; break;
    case VT_BSTR:
      if (k == RefKind::bstr) s->bstr = SysAllocString(*static_cast<BSTR *>(target));
      else if (k == RefKind::cstring) s->bstr = SysAllocString(*static_cast<CString *>(target));
      else {
        m_hr = DISP_E_TYPEMISMATCH;
        a.vt = VT_EMPTY;
        return;
      }
      a.pbstrVal = &s->bstr;
      break;
    default:
      m_hr = DISP_E_BADVARTYPE;
      a.vt = VT_EMPTY;
      return;
  }
  if ((vt == VT_BSTR) != (k == RefKind::bstr || k == RefKind::cstring)) m_hr = DISP_E_TYPEMISMATCH;
}

void AFX_ARGPACK::add(int *p) { setByRef(p, int(RefKind::i32)); }
void AFX_ARGPACK::add(long *p) { setByRef(p, int(RefKind::i64)); }
void AFX_ARGPACK::add(short *p) { setByRef(p, int(RefKind::i16)); }
void AFX_ARGPACK::add(double *p) { setByRef(p, int(RefKind::f64)); }
void AFX_ARGPACK::add(float *p) { setByRef(p, int(RefKind::f32)); }
void AFX_ARGPACK::add(unsigned char *p) { setByRef(p, int(RefKind::u8)); }
void AFX_ARGPACK::add(unsigned *p) { setByRef(p, int(RefKind::u32)); }
void AFX_ARGPACK::add(BSTR *p) { setByRef(p, int(RefKind::bstr)); }
void AFX_ARGPACK::add(CString *p) { setByRef(p, int(RefKind::cstring)); }
void AFX_ARGPACK::add(VARIANT *p) {
  bool byRef;
  VARTYPE vt;
  if (!next(byRef, vt)) return;
  VARIANT &a = AFX_ARG;
  if (!p) {
    m_hr = E_POINTER;
    return;
  }
  if (!byRef) {
    HRESULT hr = vt == VT_VARIANT ? VariantCopy(&a, p) : VariantChangeType(&a, p, 0, vt);
    if (FAILED(hr)) m_hr = hr;
    return;
  }
  a.vt = VT_BYREF | VT_VARIANT;
  a.pvarVal = p;
}

HRESULT AFX_ARGPACK::finish(DISPPARAMS &out) {
  out = DISPPARAMS{m_capacity ? m_args : nullptr, nullptr, m_capacity, 0};
  if (FAILED(m_hr)) return m_hr;
  if (m_count != m_capacity) return DISP_E_BADPARAMCOUNT;
  return S_OK;
}

void AFX_ARGPACK::writeBack() {
  for (UINT i = 0; i < m_count && i < m_capacity; ++i) {
    Slot &s = m_slots[i];
    if (s.kind == RefKind::none) continue;
    double v = 0;
    switch (s.vt) {
      case VT_I2: v = s.s; break;
      case VT_I4: v = s.l; break;
      case VT_R4: v = s.f; break;
      case VT_R8: v = s.d; break;
      case VT_BOOL: v = s.b ? 1 : 0; break;
      case VT_UI1: v = s.u; break;
      default: break;
    }
    switch (s.kind) {
      case RefKind::i32: *static_cast<int *>(s.target) = int(v); break;
      case RefKind::i64: *static_cast<long *>(s.target) = long(v); break;
      case RefKind::i16: *static_cast<short *>(s.target) = short(v); break;
      case RefKind::f64: *static_cast<double *>(s.target) = v; break;
      case RefKind::f32: *static_cast<float *>(s.target) = float(v); break;
      case RefKind::u8: *static_cast<unsigned char *>(s.target) = (unsigned char)(v); break;
      case RefKind::u32: *static_cast<unsigned *>(s.target) = unsigned(int64_t(v)); break;
      case RefKind::bstr:
        SysFreeString(*static_cast<BSTR *>(s.target));
        *static_cast<BSTR *>(s.target) = s.bstr;
        s.bstr = nullptr;
        break;
      case RefKind::cstring:
        *static_cast<CString *>(s.target) = CString(s.bstr ? s.bstr : "", int(SysStringLen(s.bstr)));
        break;
      default: break;
    }
  }
}

////////////////////////////////////////////////////////////////////////////
// The called side

namespace afxdisp {

HRESULT AFXAPI AfxReadByRef(VARIANT &src, double &value) {
  VARIANT v;
  VariantInit(&v);
  HRESULT hr = VariantChangeType(&v, &src, 0, VT_R8);
  value = SUCCEEDED(hr) ? v.dblVal : 0;
  // An out parameter may arrive holding anything: only the type counts.
  return hr == DISP_E_OVERFLOW || hr == DISP_E_TYPEMISMATCH ? S_OK : hr;
}

void AFXAPI AfxWriteByRef(VARIANT &src, double value) {
  switch (src.vt & ~VT_BYREF) {
    case VT_I2: *src.piVal = SHORT(value); break;
    case VT_I4: *src.plVal = LONG(int64_t(value)); break;
    case VT_R4: *src.pfltVal = FLOAT(value); break;
    case VT_R8: *src.pdblVal = value; break;
    case VT_BOOL: *src.pboolVal = value != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_UI1: *src.pbVal = BYTE(value); break;
    case VT_VARIANT: {
      VARIANT &t = *src.pvarVal;
      VariantClear(&t);
      t.vt = VT_R8;
      t.dblVal = value;
      break;
    }
    default: break;
  }
}

HRESULT AFXAPI AfxSetResult(VARIANT *out, VARTYPE vt, double v) {
  if (!out) return S_OK;
  VariantClear(out);
  switch (vt) {
    case VT_EMPTY: return S_OK;
    case VT_I2:
      if (!(v >= SHRT_MIN && v <= SHRT_MAX)) return DISP_E_OVERFLOW;
      out->iVal = SHORT(v);
      break;
    case VT_I4: case VT_ERROR: case VT_INT: case VT_UINT: case VT_UI4:
      // OLE_COLOR and other unsigned 32-bit values travel as VT_I4 too.
      if (!(v >= double(INT32_MIN) && v <= double(UINT32_MAX))) return DISP_E_OVERFLOW;
      out->lVal = LONG(uint32_t(int64_t(v)));
      break;
    case VT_UI1:
      if (!(v >= 0 && v <= 255)) return DISP_E_OVERFLOW;
      out->bVal = BYTE(v);
      break;
    case VT_R4: out->fltVal = FLOAT(v); break;
    case VT_R8: case VT_DATE: out->dblVal = v; break;
    case VT_BOOL: out->boolVal = v != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_BSTR: {
      char b[64];
      std::snprintf(b, sizeof b, "%.15g", v);
      out->bstrVal = SysAllocString(b);
      break;
    }
    default: return DISP_E_BADVARTYPE;
  }
  out->vt = vt == VT_INT || vt == VT_UINT || vt == VT_UI4 ? VARTYPE(VT_I4) : vt;
  return S_OK;
}

HRESULT AFXAPI AfxSetResultText(VARIANT *out, const char *text, int length) {
  if (!out) return S_OK;
  VariantClear(out);
  out->bstrVal = length < 0 ? SysAllocString(text ? text : "") : SysAllocStringLen(text, UINT(length));
  if (!out->bstrVal) return E_OUTOFMEMORY;
  out->vt = VT_BSTR;
  return S_OK;
}

HRESULT Arg<CString *>::load(VARIANT &s, BYTE) {
  if (!(s.vt & VT_BYREF) || (s.vt & ~VT_BYREF) != VT_BSTR) return DISP_E_TYPEMISMATCH;
  src = &s;
  BSTR b = *s.pbstrVal;
  value = CString(b ? b : "", int(SysStringLen(b)));
  return S_OK;
}
void Arg<CString *>::store() {
  if (!src) return;
  SysFreeString(*src->pbstrVal);
  *src->pbstrVal = SysAllocStringLen(value, UINT(value.GetLength()));
}

}  // namespace afxdisp

char *CString::AllocSysString() const { return SysAllocStringLen(*this, UINT(GetLength())); }
char *CString::SetSysString(char **bstr) const {
  if (!bstr) return nullptr;
  SysFreeString(*bstr);
  *bstr = AllocSysString();
  return *bstr;
}
