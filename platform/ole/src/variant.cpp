// BSTRs and variants.
#include <objbase.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <strings.h>

namespace {

BSTR allocBytes(const char *text, UINT length) {
  auto *block = static_cast<char *>(std::malloc(sizeof(uint32_t) + size_t(length) + 1));
  if (!block) return nullptr;
  uint32_t n = length;
  std::memcpy(block, &n, sizeof n);
  char *s = block + sizeof n;
  if (text) std::memcpy(s, text, length);
  else std::memset(s, 0, length);
  s[length] = 0;
  return s;
}

// The value of a variant read through a reference, as a plain variant (no copy of texts).
VARIANT deref(const VARIANT &v) {
  VARIANT out;
  VariantInit(&out);
  if (!(v.vt & VT_BYREF)) return v;
  out.vt = VARTYPE(v.vt & ~VT_BYREF);
  switch (out.vt) {
    case VT_I2: out.iVal = *v.piVal; break;
    case VT_I4: case VT_ERROR: case VT_INT: case VT_UINT: case VT_UI4: out.lVal = *v.plVal; break;
    case VT_UI1: out.bVal = *v.pbVal; break;
    case VT_R4: out.fltVal = *v.pfltVal; break;
    case VT_R8: case VT_DATE: out.dblVal = *v.pdblVal; break;
    case VT_BOOL: out.boolVal = *v.pboolVal; break;
    case VT_BSTR: out.bstrVal = *v.pbstrVal; break;
    case VT_VARIANT: return deref(*v.pvarVal);
    default: out.vt = VT_ERROR; out.scode = DISP_E_BADVARTYPE; break;
  }
  return out;
}

HRESULT asDouble(const VARIANT &v, double &d) {
  switch (v.vt) {
    case VT_EMPTY: d = 0; return S_OK;
    case VT_I2: d = v.iVal; return S_OK;
    case VT_I4: case VT_INT: d = v.lVal; return S_OK;
    case VT_UI4: case VT_UINT: d = double(uint32_t(v.lVal)); return S_OK;
    case VT_UI1: d = v.bVal; return S_OK;
    case VT_R4: d = v.fltVal; return S_OK;
    case VT_R8: case VT_DATE: d = v.dblVal; return S_OK;
    case VT_BOOL: d = v.boolVal ? -1 : 0; return S_OK;
    case VT_BSTR: {
      if (!v.bstrVal || !*v.bstrVal) return DISP_E_TYPEMISMATCH;
      char *end = nullptr;
      errno = 0;
      d = std::strtod(v.bstrVal, &end);
      while (end && (*end == ' ' || *end == '\t')) ++end;
      if (!end || *end || errno == ERANGE) return DISP_E_TYPEMISMATCH;
      return S_OK;
    }
    default: return DISP_E_TYPEMISMATCH;
  }
}

HRESULT asInteger(const VARIANT &v, double lo, double hi, long long &out) {
  double d;
  HRESULT hr = asDouble(v, d);
  if (FAILED(hr)) return hr;
  if (v.vt == VT_R4 || v.vt == VT_R8 || v.vt == VT_DATE || v.vt == VT_BSTR) d = std::nearbyint(d);
  if (!(d >= lo && d <= hi)) return DISP_E_OVERFLOW;
  out = (long long)d;
  return S_OK;
}

}  // namespace

