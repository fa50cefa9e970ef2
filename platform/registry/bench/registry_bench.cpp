// Cost of the registry calls over hive files in a temporary machine folder.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <windows.h>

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

}  // namespace

BENCHMARK_MAIN();
