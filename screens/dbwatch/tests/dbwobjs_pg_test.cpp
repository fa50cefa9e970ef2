// The object lists and the time-to-failure list against the fixture's
// server: the segment list through the document's filter dialog and the
// window's own filter flow, the database link password mask, and the lists
// PostgreSQL cannot fill (temporary segments, synonyms, failing segments)
// through replaced procedures that record what reached them.
#include "dbwatch_fixture.h"
#include "dbwobjs.h"
#include "dbwobjs_fixture.h"

#include <filesystem>
#include <set>

#include "kpdftext.h"
#include "pg_listproc.h"

namespace {

using dbwtest::app;
using dbwtest::CTestOverview;
using dbwtest::has;

const char kDbName[] = "k_dbwatch_objects";

using dbwobjs::applyFilter;
using dbwobjs::click;
using dbwobjs::kSegmentIds;
using dbwobjs::kSynonymIds;
using dbwobjs::textOf;
using dbwobjs::whenDialog;

class ObjectsPg : public dbwtest::ListsPgTest {
 protected:
  ObjectsPg() : ListsPgTest(kDbName) {}
  void SetUp() override {
    ktest::deleteTree(HKEY_CURRENT_USER, "Software\\Orvane\\K\\Popup Dialogs");
    ListsPgTest::SetUp();
  }
  template <class V>
  V *viewOf(CDocumentPage *page) {
    if (!page) return nullptr;
    kuser::pumpMessages(20);
    POSITION pos = page->GetFirstViewPosition();
    return dynamic_cast<V *>(page->GetNextView(pos));
  }
  // The view of the list window opened since the last call.
  std::set<CDocument *> seen;
  template <class V>
  V *lastOpened() {
    CVirtualDialogDocTemplate *t = app().m_pListTemplate;
    CDocument *added = nullptr;
    for (POSITION pos = t->GetFirstDocPosition(); pos;) {
      CDocument *d = t->GetNextDoc(pos);
      if (seen.insert(d).second) added = d;
    }
    return viewOf<V>(dynamic_cast<CDocumentPage *>(added));
  }
  static std::string savedValue(const char *key, const char *name) {
    CKReadOnlyDialogKey k(key);
    return LPCSTR(k.GetValue(name, "<none>"));
  }
};

// The test's table and index in a schema of their own.
void makeOrders(zdtest::PackagedDb *db) {
  db->value("CREATE SCHEMA IF NOT EXISTS kobj_sales; "
            "CREATE TABLE IF NOT EXISTS kobj_sales.kobj_orders (id int PRIMARY KEY, pad text); "
            "INSERT INTO kobj_sales.kobj_orders SELECT g, repeat('x', 200) FROM generate_series(1, 2000) g "
            "ON CONFLICT DO NOTHING; "
            "ALTER TABLE kobj_sales.kobj_orders SET (autovacuum_enabled = false)");
  // Its free-space and visibility maps made now: its size stays what the test reads.
  db->value("VACUUM kobj_sales.kobj_orders");
}

TEST_F(ObjectsPg, SegmentListAfterApplyInTheDocumentDialog) {
  makeOrders(db);
  std::string tableKb = db->value("SELECT round(pg_total_relation_size('kobj_sales.kobj_orders')::numeric / 1024)");
  std::string indexKb = db->value("SELECT round(pg_total_relation_size('kobj_sales.kobj_orders_pkey')::numeric / 1024)");
  whenDialog(main, "Segment List Filters", [](HWND d) {
    applyFilter(d, kSegmentIds, {"KOBJ_ORDERS%", "kobj_SALES", "", ""}, false);
  });
  doc->DoObjectSegmentList();
  EXPECT_EQ(std::string(doc->GetSegmentName()), "KOBJ_ORDERS%");
  EXPECT_EQ(std::string(doc->GetSegmentSchema()), "kobj_SALES");
  auto *v = lastOpened<dbw::CViewSegmentList>();
  ASSERT_NE(v, nullptr);
  auto rows = dbwtest::shown(v);
  std::sort(rows.begin(), rows.end());
  ASSERT_EQ(rows.size(), 2u);
  std::string space = db->value("SELECT spcname FROM pg_database d JOIN pg_tablespace t ON t.oid = d.dattablespace "
                                "WHERE datname = current_database()");
  EXPECT_EQ(rows[0], (std::vector<std::string>{"kobj_sales", "kobj_orders", space, "TABLE", tableKb}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"kobj_sales", "kobj_orders_pkey", space, "INDEX", indexKb}));
  EXPECT_EQ(savedValue("Segment List Details", "Filter Name"), "<none>");  // not saved

