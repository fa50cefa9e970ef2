// CKTitledGauge: what most gauge controls share besides their drawing: a
// tool tip of the title alone, the stock click events, nothing persisted of
// their own (version 1.0), and the base's tool-tip and cursor switches as
// members their dispatch maps can name.
#pragma once
#include <exception>
#include <vector>

#include "kolectl.h"

class CKTitledGauge : public CKOleControl {
 public:
  void RebuildToolTipText() override {
    CString text;
    text.Format("%s", static_cast<LPCSTR>(GetTooltipTitle()));
    SetToolTipText(text);
  }
  void FireClickEvent() override { FireClick(); }
  void FireDblClickEvent() override { FireDblClick(); }
  void DoPropExchange(CPropExchange *px) override {
    ExchangeVersion(px, MAKELONG(0, 1));
    CKOleControl::DoPropExchange(px);
  }
  void OnResetState() override { CKOleControl::OnResetState(); }

 protected:
  // SetToolTipText (title): stores the title and rebuilds the text.
  void SetToolTipTitle(LPCSTR lpszTitle) {
    SetTooltipTitle(lpszTitle);
    RebuildToolTipText();
  }
  void SetShowTip(BOOL bShow) { SetShowToolTip(bShow); }
  void SetShowAltCursor(BOOL bShow) { SetShowAlternateCursor(bShow); }
  void Repaint() { InvalidateControl(); }

  // A list that only grows to a count set by the host: a smaller count keeps
  // the entries; when growing fails the count falls back to the list's length.
  template <class T>
  static void GrowToCount(std::vector<T> &list, long &count) {
    if (count <= long(list.size())) return;
    try {
      list.resize(size_t(count));
    } catch (const std::exception &) {
      count = long(list.size());
    }
  }
};
