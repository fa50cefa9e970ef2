// Value texts of the pipeline gauge.
#include "pipetext.h"

#include <cmath>

namespace {
CString scaled(double v, double base, const char *units, const char *small, const char *large) {
  double m = std::fabs(v);
  int index = 0;
  while (m >= base) {
    m /= base;
    ++index;
  }
  double s = v < 0 ? -m : m;
  CString t;
  t.Format(index > 0 && m < 10 ? small : large, s, PipeSuffix(index), units ? units : "");
  return t;
}
}  // namespace

const char *PipeSuffix(int index) {
  static const char *const suffixes[] = {"", "k", "M", "G", "T", "P", "E"};
  return index >= 0 && index < 7 ? suffixes[index] : "XX";
}
CString PipeDecimalText(double v, const char *units) { return scaled(v, 1000, units, "%4.1f %s%s", "%4.0f %s%s"); }
CString PipeBinaryText(double v, const char *units) { return scaled(v, 1024, units, "%1.1f %s%s", "%1.0f %s%s"); }

