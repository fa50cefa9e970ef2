// The overview's pieces that need no server: the figures on hand-built
// snapshots in both modes and in replay, the folder chain of pages, the
// list-window document, the activators, the base's defaults, comparing
// documents, the click stubs, the list commands and their open step, the
// connect dialog on a machine folder, and the Oracle dialog base.
#include "dbwatch_fixture.h"
#include "dbwlists.h"
#include "dbwlists2.h"
#include "dbwobjs.h"

#include <cmath>
#include <cstring>

#include "kzdfetch.h"
#include "kzdinst.h"
#include "kzdtime.h"
#include "zddbinst.h"

namespace {

using dbwtest::app;
using dbwtest::CTestOverview;
using dbwtest::has;

using dbwtest::fill;

// An overview whose strings and replay state the tests set.
class CSetOverview : public CTestOverview {
 public:
  BOOL replaying = FALSE;
  void set(const char *connect, const char *user, const char *password = "pw", const char *alias = "") {
    m_strConnectString = connect, m_strUserID = user, m_strPassword = password, m_strAlias = alias;
  }
  BOOL IsInReplayMode() override { return replaying; }
};

class CTestPage : public CInstanceOverviewDocumentPage {
 public:
  CTestPage() { m_bAutoDelete = FALSE; }
};
class CTestListDoc : public CKInstOvwDlgDocument {
 public:
  CTestListDoc() { m_bAutoDelete = FALSE; }
  using CKInstOvwDlgDocument::CanRefreshNow;
};
class COtherFolder : public CDocumentFolder {
 public:
  COtherFolder() { m_bAutoDelete = FALSE; }
};

typedef double (CInstanceOverviewDocument::*Getter)();

struct OverviewRow {
  const char *name;
  Getter getter;
  double tagZDDBINSTANCEDATA::*field;
  bool counter;  // the change in delta mode
};

#define OV(getter, field, counter) {#getter, &CInstanceOverviewDocument::getter, &tagZDDBINSTANCEDATA::field, counter}
const OverviewRow kOverviewRows[] = {
    OV(GetActiveTempsegs, active_tempsegs, false),
    OV(GetRbsXacts, rbs_xacts, false),
    OV(GetIOskew, IOskew, false),
    OV(GetOpenCursors, open_cursors, false),
    OV(GetLogons, logons, false),
    OV(GetCritRbsegExtents, crit_rbseg_extents, false),
    OV(GetGetCritRbsegMaxexts, crit_rbseg_maxexts, false),
    OV(GetCritTempsegExtents, crit_tempseg_extents, false),
    OV(GetCritTempsegMaxexts, crit_tempseg_maxexts, false),
    OV(GetRedoLogSpaceReq, redo_log_space_req, true),
    OV(GetSQLnetRndtrips, SQLnet_rndtrips, true),
    OV(GetSQLnetKBToClient, SQLnetKB_to_client, true),
    OV(GetSQLnetKBFromClient, SQLnetKB_from_client, true),
    OV(GetDblinkRndtrips, dblink_rndtrips, true),
    OV(GetDblinkKBToClient, dblinkKB_to_client, true),
    OV(GetDblinkKBFromClient, dblinkKB_from_client, true),
    OV(GetConnDedicated, conn_dedicated, false),
    OV(GetConnShared, conn_shared, false),
    OV(GetMTSDispatchers, MTS_dispatchers, false),
    OV(GetMTSServers, MTS_servers, false),
    OV(GetDispBusyHsec, disp_busy_hsec, true),
    OV(GetDispIdleHsec, disp_idle_hsec, true),
    OV(GetDispWaittimeHsec, disp_waittime_hsec, true),
    OV(GetDispTotalqueue, disp_totalqueue, true),
    OV(GetServBusyHsec, serv_busy_hsec, true),
    OV(GetServIdleHsec, serv_idle_hsec, true),
    OV(GetServWaittimeHsec, serv_waittime_hsec, true),
    OV(GetServTotalqueue, serv_totalqueue, true),
    OV(GetSGASizeKB, SGA_size_KB, false),
    OV(GetFixedAreaKB, fixed_area_KB, false),
    OV(GetRedoBufferKB, redo_buffer_KB, false),
    OV(GetDbBufferFreeKB, db_buffer_free_KB, false),
    OV(GetShpoolFreeKB, shpool_free_KB, false),
    OV(GetDictionaryCacheKB, dictionary_cache_KB, false),
    OV(GetLibraryCacheKB, library_cache_KB, false),
    OV(GetSQLareaKB, SQLarea_KB, false),
    OV(GetSessMTSKB, sess_MTS_KB, false),
    OV(GetTotalSizeKB, tot_size_KB, false),
    OV(GetTotalFreeKB, tot_free_KB, false),
};
#undef OV

struct TrendRow {
  const char *name;
  Getter getter;
  double tagZDDBINSTANCETREND::*field;
};
#define TR(getter, field) {#getter, &CInstanceOverviewDocument::getter, &tagZDDBINSTANCETREND::field}
const TrendRow kTrendRows[] = {
    TR(GetActiveTempsegsAvg, active_tempsegs_avg), TR(GetActiveTempsegsStd, active_tempsegs_std),
    TR(GetActiveTempsegsPk, active_tempsegs_pk),   TR(GetRbsXactsAvg, rbs_xacts_avg),
    TR(GetRbsXactsStd, rbs_xacts_std),             TR(GetRbsXactsPk, rbs_xacts_pk),
    TR(GetIOskewAvg, IOskew_avg),                  TR(GetBufferBusyWaitsMinAvg, bufbusy_waits_min_avg),
    TR(GetBufferBusyWaitsMinStd, bufbusy_waits_min_std), TR(GetBufferbusyAvgwaitAvg, bufbusy_avgwait_avg),
    TR(GetBufferbusyAvgwaitStd, bufbusy_avgwait_std), TR(GetDbBufHitratioAvg, db_buf_hitratio_avg),
    TR(GetDbBufHitratioStd, db_buf_hitratio_std),  TR(GetDbBufHitRatioCsum, db_buf_hitratio_csum),
    TR(GetDicacheHitratioAvg, dicache_hitratio_avg), TR(GetDicacheHitratioStd, dicache_hitratio_std),
    TR(GetDiCacheHitRatioCsum, dicache_hitratio_csum), TR(GetLibcacheHitratioAvg, libcache_hitratio_avg),
    TR(GetLibcacheHitratioStd, libcache_hitratio_std), TR(GetLibCacheHitratioCsum, libcache_hitratio_csum),
    TR(GetLatchGetmissratioAvg, latch_getmissratio_avg), TR(GetLatchGetmissratioStd, latch_getmissratio_std),
    TR(GetLatchGetMissRatioCsum, latch_getmissratio_csum), TR(GetRedoSizeMinAvg, redo_size_min_avg),
    TR(GetRedoSizeMinStd, redo_size_min_std),      TR(GetRedoSizeMinPk, redo_size_min_pk),
    TR(GetLgfileioAvgwaitAvg, lgfileio_avgwait_avg), TR(GetLgfileAvgwaitStd, lgfileio_avgwait_std),
    TR(GetLgfileioWaitsMinAvg, lgfileio_waits_min_avg), TR(GetLgfileioWaitsMinStd, lgfileio_waits_min_std),
    TR(GetOpenCursorsAvg, open_cursors_avg),       TR(GetOpenCursorsStd, open_cursors_std),
    TR(GetOpenCursorsPk, open_cursors_pk),         TR(GetDbfileioAvgwaitAvg, dbfileio_avgwait_avg),
    TR(GetDbfileioAvgwaitStd, dbfileio_avgwait_std), TR(GetDbfileioWaitsMinAvg, dbfileio_waits_min_avg),
    TR(GetDbfileioWaitsMinStd, dbfileio_waits_min_std), TR(GetDbfPhysrdsMinAvg, dbf_physrds_min_avg),
    TR(GetDbfPhysrdsMinStd, dbf_physrds_min_std),  TR(GetDbfPhysrdsMinPk, dbf_physrds_min_pk),
    TR(GetDbfPhyswrtsMinAvg, dbf_physwrts_min_avg), TR(GetDbfPhyswrtsMinStd, dbf_physwrts_min_std),
    TR(GetDbfPhyswrtsMinPk, dbf_physwrts_min_pk),  TR(GetTableScansMinAvg, table_scans_min_avg),
    TR(GetTableScansMinStd, table_scans_min_std),  TR(GetTableScansMinPk, table_scans_min_pk),
    TR(GetLogonsAvg, logons_avg),                  TR(GetLogonsStd, logons_std),
    TR(GetLogonsPk, logons_pk),                    TR(GetSortsMinAvg, sorts_min_avg),
    TR(GetSortsMinStd, sorts_min_std),             TR(GetSortsMinPk, sorts_min_pk),
    TR(GetSysperfAvg, sysperf_avg),                TR(GetSysperfStd, sysperf_std),
    TR(GetSysperfPk, sysperf_pk),                  TR(GetSysperfMin, sysperf_min),
};
#undef TR

// Derived figures: the record's own rule, read through the getter.
struct DerivedRow {
  const char *name;
  Getter getter;
  double (*read)(const CKZdDataInstanceOverview &);
};
#define DR(getter, part, field) \
  {#getter, &CInstanceOverviewDocument::getter, [](const CKZdDataInstanceOverview &r) { return r.part().field(); }}
const DerivedRow kDerivedRows[] = {
    DR(GetBufferBusyWaitsMinDER, sgaActive, buffer_busy_waits_min_DER),
    DR(GetBufferbusyAvgwaitDER, sgaActive, bufferbusy_avgwait_DER),
    DR(GetDBBufHitratioDER, sys, DB_buf_hitratio_DER),
    DR(GetDicacheHitratioDER, sgaActive, dicache_hitratio_DER),
    DR(GetLibcacheHitratioDER, sgaActive, libcache_hitratio_DER),
    DR(GetLatchGetmissRatioDER, sgaActive, latch_getmiss_ratio_DER),
    DR(GetRedoSizeMinDER, sys, redosize_min_DER),
    DR(GetLgfileAvgwaitDER, io, lgfile_avgwait_DER),
    DR(GetLgfileWaitsMinDER, io, lgfile_waits_min_DER),
    DR(GetDbfileAvgwaitDER, io, dbfile_avgwait_DER),
    DR(GetDbfileWaitsMinDER, io, dbfile_waits_min_DER),
    DR(GetDbfPhysrdsMinDER, io, dbf_physrds_min_DER),
    DR(GetDbfPhyswrtsMinDER, io, dbf_physwrts_min_DER),
    DR(GetTotscansMinDER, sys, totscans_min_DER),
    DR(GetTotSortsMinDER, sys, totsorts_min_DER),
    DR(GetServerBusyrate, sqlNet, server_busyrate_DER),
    DR(GetDispatcherBusyrate, sqlNet, dispatcher_busyrate_DER),
    DR(GetServerQueueAvgwait, sqlNet, server_queue_avgwait_DER),
    DR(GetDispatcherQueueAvgwait, sqlNet, dispatcher_queue_avgwait_DER),
    DR(GetDispTotalqueueMin, sqlNet, disp_totalqueue_min_DER),
    DR(GetServTotalqueueMin, sqlNet, serv_totalqueue_min_DER),
};
#undef DR

const Getter kConstantPeaks[] = {
    &CInstanceOverviewDocument::GetBufferBusyWaitsMinPk, &CInstanceOverviewDocument::GetBufferbusyAvgwaitPk,
    &CInstanceOverviewDocument::GetLgfileAvgwaitPk,      &CInstanceOverviewDocument::GetLgfileioWaitsMinPk,
    &CInstanceOverviewDocument::GetDbfileioAvgwaitPk,    &CInstanceOverviewDocument::GetDbfileioWaitsMinPk,
};

// The rows are byte-packed: their doubles are written and read byte-wise.
template <class T>
void setField(T &row, double T::*f, double v) {
  std::memcpy(&(row.*f), &v, sizeof v);
}
template <class T>
double field(const T &row, double T::*f) {
  double v;
  std::memcpy(&v, &(row.*f), sizeof v);
  return v;
}

// Every field of the overview row a distinct value, times scale.
tagZDDBINSTANCEDATA overviewRow(double scale) {
  tagZDDBINSTANCEDATA r;
  memset(&r, 0, sizeof r);
  int i = 0;
  for (const OverviewRow &o : kOverviewRows) setField(r, o.field, scale * (100 + 10 * ++i));
  for (double tagZDDBINSTANCEDATA::*f :
       {&tagZDDBINSTANCEDATA::dbfile_waits, &tagZDDBINSTANCEDATA::dbfile_waittime, &tagZDDBINSTANCEDATA::lgfile_waits,
        &tagZDDBINSTANCEDATA::lgfile_waittime, &tagZDDBINSTANCEDATA::dbf_physrds, &tagZDDBINSTANCEDATA::dbf_physwrts,
        &tagZDDBINSTANCEDATA::IOstat_secs, &tagZDDBINSTANCEDATA::buffer_busy_waits,
        &tagZDDBINSTANCEDATA::buffer_busy_waittime, &tagZDDBINSTANCEDATA::sysstat_secs,
        &tagZDDBINSTANCEDATA::table_scans_long, &tagZDDBINSTANCEDATA::table_scans_short,
        &tagZDDBINSTANCEDATA::redo_size, &tagZDDBINSTANCEDATA::sorts_disk, &tagZDDBINSTANCEDATA::sorts_memory,
        &tagZDDBINSTANCEDATA::db_buffer_KB, &tagZDDBINSTANCEDATA::shpool_KB})
    setField(r, f, scale * (7 + 3 * ++i));
  strcpy(r.inst_start_date, "1998:03:29:10:00:00");
  strcpy(r.archivelog_mode, "NOARCHIVELOG");
  strcpy(r.bgproc_exec_stat, "RUNNING");
  return r;
}

tagZDDBINSTANCETREND trendRow() {
  tagZDDBINSTANCETREND t;
  memset(&t, 0, sizeof t);
  int i = 0;
  for (const TrendRow &r : kTrendRows) setField(t, r.field, 0.25 + ++i);
  return t;
}

class Pieces : public dbwtest::ScreenTest {
 protected:
  void TearDown() override {
    for (CDocument *d : owned) delete d;
    owned.clear();
    ScreenTest::TearDown();
  }
  template <class T>
  T *make() {
    T *d = new T;
    owned.push_back(d);
    return d;
  }
  std::vector<CDocument *> owned;
  zdtest::Sink sink;
  CZdDb db{&sink, nullptr};
};

TEST_F(Pieces, FiguresOnHandBuiltSnapshots) {
  CSetOverview *doc = make<CSetOverview>();
  auto checkEmpty = [&](const char *when) {
    SCOPED_TRACE(when);
    for (const OverviewRow &o : kOverviewRows) EXPECT_EQ((doc->*o.getter)(), 0.0) << o.name;
    for (const TrendRow &t : kTrendRows) EXPECT_EQ((doc->*t.getter)(), 0.0) << t.name;
    for (const DerivedRow &d : kDerivedRows) EXPECT_EQ((doc->*d.getter)(), 0.0) << d.name;
    for (Getter g : kConstantPeaks) EXPECT_EQ((doc->*g)(), 1e308);
    EXPECT_EQ(doc->GetDbBuffer(), 0.0);
    EXPECT_EQ(doc->GetOtherMemory(), 0.0);
    EXPECT_EQ(doc->GetStartTime().GetTime(), 0);
    EXPECT_STREQ(doc->GetArchiveLogStatus(), "<none>");
    EXPECT_STREQ(doc->GetBackgroundStatus(), "<none>");
    EXPECT_FALSE(doc->IsValidInstance());
  };
  checkEmpty("before any snapshot");

  ASSERT_EQ((fill<CKZdDataInstanceOverview>(doc->realtime().GetContextDataIOV(), &db, overviewRow(1))), 0);
  ASSERT_EQ((fill<CKZdDataInstanceOverview>(doc->realtime().GetContextDataIOV(), &db, overviewRow(3))), 0);
  ASSERT_EQ((fill<CKZdDataInstanceTrend>(doc->realtime().GetContextDataInstanceTrend(), &db, trendRow())), 0);
  EXPECT_TRUE(doc->IsValidInstance());
  const tagZDDBINSTANCEDATA first = overviewRow(1), now = overviewRow(3);
  const CKZdDataInstanceOverview &rec = *doc->GetContextDataIOV()->data()[0];
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode ? "delta mode" : "absolute mode");
    doc->SetDeltaMode(mode, 0, 0);
    for (const OverviewRow &o : kOverviewRows) {
      double want = (mode && o.counter) ? field(now, o.field) - field(first, o.field) : field(now, o.field);
      EXPECT_EQ((doc->*o.getter)(), want) << o.name;
    }
    const tagZDDBINSTANCETREND t = trendRow();
    for (const TrendRow &r : kTrendRows) EXPECT_EQ((doc->*r.getter)(), field(t, r.field)) << r.name;
    for (const DerivedRow &d : kDerivedRows) EXPECT_EQ((doc->*d.getter)(), d.read(rec)) << d.name;
    for (Getter g : kConstantPeaks) EXPECT_EQ((doc->*g)(), 1e308);
  }
  // Rates of the fill are not all zero: the derived rows read something.
  EXPECT_NE(doc->GetTotscansMinDER(), 0.0);
  EXPECT_NE(doc->GetDbfileAvgwaitDER(), 0.0);
  EXPECT_EQ(doc->GetDbBuffer(), now.db_buffer_KB - now.db_buffer_free_KB);
  double other = now.shpool_KB - now.shpool_free_KB - now.dictionary_cache_KB - now.library_cache_KB -
                 now.SQLarea_KB - now.sess_MTS_KB;
  EXPECT_LT(other, 0);  // the parts add up to more than the pool: returned as computed
  EXPECT_EQ(doc->GetOtherMemory(), other);
  EXPECT_EQ(doc->GetStartTime(), CTime(1998, 3, 29, 10, 0, 0));
  EXPECT_STREQ(doc->GetArchiveLogStatus(), "NOARCHIVELOG");
  EXPECT_STREQ(doc->GetBackgroundStatus(), "RUNNING");

