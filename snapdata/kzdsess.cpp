// Session kinds and the session detail context.
#include "kzdsess.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "kzdfetch.h"
#include "kzdrec.h"
#include "zddbsess.h"

IMPLEMENT_DYNAMIC(CKZdDataSessions, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataOpenCursors, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataSessionEvents, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataLocks, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataSessionWaitList, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataSessionStatus, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataSessionActivity, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataSessionInformation, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataDbHitRatio, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataMemory, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataSQLNetInfo, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataSQLNet, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataContention, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataMiscstat, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataMiscdat, CKZdData)
IMPLEMENT_DYNCREATE(CKZdContextDataSessions, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataOpenCursors, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataSessionEvents, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataLocks, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataSessionWaitList, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataSessionStatus, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataSessionActivity, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataSessionInformation, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataDbHitRatio, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataMemory, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataSQLNet, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataContention, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataMiscstat, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataMiscdat, CKZdContextData)
IMPLEMENT_DYNAMIC(CKZdContextSessionDetail, CKZdContext)

static_assert(offsetof(tagZDDBSESSIONDATA, sess_serial) == 292 && offsetof(tagZDDBSESSIONDATA, sess_status) == 331);
static_assert(sizeof(tagZDDBSESSIONDATA) == CKZdContextSessionDetail::blockSize);

////////////////////////////////////////////////////////////////////////////
// Session list records

void CKZdDataSessions::xfer(CObjList &rows, const CKZdData *) {
  const tagZDDBSESSIONS *r = kzdOneRow<tagZDDBSESSIONS>(rows);
  if (!r) return;
  m_SessionID = kzdInt(r->SessionID);
  m_serialNumber = kzdInt(r->serialNumber);
  m_userName = kzdText(r->userName);
  m_status = kzdText(r->status);
  m_connType = kzdText(r->connType);
  m_machine = kzdText(r->machine);
  m_connTime = kzdText(r->connTime);
}

CKZdDataOpenCursors::~CKZdDataOpenCursors() { free(m_sqladdr); }

void CKZdDataOpenCursors::xfer(CObjList &rows, const CKZdData *) {
  const tagZDDBOPENCURSOR *r = kzdOneRow<tagZDDBOPENCURSOR>(rows);
  if (!r) return;
  free(m_sqladdr);
  m_sqladdr = static_cast<unsigned char *>(malloc(addressBytes));
  if (m_sqladdr) memcpy(m_sqladdr, r->sqladdr, addressBytes);
  m_sqlhash = r->sqlhash;
  m_sqlcmd = kzdText(r->sqlcmd);
}

void CKZdDataSessionEvents::xfer(CObjList &rows, const CKZdData *previous) {
  const tagZDDBSESSIONEVENT *r = kzdOneRow<tagZDDBSESSIONEVENT>(rows);
  if (!r) return;
  const CKZdDataSessionEvents *before = static_cast<const CKZdDataSessionEvents *>(previous);
  m_event = kzdText(r->event);
  m_waits.set(r->waits, kzdWas(before, &CKZdDataSessionEvents::m_waits));
  m_timeouts.set(r->timeouts, kzdWas(before, &CKZdDataSessionEvents::m_timeouts));
  m_waittime.set(r->waittime, kzdWas(before, &CKZdDataSessionEvents::m_waittime));
}

void CKZdDataLocks::xfer(CObjList &rows, const CKZdData *) {
  const tagZDDBLOCK *r = kzdOneRow<tagZDDBLOCK>(rows);
  if (!r) return;
  m_userName = kzdText(r->userName);
  m_SessionID = kzdInt(r->SessionID);
  m_type = kzdText(r->type);
  m_heldMode = kzdText(r->heldMode);
  m_requestMode = kzdText(r->requestMode);
  m_resource1 = kzdText(r->resource1);
  m_resource2 = kzdText(r->resource2);
  m_objectName = kzdText(r->objectName);
  m_objectSchema = kzdText(r->objectSchema);
  m_objectType = kzdText(r->objectType);
}

void CKZdDataSessionWaitList::xfer(CObjList &rows, const CKZdData *) {
  const tagZDDBSESSIONWAIT *r = kzdOneRow<tagZDDBSESSIONWAIT>(rows);
  if (!r) return;
  m_sess_id = r->sess_id;
  m_username = kzdText(r->username);
  m_wait_event = kzdText(r->wait_event);
  m_wait_time = r->wait_time;
  m_wait_state = kzdText(r->wait_state);
}

////////////////////////////////////////////////////////////////////////////
// Session list containers

