// Latch, file, rollback and session hog kinds: latch gets and misses, the
// file waits of the database and log writers, the I/O of each data file
// with the instance's figures, rollback segments with one segment's
// transactions, and the sessions that use the most.  All but the data file
// I/O and transaction lists pair by key.
#pragma once
#include "kzdfield.h"
#include "kzdkind.h"

class CKZdDataLatchGetmissDetail : public CKZdData {
  KZD_RECORD(CKZdDataLatchGetmissDetail)
  KZD_PLAIN_FIELD(latch_id)
  KZD_TEXT_FIELD(latch_name)
  KZD_TRIPLE_FIELD(gets)
  KZD_TRIPLE_FIELD(misses)
  KZD_TRIPLE_FIELD(sleeps)
  KZD_TRIPLE_FIELD(immed_gets)
  KZD_TRIPLE_FIELD(immed_misses)
 public:
  double missratio_DER() const { return kzdDivide(misses(), gets(), 0) * 100; }
  double immedgetsratio_DER() const { return kzdDivide(immed_misses(), immed_gets(), 0) * 100; }
};

#define KZD_FILE_WAIT_RECORD(CLASS)                                                     \
  class CLASS : public CKZdData {                                                       \
    KZD_RECORD(CLASS)                                                          \
    KZD_TEXT_FIELD(event_name)                                                          \
    KZD_TRIPLE_FIELD(total_waits)                                                       \
    KZD_TRIPLE_FIELD(total_waittime)                                                    \
   public:                                                                              \
    double avg_wait_DER() const { return kzdDivide(total_waittime(), total_waits(), 0); } \
  };
KZD_FILE_WAIT_RECORD(CKZdDataDataFileDetail)
KZD_FILE_WAIT_RECORD(CKZdDataRedoLogFileDetail)
#undef KZD_FILE_WAIT_RECORD

class CKZdDataHogList : public CKZdData {
  KZD_RECORD(CKZdDataHogList)
  KZD_PLAIN_FIELD(sess_sid)
  KZD_PLAIN_FIELD(sess_serial)
  KZD_TEXT_FIELD(sess_usrname)
  KZD_TEXT_FIELD(sess_status)
  KZD_TEXT_FIELD(sess_conn_type)
  KZD_PLAIN_FIELD(sess_conn_secs)
  KZD_PLAIN_FIELD(sess_idle_secs)
  KZD_TRIPLE_FIELD(sess_cpu)
  KZD_TRIPLE_FIELD(sess_physrds)
  KZD_TRIPLE_FIELD(sess_blkchgs)
  KZD_TRIPLE_FIELD(sess_disksorts)
  KZD_TRIPLE_FIELD(sess_blkgets)
  KZD_TRIPLE_FIELD(sess_congets)
  KZD_PLAIN_FIELD(sess_HOGstat)
  KZD_TEXT_FIELD(sess_machine)
};

class CKZdDataRollbackSeg : public CKZdData {
  KZD_RECORD(CKZdDataRollbackSeg)
  KZD_PLAIN_FIELD(rbs_id)
  KZD_TEXT_FIELD(rbs_name)
  KZD_TEXT_FIELD(rbs_status)
  KZD_TEXT_FIELD(rbs_tbsname)
  KZD_PLAIN_FIELD(rbs_xacts)
  KZD_TRIPLE_FIELD(rbs_gets)
  KZD_TRIPLE_FIELD(rbs_waits)
  KZD_TRIPLE_FIELD(rbs_byteswritten)
  KZD_TRIPLE_FIELD(rbs_wraps)
  KZD_PLAIN_FIELD(rbs_size_KB)
  KZD_PLAIN_FIELD(rbs_highwater_KB)
  KZD_PLAIN_FIELD(rbs_aveactive_KB)
  KZD_PLAIN_FIELD(rbs_aveshrink_KB)
  KZD_PLAIN_FIELD(rbs_optimal_KB)
  KZD_PLAIN_FIELD(rbs_shrinks)
  KZD_PLAIN_FIELD(rbs_extents)
  KZD_PLAIN_FIELD(rbs_maxextents)
 public:
  double rbs_hdr_getmissratio_DER() const { return kzdDivide(rbs_waits(), rbs_gets(), 0) * 100; }
};