  // Replay reads the replay slots; leaving shows the last live snapshot again.
  doc->replaying = TRUE;
  checkEmpty("replay before a point");
  ASSERT_EQ((fill<CKZdDataInstanceOverview>(doc->replay().GetContextDataIOV(), &db, overviewRow(5))), 0);
  EXPECT_EQ(doc->GetSGASizeKB(), double(overviewRow(5).SGA_size_KB));
  main->m_refreshed.clear();
  doc->FlushReplayContexts(TRUE);
  EXPECT_EQ(doc->replay().GetContextDataIOV()->data().GetSize(), 0);
  EXPECT_EQ(main->m_refreshed, std::vector<CConnectionDocument *>{doc});
  EXPECT_EQ(doc->GetSGASizeKB(), 0.0);
  doc->replaying = FALSE;
  EXPECT_EQ(doc->GetSGASizeKB(), double(now.SGA_size_KB));

  doc->FlushRealtimeContexts(FALSE);
  checkEmpty("after a flush");
}

TEST_F(Pieces, OwnerLookupAndDelegation) {
  CSetOverview *overview = make<CSetOverview>();
  overview->set("PGDB", "scott", "tiger", "PGPAGE");
  COtherFolder *other = make<COtherFolder>();
  CTestPage *direct = make<CTestPage>(), *foreign = make<CTestPage>(), *orphan = make<CTestPage>();
  CTestListDoc *pageOfPage = make<CTestListDoc>();
  direct->SetDocumentFolder(overview);
  foreign->SetDocumentFolder(other);
  pageOfPage->SetDocumentFolder(direct);

  struct Row {
    const char *what;
    CInstanceOverviewDocumentPage *page;
    bool owned;
  } rows[] = {{"no folder", orphan, false},
              {"a folder of another kind", foreign, false},
              {"the overview", direct, true},
              {"a page of a page", pageOfPage, true}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(r.page->GetInstanceOverviewDocument(), r.owned ? overview : nullptr);
    EXPECT_EQ(r.page->GetDocumentFolder() != nullptr, r.owned);
    EXPECT_STREQ(r.page->GetConnectString(), r.owned ? "PGDB" : "");
    EXPECT_STREQ(r.page->GetUserID(), r.owned ? "scott" : "");
    EXPECT_STREQ(r.page->GetPassword(), r.owned ? "tiger" : "");
    EXPECT_STREQ(r.page->GetAlias(), r.owned ? "PGPAGE" : "");
    EXPECT_STREQ(r.page->GetDatabaseName(), "");
    EXPECT_EQ(r.page->IsConnected(), r.owned ? TRUE : FALSE);
    EXPECT_EQ(r.page->GetContextDataIOV(), r.owned ? overview->GetContextDataIOV() : nullptr);
    EXPECT_EQ(r.page->GetTotalSizeKB(), 0.0);
    EXPECT_EQ(r.page->GetStartTime().GetTime(), 0);
    if (!r.owned) {
      EXPECT_EQ(r.page->GetZdDb(), nullptr);
      EXPECT_EQ(r.page->GetConnectionContext(), nullptr);
      EXPECT_EQ(r.page->GetInstancePosition(), nullptr);
      EXPECT_EQ(r.page->GetAutoRefresh(), app().GetAutoRefresh());
      EXPECT_EQ(r.page->GetRefreshOnActivate(), app().GetRefreshOnActivate());
      EXPECT_EQ(r.page->GetRefreshIntervalIndex(), app().GetRefreshIntervalIndex());
      r.page->SetAutoRefresh(7);  // goes nowhere
      EXPECT_EQ(app().GetAutoRefresh(), 1);
    }
  }

  // The settings are the folder's, with its alias value.
  overview->SetRefreshIntervalIndex(3);
  EXPECT_EQ(pageOfPage->GetRefreshIntervalIndex(), 3);
  direct->SetAutoRefresh(0);
  EXPECT_EQ(overview->GetAutoRefresh(), 0);
  EXPECT_EQ(CKReadOnlyAliasKey("PGPAGE", HKEY_CURRENT_USER).GetAutoRefresh(TRUE), 0);
  direct->SetAutoRefresh(1);
  EXPECT_EQ(CKReadOnlyAliasKey("PGPAGE", HKEY_CURRENT_USER).GetAutoRefresh(FALSE), 1);

  // Closing a page brings its folder forward.
  app().m_activations.clear();
  direct->ActivateAnotherDocument();
  orphan->ActivateAnotherDocument();
  ASSERT_EQ(app().m_activations.size(), 1u);
  EXPECT_EQ(app().m_activations[0].what, overview);

  // A list page follows the owner's replay state and time.
  EXPECT_FALSE(pageOfPage->IsInReplayMode());
  overview->replaying = TRUE;
  EXPECT_TRUE(pageOfPage->IsInReplayMode());
  overview->replaying = FALSE;
  EXPECT_FALSE(make<CTestListDoc>()->IsInReplayMode());
}

