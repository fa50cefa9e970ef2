// A refresh of a detail list of 10,000 rows and 8 columns (fill, sizing from
// the widest texts, frame placement) beside measuring the same texts with the
// toolkit's font metrics directly; the ratio of the two is printed last.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <cstdio>
#include <string>
#include <vector>

#include "conndoc.h"
#include "dlgview.h"
#include "kuser.h"
#include "../../testsupport/kbenchlist.h"

namespace {

constexpr int kRows = 10000, kColumns = 8;

std::vector<std::vector<std::string>> makeRows() {
  std::vector<std::vector<std::string>> rows(kRows);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      rows[size_t(r)].push_back(c == 0 ? "process" + std::to_string(r) : std::to_string((r * 7919 + c * 104729) % 99991));
  return rows;
}
const std::vector<std::vector<std::string>> &rows() {
  static const auto r = makeRows();
  return r;
}

kbench::ListApp theApp("KBENCH");

}  // namespace

class CBenchPage : public CConnectionDocument {
  DECLARE_DYNCREATE(CBenchPage)
 public:
  CBenchPage() : CConnectionDocument(nullptr) {}
  CZdDb *GetZdDb() override { return nullptr; }
  CKZdContext *GetConnectionContext() override { return nullptr; }
  CKZdNodeID *GetDestNodeID() override { return nullptr; }
  void *GetInstancePosition() override { return nullptr; }
};
IMPLEMENT_DYNCREATE(CBenchPage, CConnectionDocument)

// A list screen view of eight columns, refreshed as a screen refreshes.
class CBenchListView : public CStandardDialogView {
  DECLARE_DYNCREATE(CBenchListView)
 public:
  CBenchListView() {
    m_strViewName = "Bench List";
    m_nColumnCount = kColumns;
    m_table.Add(new CStringArray);
    m_table.Add(new CStringArray);
    for (int c = 0; c < kColumns; ++c) {
      CString h;
      h.Format("Column %d", c + 1);
      m_headings.AddTail(h);
      m_table[1]->Add(h);
      m_table[0]->Add(c == 0 ? "LEFT" : "RIGHT");
    }
  }
  void OnInitialUpdate() override {
    UpdateData(FALSE);
    SetInitialFrameSettings();
    for (int c = 0; c < kColumns; ++c) m_list.InsertColumn(c, (*m_table[1])[c], c == 0 ? LVCFMT_LEFT : LVCFMT_RIGHT);
    CStandardDialogView::OnInitialUpdate();
  }
  void Refresh() {
    while (m_table.GetSize() > 2) {
      delete m_table[m_table.GetSize() - 1];
      m_table.RemoveAt(m_table.GetSize() - 1);
    }
    m_list.DeleteAllItems();
    const auto &rs = rows();
    for (size_t r = 0; r < rs.size(); ++r) {
      auto *cells = new CStringArray;
      for (auto &c : rs[r]) cells->Add(c.c_str());
      m_table.Add(cells);
      m_list.InsertItem(int(r), rs[r][0].c_str());
      for (int c = 1; c < kColumns; ++c) m_list.SetItemText(int(r), c, rs[r][size_t(c)].c_str());
    }
    m_nRowCount = int(rs.size());
    m_nHeightRows = std::min(m_nRowCount, 1000);
    m_nTableRows = m_nRowCount + 3;
    auto *widest = new CStringArray;
    for (int c = 0; c < kColumns; ++c) widest->Add("");
    m_table.Add(widest);
    CalcControlSize();
    RefreshPFrame(0);
  }
};
IMPLEMENT_DYNCREATE(CBenchListView, CStandardDialogView)

namespace {


CBenchListView *g_view = nullptr;
double g_ns[2];  // refresh, reference


void BM_ListRefresh(benchmark::State &state) {
  for (auto _ : state) g_view->Refresh();
  g_ns[0] = kbench::timed([] { g_view->Refresh(); });
  state.counters["width"] = g_view->m_nControlWidth;
}
BENCHMARK(BM_ListRefresh)->Unit(benchmark::kMillisecond);

// The reference: the widest text of every column, measured with the font metrics alone.
int measureDirectly(const QFontMetrics &fm) {
  int sum = 0;
  for (int c = 0; c < kColumns; ++c) {
    int best = fm.horizontalAdvance(QString::fromLatin1(LPCSTR((*g_view->m_table[1])[c])));
    for (const auto &row : rows()) best = std::max(best, fm.horizontalAdvance(QString::fromLatin1(row[size_t(c)].c_str())));
    sum += best + 20;
  }
  return sum;
}

void BM_FontMetricsDirectly(benchmark::State &state) {
  // The list's own font, as the font map gives it.
  LOGFONTA lf{};
  HFONT listFont = reinterpret_cast<HFONT>(g_view->m_list.SendMessage(WM_GETFONT));
  ::GetObjectA(listFont ? listFont : ::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  std::string face = lf.lfFaceName;
  bool mono = face.find("Courier") != std::string::npos;
  QFont font(mono ? "DejaVu Sans Mono" : "DejaVu Sans");
  font.setPixelSize(lf.lfHeight < 0 ? int(-lf.lfHeight) : 13);
  QFontMetrics fm(font);
  for (auto _ : state) benchmark::DoNotOptimize(measureDirectly(fm));
  g_ns[1] = kbench::timed([&] { benchmark::DoNotOptimize(measureDirectly(fm)); });
}
BENCHMARK(BM_FontMetricsDirectly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  {
    kbench::ListWindow<CBenchListView> window(theApp, RUNTIME_CLASS(CBenchListView), RUNTIME_CLASS(CBenchPage));
    g_view = window.view();
    if (!g_view) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  if (g_ns[0] > 0 && g_ns[1] > 0)
    std::printf("refresh of 10000 x 8 / the same texts measured with QFontMetrics: %.2f\n", g_ns[0] / g_ns[1]);
  return 0;
}
