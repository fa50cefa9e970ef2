// Latch, file, rollback and session hog kinds.
#include "kzdfile.h"

#include <memory>
#include <vector>

#include "kzdorakind.h"
#include "kzdrec.h"
#include "zddbinst.h"
#include "zddbsqla.h"
#include "zddbstor.h"

IMPLEMENT_DYNAMIC(CKZdDataLatchGetmissDetail, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataDataFileDetail, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataRedoLogFileDetail, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataHogList, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataRollbackSeg, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataUndoSegtrx, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataDatafileIOList1, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataDatafileIOList2, CKZdData)
IMPLEMENT_DYNAMIC(CKZdDataDatafileIOList, CKZdData)
IMPLEMENT_DYNCREATE(CKZdContextDataLatchGetmissDetail, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataDataFileDetail, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataRedoLogFileDetail, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataHogList, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataRollbackSeg, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataUndoSegtrx, CKZdContextData)
IMPLEMENT_DYNCREATE(CKZdContextDataDatafileIOList, CKZdContextData)

////////////////////////////////////////////////////////////////////////////
// Records

void CKZdDataLatchGetmissDetail::xfer(CObjList &rows, const CKZdData *previous) {
  typedef CKZdDataLatchGetmissDetail R;
  const tagZDDBLATCHSTAT *r = kzdOneRow<tagZDDBLATCHSTAT>(rows);
  if (!r) return;
  const R *was = static_cast<const R *>(previous);
  KZD_FILL_PLAIN(latch_id)
  KZD_FILL_TEXT(latch_name)
  KZD_FILL_TRIPLE(gets)
  KZD_FILL_TRIPLE(misses)
  KZD_FILL_TRIPLE(sleeps)
  KZD_FILL_TRIPLE(immed_gets)
  KZD_FILL_TRIPLE(immed_misses)
}

#define KZD_FILE_WAIT_FILL(CLASS)                                  \
  void CLASS::xfer(CObjList &rows, const CKZdData *previous) {     \
    typedef CLASS R;                                               \
    const tagZDDBFILEWAIT *r = kzdOneRow<tagZDDBFILEWAIT>(rows);   \
    if (!r) return;                                                \
    const R *was = static_cast<const R *>(previous);               \
    KZD_FILL_TEXT(event_name)                                      \
    KZD_FILL_TRIPLE(total_waits)                                   \
    KZD_FILL_TRIPLE(total_waittime)                                \
  }
KZD_FILE_WAIT_FILL(CKZdDataDataFileDetail)
KZD_FILE_WAIT_FILL(CKZdDataRedoLogFileDetail)
#undef KZD_FILE_WAIT_FILL

void CKZdDataHogList::xfer(CObjList &rows, const CKZdData *previous) {
  typedef CKZdDataHogList R;
  const tagZDDBHOG *r = kzdOneRow<tagZDDBHOG>(rows);
  if (!r) return;
  const R *was = static_cast<const R *>(previous);
  KZD_FILL_PLAIN(sess_sid)
  KZD_FILL_PLAIN(sess_serial)
  KZD_FILL_TEXT(sess_usrname)
  KZD_FILL_TEXT(sess_status)
  KZD_FILL_TEXT(sess_conn_type)
  KZD_FILL_PLAIN(sess_conn_secs)
  KZD_FILL_PLAIN(sess_idle_secs)
  KZD_FILL_TRIPLE(sess_cpu)
  KZD_FILL_TRIPLE(sess_physrds)
  KZD_FILL_TRIPLE(sess_blkchgs)
  KZD_FILL_TRIPLE(sess_disksorts)
  KZD_FILL_TRIPLE(sess_blkgets)
  KZD_FILL_TRIPLE(sess_congets)
  KZD_FILL_PLAIN(sess_HOGstat)
  KZD_FILL_TEXT(sess_machine)
}

void CKZdDataRollbackSeg::xfer(CObjList &rows, const CKZdData *previous) {
  typedef CKZdDataRollbackSeg R;
  const tagZDDBROLLBACKSEG *r = kzdOneRow<tagZDDBROLLBACKSEG>(rows);
  if (!r) return;
  const R *was = static_cast<const R *>(previous);
  KZD_FILL_PLAIN(rbs_id)
  KZD_FILL_TEXT(rbs_name)
  KZD_FILL_TEXT(rbs_status)
  KZD_FILL_TEXT(rbs_tbsname)
  KZD_FILL_PLAIN(rbs_xacts)
  KZD_FILL_TRIPLE(rbs_gets)
  KZD_FILL_TRIPLE(rbs_waits)
  KZD_FILL_TRIPLE(rbs_byteswritten)
  KZD_FILL_TRIPLE(rbs_wraps)
  KZD_FILL_PLAIN(rbs_size_KB)
  KZD_FILL_PLAIN(rbs_highwater_KB)
  KZD_FILL_PLAIN(rbs_aveactive_KB)
  KZD_FILL_PLAIN(rbs_aveshrink_KB)
  KZD_FILL_PLAIN(rbs_optimal_KB)
  KZD_FILL_PLAIN(rbs_shrinks)
  KZD_FILL_PLAIN(rbs_extents)
  KZD_FILL_PLAIN(rbs_maxextents)
}