TEST_F(Pieces, ListDocumentTitlesModesAndRefreshes) {
  CSetOverview *overview = make<CSetOverview>();
  overview->set("PGDB", "scott");
  CTestListDoc *list = make<CTestListDoc>(), *alone = make<CTestListDoc>();
  list->SetDocumentFolder(overview);
  EXPECT_STREQ(list->GetTypeString(), "K Detailed Data Dialog");
  EXPECT_STREQ(list->GetTitleString(), "//PGDB/scott/");
  list->SetTypeString("Session List");
  list->SetTitle("anything");
  EXPECT_STREQ(list->GetTitle(), "Session List: //PGDB/scott/");
  list->SetTypeString(nullptr);
  EXPECT_STREQ(list->GetTypeString(), "");
  EXPECT_STREQ(alone->GetTitleString(), "");
  alone->SetTitle("anything");
  EXPECT_STREQ(alone->GetTitle(), "K Detailed Data Dialog");

  // Its own delta mode, 0 until set.
  EXPECT_EQ(list->GetDeltaMode(), 0);
  list->SetDeltaMode(1);
  EXPECT_EQ(list->GetDeltaMode(), 1);
  EXPECT_EQ(overview->GetDeltaMode(), 0);

  struct Row {
    int flag;
    int listAuto;
    int autoUpdate;
    BOOL want;
  };
  std::vector<Row> rows;
  for (int flag : {1, 2, 4, 8})
    for (int listAuto : {0, 1})
      for (int autoUpdate : {0, 1}) {
        BOOL want = autoUpdate && (flag == 2 || flag == 4 || (flag == 1 && listAuto == 1));
        rows.push_back({flag, listAuto, autoUpdate, want});
      }
  for (const Row &r : rows) {
    list->m_bListAutoRefresh = r.listAuto;
    list->SetAutoUpdate(r.autoUpdate);
    EXPECT_EQ(list->CanRefreshNow(CDocumentKZD::tagEnumUpdateFlags(r.flag)), r.want)
        << "flag " << r.flag << " list " << r.listAuto << " base " << r.autoUpdate;
  }
  // Without a connected owner the base says no.
  alone->m_bListAutoRefresh = 1;
  EXPECT_FALSE(alone->CanRefreshNow(CDocumentKZD::updateUser));
}

