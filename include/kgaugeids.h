// Class identifiers of the gauge controls and what their hosts call them by.
// Each control has five GUIDs that differ only in their first field,
// consecutive from its base: + 0 type library, + 1 dispatch interface,
// + 2 event interface, + 3 control class, + 4 property-page class.
#pragma once
#include <objbase.h>

#define K_GAUGE_GUID_TAIL 0x4B47, 0x11D1, 0x9A, 0x3C, 0x00, 0x40, 0x05, 0x6B, 0x21, 0x7E
// The arguments of IMPLEMENT_OLECREATE_EX for base + n.
#define K_GAUGE_GUID_ARGS(base, n) (base) + (n), K_GAUGE_GUID_TAIL
#define K_GAUGE_GUID(base, n) \
  { (base) + (n), 0x4B47, 0x11D1, {0x9A, 0x3C, 0x00, 0x40, 0x05, 0x6B, 0x21, 0x7E} }

// Bases of the twelve controls.
#define K_GAUGE_BASE_RIDAZUZE 0x6A7D1000
#define K_GAUGE_BASE_ZEZIRAZA 0x6A7D1010
#define K_GAUGE_BASE_VERIRA 0x6A7D1020
#define K_GAUGE_BASE_MEMGRID 0x6A7D1030
#define K_GAUGE_BASE_ZARU 0x6A7D1040
#define K_GAUGE_BASE_DIZOZEV 0x6A7D1050
#define K_GAUGE_BASE_TRENDLINE 0x6A7D1060
#define K_GAUGE_BASE_TANKLEVEL 0x6A7D1070
#define K_GAUGE_BASE_XYCHART 0x6A7D1080
#define K_GAUGE_BASE_VUZARU 0x6A7D1090
#define K_GAUGE_BASE_LOADSTRIP 0x6A7D10A0
#define K_GAUGE_BASE_DIVA 0x6A7D10B0

// The class identifier of a control (base + 3) and its text form.
inline CLSID KGaugeClassId(uint32_t base) {
  CLSID id = K_GAUGE_GUID(0, 0);
  id.Data1 = base + 3;
  return id;
}

// Stock identifiers every gauge answers to.
#define K_DISPID_CLICK (-600)
#define K_DISPID_DBLCLICK (-601)
#define K_DISPID_ABOUTBOX (-552)
#define K_DISPID_BACKCOLOR (-501)
#define K_DISPID_FONT (-512)