  // Empty fields: these two among all the others.
  whenDialog(main, "Segment List Filters", [](HWND d) { applyFilter(d, kSegmentIds, {"", "", "", ""}, false); });
  doc->DoObjectSegmentList();
  auto *all = lastOpened<dbw::CViewSegmentList>();
  ASSERT_NE(all, nullptr);
  ASSERT_NE(all, v);
  auto everything = dbwtest::shown(all);
  EXPECT_GT(everything.size(), 10u);
  int ours = 0;
  for (const auto &r : everything) ours += r[0] == "kobj_sales";
  EXPECT_EQ(ours, 2);
}

TEST_F(ObjectsPg, WindowFilterFlowAndSavedValues) {
  makeOrders(db);
  {
    CKWritableDialogKey saved("Segment List Details");
    saved.WriteValue("Filter Name", "kobj_orders");
    saved.WriteValue("Filter Schema", "kobj_sales");
    saved.WriteValue("Filter TBS", "");
    saved.WriteValue("Filter Type", "");
  }
  // The document's dialog starts from the saved values; its filter is the window's start.
  std::vector<std::string> shown;
  whenDialog(main, "Segment List Filters", [&](HWND d) {
    for (int id : kSegmentIds) shown.push_back(textOf(d, id));
    applyFilter(d, kSegmentIds, {"kobj_orders%", "kobj_sales", "", ""}, false);
  });
  doc->DoObjectSegmentList();
  EXPECT_EQ(shown, (std::vector<std::string>{"kobj_orders", "kobj_sales", "", ""}));
  auto *v = lastOpened<dbw::CViewSegmentList>();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(std::string(v->m_strSegmentName), "kobj_orders%");
  EXPECT_EQ(v->m_list.GetItemCount(), 2);
  EXPECT_FALSE(v->m_bAlwaysDefaultSize);

  // The window's dialog starts from the saved values too, not from the window's filter.
  shown.clear();
  whenDialog(main, "Segment List Filters", [&](HWND d) {
    for (int id : kSegmentIds) shown.push_back(textOf(d, id));
    applyFilter(d, kSegmentIds, {"kobj_orders%", "kobj_sales", "", "INDEX"}, false);
  });
  v->DisplayFilterDialog();
  EXPECT_EQ(shown, (std::vector<std::string>{"kobj_orders", "kobj_sales", "", ""}));
  ASSERT_EQ(v->m_list.GetItemCount(), 1);
  EXPECT_EQ(std::string(v->m_list.GetItemText(0, 1)), "kobj_orders_pkey");
  EXPECT_EQ(savedValue("Segment List Details", "Filter Type"), "");  // not saved
  EXPECT_EQ(std::string(doc->GetSegmentSchType()), "");               // the document keeps its own
  // After the change the frame takes its default size at each refresh.
  EXPECT_TRUE(v->m_bAlwaysDefaultSize);
  v->m_rectDefault = CRect(0, 0, 60, 40);
  v->OnUpdate(nullptr, 0, nullptr);
  EXPECT_NE(v->m_rectDefault.Size(), CSize(60, 40));

  // The next window starts from the document's filter.
  auto *next = open<dbw::CViewSegmentList>(DBW_CLASS(CViewSegmentList));
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(std::string(next->m_strSegmentType), "");
  EXPECT_EQ(next->m_list.GetItemCount(), 2);

  // "Save Filters" writes the four values, also when empty.
  whenDialog(main, "Segment List Filters", [&](HWND d) { applyFilter(d, kSegmentIds, {"", "", "", ""}, true); });
  next->DisplayFilterDialog();
  for (const char *n : {"Filter Name", "Filter Schema", "Filter TBS", "Filter Type"}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(savedValue("Segment List Details", n), "");
  }
  EXPECT_GT(next->m_list.GetItemCount(), 10);

  // A cancelled document dialog opens nothing and keeps the filter.
  int requests = app().listRequests;
  whenDialog(main, "Segment List Filters", [&](HWND d) {
    SetDlgItemTextA(d, 1884, "other");
    click(d, 1996);
  });
  doc->DoObjectSegmentList();
  EXPECT_EQ(app().listRequests, requests);
  EXPECT_EQ(std::string(doc->GetSegmentName()), "kobj_orders%");
}