short CKZdContextDataSessions::get(void *position) {
  return kzdFetchList(this, m_data, position, kzdIndexKind<CKZdDataSessions, tagZDDBSESSIONS>(),
                      [](CZdDb *db) { return new CZdDbDataSessions(db); });
}

short CKZdContextDataOpenCursors::get(void *position) {
  return kzdFetchList(this, m_data, position, kzdIndexKind<CKZdDataOpenCursors, tagZDDBOPENCURSOR>(),
                      [this](CZdDb *db) { return new CZdDbDataOpenCursors(db, m_sid); });
}

short CKZdContextDataSessionEvents::get(void *position) {
  return kzdFetchList(this, m_data, position, kzdIndexKind<CKZdDataSessionEvents, tagZDDBSESSIONEVENT>(),
                      [this](CZdDb *db) { return new CZdDbDataSessionEvents(db, m_sid); });
}

short CKZdContextDataLocks::get(void *position) {
  return kzdFetchList(this, m_data, position, kzdIndexKind<CKZdDataLocks, tagZDDBLOCK>(),
                      [this](CZdDb *db) { return new CZdDbDataLocks(db, m_sid, m_nAll); });
}

short CKZdContextDataSessionWaitList::get(void *position) {
  return kzdFetchList(this, m_data, position, kzdIndexKind<CKZdDataSessionWaitList, tagZDDBSESSIONWAIT>(),
                      [](CZdDb *db) { return new CZdDbDataSessionWaitList(db); });
}

////////////////////////////////////////////////////////////////////////////
// CKZdContextSessionDetail

CKZdContextSessionDetail::CKZdContextSessionDetail(CZdNodeBase *node, int sid) : CKZdContext(node), m_sid(sid) {}

void *CKZdContextSessionDetail::allocateBlock(size_t bytes) { return malloc(bytes); }

CZdDbDataBase *CKZdContextSessionDetail::newQuery(CZdDb *db, int sid) {
  return new (std::nothrow) CZdDbDataSessionData(db, sid);
}

short CKZdContextSessionDetail::get(void *position) {
  if (!m_pBuffer) {
    m_pBuffer = allocateBlock(blockSize);
    if (!m_pBuffer) return ZD_ERR_MEMORY;
  }
  memset(m_pBuffer, 0, blockSize);

  short rc;
  if (CZdDb *db = kzdConnection(node(), position)) {
    std::unique_ptr<CZdDbDataBase> query(newQuery(db, m_sid));
    rc = !query ? short(ZD_ERR_MEMORY) : query->run();
    if (rc == 0) rc = query->next(m_pBuffer);
    if (rc != 0) memset(m_pBuffer, 0, blockSize);  // nothing half-filled
  } else {
    rc = ZD_ERR_UNINITIALIZED;
  }
  CKZdContext::get(position);
  return rc;
}

short CKZdContextSessionDetail::get(tagZDNODEID *) { return 1; }

////////////////////////////////////////////////////////////////////////////
// Session block records

namespace {
const tagZDDBSESSIONDATA *blockOf(CObjList &rows) { return kzdOneRow<tagZDDBSESSIONDATA>(rows); }
}  // namespace

void CKZdDataSessionStatus::xfer(CObjList &rows, const CKZdData *) {
  const tagZDDBSESSIONDATA *b = blockOf(rows);
  if (!b) return;
  m_status = kzdText(b->sess_status);
  m_serial = b->sess_serial;
}

void CKZdDataSessionActivity::xfer(CObjList &rows, const CKZdData *previous) {
  const tagZDDBSESSIONDATA *b = blockOf(rows);
  if (!b) return;
  typedef CKZdDataSessionActivity R;
  const R *was = static_cast<const R *>(previous);
  m_sesstat_date = kzdText(b->sesstat_date);
  m_openCursors = b->open_cursors;
  m_commits.set(b->commits, kzdWas(was, &R::m_commits));
  m_diskSorts.set(b->sorts_disk, kzdWas(was, &R::m_diskSorts));
  m_memorySorts.set(b->sorts_memory, kzdWas(was, &R::m_memorySorts));
  m_longTableScans.set(b->table_scans_long, kzdWas(was, &R::m_longTableScans));
  m_shortTableScans.set(b->table_scans_short, kzdWas(was, &R::m_shortTableScans));
  m_rollbackSegment = kzdText(b->sess_trx_rbsname);
  m_blockChanges.set(b->db_block_changes, kzdWas(was, &R::m_blockChanges));
  m_table_scan_rows_gotten.set(b->table_scan_rows_gotten, kzdWas(was, &R::m_table_scan_rows_gotten));
  m_table_scan_blocks_gotten.set(b->table_scan_blocks_gotten, kzdWas(was, &R::m_table_scan_blocks_gotten));
  m_index_fetches.set(b->table_fetch_rowid, kzdWas(was, &R::m_index_fetches));
}

