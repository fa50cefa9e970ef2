// The instance overview screen's five panes of gauges (private to this library).
#pragma once
#include <afxwin.h>
#include <afxdisp.h>

#include "dbwatch.h"
#include "keyeball.h"
#include "kfunnel.h"
#include "kloadstrip.h"
#include "kmemgrid.h"
#include "kramp.h"
#include "ktrendline.h"
#include "kxychart.h"
#include "pipeline.h"
#include "roundbtn.h"

enum {
  IDD_IOV_IOSUBSYSTEM = 301, IDD_IOV_SGAMEMORY = 303, IDD_IOV_SESSIONACTIVITY = 304,
  IDD_IOV_SYSTEMPERFORMANCE = 305, IDD_IOV_SQLNETINFO = 308,
  // I/O Subsystem
  IDC_IOV_DBF_READS = 1754, IDC_IOV_DBF_WRITES = 1755, IDC_IOV_DBF_WAITS = 1756, IDC_IOV_DBF_AVGWAIT = 1757,
  IDC_IOV_LOG_SPACEREQ = 1758, IDC_IOV_REDO_SIZE = 1759, IDC_IOV_LOG_WAITS = 1760, IDC_IOV_LOG_AVGWAIT = 1761,
  IDC_IOV_RAMP_PHYSWRITES = 1782, IDC_IOV_FUNNEL_DATAFILE = 1783, IDC_IOV_FUNNEL_REDOLOG = 1784,
  IDC_IOV_RAMP_PHYSREADS = 1785, IDC_IOV_RAMP_REDOSIZE = 1786, IDC_IOV_ARCHIVELOG = 1797,
  IDC_IOV_IO_TITLE = 1800, IDC_IOV_DATAFILES_TITLE = 1801, IDC_IOV_REDOLOGS_TITLE = 1802,
  // Session Activity
  IDC_IOV_SESSIONS = 1762, IDC_IOV_CURSORS = 1763, IDC_IOV_SORTS = 1764, IDC_IOV_SCANS = 1765,
  IDC_IOV_RBS_XACTS = 1766, IDC_IOV_TEMPSEGS = 1773, IDC_IOV_RAMP_SESSIONS = 1789, IDC_IOV_RAMP_CURSORS = 1790,
  IDC_IOV_RAMP_SORTS = 1791, IDC_IOV_RAMP_SCANS = 1792, IDC_IOV_RAMP_RBS = 1793, IDC_IOV_RAMP_TEMPSEGS = 1794,
  IDC_IOV_SESSIONS_TITLE = 1804, IDC_IOV_SEGMENTS_TITLE = 1805, IDC_IOV_FAILURE_TITLE = 1806,
  IDC_IOV_XY_FAILURE = 1846,
  // SGA Memory
  IDC_IOV_TOTAL_MEMORY = 1768, IDC_IOV_DBBUF_TEXT = 1769, IDC_IOV_DICACHE_TEXT = 1770,
  IDC_IOV_LIBCACHE_TEXT = 1771, IDC_IOV_LATCH_TEXT = 1772, IDC_IOV_EYE_DBBUF = 1775, IDC_IOV_EYE_DICACHE = 1776,
  IDC_IOV_EYE_LIBCACHE = 1777, IDC_IOV_EYE_LATCH = 1778, IDC_IOV_SGA_GRID = 1796, IDC_IOV_SGA_TITLE = 1807,
  IDC_IOV_TOTAL_MEMORY_LABEL = 1898,
  // SQLNet Info
  IDC_IOV_FUNNEL_REQUEST = 1784, IDC_IOV_PIPE_CLIENT = 1812, IDC_IOV_PIPE_DBLINK = 1814,
  IDC_IOV_CONN_DEDICATED = 1816, IDC_IOV_CONN_SHARED = 1817, IDC_IOV_CLIENT_CALLS = 1824,
  IDC_IOV_DBLINK_CALLS = 1825, IDC_IOV_SQLNET_TITLE = 1826, IDC_IOV_MTS_TITLE = 1861,
  IDC_IOV_FUNNEL_RESPONSE = 1862, IDC_IOV_LINE_DISPATCHERS = 1863, IDC_IOV_LINE_SERVERS = 1864,
  IDC_IOV_PICT_CLIENT = 1917, IDC_IOV_PICT_DB = 1918, IDC_IOV_PICT_DBLINK = 1919,
  // System Performance
  IDC_IOV_SYSPERF_TITLE = 1808, IDC_IOV_BTN_XLOCK = 1811, IDC_IOV_BTN_DBLINKS = 1812,
  IDC_IOV_SYSPERF_GRAPH = 1828, IDC_IOV_BTN_BKGSTATUS = 1845, IDC_IOV_TRENDTYPE_LABEL = 1907,
  IDC_IOV_TRENDTYPE = 1908, IDC_IOV_XLOCK_TEXT = 1932, IDC_IOV_DBLINKS_TEXT = 1933, IDC_IOV_BKGSTATUS_TEXT = 1934,
};

namespace dbw {

// The common base of the five panes: a form view of the overview's splitter.
class CInstanceOverviewView : public CSplitterFormView {
  DECLARE_DYNCREATE(CInstanceOverviewView)
 protected:
  CInstanceOverviewView();
  explicit CInstanceOverviewView(UINT nIDTemplate);

