// Fonts of controls and the exchange of properties with a property bag.
#include <afxctl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

////////////////////////////////////////////////////////////////////////////
// CFontHolder

CFontHolder::CFontHolder() { InitializeFont(nullptr); }
CFontHolder::~CFontHolder() { ReleaseFont(); }

void CFontHolder::InitializeFont(const FONTDESC *desc) {
  ReleaseFont();
  if (desc && desc->lpstrName) {
    m_strName = desc->lpstrName;
    m_dPoints = double(desc->cySize.int64) / 10000.0;
    m_sWeight = desc->sWeight;
    m_sCharset = desc->sCharset;
    m_bItalic = desc->fItalic;
    m_bUnderline = desc->fUnderline;
    m_bStrikethrough = desc->fStrikethrough;
  } else {
    m_strName = "MS Sans Serif";
    m_dPoints = 8.25;
    m_sWeight = FW_NORMAL;
    m_sCharset = DEFAULT_CHARSET;
    m_bItalic = m_bUnderline = m_bStrikethrough = FALSE;
  }
}

void CFontHolder::ReleaseFont() {
  if (m_font.GetSafeHandle()) m_font.DeleteObject();
}

HFONT CFontHolder::GetFontHandle() {
  if (!m_font.GetSafeHandle()) {
    LOGFONT lf{};
    lf.lfHeight = -LONG(std::lround(m_dPoints * 96.0 / 72.0));
    lf.lfWeight = m_sWeight;
    lf.lfItalic = BYTE(m_bItalic ? 1 : 0);
    lf.lfUnderline = BYTE(m_bUnderline ? 1 : 0);
    lf.lfStrikeOut = BYTE(m_bStrikethrough ? 1 : 0);
    lf.lfCharSet = BYTE(m_sCharset);
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", static_cast<LPCSTR>(m_strName));
    if (!m_font.CreateFontIndirect(&lf)) return nullptr;
  }
  return static_cast<HFONT>(m_font.GetSafeHandle());
}

CFont *CFontHolder::Select(CDC *dc) {
  if (!dc || !GetFontHandle()) return nullptr;
  return dc->SelectObject(&m_font);
}

CString CFontHolder::GetDescription() const {
  CString s;
  char points[32];
  std::snprintf(points, sizeof points, "%g", m_dPoints);
  s.Format("%s,%s,%d,%d,%d,%d,%d", static_cast<LPCSTR>(m_strName), points, int(m_sWeight), m_bItalic ? 1 : 0,
           m_bUnderline ? 1 : 0, m_bStrikethrough ? 1 : 0, int(m_sCharset));
  return s;
}

BOOL CFontHolder::SetDescription(LPCSTR text) {
  if (!text || !*text) return FALSE;
  std::string t = text;
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t c = t.find(',', start);
    parts.push_back(t.substr(start, c == std::string::npos ? std::string::npos : c - start));
    if (c == std::string::npos) break;
    start = c + 1;
  }
  if (parts[0].empty() || parts[0].size() >= LF_FACESIZE || parts.size() > 7) return FALSE;
  double points = 8.25;
  long nums[5] = {FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET};
  auto number = [](const std::string &s, double &out) {
    char *end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && !*end && std::isfinite(out);
  };
  if (parts.size() > 1 && (!number(parts[1], points) || points <= 0 || points > 1000)) return FALSE;
  for (size_t i = 2; i < parts.size(); ++i) {
    double v;
    if (!number(parts[i], v) || v < 0 || v > 1000) return FALSE;
    nums[i - 2] = long(v);
  }
  ReleaseFont();
  m_strName = parts[0].c_str();
  m_dPoints = points;
  m_sWeight = SHORT(nums[0]);
  m_bItalic = nums[1] != 0;
  m_bUnderline = nums[2] != 0;
  m_bStrikethrough = nums[3] != 0;
  m_sCharset = SHORT(nums[4]);
  return TRUE;
}

////////////////////////////////////////////////////////////////////////////
// Exchanges

BOOL CPropExchange::ExchangeVersion(DWORD &versionLoaded, DWORD versionDefault, BOOL) {
  LONG v = LONG(versionDefault);
  BOOL ok = ExchangeProp("_Version", VT_I4, &v, &v);
  versionLoaded = m_bLoading ? DWORD(v) : versionDefault;
  m_dwVersion = versionLoaded;
  return ok;
}

