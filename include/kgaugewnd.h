// The common part of the host-side gauge wrappers: creation by class
// identifier and typed calls by dispatch identifier.
#pragma once
#include <afxwin.h>

#include "kgaugeids.h"

template <uint32_t Base>
class CKGaugeWnd : public CWnd {
 public:
  static CLSID GetClsid() { return KGaugeClassId(Base); }
  BOOL Create(LPCSTR, LPCSTR name, DWORD style, const RECT &r, CWnd *parent, UINT id,
              CCreateContext * = nullptr) override {
    return CreateControl(GetClsid(), name, style, r, parent, id);
  }

 protected:
  double getDouble(DISPID id) {
    double v = 0;
    GetProperty(id, VT_R8, &v);
    return v;
  }
  long getLong(DISPID id) {
    LONG v = 0;
    GetProperty(id, VT_I4, &v);
    return v;
  }
  BOOL getBool(DISPID id) {
    BOOL v = FALSE;
    GetProperty(id, VT_BOOL, &v);
    return v;
  }
  CString getText(DISPID id) {
    CString v;
    GetProperty(id, VT_BSTR, &v);
    return v;
  }
  // A method without result; parms lists the arguments' types (VTS_...).
  template <class... A>
  void call(DISPID id, const BYTE *parms, A... args) {
    InvokeHelper(id, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, args...);
  }
  // A method returning BOOL.
  template <class... A>
  BOOL callBool(DISPID id, const BYTE *parms, A... args) {
    BOOL result = FALSE;
    InvokeHelper(id, DISPATCH_METHOD, VT_BOOL, &result, parms, args...);
    return result;
  }
};