double CKZdDataSessionActivity::totalSorts_DER() const { return memorySorts() + diskSorts(); }

double CKZdDataSessionActivity::totalTableScans_DER() const { return longTableScans() + shortTableScans(); }

double CKZdDataSessionActivity::long_table_scan_fetches_DER() const {
  double blocks = table_scan_blocks_gotten();
  if (kzdTooSmall(blocks)) return 0;
  double rows = table_scan_rows_gotten();
  double r = rows - rows / blocks * shortTableScans() * 4;
  return r > 0 ? r : 0;
}

void CKZdDataSessionInformation::xfer(CObjList &rows, const CKZdData *previous) {
  const tagZDDBSESSIONDATA *b = blockOf(rows);
  if (!b) return;
  typedef CKZdDataSessionInformation R;
  const R *was = static_cast<const R *>(previous);
  m_userName = kzdText(b->sess_usrname);
  m_SessionID = kzdInt(b->sess_sid);
  m_program = kzdText(b->sess_program);
  m_currentSQL = kzdText(b->sess_sqltext);
  m_connectTime = kzdText(b->sess_conn_time);
  m_osPID = kzdText(b->sess_ospid);
  m_duration = b->sess_conn_dur_s;
  m_waitTime.set(b->sess_tot_waittime_s, kzdWas(was, &R::m_waitTime));
  m_cpuUsed.set(b->CPU_used, kzdWas(was, &R::m_cpuUsed));
}

void CKZdDataDbHitRatio::xfer(CObjList &rows, const CKZdData *previous) {
  const tagZDDBSESSIONDATA *b = blockOf(rows);
  if (!b) return;
  typedef CKZdDataDbHitRatio R;
  const R *was = static_cast<const R *>(previous);
  m_db_physical_reads.set(b->db_physical_reads, kzdWas(was, &R::m_db_physical_reads));
  m_db_logical_reads.set(b->db_logical_reads, kzdWas(was, &R::m_db_logical_reads));
}

double CKZdDataDbHitRatio::hitRatioDb_DER() const {
  double logical = db_logical_reads();
  return kzdTooSmall(logical) ? 0 : (1 - db_physical_reads() / logical) * 100;
}

void CKZdDataMemory::xfer(CObjList &rows, const CKZdData *previous) {
  const tagZDDBSESSIONDATA *b = blockOf(rows);
  if (!b) return;
  typedef CKZdDataMemory R;
  const R *was = static_cast<const R *>(previous);
  m_pga = b->pga_memory_KB;
  m_uga = b->uga_memory_KB;
  m_physicalReads.set(b->physical_reads, kzdWas(was, &R::m_physicalReads));
  m_logicalReads.set(b->logical_reads, kzdWas(was, &R::m_logicalReads));
  m_consistentGets.set(b->consistent_gets, kzdWas(was, &R::m_consistentGets));
  m_dbBlockGets.set(b->db_block_gets, kzdWas(was, &R::m_dbBlockGets));
}

double CKZdDataMemory::hitRatioSession_DER() const {
  double gets = dbBlockGets() + consistentGets();
  return kzdTooSmall(gets) ? 0 : (1 - physicalReads() / gets) * 100;
}

double CKZdDataMemory::totalKBUsed_DER() const { return pga() + uga(); }

void CKZdDataSQLNetInfo::xfer(CObjList &rows, const CKZdData *previous) {
  const tagZDDBSESSIONDATA *b = blockOf(rows);
  if (!b) return;
  typedef CKZdDataSQLNetInfo R;
  const R *was = static_cast<const R *>(previous);
  m_duration.set(b->sess_conn_dur_s, kzdWas(was, &R::m_duration));
  m_clientCalls.set(b->SQLnet_rndtrips, kzdWas(was, &R::m_clientCalls));
  m_dblinkCalls.set(b->dblink_rndtrips, kzdWas(was, &R::m_dblinkCalls));
  m_clientKbSent.set(b->SQLnetKB_from_client, kzdWas(was, &R::m_clientKbSent));
  m_clientKbRcvd.set(b->SQLnetKB_to_client, kzdWas(was, &R::m_clientKbRcvd));
  m_dblinkKbSent.set(b->dblinkKB_from_client, kzdWas(was, &R::m_dblinkKbSent));
  m_dblinkKbRcvd.set(b->dblinkKB_to_client, kzdWas(was, &R::m_dblinkKbRcvd));
}