CPropbagPropExchange::CPropbagPropExchange(IPropertyBag *bag, BOOL loading) : m_pBag(bag) { m_bLoading = loading; }

namespace {

// Copies between a variant of type vt and the C++ value the PX_ function holds.
void toVariant(VARTYPE vt, const void *prop, VARIANT &v) {
  VariantInit(&v);
  v.vt = vt;
  switch (vt) {
    case VT_I2: v.iVal = *static_cast<const short *>(prop); break;
    case VT_UI2: v.vt = VT_I4; v.lVal = *static_cast<const USHORT *>(prop); break;
    case VT_I4: v.lVal = *static_cast<const LONG *>(prop); break;
    case VT_UI4: v.vt = VT_I4; v.lVal = LONG(*static_cast<const ULONG *>(prop)); break;
    case VT_BOOL: v.boolVal = *static_cast<const BOOL *>(prop) ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_R4: v.fltVal = *static_cast<const float *>(prop); break;
    case VT_R8: v.dblVal = *static_cast<const double *>(prop); break;
    case VT_BSTR: v.bstrVal = SysAllocString(*static_cast<const CString *>(prop)); break;
    default: v.vt = VT_EMPTY; break;
  }
}

void fromVariant(VARTYPE vt, const VARIANT &v, void *prop) {
  switch (vt) {
    case VT_I2: *static_cast<short *>(prop) = v.iVal; break;
    case VT_UI2: *static_cast<USHORT *>(prop) = USHORT(v.lVal); break;
    case VT_I4: *static_cast<LONG *>(prop) = v.lVal; break;
    case VT_UI4: *static_cast<ULONG *>(prop) = ULONG(v.lVal); break;
    case VT_BOOL: *static_cast<BOOL *>(prop) = v.boolVal ? TRUE : FALSE; break;
    case VT_R4: *static_cast<float *>(prop) = v.fltVal; break;
    case VT_R8: *static_cast<double *>(prop) = v.dblVal; break;
    case VT_BSTR:
      *static_cast<CString *>(prop) = CString(v.bstrVal ? v.bstrVal : "", int(SysStringLen(v.bstrVal)));
      break;
    default: break;
  }
}

}  // namespace

BOOL CPropbagPropExchange::ExchangeProp(LPCSTR name, VARTYPE vt, void *prop, const void *def) {
  if (!name || !prop) return FALSE;
  VARTYPE bagType = vt == VT_UI2 || vt == VT_UI4 ? VARTYPE(VT_I4) : vt;
  if (!m_bLoading) {
    if (!m_pBag) return FALSE;
    VARIANT v;
    toVariant(vt, prop, v);
    HRESULT hr = m_pBag->Write(name, &v);
    VariantClear(&v);
    return SUCCEEDED(hr);
  }
  VARIANT v;
  VariantInit(&v);
  v.vt = bagType;
  HRESULT hr = m_pBag ? m_pBag->Read(name, &v, nullptr) : E_INVALIDARG;
  if (SUCCEEDED(hr) && v.vt == bagType) {
    fromVariant(vt, v, prop);
    VariantClear(&v);
    return TRUE;
  }
  VariantClear(&v);
  // Missing or of a type that does not convert: the default.
  if (def) {
    VARIANT d;
    toVariant(vt, def, d);
    if (d.vt == VT_I4 && (vt == VT_UI2 || vt == VT_UI4)) d.vt = VT_I4;
    fromVariant(vt, d, prop);
    VariantClear(&d);
  }
  return FALSE;
}

BOOL CPropbagPropExchange::ExchangeFontProp(LPCSTR name, CFontHolder &font, const FONTDESC *def) {
  CString text = font.GetDescription();
  if (!m_bLoading) return ExchangeProp(name, VT_BSTR, &text);
  CString loaded;
  if (ExchangeProp(name, VT_BSTR, &loaded) && font.SetDescription(loaded)) return TRUE;
  font.InitializeFont(def);
  return FALSE;
}

