// One animation frame of the pipeline gauge (the stripes repainted over the
// picture kept in the window) against one full redraw of the same state:
// animated, full duplex, 400 x 60.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "kcolors.h"
#include "kgaugefixture.h"
#include "pipeline.h"

namespace {
using Clock = std::chrono::steady_clock;
double g_frameNs = 0, g_redrawNs = 0;

struct Scene {
  kgaugetest::GaugeHost host{420, 80};
  CPipeline pipe;
  CKColors colors;
  Scene() {
    CClientDC dc(nullptr);
    colors.InitPalette("", &dc);
    pipe.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 410, 70), &host, 1);
    // Four unit steps: the countdown reload is 0, so every tick repaints both bands.
    pipe.Update(1e15, 3e14, "B");
    pipe.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }
  static Scene &get() {
    static Scene s;
    return s;
  }
};

void BM_TimerFrame(benchmark::State &state) {
  Scene &s = Scene::get();
  HWND h = s.pipe.GetSafeHwnd();
  auto t0 = Clock::now();
  for (auto _ : state) ::SendMessage(h, WM_TIMER, 1, 0);
  g_frameNs = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / double(state.iterations());
}
BENCHMARK(BM_TimerFrame);

void BM_FullRedraw(benchmark::State &state) {
  Scene &s = Scene::get();
  auto t0 = Clock::now();
  for (auto _ : state) s.pipe.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  g_redrawNs = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / double(state.iterations());
}
BENCHMARK(BM_FullRedraw);
}  // namespace

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  kgaugetest::ProgramRun r = kgaugetest::registerModules({"ZEZIRAZA.OCX"});
  if (r.code != 0) {
    std::fprintf(stderr, "registration failed: %s\n", r.err.c_str());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_frameNs > 0) std::printf("timer frame / full redraw: %.3f\n", g_frameNs / g_redrawNs);
  return 0;
}
