// One full process list under the NT identity, read fresh each round (the
// shared snapshot dropped, as when 60 s have passed), beside its reference
// "ps -e" on the same machine; the ratio of the two times is printed last.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "pcos.h"

namespace {

double g_ns[2];

void BM_ProcessList(benchmark::State &state) {
  unsetenv("K_PLATFORM");
  CPcCache cache;
  cache.init();
  auto start = std::chrono::steady_clock::now();
  int64_t rounds = 0;
  for (auto _ : state) {
    CPcOSNt::dropSnapshot(CPcOSNtProcess::m_snapshot);
    CPcProcess p;
    int n = 0;
    for (int ok = p.first(); ok; ok = p.next()) ++n;
    benchmark::DoNotOptimize(n);
    ++rounds;
  }
  g_ns[0] = double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count()) / double(rounds);
  cache.shutdown();
}
BENCHMARK(BM_ProcessList)->Unit(benchmark::kMillisecond);

void BM_PsReference(benchmark::State &state) {
  auto start = std::chrono::steady_clock::now();
  int64_t rounds = 0;
  for (auto _ : state) {
    pid_t pid = fork();
    if (pid == 0) {
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      execlp("ps", "ps", "-e", (char *)nullptr);
      _exit(127);
    }
    waitpid(pid, nullptr, 0);
    ++rounds;
  }
  g_ns[1] = double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count()) / double(rounds);
}
BENCHMARK(BM_PsReference)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_ns[0] > 0 && g_ns[1] > 0) printf("process list / ps -e: %.2f\n", g_ns[0] / g_ns[1]);
  return 0;
}
