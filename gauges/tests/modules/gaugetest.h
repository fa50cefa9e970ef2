// What the gauge tests and their two test-only control modules share.
#pragma once
#include "kgaugeids.h"

#define GAUGETEST_BASE_A 0x6A7DF000
#define GAUGETEST_BASE_B 0x6A7DF010

// Dispatch identifiers of the test control (positions in its map).
enum GaugeTestDispid {
  kTestSetToolTipText = 1, kTestSetShowToolTip, kTestSetShowAlternateCursor, kTestFill, kTestSetRegion,
  kTestSetMasked, kTestSeenFont, kTestDraws, kTestSetStyle, kTestGetStyle
};