double CKZdDataSQLNetInfo::clientKbMinSent_DER() const { return kzdDivide(clientKbSent() * 60, duration(), 0); }
double CKZdDataSQLNetInfo::clientKbMinRcvd_DER() const { return kzdDivide(clientKbRcvd() * 60, duration(), 0); }
double CKZdDataSQLNetInfo::dblinkKbMinSent_DER() const { return kzdDivide(dblinkKbSent() * 60, duration(), 0); }
double CKZdDataSQLNetInfo::dblinkKbMinRcvd_DER() const { return kzdDivide(dblinkKbRcvd() * 60, duration(), 0); }

void CKZdDataSQLNet::xfer(CObjList &rows, const CKZdData *previous) {
  const tagZDDBSESSIONDATA *b = blockOf(rows);
  if (!b) return;
  const CKZdDataSQLNet *was = static_cast<const CKZdDataSQLNet *>(previous);
  m_connectionType = kzdText(b->sess_conn_type);
  m_clientMachine = kzdText(b->sess_machine);
  m_netInfo.xfer(rows, was ? &was->m_netInfo : nullptr);
}

void CKZdDataContention::xfer(CObjList &rows, const CKZdData *) {
  const tagZDDBSESSIONDATA *b = blockOf(rows);
  if (!b) return;
  m_lockWaitSID = kzdInt(b->sess_lockhold_sid);
  m_lockWaitObjectName = kzdText(b->sess_lockwait_objname);
  m_lockWaitOwnerName = kzdText(b->sess_lockwait_objschema);
  m_latchWaitSID = kzdInt(b->sess_latchhold_sid);
  m_latchWaitLatchName = kzdText(b->sess_latchname);
  m_sessionWaitWaitEvent = kzdText(b->sess_wait_event);
  m_sessionWaitWaitState = kzdText(b->sess_wait_state);
}

void CKZdDataMiscstat::xfer(CObjList &rows, const CKZdData *) {
  const tagZDDBSESSIONDATA *b = blockOf(rows);
  if (!b) return;
  m_cpuCallStart = b->CPU_call_start;
  m_cpuThisCall = b->CPU_this_call;
  m_connect_hsecs = b->connect_hsecs;
  m_ugaMemoryMaxKB = b->uga_memory_max_KB;
  m_pgaMemoryMaxKB = b->pga_memory_max_KB;
  m_sqlNetRndTrips = b->SQLnet_rndtrips;
  m_sqlNetKBToClient = b->SQLnetKB_to_client;
  m_sqlNetKBFromClient = b->SQLnetKB_from_client;
  m_dblinkRndTrips = b->dblink_rndtrips;
}

void CKZdDataMiscdat::xfer(CObjList &rows, const CKZdData *) {
  const tagZDDBSESSIONDATA *b = blockOf(rows);
  if (!b) return;
  m_sessLockwaitTF = kzdText(b->sess_lockwait_TF);
  m_sessLatchwaitTF = kzdText(b->sess_latchwait_TF);
  m_sessTrxRbsTF = kzdText(b->sess_trx_rbs_TF);
}

////////////////////////////////////////////////////////////////////////////
// Session block containers

namespace {
// One record from the block of the session detail context the container
// is attached to; without such a context the old records go and -15.
template <class REC>
short blockFetch(CKZdContextData *container, CObArray &data, void *position, int sid) {
  CKZdContext *context = container->owner();
  if (!context || !context->IsKindOf(RUNTIME_CLASS(CKZdContextSessionDetail))) {
    kzdDeleteRecords(data);
    return ZD_ERR_UNINITIALIZED;
  }
  return kzdFetchSessionBlock(container, data, position, sid, kzdNewRecord<REC>);
}
}  // namespace

short CKZdContextDataSessionStatus::get(void *p) { return blockFetch<CKZdDataSessionStatus>(this, m_data, p, m_sid); }
short CKZdContextDataSessionActivity::get(void *p) {
  return blockFetch<CKZdDataSessionActivity>(this, m_data, p, m_sid);
}
short CKZdContextDataSessionInformation::get(void *p) {
  return blockFetch<CKZdDataSessionInformation>(this, m_data, p, m_sid);
}
short CKZdContextDataDbHitRatio::get(void *p) { return blockFetch<CKZdDataDbHitRatio>(this, m_data, p, m_sid); }
short CKZdContextDataMemory::get(void *p) { return blockFetch<CKZdDataMemory>(this, m_data, p, m_sid); }
short CKZdContextDataSQLNet::get(void *p) { return blockFetch<CKZdDataSQLNet>(this, m_data, p, m_sid); }
short CKZdContextDataContention::get(void *p) { return blockFetch<CKZdDataContention>(this, m_data, p, m_sid); }
short CKZdContextDataMiscstat::get(void *p) { return blockFetch<CKZdDataMiscstat>(this, m_data, p, m_sid); }
short CKZdContextDataMiscdat::get(void *p) { return blockFetch<CKZdDataMiscdat>(this, m_data, p, m_sid); }
