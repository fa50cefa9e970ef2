// Host-side wrapper of the MEMGRID memory map: creates it by class identifier
// (or binds to one on a template) and calls it by dispatch identifier.
#pragma once
#include <afxwin.h>

#include "kgaugeids.h"

enum MemgridDispid {
  kGridCenterString = 1, kGridAutoScale, kGridUnits, kGridSetColumns, kGridSetRowsPerCol, kGridSetRowValues,
  kGridSetColumnValues, kGridInvalidate, kGridGetRowColFromPoint, kGridSetShowToolTip, kGridSetToolTipText,
  kGridConfigure, kGridSetRowColor, kGridSetShowAlternateCursor, kGridSetLogScaling, kGridSetPenStyle,
  kGridSetMaxBoxFill
};

// Its events (long column, long row), by dispatch identifier.
enum MemgridEventDispid { kGridClickEx = 1, kGridMouseMoveEx, kGridMouseDownEx, kGridMouseUpEx };

class Cmemgrid : public CWnd {
 public:
  static CLSID GetClsid() { return KGaugeClassId(K_GAUGE_BASE_MEMGRID); }
  BOOL Create(LPCSTR, LPCSTR name, DWORD style, const RECT &r, CWnd *parent, UINT id,
              CCreateContext * = nullptr) override {
    return CreateControl(GetClsid(), name, style, r, parent, id);
  }
  CString GetCenterString() { return getText(kGridCenterString); }
  void SetCenterString(LPCSTR v) { SetProperty(kGridCenterString, VT_BSTR, v); }
  BOOL GetbAutoScale() {
    BOOL v = FALSE;
    GetProperty(kGridAutoScale, VT_BOOL, &v);
    return v;
  }
  void SetbAutoScale(BOOL v) { SetProperty(kGridAutoScale, VT_BOOL, v); }
  CString GetstrUnits() { return getText(kGridUnits); }
  void SetstrUnits(LPCSTR v) { SetProperty(kGridUnits, VT_BSTR, v); }

  BOOL SetColumns(long count) {
    static BYTE parms[] = VTS_I4;
    return call(kGridSetColumns, parms, count);
  }
  BOOL SetRowsPerCol(long column, long rows) {
    static BYTE parms[] = VTS_I4 VTS_I4;
    return call(kGridSetRowsPerCol, parms, column, rows);
  }
  BOOL SetRowValues(long column, long row, LPCSTR label, double value, short state) {
    static BYTE parms[] = VTS_I4 VTS_I4 VTS_BSTR VTS_R8 VTS_I2;
    return call(kGridSetRowValues, parms, column, row, label, value, state);
  }
  BOOL SetColumnValues(long column, LPCSTR label, double value, short state) {
    static BYTE parms[] = VTS_I4 VTS_BSTR VTS_R8 VTS_I2;
    return call(kGridSetColumnValues, parms, column, label, value, state);
  }
  void Invalidate() { InvokeHelper(kGridInvalidate, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); }
  BOOL GetRowColFromPoint(long x, long y, long *column, long *row) {
    static BYTE parms[] = VTS_I4 VTS_I4 VTS_PI4 VTS_PI4;
    return call(kGridGetRowColFromPoint, parms, x, y, column, row);
  }
  void SetShowToolTip(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    InvokeHelper(kGridSetShowToolTip, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, show);
  }
  void SetToolTipText(LPCSTR text) {
    static BYTE parms[] = VTS_BSTR;
    InvokeHelper(kGridSetToolTipText, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, text);
  }
  // The cell bitmap's file name may be empty (or NULL): no bitmap.
  void Configure(BOOL autoScale, LPCSTR units, LPCSTR bitmap) {
    static BYTE parms[] = VTS_BOOL VTS_BSTR VTS_BSTR;
    InvokeHelper(kGridConfigure, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, autoScale, units, bitmap);
  }
  BOOL SetRowColor(long column, long row, long color) {
    static BYTE parms[] = VTS_I4 VTS_I4 VTS_I4;
    return call(kGridSetRowColor, parms, column, row, color);
  }
  void SetShowAlternateCursor(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    InvokeHelper(kGridSetShowAlternateCursor, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, show);
  }
  void SetLogScaling(BOOL on) {
    static BYTE parms[] = VTS_BOOL;
    InvokeHelper(kGridSetLogScaling, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, on);
  }
  BOOL SetPenStyle(long column, long row, long style) {
    static BYTE parms[] = VTS_I4 VTS_I4 VTS_I4;
    return call(kGridSetPenStyle, parms, column, row, style);
  }
  BOOL SetMaxBoxFill(long column, long row, double fraction) {
    static BYTE parms[] = VTS_I4 VTS_I4 VTS_R8;
    return call(kGridSetMaxBoxFill, parms, column, row, fraction);
  }

 private:
  CString getText(DISPID id) {
    CString v;
    GetProperty(id, VT_BSTR, &v);
    return v;
  }
  template <class... A>
  BOOL call(DISPID id, const BYTE *parms, A &&...args) {
    BOOL result = FALSE;
    InvokeHelper(id, DISPATCH_METHOD, VT_BOOL, &result, parms, std::forward<A>(args)...);
    return result;
  }
};
