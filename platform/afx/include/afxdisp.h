// Application framework, automation: dispatch maps (members by dispatch
// identifier), interface maps, event sink maps, the OLE exceptions, and the
// hosting of ActiveX controls in framework windows (included by afxwin.h).
//
// Dispatch identifiers: an entry with an explicit identifier keeps it; any
// other entry of a class's own map answers to its 1-based position in that
// map, and an entry of the n-th base map up to MAKELONG(position, n).  A
// DISP_DEFVALUE entry makes a named member answer identifier 0 as well.
//
// Value types between the two sides: VT_I2 short, VT_I4 LONG (32 bits; a C++
// long is accepted and converted, with DISP_E_OVERFLOW outside 32 bits),
// VT_R4 float, VT_R8 double, VT_BOOL BOOL, VT_BSTR const char* or CString
// (a method may also return a BSTR it allocated), VT_COLOR OLE_COLOR.  The
// VTS_P... types pass a pointer that the callee writes through.
#pragma once
#include <afx.h>
#include <ole2.h>

#include <cstring>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

class CWnd;
class CFile;
class COleControlSite;
class COleControlContainer;

////////////////////////////////////////////////////////////////////////////
// Module state: calls into a module's code find the module's resources first.

class AFX_MODULE_SCOPE {
 public:
  explicit AFX_MODULE_SCOPE(HINSTANCE module);
  ~AFX_MODULE_SCOPE();
  AFX_MODULE_SCOPE(const AFX_MODULE_SCOPE &) = delete;
  AFX_MODULE_SCOPE &operator=(const AFX_MODULE_SCOPE &) = delete;

 private:
  HINSTANCE m_previous;
};
// While it is set, AfxGetInstanceHandle and AfxGetResourceHandle answer this module.
HINSTANCE AFXAPI AfxGetModuleScope();
// An address inside the module being compiled (a static of the calling function's own lambda).
#define _afxModuleAddrThis                \
  ([]() -> const void * {                 \
    static const char afxModuleMarker = 0; \
    return &afxModuleMarker;              \
  }())
#define AfxGetStaticModuleState() _afxModuleAddrThis
#define AFX_MANAGE_STATE(p) AFX_MODULE_SCOPE _afxModuleScope(AfxModuleFromAddress(p))

////////////////////////////////////////////////////////////////////////////
// Parameter lists: one byte per parameter, VT_... with 0x40 for by-reference.

#define VT_MFCBYREF 0x40
#define VT_COLOR VT_I4
#define VT_FONT VT_DISPATCH
#define VT_PICTURE VT_DISPATCH
#define VT_XPOS_PIXELS VT_I4
#define VT_YPOS_PIXELS VT_I4
#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_DATE "\x07"
#define VTS_BSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_SCODE "\x0A"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_UNKNOWN "\x0D"
#define VTS_UI1 "\x11"
#define VTS_PI2 "\x42"
#define VTS_PI4 "\x43"
#define VTS_PR4 "\x44"
#define VTS_PR8 "\x45"
#define VTS_PBSTR "\x48"
#define VTS_PBOOL "\x4B"
#define VTS_PVARIANT "\x4C"
#define VTS_PUI1 "\x51"
#define VTS_COLOR VTS_I4
#define VTS_HANDLE VTS_I4
#define VTS_XPOS_PIXELS VTS_I4
#define VTS_YPOS_PIXELS VTS_I4
#define VTS_XSIZE_PIXELS VTS_I4
#define VTS_YSIZE_PIXELS VTS_I4
#define VTS_FONT VTS_DISPATCH

////////////////////////////////////////////////////////////////////////////
// Exceptions

class COleException : public CException {
  DECLARE_DYNAMIC(COleException)
 public:
  explicit COleException(SCODE sc = E_FAIL) : m_sc(sc) {}
  static SCODE Process(const CException *e);
  SCODE m_sc;
};