 public:
  ~CInstanceOverviewView() override;
  void DoDataExchange(CDataExchange *pDX) override;

  // The screen's document, NULL when the view has none of that kind.
  CInstanceOverviewDocument *GetOverviewDocument() const;
  BOOL IsReplaying() const;

 protected:
  // The controls bound and shown; texts the code has not set keep their
  // template's words.
  void InitialExchange();
  // The title statics in the main frame's bold font.
  void SetBoldTitles(std::initializer_list<int> ids);
  void PostClickEvent(LPCSTR action, LPCSTR source, int line, LPCSTR text = nullptr);
  // The detail list of that view class as a page of the document.
  void OpenList(LPCSTR viewClass);
  void OpenList(CRuntimeClass *viewClass);
  DECLARE_MESSAGE_MAP()
};

class CSystemPerformanceView : public CInstanceOverviewView {
  DECLARE_DYNCREATE(CSystemPerformanceView)
 public:
  CSystemPerformanceView();
  ~CSystemPerformanceView() override;
  void DoDataExchange(CDataExchange *pDX) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;

  CTrendline m_graph;
  CRoundBitmapButton m_btnXlock, m_btnDbLinks, m_btnBkgStatus;
  CString m_strTrendType, m_strXlock, m_strDbLinks, m_strBkgStatus;

 protected:
  afx_msg void OnButtonBkgstatus();
  afx_msg void OnExclusiveLockWaits();
  afx_msg void OnOpenLinks();
  void OnClickSystemPerformanceGraph();
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()
};

class CSessionActivityView : public CInstanceOverviewView {
  DECLARE_DYNCREATE(CSessionActivityView)
 public:
  CSessionActivityView();
  ~CSessionActivityView() override;
  void DoDataExchange(CDataExchange *pDX) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;

  CRamp m_rampSessions, m_rampCursors, m_rampSorts, m_rampScans, m_rampRbs, m_rampTempsegs;
  CXychart m_failures;
  CString m_strSessions, m_strCursors, m_strSorts, m_strScans, m_strRbsXacts, m_strTempsegs;

 protected:
  afx_msg BOOL OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message);
  void OnClickRampSessions();
  void OnClickRampActiveUndoTransactions();
  void OnClickRampTempSegments();
  void OnClickRampCursors();
  void OnClickRampSortsMin();
  void OnClickRampTableScansMin();
  void OnClickGraphPendingFailure();
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()
};

class CSgaMemoryView : public CInstanceOverviewView {
  DECLARE_DYNCREATE(CSgaMemoryView)
 public:
  CSgaMemoryView();
  ~CSgaMemoryView() override;
  void DoDataExchange(CDataExchange *pDX) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;

  Cmemgrid m_grid;
  CEyeBall m_eyeDbBuffer, m_eyeDictCache, m_eyeLibCache, m_eyeLatch;
  CString m_strTotalMemory, m_strDbBuffer, m_strDictCache, m_strLibCache, m_strLatch;

 protected:
  void OnClickExSgaMemory(long column, long row);
  void OnMouseMoveExSgaMemory(long column, long row);
  void OnClickEyeballDbBufferHitRatio();
  void OnClickEyeballDictCacheHitRatio();
  void OnClickEyeballLibCacheHitRatio();
  void OnClickEyeballLatchGetMissRatio();
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()
};

class CSqlNetInfoView : public CInstanceOverviewView {
  DECLARE_DYNCREATE(CSqlNetInfoView)
 public:
  CSqlNetInfoView();
  ~CSqlNetInfoView() override;
  void DoDataExchange(CDataExchange *pDX) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;

  // One queue funnel from the trend record: small figures count as 0.
  static void UpdateQueueFunnel(CFunnel &funnel, double queue, double queueMean, double queueSigma, double wait,
                                double waitMean, double waitSigma, LPCSTR toolTip);

  CFunnel m_funnelRequest, m_funnelResponse;
  CLoadStrip m_lineDispatchers, m_lineServers;
  CPipeline m_pipeClient, m_pipeDbLink;
  CRoundBitmapButton m_pictClient, m_pictDb, m_pictDbLink;
  CString m_strClientCalls, m_strDbLinkCalls, m_strDedicated, m_strShared;

 protected:
  void OnClickFunnelRequest();
  void OnClickFunnelResponse();
  void OnClickLineRequest();
  void OnClickLineResponse();
  void OnClickPipeDblinkToClient();
  void OnClickPipeSqlnetToClient();
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()
};

class CIOSubSystemView : public CInstanceOverviewView {
  DECLARE_DYNCREATE(CIOSubSystemView)
 public:
  CIOSubSystemView();
  ~CIOSubSystemView() override;
  void DoDataExchange(CDataExchange *pDX) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;

  CFunnel m_funnelDataFile, m_funnelRedoLog;
  CRamp m_rampReads, m_rampWrites, m_rampRedoSize;
  CString m_strArchiveLog, m_strRedoSize, m_strLogAvgwait, m_strLogSpaceReq, m_strLogWaits, m_strDbfAvgwait,
      m_strDbfReads, m_strDbfWaits, m_strDbfWrites;

 protected:
  void OnClickFunnelDataFile();
  void OnClickFunnelRedoLog();
  void OnClickRampBytesPerMinute();
  void OnClickRampPhysicalReads();
  void OnClickRampPhysicalWrites();
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()
};

}  // namespace dbw
