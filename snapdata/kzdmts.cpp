// Shared-server kinds.
#include "kzdmts.h"

#include "kzdmtskind.h"
#include "kzdrec.h"
#include "zddbstor.h"

IMPLEMENT_DYNAMIC(CKZdDataMTSdispBusyList, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataMTSservBusyList, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataMTSdispList, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataMTSservList, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataMTSrespList, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataMTSreqList, CKZdData)
IMPLEMENT_DYNCREATE(CKZdContextDataMTSdispBusyList, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataMTSservBusyList, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataMTSdispList, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataMTSservList, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataMTSrespList, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataMTSreqList, CKZdContextData)

namespace {
// Busy share of idle plus busy, as a percentage; 0 without time.
double busyRate(double idle, double busy) {
  double all = idle + busy;
  return kzdTooSmall(all) ? 0 : busy / all * 100;
}
}  // namespace

void CKZdDataMTSdispBusyList::xfer(CObjList &rows, const CKZdData *previous) {
  typedef CKZdDataMTSdispBusyList R;
  const tagZDDBMTSDISPBUSY *r = kzdOneRow<tagZDDBMTSDISPBUSY>(rows);
  if (!r) return;
  const R *was = static_cast<const R *>(previous);
  KZD_FILL_TEXT(disp_name)
  m_uniqueKey = m_disp_name;
  KZD_FILL_TRIPLE(disp_idle)
  KZD_FILL_TRIPLE(disp_busy)
}

void CKZdDataMTSservBusyList::xfer(CObjList &rows, const CKZdData *previous) {
  typedef CKZdDataMTSservBusyList R;
  const tagZDDBMTSSERVBUSY *r = kzdOneRow<tagZDDBMTSSERVBUSY>(rows);
  if (!r) return;
  const R *was = static_cast<const R *>(previous);
  KZD_FILL_TEXT(serv_name)
  KZD_FILL_TRIPLE(serv_idle)
  KZD_FILL_TRIPLE(serv_busy)
}

void CKZdDataMTSdispList::xfer(CObjList &rows, const CKZdData *previous) {
  typedef CKZdDataMTSdispList R;
  const tagZDDBMTSDISP *r = kzdOneRow<tagZDDBMTSDISP>(rows);
  if (!r) return;
  const R *was = static_cast<const R *>(previous);
  KZD_FILL_TEXT(disp_name)
  KZD_FILL_TEXT(disp_status)
  KZD_FILL_TEXT(disp_protocol)
  KZD_FILL_TRIPLE(disp_idle)
  KZD_FILL_TRIPLE(disp_busy)
  KZD_FILL_PLAIN(disp_sessions)
  KZD_FILL_PLAIN(disp_queued)
}

void CKZdDataMTSservList::xfer(CObjList &rows, const CKZdData *previous) {
  typedef CKZdDataMTSservList R;
  const tagZDDBMTSSERV *r = kzdOneRow<tagZDDBMTSSERV>(rows);
  if (!r) return;
  const R *was = static_cast<const R *>(previous);
  KZD_FILL_TEXT(serv_name)
  KZD_FILL_TEXT(serv_status)
  KZD_FILL_PLAIN(serv_requests)
  KZD_FILL_TRIPLE(serv_idle)
  KZD_FILL_TRIPLE(serv_busy)
  KZD_FILL_PLAIN(serv_sid)
  KZD_FILL_TEXT(serv_username)
}

void CKZdDataMTSrespList::xfer(CObjList &rows, const CKZdData *previous) {
  typedef CKZdDataMTSrespList R;
  const tagZDDBMTSRESP *r = kzdOneRow<tagZDDBMTSRESP>(rows);
  if (!r) return;
  const R *was = static_cast<const R *>(previous);
  KZD_FILL_TEXT(disp_name)
  KZD_FILL_PLAIN(queue_size)
  KZD_FILL_TRIPLE(queue_wait)
  KZD_FILL_TRIPLE(queue_total)
}

void CKZdDataMTSreqList::xfer(CObjList &rows, const CKZdData *) {
  const tagZDDBMTSREQ *r = kzdOneRow<tagZDDBMTSREQ>(rows);
  if (!r) return;
  KZD_FILL_PLAIN(sess_id)
  KZD_FILL_TEXT(sess_username)
  KZD_FILL_TEXT(circuit_status)
  KZD_FILL_TEXT(queue_name)
  KZD_FILL_TEXT(disp_name)
}

double CKZdDataMTSdispBusyList::disp_busyrate_DER() const { return busyRate(disp_idle(), disp_busy()); }
double CKZdDataMTSservBusyList::serv_busyrate_DER() const { return busyRate(serv_idle(), serv_busy()); }
double CKZdDataMTSdispList::disp_busyrate_DER() const { return busyRate(disp_idle(), disp_busy()); }
double CKZdDataMTSservList::serv_busyrate_DER() const { return busyRate(serv_idle(), serv_busy()); }
double CKZdDataMTSrespList::queue_avg_wait_DER() const { return kzdDivide(queue_wait(), queue_total(), 0); }

////////////////////////////////////////////////////////////////////////////
// Containers

short CKZdContextDataMTSdispBusyList::get(void *position) {
  typedef CKZdDataMTSdispBusyList R;
  return kzdFetchList(this, m_data, position, kzdMtsNameKind<R, tagZDDBMTSDISPBUSY, &R::disp_name>(),
                      [](CZdDb *db) { return new CZdDbDataMTSdispBusyList(db); });
}

short CKZdContextDataMTSservBusyList::get(void *position) {
  typedef CKZdDataMTSservBusyList R;
  return kzdFetchList(this, m_data, position, kzdMtsNameKind<R, tagZDDBMTSSERVBUSY, &R::serv_name>(),
                      [](CZdDb *db) { return new CZdDbDataMTSservBusyList(db); });
}

short CKZdContextDataMTSdispList::get(void *position) {
  typedef CKZdDataMTSdispList R;
  return kzdFetchList(this, m_data, position, kzdMtsNameKind<R, tagZDDBMTSDISP, &R::disp_name>(),
                      [](CZdDb *db) { return new CZdDbDataMTSdispList(db); });
}

short CKZdContextDataMTSservList::get(void *position) {
  typedef CKZdDataMTSservList R;
  return kzdFetchList(this, m_data, position, kzdMtsNameKind<R, tagZDDBMTSSERV, &R::serv_name>(),
                      [](CZdDb *db) { return new CZdDbDataMTSservList(db); });
}

short CKZdContextDataMTSrespList::get(void *position) {
  typedef CKZdDataMTSrespList R;
  return kzdFetchList(this, m_data, position, kzdMtsNameKind<R, tagZDDBMTSRESP, &R::disp_name>(),
                      [](CZdDb *db) { return new CZdDbDataMTSrespList(db); });
}

short CKZdContextDataMTSreqList::get(void *position) {
  return kzdFetchList(this, m_data, position, kzdIndexKind<CKZdDataMTSreqList, tagZDDBMTSREQ>(),
                      [](CZdDb *db) { return new CZdDbDataMTSreqList(db); });
}
