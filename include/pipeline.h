// CPipeline: the host-side wrapper of the pipeline gauge (ZEZIRAZA).
#pragma once
#include <afxwin.h>

#include "kgaugeids.h"

// Dispatch identifiers of the pipeline gauge.
enum PipelineDispid {
  kPipeDescription = 1, kPipeUnits, kPipeFillMode, kPipeFillFromRight, kPipeShowCaption, kPipeShowScale,
  kPipeMaxValue, kPipeMinValue, kPipeShowValue, kPipeSendValue, kPipeReceiveValue, kPipeFullDuplex,
  kPipeShowHatchMarks, kPipeSetToolTipText, kPipeSetShowToolTip, kPipeConfigure, kPipeUpdate
};

class CPipeline : public CWnd {
 public:
  BOOL Create(LPCSTR, LPCSTR name, DWORD style, const RECT &r, CWnd *parent, UINT id,
              CCreateContext * = nullptr) override {
    return CreateControl(KGaugeClassId(K_GAUGE_BASE_ZEZIRAZA), name, style, r, parent, id);
  }
  void Configure(double min, double max, LPCSTR description, LPCSTR units) {
    static BYTE parms[] = VTS_R8 VTS_R8 VTS_BSTR VTS_BSTR;
    InvokeHelper(kPipeConfigure, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, min, max, description, units);
  }
  void Update(double send, double receive, LPCSTR units) {
    static BYTE parms[] = VTS_R8 VTS_R8 VTS_BSTR;
    InvokeHelper(kPipeUpdate, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, send, receive, units);
  }
  void SetToolTipText(LPCSTR text) {
    static BYTE parms[] = VTS_BSTR;
    InvokeHelper(kPipeSetToolTipText, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, text);
  }
  void SetShowToolTip(BOOL show) {
    static BYTE parms[] = VTS_BOOL;
    InvokeHelper(kPipeSetShowToolTip, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, show);
  }
  short GetFillMode() {
    short v = 0;
    GetProperty(kPipeFillMode, VT_I2, &v);
    return v;
  }
  void SetFillMode(short v) { SetProperty(kPipeFillMode, VT_I2, v); }
  void SetBool(PipelineDispid id, BOOL v) { SetProperty(id, VT_BOOL, v); }
  void SetDouble(PipelineDispid id, double v) { SetProperty(id, VT_R8, v); }
  double GetDouble(PipelineDispid id) {
    double v = 0;
    GetProperty(id, VT_R8, &v);
    return v;
  }
  void SetText(PipelineDispid id, LPCSTR v) { SetProperty(id, VT_BSTR, v); }
};
