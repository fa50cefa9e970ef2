// Cost of the registry calls over hive files in a temporary machine folder.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../src/hivefile.h"

namespace {

struct Machine {
  std::string dir;
  Machine() {
    char tmpl[] = "/tmp/kreg-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    setenv("K_MACHINE_DIR", dir.c_str(), 1);
  }
  ~Machine() { std::filesystem::remove_all(dir); }
};

// A user hive with `keys` keys of 10 values each under Software\Orvane,
// written as one file.
HKEY fill(const Machine &m, int keys) {
  kreg::KeyNode root;
  kreg::KeyNode &top = root.ensureSub("Software").ensureSub("Orvane");
  for (int i = 0; i < keys; ++i) {
    kreg::KeyNode &k = top.addSub("Profile" + std::to_string(i));
    for (int v = 0; v < 10; ++v)
      k.setValue({"Value" + std::to_string(v), REG_SZ, std::vector<uint8_t>(15, 'x')});
  }
  std::filesystem::create_directories(m.dir + "/user");
  std::ofstream out(m.dir + "/user/hkcu.hive", std::ios::binary);
  auto bytes = kreg::serializeHive(root);
  out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
  out.close();
  HKEY h = nullptr;
  RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Orvane", 0, KEY_ALL_ACCESS, &h);
  return h;
}

void BM_QueryValue(benchmark::State &state) {
  Machine m;
  HKEY top = fill(m, int(state.range(0)));
  HKEY k = nullptr;
  RegOpenKeyExA(top, "Profile0", 0, KEY_READ, &k);
  char buf[64];
  for (auto _ : state) {
    DWORD size = sizeof buf;
    benchmark::DoNotOptimize(RegQueryValueExA(k, "Value5", nullptr, nullptr, (BYTE *)buf, &size));
  }
  RegCloseKey(k);
  RegCloseKey(top);
}
BENCHMARK(BM_QueryValue)->Arg(10)->Arg(1000);

// Each write re-reads nothing (the file is unchanged) but writes the whole hive and syncs it.
void BM_SetValue(benchmark::State &state) {
  Machine m;
  HKEY top = fill(m, int(state.range(0)));
  DWORD n = 0;
  for (auto _ : state) {
    ++n;
    benchmark::DoNotOptimize(RegSetValueExA(top, "Counter", 0, REG_DWORD, (const BYTE *)&n, 4));
  }
  RegCloseKey(top);
}
BENCHMARK(BM_SetValue)->Arg(10)->Arg(1000);

void BM_ComputedAdapterValue(benchmark::State &state) {
  Machine m;
  HKEY k = nullptr;
  RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\NetBT\\Adapters", 0, KEY_READ, &k);
  char name[256];
  for (auto _ : state) benchmark::DoNotOptimize(RegEnumKeyA(k, 0, name, sizeof name));
  RegCloseKey(k);
}
BENCHMARK(BM_ComputedAdapterValue);

// Opening a hive is linear in its size: one key of 40,000 values against
// its reference, four keys of 10,000 values (the same bytes); the ratio of
// the two times is printed last.
std::vector<uint8_t> valuesHive(int keys, int perKey) {
  kreg::KeyNode root;
  for (int k = 0; k < keys; ++k) {
    kreg::KeyNode &key = root.ensureSub("Key" + std::to_string(k));
    for (int v = 0; v < perKey; ++v)
      key.values.push_back({"Value" + std::to_string(v), REG_DWORD, {1, 0, 0, 0}});
  }
  return kreg::serializeHive(root);
}

double g_parseNs[2];
void BM_ParseHive(benchmark::State &state) {
  int keys = int(state.range(0));
  auto bytes = valuesHive(keys, 40000 / keys);
  std::string err;
  for (auto _ : state) benchmark::DoNotOptimize(kreg::parseHive(bytes.data(), bytes.size(), err));
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) benchmark::DoNotOptimize(kreg::parseHive(bytes.data(), bytes.size(), err));
  g_parseNs[keys == 1 ? 0 : 1] =
      double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
}
BENCHMARK(BM_ParseHive)->Arg(4)->Arg(1);

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_parseNs[0] > 0 && g_parseNs[1] > 0)
    printf("one key of 40000 values / four keys of 10000: %.2f\n", g_parseNs[0] / g_parseNs[1]);
  return 0;
}
