// Property bags: in memory, as a stream, and as dialog init data.
#include <olectl.h>
#include <strings.h>

#include "kuser.h"

namespace kole {

namespace {

VARIANT copyOf(const VARIANT &v) {
  VARIANT out;
  VariantInit(&out);
  VariantCopy(&out, &v);
  return out;
}

void putU32(std::string &s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}
void putText(std::string &s, const char *t, uint32_t n) {
  putU32(s, n);
  s.append(t, n);
}

struct Reader {
  const unsigned char *p, *end;
  bool u32(uint32_t &v) {
    if (end - p < 4) return false;
    v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    p += 4;
    return true;
  }
  bool text(std::string &t) {
    uint32_t n;
    if (!u32(n) || uint64_t(end - p) < n) return false;
    t.assign(reinterpret_cast<const char *>(p), n);
    p += n;
    return true;
  }
};

}  // namespace

PropertyBag::PropertyBag(const PropertyBag &other) { *this = other; }

PropertyBag &PropertyBag::operator=(const PropertyBag &other) {
  if (this == &other) return *this;
  Clear();
  for (const auto &[n, v] : other.m_items) m_items.emplace_back(n, copyOf(v));
  return *this;
}

PropertyBag::~PropertyBag() { Clear(); }

void PropertyBag::Clear() {
  for (auto &item : m_items) VariantClear(&item.second);
  m_items.clear();
}

HRESULT PropertyBag::QueryInterface(REFIID iid, void **object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IPropertyBag) {
    *object = static_cast<IPropertyBag *>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

const VARIANT *PropertyBag::Find(const char *name) const {
  if (!name) return nullptr;
  for (const auto &item : m_items)
    if (!strcasecmp(item.first.c_str(), name)) return &item.second;
  return nullptr;
}

HRESULT PropertyBag::Read(LPCOLESTR name, VARIANT *var, IErrorLog *) {
  if (!var) return E_POINTER;
  const VARIANT *v = Find(name);
  VARTYPE want = var->vt;
  if (!v) {
    VariantInit(var);
    return E_INVALIDARG;
  }
  VariantInit(var);
  if (want == VT_EMPTY) return VariantCopy(var, v);
  return VariantChangeType(var, v, 0, want);
}

HRESULT PropertyBag::Write(LPCOLESTR name, VARIANT *var) {
  if (!name || !var) return E_INVALIDARG;
  VARIANT copy;
  VariantInit(&copy);
  HRESULT hr = VariantChangeType(&copy, var, 0, VARTYPE(var->vt & ~VT_BYREF));
  if (FAILED(hr)) return hr;
  for (auto &item : m_items)
    if (!strcasecmp(item.first.c_str(), name)) {
      VariantClear(&item.second);
      item.second = copy;
      return S_OK;
    }
  m_items.emplace_back(name, copy);
  return S_OK;
}

namespace {
VARIANT scalar(VARTYPE vt) {
  VARIANT x;
  VariantInit(&x);
  x.vt = vt;
  return x;
}
}  // namespace

void PropertyBag::SetLong(const char *name, LONG v) {
  VARIANT x = scalar(VT_I4);
  x.lVal = v;
  Write(name, &x);
}
void PropertyBag::SetDouble(const char *name, double v) {
  VARIANT x = scalar(VT_R8);
  x.dblVal = v;
  Write(name, &x);
}
void PropertyBag::SetBool(const char *name, bool v) {
  VARIANT x = scalar(VT_BOOL);
  x.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
  Write(name, &x);
}
void PropertyBag::SetString(const char *name, const char *v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_BSTR;
  x.bstrVal = SysAllocString(v ? v : "");
  Write(name, &x);
  VariantClear(&x);
}

std::string PropertyBag::Serialize() const {
  std::string s = "KPB1";
  putU32(s, uint32_t(m_items.size()));
  for (const auto &[name, v] : m_items) {
    putText(s, name.data(), uint32_t(name.size()));
    putU32(s, v.vt);
    switch (v.vt) {
      case VT_I2: putU32(s, uint32_t(int32_t(v.iVal))); break;
      case VT_I4: case VT_ERROR: case VT_UI4: case VT_INT: case VT_UINT: putU32(s, uint32_t(v.lVal)); break;
      case VT_UI1: putU32(s, v.bVal); break;
      case VT_BOOL: putU32(s, v.boolVal ? 1 : 0); break;
      case VT_R4: case VT_R8: case VT_DATE: {
        double d = v.vt == VT_R4 ? double(v.fltVal) : v.dblVal;
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        putU32(s, uint32_t(bits));
        putU32(s, uint32_t(bits >> 32));
        break;
      }
      case VT_BSTR: putText(s, v.bstrVal ? v.bstrVal : "", SysStringLen(v.bstrVal)); break;
      default: putU32(s, 0); break;  // kept as empty
    }
  }
  return s;
}

BOOL PropertyBag::Deserialize(const void *data, size_t size) {
  Clear();
  if (!data || size < 8 || std::memcmp(data, "KPB1", 4) != 0) return FALSE;
  Reader r{static_cast<const unsigned char *>(data) + 4, static_cast<const unsigned char *>(data) + size};
  uint32_t count;
  if (!r.u32(count) || count > size) return FALSE;
  std::vector<std::pair<std::string, VARIANT>> items;
  auto fail = [&] {
    for (auto &item : items) VariantClear(&item.second);
    return FALSE;
  };
  for (uint32_t i = 0; i < count; ++i) {
    std::string name;
    uint32_t vt, a = 0, b = 0;
    if (!r.text(name) || name.empty() || !r.u32(vt)) return fail();
    VARIANT v;
    VariantInit(&v);
    v.vt = VARTYPE(vt);
    switch (vt) {
      case VT_I2: case VT_I4: case VT_ERROR: case VT_UI4: case VT_INT: case VT_UINT: case VT_UI1: case VT_BOOL:
        if (!r.u32(a)) return fail();
        if (vt == VT_I2) v.iVal = SHORT(int32_t(a));
        else if (vt == VT_UI1) v.bVal = BYTE(a);
        else if (vt == VT_BOOL) v.boolVal = a ? VARIANT_TRUE : VARIANT_FALSE;
        else v.lVal = LONG(a);
        break;
      case VT_R4: case VT_R8: case VT_DATE: {
        if (!r.u32(a) || !r.u32(b)) return fail();
        uint64_t bits = uint64_t(a) | uint64_t(b) << 32;
        double d;
        std::memcpy(&d, &bits, 8);
        if (vt == VT_R4) v.fltVal = FLOAT(d);
        else v.dblVal = d;
        break;
      }
      case VT_BSTR: {
        std::string t;
        if (!r.text(t)) return fail();
        v.bstrVal = SysAllocStringLen(t.data(), UINT(t.size()));
        if (!v.bstrVal) return fail();
        break;
      }
      default:
        if (!r.u32(a)) return fail();
        v.vt = VT_EMPTY;
        break;
    }
    items.emplace_back(std::move(name), v);
  }
  if (r.p != r.end) return fail();
  m_items = std::move(items);
  return TRUE;
}

DialogInit::DialogInit(HINSTANCE module, int dialogId, std::vector<ControlInitData> controls)
    : m_controls(std::move(controls)) {
  auto *raw = new kuser::RawResource{RT_DLGINIT, MAKEINTRESOURCE(dialogId), this, UINT(sizeof *this)};
  m_raw = raw;
  kuser::addRaw(this, module, raw, 1);
}

DialogInit::~DialogInit() {
  kuser::removeRaw(this);
  delete static_cast<kuser::RawResource *>(m_raw);
}

BOOL findDialogInit(HINSTANCE module, LPCSTR dialogName, int id, PropertyBag &out) {
  out.Clear();
  const kuser::RawResource *r = kuser::findRaw(module, dialogName, RT_DLGINIT);
  if (!r || !r->pData) return FALSE;
  const auto *init = static_cast<const DialogInit *>(r->pData);
  for (const ControlInitData &c : init->m_controls) {
    if (c.id != id) continue;
    for (const InitValue &v : c.values) {
      switch (v.vt) {
        case VT_I4: out.SetLong(v.name, v.l); break;
        case VT_R8: out.SetDouble(v.name, v.d); break;
        case VT_BOOL: out.SetBool(v.name, v.l != 0); break;
        default: out.SetString(v.name, v.s); break;
      }
    }
    return TRUE;
  }
  return FALSE;
}

}  // namespace kole
