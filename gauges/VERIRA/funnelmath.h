// The funnel's arithmetic: the normal range of a statistic and the height to
// which a share of the cone's volume fills it.
#pragma once
#include <algorithm>
#include <cmath>

struct FunnelRange {
  double lower, upper;
};

// From the mean, the deviation, the two multipliers and the peak.
inline FunnelRange FunnelRangeOf(double mean, double sigma, double minMultiplier, double maxMultiplier, double peak) {
  if (sigma * 100 > mean)
    return {std::max(0.0, mean - sigma * minMultiplier), std::min(peak, mean + maxMultiplier * std::min(sigma, mean))};
  double upper = mean + mean * maxMultiplier;
  if (minMultiplier > 1) upper /= minMultiplier;
  return {0.0, upper};
}

// The share (0..1) of the range that the value reaches; 0 for an empty range.
inline double FunnelShare(double value, double lower, double upper) {
  if (!(upper > lower)) return 0.0;
  return std::min(std::max(value - lower, 0.0), upper - lower) / (upper - lower);
}

// Liquid height in a solid whose width grows linearly from g at the bottom to
// g + h at the top over the height H, for the share phi of its volume.
inline double FunnelLiquidHeight(double phi, double H, double g, double h) {
  if (H <= 0 || phi <= 0) return 0.0;
  if (phi >= 1) return H;
  if (h <= 0) return phi * H;
  const double pi = 4 * std::atan(1.0);
  const double V = phi * pi * H * (g * g + g * h + h * h / 3);
  const double a2 = 3 * H * g / h, a1 = 3 * H * H * g * g / (h * h), a0 = -3 * H * H * V / (pi * h * h);
  const double A = (3 * a1 - a2 * a2) / 9, B = (9 * a2 * a1 - 27 * a0 - 2 * a2 * a2 * a2) / 54;
  const double D = B * B + A * A * A;
  const double C = std::cbrt(std::fabs(B) + std::sqrt(std::max(D, 0.0)));
  if (C == 0) return 0.0;
  const double x = (B < 0 ? -1 : 1) * (C - A / C) - a2 / 3;
  return std::min(std::max(x, 0.0), H);
}

// The same rounded to whole pixels.
inline int FunnelLiquidPixels(double phi, double H, double g, double h) {
  return int(std::lround(FunnelLiquidHeight(phi, H, g, h)));
}
