// Host-side wrapper of the VERIRA funnel gauge: creates it by class
// identifier (or binds to one on a template) and calls it by dispatch identifier.
#pragma once
#include <afxwin.h>

#include "kgaugeids.h"

enum FunnelDispid {
  kFunnelQueueMean = 1, kFunnelQueueSigma, kFunnelQueueValue, kFunnelWaitMean, kFunnelWaitSigma, kFunnelWaitValue,
  kFunnelQueueMinMultiplier, kFunnelWaitMinMultiplier, kFunnelQueueMaxMultiplier, kFunnelWaitMaxMultiplier,
  kFunnelQueuePeak, kFunnelWaitPeak, kFunnelSeverity, kFunnelConfigure, kFunnelSetShowToolTip,
  kFunnelSetToolTipText, kFunnelUpdateWait, kFunnelUpdateQueue, kFunnelSetShowAlternateCursor,
  kFunnelAboutBox = -552
};

class CFunnel : public CWnd {
 public:
  static CLSID GetClsid() { return KGaugeClassId(K_GAUGE_BASE_VERIRA); }
  BOOL Create(LPCSTR, LPCSTR name, DWORD style, const RECT &r, CWnd *parent, UINT id,
              CCreateContext * = nullptr) override {
    return CreateControl(GetClsid(), name, style, r, parent, id);
  }
  // The double properties, by identifier (kFunnelQueueMean .. kFunnelWaitPeak).
  double GetDouble(DISPID id) {
    double v = 0;
    GetProperty(id, VT_R8, &v);
    return v;
  }
  void SetDouble(DISPID id, double v) { SetProperty(id, VT_R8, v); }
  double GetQueueMean() { return GetDouble(kFunnelQueueMean); }
  void SetQueueMean(double v) { SetDouble(kFunnelQueueMean, v); }
  double GetQueueSigma() { return GetDouble(kFunnelQueueSigma); }
  void SetQueueSigma(double v) { SetDouble(kFunnelQueueSigma, v); }
  double GetQueueValue() { return GetDouble(kFunnelQueueValue); }
  void SetQueueValue(double v) { SetDouble(kFunnelQueueValue, v); }
  double GetWaitMean() { return GetDouble(kFunnelWaitMean); }
  void SetWaitMean(double v) { SetDouble(kFunnelWaitMean, v); }
  double GetWaitSigma() { return GetDouble(kFunnelWaitSigma); }
  void SetWaitSigma(double v) { SetDouble(kFunnelWaitSigma, v); }
  double GetWaitValue() { return GetDouble(kFunnelWaitValue); }
  void SetWaitValue(double v) { SetDouble(kFunnelWaitValue, v); }
  double GetQueueMinMultiplier() { return GetDouble(kFunnelQueueMinMultiplier); }
  void SetQueueMinMultiplier(double v) { SetDouble(kFunnelQueueMinMultiplier, v); }
  double GetWaitMinMultiplier() { return GetDouble(kFunnelWaitMinMultiplier); }
  void SetWaitMinMultiplier(double v) { SetDouble(kFunnelWaitMinMultiplier, v); }
  double GetQueueMaxMultiplier() { return GetDouble(kFunnelQueueMaxMultiplier); }
  void SetQueueMaxMultiplier(double v) { SetDouble(kFunnelQueueMaxMultiplier, v); }
  double GetWaitMaxMultiplier() { return GetDouble(kFunnelWaitMaxMultiplier); }
  void SetWaitMaxMultiplier(double v) { SetDouble(kFunnelWaitMaxMultiplier, v); }
  double GetQueuePeak() { return GetDouble(kFunnelQueuePeak); }
  void SetQueuePeak(double v) { SetDouble(kFunnelQueuePeak, v); }
  double GetWaitPeak() { return GetDouble(kFunnelWaitPeak); }
  void SetWaitPeak(double v) { SetDouble(kFunnelWaitPeak, v); }
  long GetSeverity() {
    LONG v = 0;
    GetProperty(kFunnelSeverity, VT_I4, &v);
    return v;
  }
  void SetSeverity(long v) { SetProperty(kFunnelSeverity, VT_I4, v); }
  void Configure(double queueMin, double queueMax, double waitMin, double waitMax) {
    static BYTE parms[] = VTS_R8 VTS_R8 VTS_R8 VTS_R8;
    InvokeHelper(kFunnelConfigure, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, queueMin, queueMax, waitMin, waitMax);
  }
  void SetShowToolTip(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    InvokeHelper(kFunnelSetShowToolTip, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, show);
  }
  void SetToolTipText(LPCSTR text) {
    static BYTE parms[] = VTS_BSTR;
    InvokeHelper(kFunnelSetToolTipText, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, text);
  }
  void UpdateWait(double value, double mean, double sigma, double peak, long severity, BOOL redraw) {
    static BYTE parms[] = VTS_R8 VTS_R8 VTS_R8 VTS_R8 VTS_I4 VTS_BOOL;
    InvokeHelper(kFunnelUpdateWait, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, value, mean, sigma, peak, severity,
                 redraw);
  }
  void UpdateQueue(double value, double mean, double sigma, double peak, BOOL redraw) {
    static BYTE parms[] = VTS_R8 VTS_R8 VTS_R8 VTS_R8 VTS_BOOL;
    InvokeHelper(kFunnelUpdateQueue, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, value, mean, sigma, peak, redraw);
  }
  void SetShowAlternateCursor(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    InvokeHelper(kFunnelSetShowAlternateCursor, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, show);
  }
  void AboutBox() { InvokeHelper(kFunnelAboutBox, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); }
};