// An error a member reported (description) or a call refused (scode).
class COleDispatchException : public CException {
  DECLARE_DYNAMIC(COleDispatchException)
 public:
  COleDispatchException(LPCSTR description, UINT helpId, WORD code);
  WORD m_wCode;
  CString m_strDescription;
  DWORD m_dwHelpContext;
  CString m_strHelpFile;
  CString m_strSource;
  SCODE m_scError;
};

[[noreturn]] void AFXAPI AfxThrowOleException(SCODE sc);
[[noreturn]] void AFXAPI AfxThrowOleDispatchException(WORD code, LPCSTR description, UINT helpId = 0);
[[noreturn]] void AFXAPI AfxThrowOleDispatchException(WORD code, UINT descriptionId, UINT helpId = UINT(-1));

////////////////////////////////////////////////////////////////////////////
// Arguments: C++ values to variants (the calling side) ...

// The arguments of one call, in the variants the callee reads, last one first.
class AFX_ARGPACK {
 public:
  explicit AFX_ARGPACK(const void *vts);
  ~AFX_ARGPACK();
  AFX_ARGPACK(const AFX_ARGPACK &) = delete;
  AFX_ARGPACK &operator=(const AFX_ARGPACK &) = delete;

  void add(int v);
  void add(unsigned v);
  void add(long v);
  void add(unsigned long v);
  void add(long long v);
  void add(short v);
  void add(unsigned short v);
  void add(unsigned char v);
  void add(bool v);
  void add(double v);
  void add(float v);
  void add(const char *v);
  void add(const CString &v);
  void add(std::nullptr_t);
  void add(const VARIANT &v);
  void add(const VARIANT *v);
  void add(int *p);
  void add(long *p);
  void add(short *p);
  void add(double *p);
  void add(float *p);
  void add(unsigned char *p);
  void add(unsigned *p);
  void add(BSTR *p);
  void add(CString *p);
  void add(VARIANT *p);

  // The DISPPARAMS of the call (valid until the pack goes); FAILED when an
  // argument could not be converted or the parameter list does not fit.
  HRESULT finish(DISPPARAMS &out);
  // Writes the by-reference results back to the caller's variables.
  void writeBack();

 private:
  struct Slot;
  Slot *next(bool &byRef, VARTYPE &vt);
  void setScalar(double v, bool isBool);
  void setByRef(void *target, int kind);
  const BYTE *m_vts;
  UINT m_count = 0, m_capacity = 0;
  Slot *m_slots = nullptr;
  VARIANT *m_args = nullptr;
  HRESULT m_hr = S_OK;
};

