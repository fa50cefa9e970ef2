// Instance overview, instance trend and system performance kinds.
#include "kzdinst.h"

#include "kzdfetch.h"
#include "kzdrec.h"
#include "zddbinst.h"

IMPLEMENT_DYNAMIC(CKZdDataInstanceOverviewInit, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataInstanceOverviewId, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataInstanceOverviewTF, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataInstanceOverviewIO, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataInstanceOverviewSGAActive, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataInstanceOverviewSGAData, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataInstanceOverviewSys, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataInstanceOverviewSqlNet, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataInstanceOverview, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataInstanceTrendTrend, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataInstanceTrendCusum, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataInstanceTrendSysperf, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataInstanceTrend, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataSysPerfList, CKZdData)
IMPLEMENT_DYNCREATE(CKZdContextDataInstanceOverview, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataInstanceTrend, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataSysPerfList, CKZdContextData)

// The fill of a sub-record of the overview row from its field list.
#define KZD_OVERVIEW_FILL(CLASS, FIELDS)                                   \
  void CLASS::xfer(CObjList &rows, const CKZdData *previous) {             \
    typedef CLASS R;                                                       \
    const tagZDDBINSTANCEDATA *r = kzdOneRow<tagZDDBINSTANCEDATA>(rows);   \
    if (!r) return;                                                        \
    const R *was = static_cast<const R *>(previous);                       \
    (void)was;                                                             \
    FIELDS(KZD_FILL_TRIPLE, KZD_FILL_PLAIN, KZD_FILL_TEXT)                 \
  }

////////////////////////////////////////////////////////////////////////////
// Overview sub-records

void CKZdDataInstanceOverviewInit::xfer(CObjList &rows, const CKZdData *) {
  const tagZDDBINSTANCEDATA *r = kzdOneRow<tagZDDBINSTANCEDATA>(rows);
  if (!r) return;
  m_db_name = kzdText(r->db_name1);
  m_db_domain = kzdText(r->db_domain1);
  KZD_OVERVIEW_INIT_FIELDS(KZD_FILL_TRIPLE, KZD_FILL_PLAIN, KZD_FILL_TEXT)
  m_open_cursors = r->open_cursors1;
}

KZD_OVERVIEW_FILL(CKZdDataInstanceOverviewId, KZD_OVERVIEW_ID_FIELDS)
KZD_OVERVIEW_FILL(CKZdDataInstanceOverviewTF, KZD_OVERVIEW_TF_FIELDS)
KZD_OVERVIEW_FILL(CKZdDataInstanceOverviewIO, KZD_OVERVIEW_IO_FIELDS)
KZD_OVERVIEW_FILL(CKZdDataInstanceOverviewSGAData, KZD_OVERVIEW_SGADATA_FIELDS)
KZD_OVERVIEW_FILL(CKZdDataInstanceOverviewSys, KZD_OVERVIEW_SYS_FIELDS)
KZD_OVERVIEW_FILL(CKZdDataInstanceOverviewSqlNet, KZD_OVERVIEW_SQLNET_FIELDS)

void CKZdDataInstanceOverviewSGAActive::xfer(CObjList &rows, const CKZdData *previous) {
  if (rows.GetCount() != 2) return;
  typedef CKZdDataInstanceOverviewSGAActive R;
  void *p = rows.GetHeadPosition();
  const tagZDDBINSTANCEDATA *r = static_cast<const tagZDDBINSTANCEDATA *>(rows.GetNext(p));
  const CKZdDataInstanceOverviewSys *sys = static_cast<const CKZdDataInstanceOverviewSys *>(rows.GetNext(p));
  if (!r || !sys) return;
  const R *was = static_cast<const R *>(previous);
  KZD_OVERVIEW_SGAACTIVE_FIELDS(KZD_FILL_TRIPLE, KZD_FILL_PLAIN, KZD_FILL_TEXT)
  m_sysstat_secs = sys->sysstat_secs();  // the delta flag now decides, once
}

