// The detail list fill of 5,000 records of 15 columns (rows formatted into
// list and table, trimming, sizing, re-sort, frame placement) beside
// inserting the same texts into a list control directly; the ratio of the
// two is printed last.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dlglist.h"
#include "kmisc.h"
#include "kuser.h"
#include "../../../testsupport/kbenchlist.h"

namespace {

constexpr int kRows = 5000, kColumns = 15;

std::vector<std::vector<std::string>> makeRows() {
  std::vector<std::vector<std::string>> rows(kRows);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      rows[size_t(r)].push_back(c == 1   ? "user" + std::to_string(r % 97)
                                : c == 2 ? " machine" + std::to_string(r % 13) + " "
                                         : std::to_string((r * 7919 + c * 104729) % 99991));
  return rows;
}
const std::vector<std::vector<std::string>> &rows() {
  static const auto r = makeRows();
  return r;
}

const KListColumn kColumnsSpec[kColumns] = {
    {"SID", TRUE, TRUE},           {"User Name", FALSE, FALSE}, {"Machine", FALSE, FALSE},   {"Hog Stat", TRUE, TRUE},
    {"Status", FALSE, FALSE},      {"Conn Type", FALSE, FALSE}, {"Conn Secs", TRUE, TRUE},   {"CPU", TRUE, TRUE},
    {"Physical Reads", TRUE, TRUE}, {"Block Changes", TRUE, TRUE}, {"Disk Sorts", TRUE, TRUE}, {"Block Gets", TRUE, TRUE},
    {"Con Gets", TRUE, TRUE},      {"Idle Secs", TRUE, TRUE},   {"Serial", TRUE, TRUE}};

kbench::ListApp theApp("KBENCH");

}  // namespace

// A detail list of fifteen columns over the bench's records.
class CBenchListView : public CInstOvwDlgView {
  DECLARE_DYNCREATE(CBenchListView)
 public:
  CBenchListView() {
    m_strViewName = "Bench List";
    klist::SetHeadings(this, kColumnsSpec, kColumns);
  }
  CKZdContextData *GetListContextData() override { return nullptr; }
  void OnInitialUpdate() override {
    UpdateData(FALSE);
    SetInitialFrameSettings();
    klist::InsertColumns(this, kColumnsSpec, kColumns);
    CInstOvwDlgView::OnInitialUpdate();
  }
  void OnUpdate(CView *, LPARAM, CObject *) override {
    klist::Fill(
        this, GetSourceName(), kRows,
        [](int r, CStringArray &c) {
          const auto &row = rows()[size_t(r)];
          for (int i = 0; i < kColumns; ++i) c[i] = row[size_t(i)].c_str();
        },
        [this](int item) { RefreshPFrame(item); });
  }
};
IMPLEMENT_DYNCREATE(CBenchListView, CInstOvwDlgView)

namespace {


CBenchListView *g_view = nullptr;
CKListCtrlEx *g_plain = nullptr;
double g_ns[2];  // fill, reference


void BM_ListFill(benchmark::State &state) {
  for (auto _ : state) g_view->OnUpdate(nullptr, 0, nullptr);
  g_ns[0] = kbench::timed([] { g_view->OnUpdate(nullptr, 0, nullptr); });
  state.counters["rows"] = g_view->m_list.GetItemCount();
}
BENCHMARK(BM_ListFill)->Unit(benchmark::kMillisecond);

// The reference: the same texts put into a list control of fifteen columns.
void insertDirectly() {
  g_plain->SetRedraw(FALSE);
  g_plain->DeleteAllItems();
  const auto &rs = rows();
  for (int r = 0; r < kRows; ++r) {
    g_plain->InsertItem(r, rs[size_t(r)][0].c_str());
    for (int c = 1; c < kColumns; ++c) g_plain->SetItemText(r, c, rs[size_t(r)][size_t(c)].c_str());
  }
  g_plain->SetRedraw(TRUE);
}

void BM_ListControlDirectly(benchmark::State &state) {
  for (auto _ : state) insertDirectly();
  g_ns[1] = kbench::timed(insertDirectly);
  state.counters["rows"] = g_plain->GetItemCount();
}
BENCHMARK(BM_ListControlDirectly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  {
    kbench::ListWindow<CBenchListView> window(theApp, RUNTIME_CLASS(CBenchListView),
                                              RUNTIME_CLASS(CKInstOvwDlgDocument));
    g_view = window.view();
    if (!g_view) return 1;
    g_plain = new CKListCtrlEx;
    if (!g_plain->Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 600, 400), window.main, 4711)) return 1;
    for (int c = 0; c < kColumns; ++c)
      g_plain->InsertColumn(c, kColumnsSpec[c].heading, kColumnsSpec[c].screenRight ? LVCFMT_RIGHT : LVCFMT_LEFT,
                            g_plain->GetStringWidth(kColumnsSpec[c].heading) + 20);
    kuser::pumpMessages(50);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_plain->DestroyWindow();
    delete g_plain;
  }
  if (g_ns[0] > 0 && g_ns[1] > 0)
    std::printf("list fill of 5000 x 15 / the same texts inserted into a list control: %.2f\n", g_ns[0] / g_ns[1]);
  return 0;
}
