// The registry browser putting a fetched key of 5,000 subkeys into its tree
// (each with its placeholder, in sorted places), beside filling a plain Qt
// tree widget with the same names and their placeholders and sorting it;
// the ratio of the two is printed last.
#include <afxwin.h>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "hvreg.h"
#include "kcolors.h"
#include "kuser.h"

namespace {

CWinApp theApp("KREGBENCH");
constexpr int kKeys = 5000;
std::vector<std::string> g_names;
double g_ns[2];
CPcRegistryDialog *g_dialog = nullptr;

CZdRegistryKey *fetched() {
  auto *root = new CZdRegistryKey("HKEY_LOCAL_MACHINE");
  for (const std::string &n : g_names) root->add(new CZdRegistryKey(n.c_str()));
  return root;
}

void BM_ApplyRegistry(benchmark::State &state) {
  double total = 0;
  int64_t rounds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CZdRegistryKey *tree = fetched();
    g_dialog->m_hPendingItem[2] = g_dialog->m_hKeyItems[2];
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    g_dialog->applyRegistry(2, tree);
    total += double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
    ++rounds;
  }
  g_ns[0] = total / double(rounds);
  state.counters["items"] = double(g_dialog->m_treeKeys.GetCount());
}
BENCHMARK(BM_ApplyRegistry)->Unit(benchmark::kMillisecond);

void BM_QtTreeWidget(benchmark::State &state) {
  QTreeWidget widget;
  double total = 0;
  int64_t rounds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    widget.clear();
    auto *top = new QTreeWidgetItem(&widget, QStringList{"HKEY_LOCAL_MACHINE"});
    widget.setUpdatesEnabled(false);
    for (const std::string &n : g_names) {
      auto *item = new QTreeWidgetItem(top, QStringList{QString::fromStdString(n)});
      new QTreeWidgetItem(item, QStringList{"Use <Refresh> to retrieve"});
    }
    top->sortChildren(0, Qt::AscendingOrder);
    top->setExpanded(true);
    widget.setUpdatesEnabled(true);
    total += double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
    ++rounds;
  }
  g_ns[1] = total / double(rounds);
  state.counters["items"] = double(widget.topLevelItem(0)->childCount());
}
BENCHMARK(BM_QtTreeWidget)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::mt19937 random(7);
  for (int i = 0; i < kKeys; ++i) g_names.push_back("Key" + std::to_string(i * 7919 % 100003));
  std::shuffle(g_names.begin(), g_names.end(), random);
  static CKColors colors;
  {
    CClientDC dc(nullptr);
    colors.InitPalette("", &dc);
  }
  tagZDNODEID pc{};
  g_dialog = new CPcRegistryDialog(nullptr, &pc, nullptr, nullptr);
  if (!g_dialog->Create(IDD_REGISTRY, nullptr)) {
    printf("the dialog was not made\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_ns[0] > 0 && g_ns[1] > 0) printf("applyRegistry / Qt tree widget: %.2f\n", g_ns[0] / g_ns[1]);
  fflush(stdout);
  g_dialog->DestroyWindow();
  delete g_dialog;
  return 0;
}