// ... and variants to C++ values (the called side).
namespace afxdisp {

// Reads one argument of declared type `vt` (VTS byte) as T.
template <class T, class = void>
struct Arg;

template <class T>
struct Arg<T, std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T>>> {
  T value{};
  HRESULT load(VARIANT &src, BYTE vts) {
    VARTYPE vt = VARTYPE(vts & ~VT_MFCBYREF);
    switch (vt) {
      case VT_I2: case VT_I4: case VT_UI1: case VT_BOOL: case VT_R4: case VT_R8: break;
      default: vt = std::is_floating_point_v<T> ? VT_R8 : VT_I4; break;
    }
    VARIANT v;
    VariantInit(&v);
    HRESULT hr = VariantChangeType(&v, &src, 0, vt);
    if (FAILED(hr)) return hr;
    switch (v.vt) {
      case VT_I2: value = T(v.iVal); break;
      case VT_UI1: value = T(v.bVal); break;
      case VT_BOOL: value = T(v.boolVal ? 1 : 0); break;
      case VT_R4: value = T(v.fltVal); break;
      case VT_R8: value = T(v.dblVal); break;
      default: value = T(v.lVal); break;
    }
    return S_OK;
  }
  T get() { return value; }
  void store() {}
};

template <>
struct Arg<const char *> {
  VARIANT v{};
  HRESULT load(VARIANT &src, BYTE) {
    VariantInit(&v);
    return VariantChangeType(&v, &src, 0, VT_BSTR);
  }
  const char *get() { return v.bstrVal ? v.bstrVal : ""; }
  void store() {}
  ~Arg() { VariantClear(&v); }
};
template <>
struct Arg<char *> : Arg<const char *> {
  char *get() { return v.bstrVal ? v.bstrVal : const_cast<char *>(""); }
};

template <>
struct Arg<CString> {
  CString value;
  HRESULT load(VARIANT &src, BYTE) {
    VARIANT v;
    VariantInit(&v);
    HRESULT hr = VariantChangeType(&v, &src, 0, VT_BSTR);
    if (SUCCEEDED(hr)) value = CString(v.bstrVal ? v.bstrVal : "", int(SysStringLen(v.bstrVal)));
    VariantClear(&v);
    return hr;
  }
  const CString &get() { return value; }
  void store() {}
};

template <>
struct Arg<VARIANT> {
  VARIANT v{};
  HRESULT load(VARIANT &src, BYTE) {
    VariantInit(&v);
    return VariantCopy(&v, &src);
  }
  const VARIANT &get() { return v; }
  void store() {}
  ~Arg() { VariantClear(&v); }
};

// A pointer the callee writes through: a by-reference argument.
HRESULT AFXAPI AfxReadByRef(VARIANT &src, double &value);
void AFXAPI AfxWriteByRef(VARIANT &src, double value);
template <class T>
struct Arg<T *, std::enable_if_t<std::is_arithmetic_v<T>>> {
  T value{};
  VARIANT *src = nullptr;
  HRESULT load(VARIANT &s, BYTE) {
    if (!(s.vt & VT_BYREF)) return DISP_E_TYPEMISMATCH;
    src = &s;
    double d = 0;
    HRESULT hr = AfxReadByRef(s, d);
    value = T(d);
    return hr;
  }
  T *get() { return &value; }
  void store() {
    if (src) AfxWriteByRef(*src, double(value));
  }
};
template <>
struct Arg<CString *> {
  CString value;
  VARIANT *src = nullptr;
  HRESULT load(VARIANT &s, BYTE);
  CString *get() { return &value; }
  void store();
};

template <class T>
using ArgOf = Arg<std::remove_cv_t<std::remove_reference_t<T>>>;

// A result of type T into `out` as declared type vt.
HRESULT AFXAPI AfxSetResult(VARIANT *out, VARTYPE vt, double v);
HRESULT AFXAPI AfxSetResultText(VARIANT *out, const char *text, int length);
template <class R>
HRESULT setResult(VARIANT *out, VARTYPE vt, R &&r) {
  using T = std::remove_cv_t<std::remove_reference_t<R>>;
  if (!out) {
    if constexpr (std::is_same_v<T, char *>) SysFreeString(r);  // a BSTR handed over
    return S_OK;
  }
  if constexpr (std::is_same_v<T, char *>) {
    // A BSTR allocated for the caller.
    VariantClear(out);
    out->vt = VT_BSTR;
    out->bstrVal = r;
    return S_OK;
  } else if constexpr (std::is_same_v<T, const char *>) {
    return AfxSetResultText(out, r, -1);
  } else if constexpr (std::is_same_v<T, CString>) {
    return AfxSetResultText(out, r, r.GetLength());
  } else if constexpr (std::is_same_v<T, VARIANT>) {
    return VariantCopy(out, &r);
  } else {
    static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>, "unsupported result type");
    return AfxSetResult(out, vt, double(r));
  }
}

}  // namespace afxdisp

// One call through a map entry.
struct AFX_DISPCALL {
  DISPPARAMS *params;
  VARIANT *result;  // NULL: the result is not wanted
  const BYTE *vts;  // the entry's parameter list
  VARTYPE vt;       // the entry's result or property type
  UINT nID;         // event sink maps: the control's id
};
typedef HRESULT (*AFX_DISPTHUNK)(CCmdTarget *target, AFX_DISPCALL &call);

