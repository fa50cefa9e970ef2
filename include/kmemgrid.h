// Host-side wrapper of the MEMGRID memory map: creates it by class identifier
// (or binds to one on a template) and calls it by dispatch identifier.
#pragma once
#include "kgaugewnd.h"

enum MemgridDispid {
  kGridCenterString = 1, kGridAutoScale, kGridUnits, kGridSetColumns, kGridSetRowsPerCol, kGridSetRowValues,
  kGridSetColumnValues, kGridInvalidate, kGridGetRowColFromPoint, kGridSetShowToolTip, kGridSetToolTipText,
  kGridConfigure, kGridSetRowColor, kGridSetShowAlternateCursor, kGridSetLogScaling, kGridSetPenStyle,
  kGridSetMaxBoxFill
};

// Its events (long column, long row), by dispatch identifier.
enum MemgridEventDispid { kGridClickEx = 1, kGridMouseMoveEx, kGridMouseDownEx, kGridMouseUpEx };

class Cmemgrid : public CKGaugeWnd<K_GAUGE_BASE_MEMGRID> {
 public:
  CString GetCenterString() { return getText(kGridCenterString); }
  void SetCenterString(LPCSTR v) { SetProperty(kGridCenterString, VT_BSTR, v); }
  BOOL GetbAutoScale() { return getBool(kGridAutoScale); }
  void SetbAutoScale(BOOL v) { SetProperty(kGridAutoScale, VT_BOOL, v); }
  CString GetstrUnits() { return getText(kGridUnits); }
  void SetstrUnits(LPCSTR v) { SetProperty(kGridUnits, VT_BSTR, v); }

  BOOL SetColumns(long count) {
    static BYTE parms[] = VTS_I4;
    return callBool(kGridSetColumns, parms, count);
  }
  BOOL SetRowsPerCol(long column, long rows) {
    static BYTE parms[] = VTS_I4 VTS_I4;
    return callBool(kGridSetRowsPerCol, parms, column, rows);
  }
  BOOL SetRowValues(long column, long row, LPCSTR label, double value, short state) {
    static BYTE parms[] = VTS_I4 VTS_I4 VTS_BSTR VTS_R8 VTS_I2;
    return callBool(kGridSetRowValues, parms, column, row, label, value, state);
  }
  BOOL SetColumnValues(long column, LPCSTR label, double value, short state) {
    static BYTE parms[] = VTS_I4 VTS_BSTR VTS_R8 VTS_I2;
    return callBool(kGridSetColumnValues, parms, column, label, value, state);
  }
  void Invalidate() { call(kGridInvalidate, nullptr); }
  BOOL GetRowColFromPoint(long x, long y, long *column, long *row) {
    static BYTE parms[] = VTS_I4 VTS_I4 VTS_PI4 VTS_PI4;
    return callBool(kGridGetRowColFromPoint, parms, x, y, column, row);
  }
  void SetShowToolTip(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    call(kGridSetShowToolTip, parms, show);
  }
  void SetToolTipText(LPCSTR text) {
    static BYTE parms[] = VTS_BSTR;
    call(kGridSetToolTipText, parms, text);
  }
  // The cell bitmap's file name may be empty (or NULL): no bitmap.
  void Configure(BOOL autoScale, LPCSTR units, LPCSTR bitmap) {
    static BYTE parms[] = VTS_BOOL VTS_BSTR VTS_BSTR;
    call(kGridConfigure, parms, autoScale, units, bitmap);
  }
  BOOL SetRowColor(long column, long row, long color) {
    static BYTE parms[] = VTS_I4 VTS_I4 VTS_I4;
    return callBool(kGridSetRowColor, parms, column, row, color);
  }
  void SetShowAlternateCursor(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    call(kGridSetShowAlternateCursor, parms, show);
  }
  void SetLogScaling(BOOL on) {
    static BYTE parms[] = VTS_BOOL;
    call(kGridSetLogScaling, parms, on);
  }
  BOOL SetPenStyle(long column, long row, long style) {
    static BYTE parms[] = VTS_I4 VTS_I4 VTS_I4;
    return callBool(kGridSetPenStyle, parms, column, row, style);
  }
  BOOL SetMaxBoxFill(long column, long row, double fraction) {
    static BYTE parms[] = VTS_I4 VTS_I4 VTS_R8;
    return callBool(kGridSetMaxBoxFill, parms, column, row, fraction);
  }
};