double CKZdDataInstanceOverviewIO::dbf_physrds_min_DER() const {
  return kzdDivide(dbf_physrds(), IOstat_secs(), 0) * 60;
}
double CKZdDataInstanceOverviewIO::dbf_physwrts_min_DER() const {
  return kzdDivide(dbf_physwrts(), IOstat_secs(), 0) * 60;
}
double CKZdDataInstanceOverviewIO::dbfile_waits_min_DER() const {
  return kzdDivide(dbfile_waits(), IOstat_secs(), 0) * 60;
}
double CKZdDataInstanceOverviewIO::lgfile_waits_min_DER() const {
  return kzdDivide(lgfile_waits(), IOstat_secs(), 0) * 60;
}
double CKZdDataInstanceOverviewIO::dbfile_avgwait_DER() const {
  return kzdDivide(dbfile_waittime(), dbfile_waits(), 0);
}
double CKZdDataInstanceOverviewIO::lgfile_avgwait_DER() const {
  return kzdDivide(lgfile_waittime(), lgfile_waits(), 0);
}

double CKZdDataInstanceOverviewSGAActive::buffer_busy_waits_min_DER() const {
  return kzdDivide(buffer_busy_waits() * 60, sysstat_secs(), 0);
}
double CKZdDataInstanceOverviewSGAActive::bufferbusy_avgwait_DER() const {
  return kzdDivide(buffer_busy_waittime(), buffer_busy_waits(), 0);
}
double CKZdDataInstanceOverviewSGAActive::dicache_hitratio_DER() const {
  return kzdTooSmall(dicache_gets()) ? 100 : (1 - dicache_getmisses() / dicache_gets()) * 100;
}
double CKZdDataInstanceOverviewSGAActive::libcache_hitratio_DER() const {
  return kzdTooSmall(libcache_gets()) ? 100 : libcache_gethits() / libcache_gets() * 100;
}
double CKZdDataInstanceOverviewSGAActive::latch_getmiss_ratio_DER() const {
  return kzdTooSmall(latch_gets()) ? 0 : latch_misses() / latch_gets() * 100;
}

double CKZdDataInstanceOverviewSys::totsorts_min_DER() const {
  return kzdDivide((sorts_memory() + sorts_disk()) * 60, sysstat_secs(), 0);
}
double CKZdDataInstanceOverviewSys::totscans_min_DER() const {
  return kzdDivide((table_scans_long() + table_scans_short()) * 60, sysstat_secs(), 0);
}
double CKZdDataInstanceOverviewSys::redosize_min_DER() const { return kzdDivide(redo_size(), sysstat_secs(), 0) * 60; }
double CKZdDataInstanceOverviewSys::DB_buf_hitratio_DER() const {
  double gets = consistent_gets() + db_block_gets();
  return kzdTooSmall(gets) ? 100 : (1 - physical_reads() / gets) * 100;
}

double CKZdDataInstanceOverviewSqlNet::server_busyrate_DER() const {
  double all = serv_idle_hsec() + serv_busy_hsec();
  return kzdTooSmall(all) ? 0 : serv_busy_hsec() / all * 100;
}
double CKZdDataInstanceOverviewSqlNet::dispatcher_busyrate_DER() const {
  double all = disp_idle_hsec() + disp_busy_hsec();
  return kzdTooSmall(all) ? 0 : disp_busy_hsec() / all * 100;
}
double CKZdDataInstanceOverviewSqlNet::server_queue_avgwait_DER() const {
  return kzdDivide(serv_waittime_hsec(), serv_totalqueue(), 0);
}
double CKZdDataInstanceOverviewSqlNet::dispatcher_queue_avgwait_DER() const {
  return kzdDivide(disp_waittime_hsec(), disp_totalqueue(), 0);
}
double CKZdDataInstanceOverviewSqlNet::disp_totalqueue_min_DER() const {
  return kzdDivide(disp_totalqueue(), sysstat_secs(), 0);
}
double CKZdDataInstanceOverviewSqlNet::serv_totalqueue_min_DER() const {
  return kzdDivide(serv_totalqueue(), sysstat_secs(), 0);
}

////////////////////////////////////////////////////////////////////////////
// CKZdDataInstanceOverview