TEST_F(Pieces, Activators) {
  CSetOverview *overview = make<CSetOverview>();
  overview->set("PGDB", "scott", "tiger", "PGACT");
  CTestPage *page = make<CTestPage>();
  page->SetDocumentFolder(overview);
  struct Row {
    const char *what;
    CInstanceOverviewDocument *doc;
    const char *connect, *user, *password, *alias;
  } rows[] = {{"an overview", overview, "PGDB", "scott", "tiger", "PGACT"},
              {"none", nullptr, "", "", "", ""},
              {"a page", reinterpret_cast<CInstanceOverviewDocument *>(page), "", "", "", ""}};
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    CSessionDetailActivatorByDocument sd(r.doc, 42);
    CSqlAreaActivatorByDocument sa(r.doc);
    CSqlWindowActivatorByDocument sw(r.doc, "select 1", "SYS", "ADDR", 7.5);
    for (COracleInstanceActivator *a : {(COracleInstanceActivator *)&sd, (COracleInstanceActivator *)&sa,
                                        (COracleInstanceActivator *)&sw}) {
      EXPECT_STREQ(a->m_strConnect, r.connect);
      EXPECT_STREQ(a->m_strUserID, r.user);
      EXPECT_STREQ(a->m_strPassword, r.password);
      EXPECT_STREQ(a->m_strAlias, r.alias);
    }
    EXPECT_EQ(sd.m_nSessionID, 42u);
    EXPECT_TRUE(sd.IsKindOf(RUNTIME_CLASS(CSessionDetailActivator)));
    EXPECT_STREQ(sw.m_strStatement, "select 1");
    EXPECT_STREQ(sw.m_strExplainAs, "SYS");
    EXPECT_STREQ(sw.m_strSqlAddress, "ADDR");
    EXPECT_EQ(sw.m_dHashValue, 7.5);
  }
  CSqlWindowActivatorByDocument defaults;
  EXPECT_STREQ(defaults.m_strStatement, "");
  EXPECT_EQ(defaults.m_dHashValue, 0.0);
  CSessionDetailActivatorByDocument noSession;
  EXPECT_EQ(noSession.m_nSessionID, 0u);
}