TEST_F(ObjectsPg, DatabaseLinkPasswordIsMaskedEverywhere) {
  const char *secret = "Sup3rSecretPw";
  db->value("DO $$ BEGIN "
            "IF NOT EXISTS (SELECT 1 FROM pg_foreign_data_wrapper WHERE fdwname = 'kobj_fdw') THEN "
            "CREATE FOREIGN DATA WRAPPER kobj_fdw; END IF; END $$; "
            "DROP SERVER IF EXISTS kobj_withpw CASCADE; DROP SERVER IF EXISTS kobj_nopw CASCADE; "
            "CREATE SERVER kobj_withpw FOREIGN DATA WRAPPER kobj_fdw OPTIONS (host 'far', port '5433', dbname 'sales'); "
            "CREATE SERVER kobj_nopw FOREIGN DATA WRAPPER kobj_fdw OPTIONS (host 'near'); "
            "CREATE USER MAPPING FOR PUBLIC SERVER kobj_withpw OPTIONS (user 'ruser', password '" +
            std::string(secret) +
            "'); "
            "CREATE USER MAPPING FOR PUBLIC SERVER kobj_nopw OPTIONS (user 'other')");
  size_t mark = dbwtest::logMark();
  auto *v = open<dbw::CViewDBLinkList>(DBW_CLASS(CViewDBLinkList));
  ASSERT_NE(v, nullptr);
  std::map<std::string, std::vector<std::string>> byName;
  for (const auto &r : dbwtest::shown(v)) byName[r[0]] = r;
  ASSERT_TRUE(byName.count("kobj_withpw"));
  ASSERT_TRUE(byName.count("kobj_nopw"));
  EXPECT_EQ(byName["kobj_withpw"][2], "ruser");
  EXPECT_EQ(byName["kobj_withpw"][3], "far:5433/sales");
  EXPECT_EQ(byName["kobj_withpw"][5], "********");
  EXPECT_EQ(byName["kobj_nopw"][5], "");
  for (int r = 2; r < v->m_table.GetSize(); ++r)
    for (int c = 0; c < v->m_nColumnCount; ++c) EXPECT_FALSE(has(LPCSTR((*v->m_table[r])[c]), secret));

  std::string dir = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp");
  std::string saved = dir + "/kobj_links.txt";
  ASSERT_TRUE(v->SaveFile(saved.c_str()));
  std::string text = ktest::readFile(saved);
  EXPECT_TRUE(has(text, "********"));
  EXPECT_FALSE(has(text, secret));
  std::filesystem::remove(saved);

  std::string pdf = dir + "/kobj_links.pdf";
  auto pages = dbwtest::printed(v, pdf);
  ASSERT_FALSE(pages.empty());
  bool masked = false;
  for (const auto &p : pages) {
    masked |= p.find("********") != nullptr;
    for (const auto &w : p.words) EXPECT_FALSE(has(w.text, "Sup3r")) << w.text;
  }
  EXPECT_TRUE(masked);
  std::filesystem::remove(pdf);
  EXPECT_FALSE(has(dbwtest::logSince(mark), secret));
}

using V = std::vector<std::string>;

TEST_F(ObjectsPg, TemporarySegmentsThroughAReplacedProcedure) {
  zdtest::ReplacedListProc proc(db->env(), "\"k$cvar\".open_segment_list",
                                "tbs varchar, owner varchar, name varchar, kind varchar, kb float8");
  ASSERT_TRUE(proc.ok()) << proc.error();
  ASSERT_TRUE(proc.setRows({{"'TEMP1'", "'SCOTT'", "'SYS_TEMP_1'", "'TEMPORARY'", "64"},
                            {"'TEMP1'", "'HR'", "'SYS_TEMP_2'", "'TEMPORARY'", "128.4"}}));
  auto *v = open<dbw::CViewTempSegment>(DBW_CLASS(CViewTempSegment));
  ASSERT_NE(v, nullptr);
  auto rows = dbwtest::shown(v);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (V{"TEMP1", "SCOTT", "SYS_TEMP_1", "TEMPORARY", "64"}));
  EXPECT_EQ(rows[1], (V{"TEMP1", "HR", "SYS_TEMP_2", "TEMPORARY", "128"}));
  // Schema, name and tablespace as NULL, the type "TEMPORARY".
  std::vector<std::string> calls = proc.calls();
  ASSERT_FALSE(calls.empty());
  for (const std::string &c : calls) EXPECT_EQ(c, "NULL, NULL, NULL, TEMPORARY");
}