namespace {
template <class T>
BOOL exchange(CPropExchange *px, LPCSTR name, VARTYPE vt, T &value, const T *def) {
  return px ? px->ExchangeProp(name, vt, &value, def) : FALSE;
}
}  // namespace

BOOL AFXAPI PX_Short(CPropExchange *px, LPCSTR n, short &v) { return exchange<short>(px, n, VT_I2, v, nullptr); }
BOOL AFXAPI PX_Short(CPropExchange *px, LPCSTR n, short &v, short d) { return exchange(px, n, VT_I2, v, &d); }
BOOL AFXAPI PX_UShort(CPropExchange *px, LPCSTR n, USHORT &v) { return exchange<USHORT>(px, n, VT_UI2, v, nullptr); }
BOOL AFXAPI PX_UShort(CPropExchange *px, LPCSTR n, USHORT &v, USHORT d) { return exchange(px, n, VT_UI2, v, &d); }
BOOL AFXAPI PX_Long(CPropExchange *px, LPCSTR n, LONG &v) { return exchange<LONG>(px, n, VT_I4, v, nullptr); }
BOOL AFXAPI PX_Long(CPropExchange *px, LPCSTR n, LONG &v, LONG d) { return exchange(px, n, VT_I4, v, &d); }
BOOL AFXAPI PX_Long(CPropExchange *px, LPCSTR n, long &v) {
  LONG x = LONG(v);
  BOOL ok = exchange<LONG>(px, n, VT_I4, x, nullptr);
  v = x;
  return ok;
}
BOOL AFXAPI PX_Long(CPropExchange *px, LPCSTR n, long &v, long d) {
  LONG x = LONG(v), dx = LONG(d);
  BOOL ok = exchange(px, n, VT_I4, x, &dx);
  v = x;
  return ok;
}
BOOL AFXAPI PX_ULong(CPropExchange *px, LPCSTR n, ULONG &v) { return exchange<ULONG>(px, n, VT_UI4, v, nullptr); }
BOOL AFXAPI PX_ULong(CPropExchange *px, LPCSTR n, ULONG &v, ULONG d) { return exchange(px, n, VT_UI4, v, &d); }
BOOL AFXAPI PX_Color(CPropExchange *px, LPCSTR n, OLE_COLOR &v) { return PX_ULong(px, n, v); }
BOOL AFXAPI PX_Color(CPropExchange *px, LPCSTR n, OLE_COLOR &v, OLE_COLOR d) { return PX_ULong(px, n, v, d); }
BOOL AFXAPI PX_Bool(CPropExchange *px, LPCSTR n, BOOL &v) { return exchange<BOOL>(px, n, VT_BOOL, v, nullptr); }
BOOL AFXAPI PX_Bool(CPropExchange *px, LPCSTR n, BOOL &v, BOOL d) { return exchange(px, n, VT_BOOL, v, &d); }
BOOL AFXAPI PX_String(CPropExchange *px, LPCSTR n, CString &v) { return exchange<CString>(px, n, VT_BSTR, v, nullptr); }
BOOL AFXAPI PX_String(CPropExchange *px, LPCSTR n, CString &v, const CString &d) {
  return exchange(px, n, VT_BSTR, v, &d);
}
BOOL AFXAPI PX_String(CPropExchange *px, LPCSTR n, CString &v, LPCSTR d) {
  CString def(d ? d : "");
  return exchange(px, n, VT_BSTR, v, &def);
}
BOOL AFXAPI PX_Float(CPropExchange *px, LPCSTR n, float &v) { return exchange<float>(px, n, VT_R4, v, nullptr); }
BOOL AFXAPI PX_Float(CPropExchange *px, LPCSTR n, float &v, float d) { return exchange(px, n, VT_R4, v, &d); }
BOOL AFXAPI PX_Double(CPropExchange *px, LPCSTR n, double &v) { return exchange<double>(px, n, VT_R8, v, nullptr); }
BOOL AFXAPI PX_Double(CPropExchange *px, LPCSTR n, double &v, double d) { return exchange(px, n, VT_R8, v, &d); }
BOOL AFXAPI PX_Font(CPropExchange *px, LPCSTR n, CFontHolder &font, const FONTDESC *def, LPDISPATCH) {
  return px ? px->ExchangeFontProp(n, font, def) : FALSE;
}