namespace afxdisp {

// Loads the call's arguments as A..., runs f with them, writes back the
// by-reference ones; f returns the call's result.
template <class... A, class F, size_t... I>
HRESULT withArgs(AFX_DISPCALL &call, F &&f, std::index_sequence<I...>) {
  constexpr UINT n = sizeof...(A);
  if (call.params->cArgs != n) return DISP_E_BADPARAMCOUNT;
  [[maybe_unused]] const BYTE *vts = call.vts ? call.vts : reinterpret_cast<const BYTE *>("");
  [[maybe_unused]] size_t vtsLength = std::strlen(reinterpret_cast<const char *>(vts));
  std::tuple<ArgOf<A>...> args;
  HRESULT hr = S_OK;
  ((SUCCEEDED(hr) ? (void)(hr = std::get<I>(args).load(call.params->rgvarg[n - 1 - I], I < vtsLength ? vts[I] : 0))
                  : (void)0),
   ...);
  if (FAILED(hr)) return hr;
  hr = f(std::get<I>(args).get()...);
  (std::get<I>(args).store(), ...);
  return hr;
}

template <class C, class R, class... A>
HRESULT callMember(C *self, R (C::*fn)(A...), AFX_DISPCALL &call) {
  return withArgs<A...>(
      call,
      [&](auto &&...a) -> HRESULT {
        if constexpr (std::is_void_v<R>) {
          (self->*fn)(std::forward<decltype(a)>(a)...);
          return S_OK;
        } else {
          return setResult(call.result, call.vt, (self->*fn)(std::forward<decltype(a)>(a)...));
        }
      },
      std::index_sequence_for<A...>{});
}

template <auto F>
struct Method;
template <class C, class R, class... A, R (C::*F)(A...)>
struct Method<F> {
  static HRESULT invoke(CCmdTarget *t, AFX_DISPCALL &call) {
    return callMember(static_cast<C *>(t), F, call);
  }
};

// Get and set of a member variable.
template <auto M>
struct Member;
template <class C, class T, T C::*M>
struct Member<M> {
  static HRESULT get(CCmdTarget *t, AFX_DISPCALL &call) {
    return setResult(call.result, call.vt, static_cast<C *>(t)->*M);
  }
  static HRESULT set(CCmdTarget *t, AFX_DISPCALL &call) {
    if (call.params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    ArgOf<T> a;
    HRESULT hr = a.load(call.params->rgvarg[0], BYTE(call.vt));
    if (SUCCEEDED(hr)) static_cast<C *>(t)->*M = a.get();
    return hr;
  }
};
template <auto M, auto Notify>
struct NotifyMember {
  static HRESULT set(CCmdTarget *t, AFX_DISPCALL &call) {
    HRESULT hr = Member<M>::set(t, call);
    if (SUCCEEDED(hr)) {
      AFX_DISPCALL none{call.params, nullptr, nullptr, VT_EMPTY, 0};
      DISPPARAMS empty{nullptr, nullptr, 0, 0};
      none.params = &empty;
      hr = Method<Notify>::invoke(t, none);
    }
    return hr;
  }
};
// A property's set function with no argument refuses the set (SetNotSupported).
template <class F>
struct Arity;
template <class C, class R, class... A>
struct Arity<R (C::*)(A...)> {
  static constexpr size_t value = sizeof...(A);
};
template <auto F>
struct Setter {
  static HRESULT set(CCmdTarget *t, AFX_DISPCALL &call) {
    if constexpr (Arity<decltype(F)>::value == 0) {
      DISPPARAMS none{nullptr, nullptr, 0, 0};
      AFX_DISPCALL c{&none, nullptr, nullptr, VT_EMPTY, 0};
      return Method<F>::invoke(t, c);
    } else {
      return Method<F>::invoke(t, call);
    }
  }
};

}  // namespace afxdisp

////////////////////////////////////////////////////////////////////////////
// Dispatch maps

// The map of a class, or NULL for a class without one (the maps below).
#define AFX_THIS_MAP_OF(name, MapType, getThis)        \
  template <class T>                                   \
  const MapType *name() {                              \
    if constexpr (requires { T::getThis(); })          \
      return T::getThis();                             \
    else                                               \
      return nullptr;                                  \
  }
// The declarations of a kind of map in a class.
#define AFX_DECLARE_MAP(MapType, getThis, get)         \
 public:                                               \
  static const MapType *getThis();                     \
  AFX_OVERRIDE_ANY_BEGIN                               \
  virtual const MapType *get() const;                  \
  AFX_OVERRIDE_ANY_END                                 \
                                                       \
 protected:


enum AFX_DISPKIND : UINT { afxDispEnd = 0, afxDispMethod, afxDispProperty, afxDispDefValue };

struct AFX_DISPMAP_ENTRY {
  LPCSTR lpszName;   // NULL ends the map
  DISPID lDispID;    // DISPID_UNKNOWN: by position
  const char *pbParams;
  VARTYPE vt;        // result (methods) or property type
  UINT kind;         // AFX_DISPKIND
  AFX_DISPTHUNK pfnGet;  // the method, or the property's get
  AFX_DISPTHUNK pfnSet;  // the property's set; NULL: read-only
};

struct AFX_DISPMAP {
  const AFX_DISPMAP *(*pfnGetBaseMap)();
  const AFX_DISPMAP_ENTRY *lpEntries;
};

AFX_THIS_MAP_OF(AfxThisDispatchMapOf, AFX_DISPMAP, GetThisDispatchMap)

#define DECLARE_DISPATCH_MAP() AFX_DECLARE_MAP(AFX_DISPMAP, GetThisDispatchMap, GetDispatchMap)

#define BEGIN_DISPATCH_MAP(theClass, baseClass)                                       \
  const AFX_DISPMAP *theClass::GetDispatchMap() const { return GetThisDispatchMap(); } \
  const AFX_DISPMAP *theClass::GetThisDispatchMap() {                                 \
    typedef theClass ThisClass [[maybe_unused]];                                      \
    typedef baseClass TheBaseClass;                                                   \
    static const AFX_DISPMAP_ENTRY _dispatchEntries[] = {
#define END_DISPATCH_MAP()                                                                   \
  AFX_DISPMAP_ENTRY{nullptr, 0, nullptr, VT_EMPTY, afxDispEnd, nullptr, nullptr}};          \
  static const AFX_DISPMAP dispatchMap = {&AfxThisDispatchMapOf<TheBaseClass>, &_dispatchEntries[0]}; \
  return &dispatchMap;                                                                       \
  }

#define DISP_FUNCTION_ID(theClass, szExternalName, dispid, pfnMember, vtRetVal, vtsParams)            \
  AFX_DISPMAP_ENTRY{szExternalName, DISPID(dispid), vtsParams, VARTYPE(vtRetVal), afxDispMethod,        \
                    &afxdisp::Method<&theClass::pfnMember>::invoke, nullptr},
#define DISP_FUNCTION(theClass, szExternalName, pfnMember, vtRetVal, vtsParams) \
  DISP_FUNCTION_ID(theClass, szExternalName, DISPID_UNKNOWN, pfnMember, vtRetVal, vtsParams)
#define DISP_PROPERTY_ID(theClass, szExternalName, dispid, memberName, vtPropType)                      \
  AFX_DISPMAP_ENTRY{szExternalName, DISPID(dispid), nullptr, VARTYPE(vtPropType), afxDispProperty,       \
                    &afxdisp::Member<&theClass::memberName>::get, &afxdisp::Member<&theClass::memberName>::set},
#define DISP_PROPERTY(theClass, szExternalName, memberName, vtPropType) \
  DISP_PROPERTY_ID(theClass, szExternalName, DISPID_UNKNOWN, memberName, vtPropType)
#define DISP_PROPERTY_NOTIFY_ID(theClass, szExternalName, dispid, memberName, pfnAfterSet, vtPropType)   \
  AFX_DISPMAP_ENTRY{szExternalName, DISPID(dispid), nullptr, VARTYPE(vtPropType), afxDispProperty,       \
                    &afxdisp::Member<&theClass::memberName>::get,                                         \
                    &afxdisp::NotifyMember<&theClass::memberName, &theClass::pfnAfterSet>::set},
#define DISP_PROPERTY_NOTIFY(theClass, szExternalName, memberName, pfnAfterSet, vtPropType) \
  DISP_PROPERTY_NOTIFY_ID(theClass, szExternalName, DISPID_UNKNOWN, memberName, pfnAfterSet, vtPropType)
#define DISP_PROPERTY_EX_ID(theClass, szExternalName, dispid, pfnGet, pfnSet, vtPropType)          \
  AFX_DISPMAP_ENTRY{szExternalName, DISPID(dispid), nullptr, VARTYPE(vtPropType), afxDispProperty, \
                    &afxdisp::Method<&theClass::pfnGet>::invoke, &afxdisp::Setter<&theClass::pfnSet>::set},
#define DISP_PROPERTY_EX(theClass, szExternalName, pfnGet, pfnSet, vtPropType) \
  DISP_PROPERTY_EX_ID(theClass, szExternalName, DISPID_UNKNOWN, pfnGet, pfnSet, vtPropType)
// Identifier 0 answers as the named member.
#define DISP_DEFVALUE(theClass, szExternalName) \
  AFX_DISPMAP_ENTRY{szExternalName, DISPID_VALUE, nullptr, VT_EMPTY, afxDispDefValue, nullptr, nullptr},
#define DISP_DEFVALUE_ID(theClass, dispid) \
  AFX_DISPMAP_ENTRY{"", DISPID(dispid), nullptr, VT_EMPTY, afxDispDefValue, nullptr, nullptr},

// Calls member `id` of a target's dispatch map (flags DISPATCH_...); the
// arguments last one first, as in DISPPARAMS.
HRESULT AFXAPI AfxDispatchInvoke(CCmdTarget *target, DISPID id, WORD flags, DISPPARAMS *params, VARIANT *result,
                                 EXCEPINFO *excepInfo = nullptr);
// The identifier of a member by name (without case); DISPID_UNKNOWN when none.
DISPID AFXAPI AfxDispatchIdOfName(const CCmdTarget *target, LPCSTR name);

////////////////////////////////////////////////////////////////////////////
// Interface maps

struct AFX_INTERFACEMAP_ENTRY {
  const IID *piid;  // NULL ends the map
  IUnknown *(*pfnGet)(CCmdTarget *target);
};
struct AFX_INTERFACEMAP {
  const AFX_INTERFACEMAP *(*pfnGetBaseMap)();
  const AFX_INTERFACEMAP_ENTRY *pEntry;
};
AFX_THIS_MAP_OF(AfxThisInterfaceMapOf, AFX_INTERFACEMAP, GetThisInterfaceMap)

#define DECLARE_INTERFACE_MAP() AFX_DECLARE_MAP(AFX_INTERFACEMAP, GetThisInterfaceMap, GetInterfaceMap)
#define BEGIN_INTERFACE_MAP(theClass, theBase)                                             \
  const AFX_INTERFACEMAP *theClass::GetInterfaceMap() const { return GetThisInterfaceMap(); } \
  const AFX_INTERFACEMAP *theClass::GetThisInterfaceMap() {                                \
    typedef theBase TheBaseClass;                                                          \
    static const AFX_INTERFACEMAP_ENTRY _interfaceEntries[] = {
// The interface object is the member m_x<localClass>.
#define INTERFACE_PART(theClass, iid, localClass) \
  AFX_INTERFACEMAP_ENTRY{&(iid), [](CCmdTarget *t) -> IUnknown * { return &static_cast<theClass *>(t)->m_x##localClass; }},
#define END_INTERFACE_MAP()                                                                          \
  AFX_INTERFACEMAP_ENTRY{nullptr, nullptr}};                                                         \
  static const AFX_INTERFACEMAP interfaceMap = {&AfxThisInterfaceMapOf<TheBaseClass>, &_interfaceEntries[0]}; \
  return &interfaceMap;                                                                              \
  }

////////////////////////////////////////////////////////////////////////////
// Event sink maps: a container's handlers of its controls' events, by
// control id and event identifier.  Handlers return void, or BOOL (TRUE: handled).

struct AFX_EVENTSINKMAP_ENTRY {
  UINT nCtrlIDFirst;  // 0 with a NULL pfn ends the map
  UINT nCtrlIDLast;
  DISPID dispid;
  const char *pbParams;
  AFX_DISPTHUNK pfn;
};
struct AFX_EVENTSINKMAP {
  const AFX_EVENTSINKMAP *(*pfnGetBaseMap)();
  const AFX_EVENTSINKMAP_ENTRY *lpEntries;
};
AFX_THIS_MAP_OF(AfxThisEventSinkMapOf, AFX_EVENTSINKMAP, GetThisEventSinkMap)
namespace afxdisp {
template <auto F>
struct RangeHandler;
template <class C, class R, class... A, R (C::*F)(UINT, A...)>
struct RangeHandler<F> {
  static HRESULT invoke(CCmdTarget *t, AFX_DISPCALL &call) {
    C *self = static_cast<C *>(t);
    return withArgs<A...>(
        call,
        [&](auto &&...a) -> HRESULT {
          if constexpr (std::is_void_v<R>) {
            (self->*F)(call.nID, std::forward<decltype(a)>(a)...);
            return S_OK;
          } else {
            return (self->*F)(call.nID, std::forward<decltype(a)>(a)...) ? S_OK : S_FALSE;
          }
        },
        std::index_sequence_for<A...>{});
  }
};
}  // namespace afxdisp

#define DECLARE_EVENTSINK_MAP() AFX_DECLARE_MAP(AFX_EVENTSINKMAP, GetThisEventSinkMap, GetEventSinkMap)
#define BEGIN_EVENTSINK_MAP(theClass, baseClass)                                             \
  const AFX_EVENTSINKMAP *theClass::GetEventSinkMap() const { return GetThisEventSinkMap(); } \
  const AFX_EVENTSINKMAP *theClass::GetThisEventSinkMap() {                                  \
    typedef baseClass TheBaseClass;                                                          \
    static const AFX_EVENTSINKMAP_ENTRY _eventsinkEntries[] = {
#define ON_EVENT(theClass, id, dispid, pfnHandler, vtsParams) \
  AFX_EVENTSINKMAP_ENTRY{UINT(id), UINT(id), DISPID(dispid), vtsParams, &afxdisp::Method<&theClass::pfnHandler>::invoke},
// The handler gets the control's id first.
#define ON_EVENT_RANGE(theClass, idFirst, idLast, dispid, pfnHandler, vtsParams)                  \
  AFX_EVENTSINKMAP_ENTRY{UINT(idFirst), UINT(idLast), DISPID(dispid), vtsParams,                  \
                         &afxdisp::RangeHandler<&theClass::pfnHandler>::invoke},
#define END_EVENTSINK_MAP()                                                                           \
  AFX_EVENTSINKMAP_ENTRY{0, 0, 0, nullptr, nullptr}};                                                 \
  static const AFX_EVENTSINKMAP eventsinkMap = {&AfxThisEventSinkMapOf<TheBaseClass>, &_eventsinkEntries[0]}; \
  return &eventsinkMap;                                                                               \
  }

// Hands an event of control `id` to the target's event sink map; TRUE when a handler took it.
BOOL AFXAPI AfxDispatchEvent(CCmdTarget *target, UINT id, DISPID dispid, DISPPARAMS *params);

// Tests: sees every call a wrapper makes of its control before the control gets it (the
// arguments as Invoke takes them, the last one first); null removes the hook.
using AfxDispatchHook = std::function<void(const CWnd *wrapper, DISPID id, WORD flags, const DISPPARAMS &args)>;
void AFXAPI AfxSetDispatchHook(AfxDispatchHook hook);

////////////////////////////////////////////////////////////////////////////
// Hosting controls

// One control hosted by a container window.
class COleControlSite : public IAfxControlSite {
 public:
  COleControlSite(COleControlContainer *container, UINT id);
  virtual ~COleControlSite();

  HRESULT QueryInterface(REFIID iid, void **object) override;
  ULONG AddRef() override { return 1; }  // owned by its container
  ULONG Release() override { return 1; }
  void OnControlEvent(DISPID id, DISPPARAMS *params) override;
  BOOL GetAmbientProperty(DISPID id, VARIANT *value) override;

  // Makes the control object from a registered class, loads its state (bag,
  // else defaults) and, when it activates when visible, creates its window.
  HRESULT CreateControl(CWnd *wrapper, REFCLSID clsid, LPCSTR windowName, DWORD style, const RECT &rect,
                        IPropertyBag *state);
  // The control's window, created now if it was not made yet; NULL when it cannot be.
  HWND ActivateControl();
  void DestroyControl();
  // Binds a host-side wrapper object to this site.
  void BindWrapper(CWnd *wrapper);
  // Invoke on the control's dispatch interface (its window made first).
  HRESULT Invoke(DISPID id, WORD flags, DISPPARAMS *params, VARIANT *result, EXCEPINFO *excepInfo);
  HRESULT ShowPropertyPages();
  // The control's current state into a bag.
  HRESULT SaveState(IPropertyBag *bag);

  COleControlContainer *m_pCtrlCont;
  CWnd *m_pWndCtrl;        // the host-side wrapper, or NULL
  UINT m_nID;
  HWND m_hWnd;             // the control's window, or NULL until it is made
  CLSID m_clsid;
  DWORD m_dwStyle;
  DWORD m_dwMiscStatus;
  CRect m_rect;
  IAfxControl *m_pControl;
  IDispatch *m_pDispatch;
};

// The controls a window hosts.
class COleControlContainer {
 public:
  explicit COleControlContainer(CWnd *wnd);
  ~COleControlContainer();
  COleControlSite *FindItem(UINT id) const;
  COleControlSite *CreateSite(UINT id);
  void RemoveSite(COleControlSite *site);
  CWnd *m_pWnd;
  std::vector<COleControlSite *> m_sites;
};

// Lets framework windows host controls (kept for the programs that call it).
void AFXAPI AfxEnableControlContainer();
// Creates the controls placed on a dialog template (items whose class is a
// class identifier "{...}" or a ProgID with a "ProgID:" prefix) for a
// window made from that template, with their init data (RT_DLGINIT).
// AfxPrepareDlgControls runs before the template's window is created.
void AFXAPI AfxPrepareDlgControls(HINSTANCE module, LPCSTR templateName);
BOOL AFXAPI AfxCreateDlgControls(CWnd *dialog, HINSTANCE module, LPCSTR templateName);
// The site of a control of `parent` with that id, bound to `wrapper`; FALSE when there is none.
BOOL AFXAPI AfxBindControlSite(CWnd *parent, UINT id, CWnd &wrapper);
// Releases the controls of a container window (its destruction).
void AFXAPI AfxDestroyControlContainer(CWnd *wnd);