// The base as a concrete document: its defaults and warnings.
class CBareOracleDoc : public COracleInstanceDocument {
 public:
  CBareOracleDoc() { m_bAutoDelete = FALSE; }
  CZdDb *GetZdDb() override { return nullptr; }
  CKZdContext *GetConnectionContext() override { return nullptr; }
  void *GetInstancePosition() override { return nullptr; }
};

TEST_F(Pieces, BaseDefaultsAndComparisons) {
  CBareOracleDoc *bare = make<CBareOracleDoc>();
  struct Row {
    const char *warning;
    std::function<bool()> answer;
  } rows[] = {
      {"Must Override GetAlias() in COracleInstanceDocument.", [&] { return bare->GetAlias().IsEmpty(); }},
      {"Must Override GetUserID() in COracleInstanceDocument.", [&] { return bare->GetUserID().IsEmpty(); }},
      {"Must Override GetPassword() in COracleInstanceDocument.", [&] { return bare->GetPassword().IsEmpty(); }},
      {"Must Override GetDatabaseName() in COracleInstanceDocument.",
       [&] { return bare->GetDatabaseName().IsEmpty(); }},
      {"Must Override GetConnectString() in COracleInstanceDocument.",
       [&] { return bare->GetConnectString().IsEmpty(); }},
      {"Must Override GetInstanceStartTime() in COracleInstanceDocument.",
       [&] { return bare->GetStartTime().GetTime() == 0; }},
      {"Must Override GetTotalSizeKB() in COracleInstanceDocument.", [&] { return bare->GetTotalSizeKB() == 0.0; }},
      {"Must Override GetTotalFreeKB() in COracleInstanceDocument.", [&] { return bare->GetTotalFreeKB() == 0.0; }},
      {"Must Override GetContextDataIOV() in COracleInstanceDocument.",
       [&] { return bare->GetContextDataIOV() == nullptr; }},
      {"GetZdNodeID() Not Used in Documents of type COracleInstanceDocument.",
       [&] { return bare->GetDestNodeID() == nullptr; }},
  };
  for (const Row &r : rows) {
    size_t at = dbwtest::logMark();
    EXPECT_TRUE(r.answer()) << r.warning;
    std::string lines = dbwtest::logSince(at);
    EXPECT_TRUE(has(lines, r.warning)) << lines;
    EXPECT_TRUE(has(lines, "DOC_ORI")) << lines;
  }
  EXPECT_TRUE(bare->HasDeltaMode());
  EXPECT_FALSE(bare->IsConnected());

  CSetOverview *a = make<CSetOverview>(), *b = make<CSetOverview>(), *c = make<CSetOverview>();
  a->set("pgdb", "SCOTT");
  b->set("PGDB", "scott");
  c->set("PGDB", "zed");
  CTestListDoc *list = make<CTestListDoc>();
  list->SetDocumentFolder(b);
  EXPECT_TRUE(a->IsEqualTo(*b));
  EXPECT_FALSE(a->IsEqualTo(*c));
  EXPECT_FALSE(a->IsEqualTo(*list));  // another class, same instance
  EXPECT_EQ(a->SortLexical(*b), 0);
  EXPECT_LT(a->SortLexical(*c), 0);
  EXPECT_GT(c->SortLexical(*a), 0);
  EXPECT_EQ(a->SortLexical(*list), 0);
  c->set("PGDA", "aaa");
  EXPECT_GT(a->SortLexical(*c), 0);  // the connect strings first

  EXPECT_STREQ(b->GetTitleString(), "//PGDB/scott");
  b->set("PGDB", "");
  EXPECT_STREQ(b->GetTitleString(), "");
  EXPECT_STREQ(b->GetTypeString(), "Instance Overview");
  a->set("PGDB", "scott");
  EXPECT_TRUE(has(LPCSTR(a->FormatPendingCloseMessage()),
                  "Closing this screen will disconnect you from the \"PGDB\" instance.  This will close the following "
                  "screens, which depend on this connection."));
}