CKZdDataInstanceOverview::CKZdDataInstanceOverview(const CKZdContextData *owner)
    : CKZdData(owner),
      m_init(owner),
      m_id(owner),
      m_tf(owner),
      m_io(owner),
      m_sgaActive(owner),
      m_sgaData(owner),
      m_sys(owner),
      m_sqlNet(owner) {}

void CKZdDataInstanceOverview::xfer(CObjList &rows, const CKZdData *previous) {
  const tagZDDBINSTANCEDATA *r = kzdOneRow<tagZDDBINSTANCEDATA>(rows);
  if (!r) return;
  const CKZdDataInstanceOverview *was = static_cast<const CKZdDataInstanceOverview *>(previous);
  m_init.xfer(rows, was ? &was->m_init : nullptr);
  m_id.xfer(rows, was ? &was->m_id : nullptr);
  m_tf.xfer(rows, was ? &was->m_tf : nullptr);
  m_io.xfer(rows, was ? &was->m_io : nullptr);
  m_sys.xfer(rows, was ? &was->m_sys : nullptr);
  m_sqlNet.xfer(rows, was ? &was->m_sqlNet : nullptr);
  CObjList withSys;
  withSys.AddTail(const_cast<tagZDDBINSTANCEDATA *>(r));
  withSys.AddTail(&m_sys);
  m_sgaActive.xfer(withSys, was ? &was->m_sgaActive : nullptr);
  m_sgaData.xfer(rows, was ? &was->m_sgaData : nullptr);
  m_returnKey = kzdText(r->returnKey);
  m_collectSysDate = kzdText(r->collect_sysdate);
  m_collectHSecs = r->collect_hsecs;
}

////////////////////////////////////////////////////////////////////////////
// Trend and series records

#define KZD_TREND_FILL(CLASS, FIELDS)                                        \
  void CLASS::xfer(CObjList &rows, const CKZdData *) {                       \
    const tagZDDBINSTANCETREND *r = kzdOneRow<tagZDDBINSTANCETREND>(rows);   \
    if (!r) return;                                                          \
    FIELDS(KZD_FILL_PLAIN)                                                   \
  }
KZD_TREND_FILL(CKZdDataInstanceTrendTrend, KZD_TREND_TREND_FIELDS)
KZD_TREND_FILL(CKZdDataInstanceTrendCusum, KZD_TREND_CUSUM_FIELDS)
KZD_TREND_FILL(CKZdDataInstanceTrendSysperf, KZD_TREND_SYSPERF_FIELDS)

void CKZdDataInstanceTrend::xfer(CObjList &rows, const CKZdData *previous) {
  if (rows.GetCount() != 1) return;
  const CKZdDataInstanceTrend *was = static_cast<const CKZdDataInstanceTrend *>(previous);
  m_trend.xfer(rows, was ? &was->m_trend : nullptr);
  m_cusum.xfer(rows, was ? &was->m_cusum : nullptr);
  m_sysperf.xfer(rows, was ? &was->m_sysperf : nullptr);
}

void CKZdDataSysPerfList::xfer(CObjList &rows, const CKZdData *) {
  const tagZDDBSYSPERF *r = kzdOneRow<tagZDDBSYSPERF>(rows);
  if (!r) return;
  m_collect_sysdate = kzdText(r->collect_sysdate);
  m_sysperf_value = r->sysperf_value;
}

////////////////////////////////////////////////////////////////////////////
// Containers

short CKZdContextDataInstanceOverview::get(void *position) {
  return kzdFetchList(this, m_data, position, kzdIndexKind<CKZdDataInstanceOverview, tagZDDBINSTANCEDATA>(),
                      [](CZdDb *db) { return new CZdDbDataInstanceData(db); });
}

short CKZdContextDataInstanceTrend::get(void *position) {
  return kzdFetchList(this, m_data, position, kzdIndexKind<CKZdDataInstanceTrend, tagZDDBINSTANCETREND>(),
                      [this](CZdDb *db) { return new CZdDbDataInstanceTrend(db, m_nTrendType); });
}

short CKZdContextDataSysPerfList::get(void *position) {
  return kzdFetchList(this, m_data, position, kzdIndexKind<CKZdDataSysPerfList, tagZDDBSYSPERF>(),
                      [this](CZdDb *db) { return new CZdDbDataSysPerfList(db, m_nInterval); });
}