void CKZdDataUndoSegtrx::xfer(CObjList &rows, const CKZdData *) {
  const tagZDDBUNDOSEGTRX *r = kzdOneRow<tagZDDBUNDOSEGTRX>(rows);
  if (!r) return;
  KZD_FILL_PLAIN(trx_rbsid)
  KZD_FILL_TEXT(trx_rbsname)
  KZD_FILL_TEXT(trx_usrname)
  KZD_FILL_PLAIN(trx_sessid)
  KZD_FILL_TEXT(trx_SQLstmt)
}

void CKZdDataDatafileIOList1::xfer(CObjList &rows, const CKZdData *previous) {
  typedef CKZdDataDatafileIOList1 R;
  const tagZDDBDATAFILEIO1 *r = kzdOneRow<tagZDDBDATAFILEIO1>(rows);
  if (!r) return;
  const R *was = static_cast<const R *>(previous);
  KZD_FILL_PLAIN(dbf_totfiles)
  KZD_FILL_PLAIN(dbf_maxfiles)
  KZD_FILL_PLAIN(dbf_multiblkrd)
  KZD_FILL_TRIPLE(instUpSecs)
}

void CKZdDataDatafileIOList2::xfer(CObjList &rows, const CKZdData *previous) {
  typedef CKZdDataDatafileIOList2 R;
  const tagZDDBDATAFILEIO2 *r = kzdOneRow<tagZDDBDATAFILEIO2>(rows);
  if (!r) return;
  const R *was = static_cast<const R *>(previous);
  KZD_FILL_TEXT(dbf_name)
  KZD_FILL_TEXT(dbf_tbsname)
  KZD_FILL_TRIPLE(dbf_physrds)
  KZD_FILL_TRIPLE(dbf_physwrts)
  KZD_FILL_TRIPLE(dbf_physblksrd)
  KZD_FILL_TRIPLE(dbf_physblkswrt)
  KZD_FILL_PLAIN(dbf_blks_per_rd)
}

void CKZdDataDatafileIOList::xfer(CObjList &rows, const CKZdData *previous) {
  if (rows.GetCount() != 2) return;
  const CKZdDataDatafileIOList *was = static_cast<const CKZdDataDatafileIOList *>(previous);
  CObjList misc, file;
  misc.AddTail(rows.GetHead());
  file.AddTail(rows.GetTail());
  m_datafileMisc.xfer(misc, was ? &was->m_datafileMisc : nullptr);
  m_datafileIO.xfer(file, was ? &was->m_datafileIO : nullptr);
}

////////////////////////////////////////////////////////////////////////////
// Fetches

namespace {
// The old records of a fetch, deleted when it ends.
struct OldSnapshot {
  explicit OldSnapshot(CObArray &data) {
    records.Append(data);
    data.RemoveAll();
  }
  ~OldSnapshot() { kzdDeleteRecords(records); }
  const CKZdData *at(int i) const {
    return i < records.GetSize() ? static_cast<const CKZdData *>(records.GetAt(i)) : nullptr;
  }
  CObArray records;
};

// A new record, owned by the container before it is filled.
void addFilled(CKZdContextData *container, CObArray &data, KZDNEWRECORD create, CObjList &rows,
               const CKZdData *previous) {
  std::unique_ptr<CKZdData> record(create(container));
  if (!record) AfxThrowMemoryException();
  data.Add(record.get());
  record.release()->xfer(rows, previous);
}

bool noRows(CZdDb *db, short status) { return status == ZD_ERR_LIST_FETCH && db->extError() == 1403; }

short headedList(CKZdContextData *container, CObArray &data, const OldSnapshot &old, CZdDb *db,
                 KZDMAKEQUERY makeHead, UINT headSize, KZDMAKEQUERY makeRows, UINT rowSize, KZDNEWRECORD create) {
  std::vector<BYTE> head(headSize ? headSize : 1, 0), row(rowSize ? rowSize : 1, 0);
  std::unique_ptr<CZdDbDataBase> first(makeHead(db));
  if (!first) return ZD_ERR_MEMORY;
  short rc = first->run();
  if (rc == 0) rc = first->next(head.data());
  if (rc != 0) return rc;

  std::unique_ptr<CZdDbDataBase> list(makeRows(db));
  rc = list ? list->run() : short(ZD_ERR_MEMORY);
  CObjList rows;
  rows.AddTail(head.data());
  rows.AddTail(row.data());
  if (rc != 0) {
    if (noRows(db, rc)) return 0;
    std::fill(head.begin(), head.end(), 0);
    addFilled(container, data, create, rows, old.at(0));
    return rc;
  }
  for (int i = 0;; ++i) {
    short status = list->next(row.data());
    if (status != 0) {
      if (status != ZD_ERR_NO_DATA && !noRows(db, status)) rc = status;
      return rc;
    }
    addFilled(container, data, create, rows, old.at(i));
  }
}
}  // namespace