TEST_F(Pieces, ClickStubs) {
  CSetOverview *doc = make<CSetOverview>();
  std::vector<UINT> beeps;
  kuser::setMessageBeepHook([&](UINT type) { beeps.push_back(type); });
  std::function<BOOL()> stubs[] = {
      [&] { return doc->DisplayFreeBufferDetail(CRect()); },  [&] { return doc->DisplayRedoBufferDetail(CRect()); },
      [&] { return doc->DisplayFixedAreaDetail(CRect()); },   [&] { return doc->DisplaySQLAreaDetail(CRect()); },
      [&] { return doc->DisplaySessionMTSDetail(CRect()); },  [&] { return doc->DisplayOtherDetail(CRect()); },
      [&] { return doc->DisplayDbBufferHitRatioDetail(CRect()); }, [&] { return doc->DisplayNoClickEvent(); },
  };
  for (bool shown : {false, true}) {
    if (shown) setenv("K_SHOW_AFXMESSAGEBOX", "", 1);
    else unsetenv("K_SHOW_AFXMESSAGEBOX");
    boxes.clear();
    beeps.clear();
    for (auto &stub : stubs) EXPECT_TRUE(stub());
    EXPECT_EQ(boxes.size(), shown ? 8u : 0u);
    EXPECT_EQ(beeps.size(), shown ? 8u : 0u);
    for (const dbwtest::Box &b : boxes) {
      EXPECT_EQ(b.text, "No action for this event!");
      EXPECT_EQ(b.type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
    }
    for (UINT t : beeps) EXPECT_EQ(t, UINT(MB_ICONEXCLAMATION));
  }
  unsetenv("K_SHOW_AFXMESSAGEBOX");
  kuser::setMessageBeepHook(nullptr);
}

TEST_F(Pieces, BroadcastRunsTheDialogOnTheConsoleNode) {
  CSetOverview *doc = make<CSetOverview>();  // not connectable: no connect attempt
  doc->OnBroadcast();
  // No segment master in the test's Client Data Path: the dialog cancels itself.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "No destination nodes available; canceling panel!");
  EXPECT_TRUE(has(log(), "OnBroadcast()"));
}

}  // namespace

