// The overview document's figures: one value of the first record of the
// current manager's overview or trend container, or a fixed default.
#include "dbwatch.h"

#include "kzdinst.h"
#include "kzdmts.h"
#include "kzdstor.h"
#include "kzdtime.h"

namespace {
template <class CONTAINER>
BOOL holdsRecords(CONTAINER *c) {
  return c && c->data().GetSize() > 0;
}
const double kNoPeak = 1e308;
}  // namespace

BOOL CInstanceOverviewDocument::IsValidIOVdata() { return holdsRecords(GetContextDataIOV()); }
BOOL CInstanceOverviewDocument::IsValidIOVTrend() { return holdsRecords(GetContextDataInstanceTrend()); }
BOOL CInstanceOverviewDocument::IsValidIOVDataSegmentFail() { return holdsRecords(GetContextDataSegmentFail()); }
BOOL CInstanceOverviewDocument::IsValidIOVMTSdispBusy() { return holdsRecords(GetContextDataMTSdispBusy()); }
BOOL CInstanceOverviewDocument::IsValidIOVMTSservBusy() { return holdsRecords(GetContextDataMTSservBusy()); }

const CKZdDataInstanceOverview *CInstanceOverviewDocument::OverviewRecord() {
  return IsValidIOVdata() ? GetContextDataIOV()->data()[0] : nullptr;
}
const CKZdDataInstanceTrend *CInstanceOverviewDocument::TrendRecord() {
  return IsValidIOVTrend() ? GetContextDataInstanceTrend()->data()[0] : nullptr;
}

#define K_IOV_DEFINE_OVERVIEW_GETTER(name, part, field)     \
  double CInstanceOverviewDocument::name() {                \
    const CKZdDataInstanceOverview *rec = OverviewRecord(); \
    return rec ? rec->part().field() : 0.0;                 \
  }
K_IOV_OVERVIEW_GETTERS(K_IOV_DEFINE_OVERVIEW_GETTER)
#undef K_IOV_DEFINE_OVERVIEW_GETTER

#define K_IOV_DEFINE_TREND_GETTER(name, part, field)    \
  double CInstanceOverviewDocument::name() {            \
    const CKZdDataInstanceTrend *rec = TrendRecord();   \
    return rec ? rec->part().field() : 0.0;             \
  }
K_IOV_TREND_GETTERS(K_IOV_DEFINE_TREND_GETTER)
#undef K_IOV_DEFINE_TREND_GETTER

#define K_IOV_DEFINE_CONSTANT_PEAK(name) \
  double CInstanceOverviewDocument::name() { return kNoPeak; }
K_IOV_CONSTANT_PEAKS(K_IOV_DEFINE_CONSTANT_PEAK)
#undef K_IOV_DEFINE_CONSTANT_PEAK

double CInstanceOverviewDocument::GetDbBuffer() {
  const CKZdDataInstanceOverview *rec = OverviewRecord();
  return rec ? rec->sgaData().db_buffer_KB() - rec->sgaData().db_buffer_free_KB() : 0.0;
}

double CInstanceOverviewDocument::GetOtherMemory() {
  const CKZdDataInstanceOverview *rec = OverviewRecord();
  if (!rec) return 0.0;
  const CKZdDataInstanceOverviewSGAData &s = rec->sgaData();
  return s.shpool_KB() - s.shpool_free_KB() - s.dictionary_cache_KB() - s.library_cache_KB() - s.SQLarea_KB() -
         s.sess_MTS_KB();
}

double CInstanceOverviewDocument::GetTotalSizeKB() {
  const CKZdDataInstanceOverview *rec = OverviewRecord();
  return rec ? rec->id().tot_size_KB() : 0.0;
}
double CInstanceOverviewDocument::GetTotalFreeKB() {
  const CKZdDataInstanceOverview *rec = OverviewRecord();
  return rec ? rec->id().tot_free_KB() : 0.0;
}

CTime CInstanceOverviewDocument::GetStartTime() {
  const CKZdDataInstanceOverview *rec = OverviewRecord();
  if (!rec || rec->id().inst_start_date().IsEmpty()) return CTime(0);
  return CKTime::GetOracleCTime(rec->id().inst_start_date());
}

CString CInstanceOverviewDocument::GetArchiveLogStatus() {
  const CKZdDataInstanceOverview *rec = OverviewRecord();
  return rec && !rec->id().archivelog_mode().IsEmpty() ? rec->id().archivelog_mode() : CString("<none>");
}
CString CInstanceOverviewDocument::GetBackgroundStatus() {
  const CKZdDataInstanceOverview *rec = OverviewRecord();
  return rec && !rec->tf().bgproc_exec_stat().IsEmpty() ? rec->tf().bgproc_exec_stat() : CString("<none>");
}