short kzdFetchHeadedList(CKZdContextData *container, CObArray &data, CZdDb *db, KZDMAKEQUERY makeHead,
                         UINT headSize, KZDMAKEQUERY makeRows, UINT rowSize, KZDNEWRECORD create) {
  OldSnapshot old(data);
  if (!db) return ZD_ERR_UNINITIALIZED;
  try {
    return headedList(container, data, old, db, makeHead, headSize, makeRows, rowSize, create);
  } catch (CException *e) {
    e->Delete();
  } catch (...) {
  }
  return ZD_ERR_MEMORY;
}

short CKZdContextDataDatafileIOList::get(void *position) {
  return kzdFetchHeadedList(
      this, m_data, kzdConnection(this, position),
      [](CZdDb *db) -> CZdDbDataBase * { return new CZdDbDataDatafileIOList1(db); }, sizeof(tagZDDBDATAFILEIO1),
      [](CZdDb *db) -> CZdDbDataBase * { return new CZdDbDataDatafileIOList2(db); }, sizeof(tagZDDBDATAFILEIO2),
      kzdNewRecord<CKZdDataDatafileIOList>);
}

short CKZdContextDataLatchGetmissDetail::get(void *position) {
  return kzdFetchList(this, m_data, position,
                      kzdKeyKind<CKZdDataLatchGetmissDetail, tagZDDBLATCHSTAT, &tagZDDBLATCHSTAT::latch_name,
                                 &CKZdDataLatchGetmissDetail::latch_name>(),
                      [](CZdDb *db) { return new CZdDbDataLatchGetmissDetail(db); });
}

short CKZdContextDataDataFileDetail::get(void *position) {
  return kzdFetchList(this, m_data, position,
                      kzdKeyKind<CKZdDataDataFileDetail, tagZDDBFILEWAIT, &tagZDDBFILEWAIT::event_name,
                                 &CKZdDataDataFileDetail::event_name>(),
                      [](CZdDb *db) { return new CZdDbDataDataFileDetail(db); });
}

short CKZdContextDataRedoLogFileDetail::get(void *position) {
  return kzdFetchList(this, m_data, position,
                      kzdKeyKind<CKZdDataRedoLogFileDetail, tagZDDBFILEWAIT, &tagZDDBFILEWAIT::event_name,
                                 &CKZdDataRedoLogFileDetail::event_name>(),
                      [](CZdDb *db) { return new CZdDbDataRedoLogFileDetail(db); });
}

short CKZdContextDataHogList::get(void *position) {
  return kzdFetchList(
      this, m_data, position,
      kzdKeyKind<CKZdDataHogList, tagZDDBHOG, &tagZDDBHOG::sess_sid, &CKZdDataHogList::sess_sid>(),
      [](CZdDb *db) { return new CZdDbDataHogList(db); });
}

short CKZdContextDataRollbackSeg::get(void *position) {
  return kzdFetchList(this, m_data, position,
                      kzdKeyKind<CKZdDataRollbackSeg, tagZDDBROLLBACKSEG, &tagZDDBROLLBACKSEG::rbs_id,
                                 &CKZdDataRollbackSeg::rbs_id>(),
                      [](CZdDb *db) { return new CZdDbDataRollbackSeg(db); });
}

short CKZdContextDataUndoSegtrx::get(void *position) {
  return kzdFetchList(this, m_data, position, kzdIndexKind<CKZdDataUndoSegtrx, tagZDDBUNDOSEGTRX>(),
                      [this](CZdDb *db) { return new CZdDbDataUndoSegtrx(db, m_nRbsId); });
}
