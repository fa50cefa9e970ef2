// Value texts of the pipeline gauge: decimal (1000) and binary (1024) steps
// with the unit suffixes.
#pragma once
#include <afx.h>

CString PipeDecimalText(double v, const char *units);
CString PipeBinaryText(double v, const char *units);
const char *PipeSuffix(int index);