namespace {

// An overview whose segment filter dialog answers as scripted.
class CFilterOverview : public CSetOverview {
 public:
  BOOL filterAnswer = FALSE;
  int filterRuns = 0;
  int requestsAtFilter = -1;
  BOOL DisplaySegmentFilterDlg() override {
    ++filterRuns;
    requestsAtFilter = app().listRequests;
    return filterAnswer;
  }
};

TEST_F(Pieces, ListCommandsAndTheSharedOpenStep) {
  CVirtualDialogDocTemplate *keep = app().m_pListTemplate;
  app().m_pListTemplate = nullptr;  // requests are recorded, no window made
  CFilterOverview *doc = make<CFilterOverview>();
  doc->set("PGDB", "scott");

  EXPECT_EQ(doc->OpenDetailList(nullptr), nullptr);
  EXPECT_EQ(app().listRequests, 0);
  doc->OpenDetailList(DBW_CLASS(CViewSessionList));
  ASSERT_EQ(app().listRequests, 1);
  const auto &req = app().lastListRequest;
  EXPECT_EQ(req.folder, doc);
  EXPECT_EQ(req.view, DBW_CLASS(CViewSessionList));
  EXPECT_EQ(req.doc, RUNTIME_CLASS(CKInstOvwDlgDocument));
  EXPECT_EQ(req.id, 0u);
  EXPECT_EQ(req.frame, nullptr);
  EXPECT_TRUE(req.visible);

  struct Row {
    const char *what;
    std::function<void()> command;
    BOOL replaying;
    int requests;
    CRuntimeClass *view;
  } rows[] = {
      {"session list", [&] { doc->DoSessionList(); }, FALSE, 1, DBW_CLASS(CViewSessionList)},
      {"session list while replaying", [&] { doc->DoSessionList(); }, TRUE, 0, nullptr},
      {"session waits while replaying", [&] { doc->DoSessionWaitList(); }, TRUE, 1, DBW_CLASS(CViewSessionWait)},
      {"rollback segments", [&] { doc->DoActivityRollbackSegments(); }, FALSE, 1, DBW_CLASS(CViewRollbackSeg)},
      {"rollback segments while replaying", [&] { doc->DoActivityRollbackSegments(); }, TRUE, 0, nullptr},
      {"data file I/O", [&] { doc->DoObjectDatafileIOList(); }, FALSE, 1, DBW_CLASS(CViewDatafileIOList)},
      {"data file I/O while replaying", [&] { doc->DoObjectDatafileIOList(); }, TRUE, 0, nullptr},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    app().listRequests = 0;
    doc->replaying = r.replaying;
    r.command();
    EXPECT_EQ(app().listRequests, r.requests);
    if (r.requests) {
      EXPECT_EQ(app().lastListRequest.view, r.view);
    }
  }
  doc->replaying = FALSE;

  // The filter dialog first; the list only after OK, and not in replay.
  app().listRequests = 0;
  doc->DoObjectSegmentList();
  EXPECT_EQ(doc->filterRuns, 1);
  EXPECT_EQ(app().listRequests, 0);
  doc->filterAnswer = TRUE;
  doc->DoObjectSegmentList();
  EXPECT_EQ(doc->requestsAtFilter, 0);
  EXPECT_EQ(app().listRequests, 1);
  EXPECT_EQ(app().lastListRequest.view, DBW_CLASS(CViewSegmentList));
  doc->replaying = TRUE;
  doc->DoObjectSegmentList();
  EXPECT_EQ(doc->filterRuns, 3);
  EXPECT_EQ(app().listRequests, 1);
  app().m_pListTemplate = keep;
}

}  // namespace

dbwtest::CTestApp theApp;
const auto *g_machine = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);
const auto *g_app = ::testing::AddGlobalTestEnvironment(new dbwtest::AppEnvironment);