class CKZdDataUndoSegtrx : public CKZdData {
  KZD_RECORD(CKZdDataUndoSegtrx)
  KZD_PLAIN_FIELD(trx_rbsid)
  KZD_TEXT_FIELD(trx_rbsname)
  KZD_TEXT_FIELD(trx_usrname)
  KZD_PLAIN_FIELD(trx_sessid)
  KZD_TEXT_FIELD(trx_SQLstmt)
};

// The instance's data file figures, the same in every record of a fetch.
class CKZdDataDatafileIOList1 : public CKZdData {
  KZD_RECORD(CKZdDataDatafileIOList1)
  KZD_PLAIN_FIELD(dbf_totfiles)
  KZD_PLAIN_FIELD(dbf_maxfiles)
  KZD_PLAIN_FIELD(dbf_multiblkrd)
  KZD_TRIPLE_FIELD(instUpSecs)
};

// One data file.
class CKZdDataDatafileIOList2 : public CKZdData {
  KZD_RECORD(CKZdDataDatafileIOList2)
  KZD_TEXT_FIELD(dbf_name)
  KZD_TEXT_FIELD(dbf_tbsname)
  KZD_TRIPLE_FIELD(dbf_physrds)
  KZD_TRIPLE_FIELD(dbf_physwrts)
  KZD_TRIPLE_FIELD(dbf_physblksrd)
  KZD_TRIPLE_FIELD(dbf_physblkswrt)
  KZD_PLAIN_FIELD(dbf_blks_per_rd)
};

// A data file with the instance's figures; filled from two rows.
class CKZdDataDatafileIOList : public CKZdData {
  DECLARE_DYNAMIC(CKZdDataDatafileIOList)
 public:
  CKZdDataDatafileIOList() = default;
  explicit CKZdDataDatafileIOList(const CKZdContextData *owner)
      : CKZdData(owner), m_datafileMisc(owner), m_datafileIO(owner) {}
  void xfer(CObjList &rows, const CKZdData *previous) override;

  const CKZdDataDatafileIOList1 &datafileMisc() const { return m_datafileMisc; }
  const CKZdDataDatafileIOList2 &datafileIO() const { return m_datafileIO; }

  double dbf_AvgBlksRead_DER() const {
    return kzdDivide(m_datafileIO.dbf_physblksrd(), m_datafileIO.dbf_physrds(), 0);
  }
  double dbf_AvgBlksWrite_DER() const {
    return kzdDivide(m_datafileIO.dbf_physblkswrt(), m_datafileIO.dbf_physwrts(), 0);
  }
  // Blocks per minute.
  double dbf_PhysBlksRead_DER() const {
    return kzdDivide(m_datafileIO.dbf_physblksrd() * 60, m_datafileMisc.instUpSecs(), 0);
  }
  double dbf_PhysBlksWrite_DER() const {
    return kzdDivide(m_datafileIO.dbf_physblkswrt() * 60, m_datafileMisc.instUpSecs(), 0);
  }

 private:
  CKZdDataDatafileIOList1 m_datafileMisc;
  CKZdDataDatafileIOList2 m_datafileIO;
};

KZD_DB_KIND(CKZdContextDataLatchGetmissDetail, CKZdDataLatchGetmissDetail, )
KZD_DB_KIND(CKZdContextDataDataFileDetail, CKZdDataDataFileDetail, )
KZD_DB_KIND(CKZdContextDataRedoLogFileDetail, CKZdDataRedoLogFileDetail, )
KZD_DB_KIND(CKZdContextDataHogList, CKZdDataHogList, )
KZD_DB_KIND(CKZdContextDataRollbackSeg, CKZdDataRollbackSeg, )
KZD_DB_KIND(CKZdContextDataDatafileIOList, CKZdDataDatafileIOList, )

// The transactions of one rollback segment.
class CKZdContextDataUndoSegtrx : public CKZdDbKindData<CKZdDataUndoSegtrx> {
  DECLARE_DYNCREATE(CKZdContextDataUndoSegtrx)
 public:
  explicit CKZdContextDataUndoSegtrx(CKZdContext *context = nullptr, int rbsId = 0)
      : CKZdDbKindData(context), m_nRbsId(rbsId) {}
  void SetRbsId(int rbsId) { m_nRbsId = rbsId; }
  int rbsId() const { return m_nRbsId; }
  short get(void *position) override;
  using CKZdDbKindData::get;

 private:
  int m_nRbsId;
};
