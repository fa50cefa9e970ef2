// Host-side wrapper of the VERIRA funnel gauge: creates it by class
// identifier (or binds to one on a template) and calls it by dispatch identifier.
#pragma once
#include "kgaugewnd.h"

enum FunnelDispid {
  kFunnelQueueMean = 1, kFunnelQueueSigma, kFunnelQueueValue, kFunnelWaitMean, kFunnelWaitSigma, kFunnelWaitValue,
  kFunnelQueueMinMultiplier, kFunnelWaitMinMultiplier, kFunnelQueueMaxMultiplier, kFunnelWaitMaxMultiplier,
  kFunnelQueuePeak, kFunnelWaitPeak, kFunnelSeverity, kFunnelConfigure, kFunnelSetShowToolTip,
  kFunnelSetToolTipText, kFunnelUpdateWait, kFunnelUpdateQueue, kFunnelSetShowAlternateCursor,
  kFunnelAboutBox = -552
};

class CFunnel : public CKGaugeWnd<K_GAUGE_BASE_VERIRA> {
 public:
  // The double properties, by identifier (kFunnelQueueMean .. kFunnelWaitPeak).
  double GetDouble(DISPID id) { return getDouble(id); }
  void SetDouble(DISPID id, double v) { SetProperty(id, VT_R8, v); }
  double GetQueueMean() { return getDouble(kFunnelQueueMean); }
  void SetQueueMean(double v) { SetDouble(kFunnelQueueMean, v); }
  double GetQueueSigma() { return getDouble(kFunnelQueueSigma); }
  void SetQueueSigma(double v) { SetDouble(kFunnelQueueSigma, v); }
  double GetQueueValue() { return getDouble(kFunnelQueueValue); }
  void SetQueueValue(double v) { SetDouble(kFunnelQueueValue, v); }
  double GetWaitMean() { return getDouble(kFunnelWaitMean); }
  void SetWaitMean(double v) { SetDouble(kFunnelWaitMean, v); }
  double GetWaitSigma() { return getDouble(kFunnelWaitSigma); }
  void SetWaitSigma(double v) { SetDouble(kFunnelWaitSigma, v); }
  double GetWaitValue() { return getDouble(kFunnelWaitValue); }
  void SetWaitValue(double v) { SetDouble(kFunnelWaitValue, v); }
  double GetQueueMinMultiplier() { return getDouble(kFunnelQueueMinMultiplier); }
  void SetQueueMinMultiplier(double v) { SetDouble(kFunnelQueueMinMultiplier, v); }
  double GetWaitMinMultiplier() { return getDouble(kFunnelWaitMinMultiplier); }
  void SetWaitMinMultiplier(double v) { SetDouble(kFunnelWaitMinMultiplier, v); }
  double GetQueueMaxMultiplier() { return getDouble(kFunnelQueueMaxMultiplier); }
  void SetQueueMaxMultiplier(double v) { SetDouble(kFunnelQueueMaxMultiplier, v); }
  double GetWaitMaxMultiplier() { return getDouble(kFunnelWaitMaxMultiplier); }
  void SetWaitMaxMultiplier(double v) { SetDouble(kFunnelWaitMaxMultiplier, v); }
  double GetQueuePeak() { return getDouble(kFunnelQueuePeak); }
  void SetQueuePeak(double v) { SetDouble(kFunnelQueuePeak, v); }
  double GetWaitPeak() { return getDouble(kFunnelWaitPeak); }
  void SetWaitPeak(double v) { SetDouble(kFunnelWaitPeak, v); }
  long GetSeverity() { return getLong(kFunnelSeverity); }
  void SetSeverity(long v) { SetProperty(kFunnelSeverity, VT_I4, v); }
  void Configure(double queueMin, double queueMax, double waitMin, double waitMax) {
    static BYTE parms[] = VTS_R8 VTS_R8 VTS_R8 VTS_R8;
    call(kFunnelConfigure, parms, queueMin, queueMax, waitMin, waitMax);
  }
  void SetShowToolTip(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    call(kFunnelSetShowToolTip, parms, show);
  }
  void SetToolTipText(LPCSTR text) {
    static BYTE parms[] = VTS_BSTR;
    call(kFunnelSetToolTipText, parms, text);
  }
  void UpdateWait(double value, double mean, double sigma, double peak, long severity, BOOL redraw) {
    static BYTE parms[] = VTS_R8 VTS_R8 VTS_R8 VTS_R8 VTS_I4 VTS_BOOL;
    call(kFunnelUpdateWait, parms, value, mean, sigma, peak, severity, redraw);
  }
  void UpdateQueue(double value, double mean, double sigma, double peak, BOOL redraw) {
    static BYTE parms[] = VTS_R8 VTS_R8 VTS_R8 VTS_R8 VTS_BOOL;
    call(kFunnelUpdateQueue, parms, value, mean, sigma, peak, redraw);
  }
  void SetShowAlternateCursor(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    call(kFunnelSetShowAlternateCursor, parms, show);
  }
  void AboutBox() { call(kFunnelAboutBox, nullptr); }
};