TEST_F(ObjectsPg, SynonymsThroughAReplacedProcedureAndTheirFilterFlow) {
  zdtest::ReplacedListProc proc(db->env(), "\"k$cvar\".open_synonym_list",
                                "name varchar, owner varchar, tblschema varchar, tblname varchar, dblink varchar");
  ASSERT_TRUE(proc.ok()) << proc.error();
  ASSERT_TRUE(proc.setRows({{"'EMPS'", "'SCOTT'", "'HR'", "'EMPLOYEES'", "'FARDB'"}}));
  {
    CKWritableDialogKey saved("Synonym List Details");
    saved.WriteValue("Filter Name", "SAVED");
  }
  std::vector<std::string> shown;
  whenDialog(main, "Synonym List Filters", [&](HWND d) {
    for (int id : kSynonymIds) shown.push_back(textOf(d, id));
    applyFilter(d, kSynonymIds, {"", "", "", ""}, false);
  });
  doc->DoObjectSynonymList();
  EXPECT_EQ(shown, (V{"SAVED", "", "", ""}));
  auto *v = lastOpened<dbw::CViewSynonymList>();
  ASSERT_NE(v, nullptr);
  auto rows = dbwtest::shown(v);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (V{"EMPS", "SCOTT", "EMPLOYEES", "HR", "FARDB"}));
  // Empty filter texts reach the server as NULL (schema, name, table name, table schema).
  std::vector<std::string> calls = proc.calls();
  ASSERT_FALSE(calls.empty());
  for (const std::string &c : calls) EXPECT_EQ(c, "NULL, NULL, NULL, NULL");

  // The window's filter: its own texts reach the server, saved only when asked.
  whenDialog(main, "Synonym List Filters", [&](HWND d) {
    applyFilter(d, kSynonymIds, {"EMP%", "SCOTT", "EMP", "HR"}, true);
  });
  v->DisplayFilterDialog();
  calls = proc.calls();
  EXPECT_EQ(calls.back(), "SCOTT, EMP%, EMP, HR");
  EXPECT_EQ(dbwtest::shown(v).size(), 1u);
  EXPECT_EQ(savedValue("Synonym List Details", "Filter Tbl Name"), "EMP");
  EXPECT_EQ(savedValue("Synonym List Details", "Filter Tbl Schema"), "HR");
  EXPECT_EQ(std::string(doc->GetSynonymName()), "");  // the document keeps its own
  auto *next = open<dbw::CViewSynonymList>(DBW_CLASS(CViewSynonymList));
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(std::string(next->m_strSynonymName), "");
  EXPECT_EQ(proc.calls().back(), "NULL, NULL, NULL, NULL");
}

TEST_F(ObjectsPg, TimeFailAsksForTwoDaysTwiceAtOpening) {
  zdtest::ReplacedListProc proc(db->env(), "\"k$cvar\".open_segfail_list",
                                "owner varchar, name varchar, kind varchar, tbs varchar, reason varchar, "
                                "faildate varchar, failmin float8");
  ASSERT_TRUE(proc.ok()) << proc.error();
  ASSERT_TRUE(proc.setRows({{"'SALES'", "'ORDERS'", "'TABLE'", "'DATA1'", "'EXTENT'", "'1998:02:01:08:05:09'",
                             "95"}}));
  auto *v = open<dbw::CViewTimeFail>(DBW_CLASS(CViewTimeFail));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(proc.calls(), (V{"2880", "2880"}));
  auto rows = dbwtest::shown(v);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (V{"SALES", "ORDERS", "TABLE", "DATA1", "EXTENT", "1998:02:01:08:05:09", "95"}));
  EXPECT_TRUE(v->m_bBusy);  // the drill-down cursor over rows
  ASSERT_TRUE(proc.setRows({}));
  v->OnUpdate(nullptr, 0, nullptr);
  EXPECT_EQ(v->m_list.GetItemCount(), 0);
  EXPECT_FALSE(v->m_bBusy);
  EXPECT_EQ(proc.calls().size(), 3u);
}

}  // namespace

dbwtest::CSidApp theApp;
const auto *g_machine = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);
const auto *g_app = ::testing::AddGlobalTestEnvironment(new dbwtest::AppEnvironment);