extern "C" {

BSTR SysAllocString(const OLECHAR *text) { return text ? allocBytes(text, UINT(std::strlen(text))) : nullptr; }
BSTR SysAllocStringLen(const OLECHAR *text, UINT length) { return allocBytes(text, length); }
BSTR SysAllocStringByteLen(LPCSTR text, UINT length) { return allocBytes(text, length); }
void SysFreeString(BSTR s) {
  if (s) std::free(s - sizeof(uint32_t));
}
UINT SysStringLen(BSTR s) {
  if (!s) return 0;
  uint32_t n;
  std::memcpy(&n, s - sizeof n, sizeof n);
  return n;
}
UINT SysStringByteLen(BSTR s) { return SysStringLen(s); }
int SysReAllocString(BSTR *s, const OLECHAR *text) {
  if (!s) return FALSE;
  BSTR n = SysAllocString(text);
  if (text && !n) return FALSE;
  SysFreeString(*s);
  *s = n;
  return TRUE;
}

void VariantInit(VARIANTARG *v) {
  if (!v) return;
  std::memset(v, 0, sizeof *v);
  v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG *v) {
  if (!v) return E_INVALIDARG;
  switch (v->vt) {
    case VT_BSTR: SysFreeString(v->bstrVal); break;
    case VT_UNKNOWN: case VT_DISPATCH:
      if (v->punkVal) v->punkVal->Release();
      break;
    default: break;
  }
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANTARG *dst, const VARIANTARG *src) {
  if (!dst || !src) return E_INVALIDARG;
  if (dst == src) return S_OK;
  VARIANT copy = *src;
  if (src->vt == VT_BSTR && src->bstrVal) {
    copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
    if (!copy.bstrVal) return E_OUTOFMEMORY;
  } else if ((src->vt == VT_UNKNOWN || src->vt == VT_DISPATCH) && src->punkVal) {
    src->punkVal->AddRef();
  }
  VariantClear(dst);
  *dst = copy;
  return S_OK;
}

HRESULT VariantChangeType(VARIANTARG *dst, const VARIANTARG *src, USHORT, VARTYPE vt) {
  if (!dst || !src) return E_INVALIDARG;
  VARIANT v = deref(*src);
  if (v.vt == VT_ERROR && (src->vt & VT_BYREF)) return DISP_E_BADVARTYPE;
  VARIANT out;
  VariantInit(&out);
  out.vt = vt;
  long long n = 0;
  double d = 0;
  HRESULT hr = S_OK;
  if (v.vt == vt) {
    VARIANT tmp;
    VariantInit(&tmp);
    hr = VariantCopy(&tmp, &v);
    if (FAILED(hr)) return hr;
    if (dst == src) VariantClear(dst);
    else VariantClear(dst);
    *dst = tmp;
    return S_OK;
  }
  switch (vt) {
    case VT_EMPTY: break;
    case VT_I2:
      hr = asInteger(v, SHRT_MIN, SHRT_MAX, n);
      out.iVal = SHORT(n);
      break;
    case VT_I4: case VT_INT: case VT_ERROR:
      hr = asInteger(v, double(INT32_MIN), double(INT32_MAX), n);
      out.lVal = LONG(n);
      break;
    case VT_UI4: case VT_UINT:
      hr = asInteger(v, 0, double(UINT32_MAX), n);
      out.lVal = LONG(uint32_t(n));
      break;
    case VT_UI1:
      hr = asInteger(v, 0, 255, n);
      out.bVal = BYTE(n);
      break;
    case VT_R4:
      hr = asDouble(v, d);
      if (SUCCEEDED(hr) && std::isfinite(d) && std::fabs(d) > 3.402823466e38) hr = DISP_E_OVERFLOW;
      out.fltVal = FLOAT(d);
      break;
    case VT_R8: case VT_DATE:
      hr = asDouble(v, d);
      out.dblVal = d;
      break;
    case VT_BOOL:
      if (v.vt == VT_BSTR && v.bstrVal && (!strcasecmp(v.bstrVal, "true") || !strcasecmp(v.bstrVal, "false"))) {
        out.boolVal = !strcasecmp(v.bstrVal, "true") ? VARIANT_TRUE : VARIANT_FALSE;
        break;
      }
      hr = asDouble(v, d);
      out.boolVal = d != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case VT_BSTR: {
      char b[64];
      switch (v.vt) {
        case VT_EMPTY: b[0] = 0; break;
        case VT_I2: std::snprintf(b, sizeof b, "%d", int(v.iVal)); break;
        case VT_I4: case VT_INT: std::snprintf(b, sizeof b, "%d", int(v.lVal)); break;
        case VT_UI4: case VT_UINT: std::snprintf(b, sizeof b, "%u", unsigned(v.lVal)); break;
        case VT_UI1: std::snprintf(b, sizeof b, "%u", unsigned(v.bVal)); break;
        case VT_R4: std::snprintf(b, sizeof b, "%.7g", double(v.fltVal)); break;
        case VT_R8: case VT_DATE: std::snprintf(b, sizeof b, "%.15g", v.dblVal); break;
        case VT_BOOL: std::snprintf(b, sizeof b, "%s", v.boolVal ? "True" : "False"); break;
        default: return DISP_E_TYPEMISMATCH;
      }
      out.bstrVal = SysAllocString(b);
      if (!out.bstrVal) return E_OUTOFMEMORY;
      break;
    }
    default: return DISP_E_BADVARTYPE;
  }
  if (FAILED(hr)) return hr;
  VariantClear(dst);
  *dst = out;
  return S_OK;
}

}  // extern "C"
