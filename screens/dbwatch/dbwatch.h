// The instance overview screens' public classes: the Oracle instance document
// every Oracle screen derives from, the overview document and its pages, the
// overview's pane and the connect dialog.
#pragma once
#include <afxwin.h>

#include "conndoc.h"
#include "ksplit.h"
#include "palwnd.h"

class CZdDb;
class CKZdContext;
class CKZdNodeID;

#include "kdialogs.h"
#include "kstdapp.h"
#include "roundbtn.h"

class CZdNodeBase;
class CKZdContextData;
class CKZdContextDataInstanceOverview;
class CKZdContextDataInstanceTrend;
class CKZdContextDataSysPerfList;
class CKZdContextDataSegmentFail;
class CKZdContextDataMTSdispBusyList;
class CKZdContextDataMTSservBusyList;
class CKZdDataInstanceOverview;
class CKZdDataInstanceTrend;
#include "kzdmgr.h"

// The six containers of an overview document, in slot order.
class CContextDataManagerIOV : public CContextDataManager {
  DECLARE_DYNAMIC(CContextDataManagerIOV)
 public:
  CContextDataManagerIOV();
  ~CContextDataManagerIOV() override;

  CKZdContextDataInstanceOverview *GetContextDataIOV();
  CKZdContextDataInstanceTrend *GetContextDataInstanceTrend();
  CKZdContextDataSysPerfList *GetContextDataSysPerfList();
  CKZdContextDataSegmentFail *GetContextDataSegmentFail();
  CKZdContextDataMTSdispBusyList *GetContextDataMTSdispBusy();
  CKZdContextDataMTSservBusyList *GetContextDataMTSservBusy();
};

// The Oracle connection document: base of the overview folder and its pages.
class COracleInstanceDocument : public CConnectionDocument {
  DECLARE_DYNAMIC(COracleInstanceDocument)
 protected:
  explicit COracleInstanceDocument(CDocumentFolder *pFolder = nullptr);

 public:
  ~COracleInstanceDocument() override;

  void Serialize(CArchive &ar) override;
  CKZdNodeID *GetDestNodeID() override;
  BOOL IsConnected() override;
  CString GetAlias() const override;
  CString GetUserID() const override;
  CString GetPassword() const override;
  CString GetDatabaseName() const override;
  CString GetConnectString() const override;
  CTime GetStartTime() override;
  double GetTotalSizeKB() override;
  double GetTotalFreeKB() override;
  BOOL HasDeltaMode() override;
  BOOL IsEqualTo(CConnectionDocument &other) override;
  int SortLexical(CConnectionDocument &other) override;

  virtual CKZdContextDataInstanceOverview *GetContextDataIOV();
  // Each opens one detail list screen of the instance (nothing while replaying,
  // but the session wait list).
  virtual void DoSessionList();
  virtual void DoActivityLocks();
  virtual void DoActivityRollbackSegments();
  virtual void DoActivityTemporarySegments();
  virtual void DoObjectSegmentList();
  virtual void DoObjectSynonymList();
  virtual void DoObjectDbLinkList();
  virtual void DoObjectDatafileIOList();
  virtual void DoSessionHogList();
  virtual void DoSessionWaitList();

  // The filter dialogs of the segment and synonym lists; TRUE after OK.
  virtual BOOL DisplaySegmentFilterDlg();
  virtual BOOL DisplaySynonymFilterDlg();

  // Opens a detail list page of this document with that view class: the one
  // step every list command and pane button takes. NULL when nothing opened.
  CDocumentPage *OpenDetailList(CRuntimeClass *pViewClass);
  // The view class a list command opens, looked up by its name; NULL while
  // no library provides it.
  static CRuntimeClass *GetDetailListViewClass(LPCSTR lpszViewClass);

  CString GetSegmentName() const { return m_strSegmentName; }
  CString GetSegmentSchema() const { return m_strSegmentSchema; }
  CString GetSegmentSchTBS() const { return m_strSegmentSchTBS; }
  CString GetSegmentSchType() const { return m_strSegmentSchType; }
  CString GetSynonymName() const { return m_strSynonymName; }
  CString GetSynonymSchema() const { return m_strSynonymSchema; }
  CString GetSynonymTblName() const { return m_strSynonymTblName; }
  CString GetSynonymTblSchema() const { return m_strSynonymTblSchema; }

 protected:
  // Opens the list of the named view class unless replaying (or always).
  void DoDetailList(LPCSTR lpszViewClass, BOOL bInReplayToo);

  CString m_strSegmentName, m_strSegmentSchema, m_strSegmentSchTBS, m_strSegmentSchType;
  CString m_strSynonymName, m_strSynonymSchema, m_strSynonymTblName, m_strSynonymTblSchema;
  DECLARE_MESSAGE_MAP()
};

// Getters of the overview record: getter, part, field.
#define K_IOV_OVERVIEW_GETTERS(X)                                                                                \
  X(GetActiveTempsegs, sgaActive, active_tempsegs)                                                               \
  X(GetRbsXacts, sgaActive, rbs_xacts)                                                                           \
  X(GetIOskew, io, IOskew)                                                                                       \
  X(GetBufferBusyWaitsMinDER, sgaActive, buffer_busy_waits_min_DER)                                              \
  X(GetBufferbusyAvgwaitDER, sgaActive, bufferbusy_avgwait_DER)                                                  \
  X(GetDBBufHitratioDER, sys, DB_buf_hitratio_DER)                                                               \
  X(GetDicacheHitratioDER, sgaActive, dicache_hitratio_DER)                                                      \
  X(GetLibcacheHitratioDER, sgaActive, libcache_hitratio_DER)                                                    \
  X(GetLatchGetmissRatioDER, sgaActive, latch_getmiss_ratio_DER)                                                 \
  X(GetRedoSizeMinDER, sys, redosize_min_DER)                                                                    \
  X(GetLgfileAvgwaitDER, io, lgfile_avgwait_DER)                                                                 \
  X(GetLgfileWaitsMinDER, io, lgfile_waits_min_DER)                                                              \
  X(GetOpenCursors, sys, open_cursors)                                                                           \
  X(GetDbfileAvgwaitDER, io, dbfile_avgwait_DER)                                                                 \
  X(GetDbfileWaitsMinDER, io, dbfile_waits_min_DER)                                                              \
  X(GetDbfPhysrdsMinDER, io, dbf_physrds_min_DER)                                                                \
  X(GetDbfPhyswrtsMinDER, io, dbf_physwrts_min_DER)                                                              \
  X(GetTotscansMinDER, sys, totscans_min_DER)                                                                    \
  X(GetLogons, sys, logons)                                                                                      \
  X(GetTotSortsMinDER, sys, totsorts_min_DER)                                                                    \
  X(GetCritRbsegExtents, sgaActive, crit_rbseg_extents)                                                          \
  X(GetGetCritRbsegMaxexts, sgaActive, crit_rbseg_maxexts)                                                       \
  X(GetCritTempsegExtents, sgaActive, crit_tempseg_extents)                                                      \
  X(GetCritTempsegMaxexts, sgaActive, crit_tempseg_maxexts)                                                      \
  X(GetRedoLogSpaceReq, sys, redo_log_space_req)                                                                 \
  X(GetSQLnetRndtrips, sys, SQLnet_rndtrips)                                                                     \
  X(GetSQLnetKBToClient, sys, SQLnetKB_to_client)                                                                \
  X(GetSQLnetKBFromClient, sys, SQLnetKB_from_client)                                                            \
  X(GetDblinkRndtrips, sys, dblink_rndtrips)                                                                     \
  X(GetDblinkKBToClient, sys, dblinkKB_to_client)                                                                \
  X(GetDblinkKBFromClient, sys, dblinkKB_from_client)                                                            \
  X(GetConnDedicated, sqlNet, conn_dedicated)                                                                    \
  X(GetConnShared, sqlNet, conn_shared)                                                                          \
  X(GetMTSDispatchers, sqlNet, MTS_dispatchers)                                                                  \
  X(GetMTSServers, sqlNet, MTS_servers)                                                                          \
  X(GetDispBusyHsec, sqlNet, disp_busy_hsec)                                                                     \
  X(GetDispIdleHsec, sqlNet, disp_idle_hsec)                                                                     \
  X(GetDispWaittimeHsec, sqlNet, disp_waittime_hsec)                                                             \
  X(GetDispTotalqueue, sqlNet, disp_totalqueue)                                                                  \
  X(GetServBusyHsec, sqlNet, serv_busy_hsec)                                                                     \
  X(GetServIdleHsec, sqlNet, serv_idle_hsec)                                                                     \
  X(GetServWaittimeHsec, sqlNet, serv_waittime_hsec)                                                             \
  X(GetServTotalqueue, sqlNet, serv_totalqueue)                                                                  \
  X(GetServerBusyrate, sqlNet, server_busyrate_DER)                                                              \
  X(GetDispatcherBusyrate, sqlNet, dispatcher_busyrate_DER)                                                      \
  X(GetServerQueueAvgwait, sqlNet, server_queue_avgwait_DER)                                                     \
  X(GetDispatcherQueueAvgwait, sqlNet, dispatcher_queue_avgwait_DER)                                             \
  X(GetDispTotalqueueMin, sqlNet, disp_totalqueue_min_DER)                                                       \
  X(GetServTotalqueueMin, sqlNet, serv_totalqueue_min_DER)                                                       \
  X(GetSGASizeKB, sgaData, SGA_size_KB)                                                                          \
  X(GetFixedAreaKB, sgaData, fixed_area_KB)                                                                      \
  X(GetRedoBufferKB, sgaData, redo_buffer_KB)                                                                    \
  X(GetDbBufferFreeKB, sgaData, db_buffer_free_KB)                                                               \
  X(GetShpoolFreeKB, sgaData, shpool_free_KB)                                                                    \
  X(GetDictionaryCacheKB, sgaData, dictionary_cache_KB)                                                          \
  X(GetLibraryCacheKB, sgaData, library_cache_KB)                                                                \
  X(GetSQLareaKB, sgaData, SQLarea_KB)                                                                           \
  X(GetSessMTSKB, sgaData, sess_MTS_KB)

// Getters of the trend record: getter, part, field.
#define K_IOV_TREND_GETTERS(X)                                                                                   \
  X(GetActiveTempsegsAvg, trend, active_tempsegs_avg)                                                            \
  X(GetActiveTempsegsStd, trend, active_tempsegs_std)                                                            \
  X(GetActiveTempsegsPk, trend, active_tempsegs_pk)                                                              \
  X(GetRbsXactsAvg, trend, rbs_xacts_avg)                                                                        \
  X(GetRbsXactsStd, trend, rbs_xacts_std)                                                                        \
  X(GetRbsXactsPk, trend, rbs_xacts_pk)                                                                          \
  X(GetIOskewAvg, trend, IOskew_avg)                                                                             \
  X(GetBufferBusyWaitsMinAvg, trend, bufbusy_waits_min_avg)                                                      \
  X(GetBufferBusyWaitsMinStd, trend, bufbusy_waits_min_std)                                                      \
  X(GetBufferbusyAvgwaitAvg, trend, bufbusy_avgwait_avg)                                                         \
  X(GetBufferbusyAvgwaitStd, trend, bufbusy_avgwait_std)                                                         \
  X(GetDbBufHitratioAvg, trend, db_buf_hitratio_avg)                                                             \
  X(GetDbBufHitratioStd, trend, db_buf_hitratio_std)                                                             \
  X(GetDicacheHitratioAvg, trend, dicache_hitratio_avg)                                                          \
  X(GetDicacheHitratioStd, trend, dicache_hitratio_std)                                                          \
  X(GetLibcacheHitratioAvg, trend, libcache_hitratio_avg)                                                        \
  X(GetLibcacheHitratioStd, trend, libcache_hitratio_std)                                                        \
  X(GetLatchGetmissratioAvg, trend, latch_getmissratio_avg)                                                      \
  X(GetLatchGetmissratioStd, trend, latch_getmissratio_std)                                                      \
  X(GetRedoSizeMinAvg, trend, redo_size_min_avg)                                                                 \
  X(GetRedoSizeMinStd, trend, redo_size_min_std)                                                                 \
  X(GetRedoSizeMinPk, trend, redo_size_min_pk)                                                                   \
  X(GetLgfileioAvgwaitAvg, trend, lgfileio_avgwait_avg)                                                          \
  X(GetLgfileAvgwaitStd, trend, lgfileio_avgwait_std)                                                            \
  X(GetLgfileioWaitsMinAvg, trend, lgfileio_waits_min_avg)                                                       \
  X(GetLgfileioWaitsMinStd, trend, lgfileio_waits_min_std)                                                       \
  X(GetOpenCursorsAvg, trend, open_cursors_avg)                                                                  \
  X(GetOpenCursorsStd, trend, open_cursors_std)                                                                  \
  X(GetOpenCursorsPk, trend, open_cursors_pk)                                                                    \
  X(GetDbfileioAvgwaitAvg, trend, dbfileio_avgwait_avg)                                                          \
  X(GetDbfileioAvgwaitStd, trend, dbfileio_avgwait_std)                                                          \
  X(GetDbfileioWaitsMinAvg, trend, dbfileio_waits_min_avg)                                                       \
  X(GetDbfileioWaitsMinStd, trend, dbfileio_waits_min_std)                                                       \
  X(GetDbfPhysrdsMinAvg, trend, dbf_physrds_min_avg)                                                             \
  X(GetDbfPhysrdsMinStd, trend, dbf_physrds_min_std)                                                             \
  X(GetDbfPhysrdsMinPk, trend, dbf_physrds_min_pk)                                                               \
  X(GetDbfPhyswrtsMinAvg, trend, dbf_physwrts_min_avg)                                                           \
  X(GetDbfPhyswrtsMinStd, trend, dbf_physwrts_min_std)                                                           \
  X(GetDbfPhyswrtsMinPk, trend, dbf_physwrts_min_pk)                                                             \
  X(GetTableScansMinAvg, trend, table_scans_min_avg)                                                             \
  X(GetTableScansMinStd, trend, table_scans_min_std)                                                             \
  X(GetTableScansMinPk, trend, table_scans_min_pk)                                                               \
  X(GetLogonsAvg, trend, logons_avg)                                                                             \
  X(GetLogonsStd, trend, logons_std)                                                                             \
  X(GetLogonsPk, trend, logons_pk)                                                                               \
  X(GetSortsMinAvg, trend, sorts_min_avg)                                                                        \
  X(GetSortsMinStd, trend, sorts_min_std)                                                                        \
  X(GetSortsMinPk, trend, sorts_min_pk)                                                                          \
  X(GetDbBufHitRatioCsum, cusum, db_buf_hitratio_csum)                                                           \
  X(GetDiCacheHitRatioCsum, cusum, dicache_hitratio_csum)                                                        \
  X(GetLibCacheHitratioCsum, cusum, libcache_hitratio_csum)                                                      \
  X(GetLatchGetMissRatioCsum, cusum, latch_getmissratio_csum)                                                    \
  X(GetSysperfAvg, sysperf, sysperf_avg)                                                                         \
  X(GetSysperfStd, sysperf, sysperf_std)                                                                         \
  X(GetSysperfPk, sysperf, sysperf_pk)                                                                           \
  X(GetSysperfMin, sysperf, sysperf_min)

// Peaks the trend record does not keep: always 1e308.
#define K_IOV_CONSTANT_PEAKS(X)                                                                                  \
  X(GetBufferBusyWaitsMinPk) X(GetBufferbusyAvgwaitPk) X(GetLgfileAvgwaitPk) X(GetLgfileioWaitsMinPk)            \
      X(GetDbfileioAvgwaitPk) X(GetDbfileioWaitsMinPk)

// The instance overview folder: owns the process's one live Oracle connection.
class CInstanceOverviewDocument : public COracleInstanceDocument {
  DECLARE_DYNCREATE(CInstanceOverviewDocument)
 protected:
  CInstanceOverviewDocument();

 public:
  ~CInstanceOverviewDocument() override;

  static const CString m_strType;
  static int GetRefCount() { return m_nRefCount; }
  static CInstanceOverviewDocument *GetConnectedDocument() { return m_pConnectedDoc; }

  // Sets the document up and connects it; the int is not read.
  virtual BOOL ChooseInstance(LPCSTR connect, LPCSTR userId, LPCSTR password, LPCSTR alias, int bConnect);

  void Serialize(CArchive &ar) override;
  void DeleteContents() override;
  CString GetTitleString() const override;
  CString GetTypeString() const override;
  CString FormatPendingCloseMessage() const override;
  CZdDb *GetZdDb() override;
  CKZdContext *GetConnectionContext() override;
  void *GetInstancePosition() override;
  BOOL IsConnected() override;
  int IsValidInstance() override;
  CString GetAlias() const override;
  CString GetUserID() const override;
  CString GetPassword() const override;
  CString GetDatabaseName() const override;
  CString GetConnectString() const override;
  CTime GetStartTime() override;
  double GetTotalSizeKB() override;
  double GetTotalFreeKB() override;
  void FlushRealtimeContexts(int bRefreshViews) override;
  void FlushReplayContexts(int bRefreshViews) override;
  BOOL IsReplayEnabled() override;
  int GetRefreshOnActivate() override;
  int GetAutoRefresh() override;
  int GetDeltaMode() override;
  int GetRefreshIntervalIndex() override;
  void SetAutoRefresh(int value) override;
  void SetRefreshOnActivate(int value) override;
  void SetRefreshIntervalIndex(int value) override;
  void SetDeltaMode(int mode, int children, int views) override;
  void SetDeltaMode(int mode) override;
  CKZdContextDataInstanceOverview *GetContextDataIOV() override;

  CKZdContextDataInstanceTrend *GetContextDataInstanceTrend();
  CKZdContextDataSysPerfList *GetContextDataSysPerfList();
  CKZdContextDataSegmentFail *GetContextDataSegmentFail();
  CKZdContextDataMTSdispBusyList *GetContextDataMTSdispBusy();
  CKZdContextDataMTSservBusyList *GetContextDataMTSservBusy();

  // Trend type 1 to 5.
  virtual int GetCurrentTrendType();
  virtual void SetCurrentTrendType(int type);
  // The collector configuration dialog, modal; TRUE after OK.
  virtual BOOL DisplayBgProcessStatus();

  // Gauge clicks without a detail screen.
  BOOL DisplayFreeBufferDetail(CRect rect);
  BOOL DisplayRedoBufferDetail(CRect rect);
  BOOL DisplayFixedAreaDetail(CRect rect);
  BOOL DisplaySQLAreaDetail(CRect rect);
  BOOL DisplaySessionMTSDetail(CRect rect);
  BOOL DisplayOtherDetail(CRect rect);
  BOOL DisplayDbBufferHitRatioDetail(CRect rect);
  BOOL DisplayNoClickEvent();

#define K_IOV_DECLARE_GETTER(name, ...) double name();
  K_IOV_OVERVIEW_GETTERS(K_IOV_DECLARE_GETTER)
  K_IOV_TREND_GETTERS(K_IOV_DECLARE_GETTER)
  K_IOV_CONSTANT_PEAKS(K_IOV_DECLARE_GETTER)
#undef K_IOV_DECLARE_GETTER
  // The used part of the buffer cache and the rest of the shared pool, KB.
  double GetDbBuffer();
  double GetOtherMemory();
  CString GetArchiveLogStatus();
  CString GetBackgroundStatus();

 protected:
  int InitContext() override;
  int RefreshContext(tagEnumUpdateFlags flags) override;
  void ResetContext() override;
  afx_msg void OnUpdateBroadcast(CCmdUI *pCmdUI) override;
  afx_msg void OnBroadcast() override;

  // This document holds the live connection with all its parts.
  BOOL IsReallyConnected() const;
  // The manager the replay state selects.
  CContextDataManagerIOV &CurrentManager();
  const CKZdDataInstanceOverview *OverviewRecord();
  const CKZdDataInstanceTrend *TrendRecord();
  BOOL IsValidIOVdata();
  BOOL IsValidIOVTrend();
  BOOL IsValidIOVDataSegmentFail();
  BOOL IsValidIOVMTSdispBusy();
  BOOL IsValidIOVMTSservBusy();
  // Drops whatever part of the connection this document holds.
  void ReleaseConnection();
  // The click stubs' common answer.
  BOOL NoAction();

  CZdDb *m_pZdDb;
  CKZdContext *m_pConnectionContext;
  void *m_pInstancePosition;
  CString m_strAlias, m_strUserID, m_strPassword, m_strDatabaseName, m_strConnectString;
  CContextDataManagerIOV m_RealtimeManager;
  CContextDataManagerIOV m_ReplayManager;
  int m_bAutoRefresh, m_bRefreshOnActivate, m_nDeltaMode, m_nRefreshIntervalIndex;
  BOOL m_bLastRefreshSucceeded;
  int m_nCurrentTrendType;

  static int m_nRefCount;
  static CInstanceOverviewDocument *m_pConnectedDoc;
  DECLARE_MESSAGE_MAP()
};

// A screen that is a page of an overview folder: every accessor reads
// through the folder chain up to the overview document.
class CInstanceOverviewDocumentPage : public COracleInstanceDocument {
  DECLARE_DYNCREATE(CInstanceOverviewDocumentPage)
 protected:
  CInstanceOverviewDocumentPage();

 public:
  ~CInstanceOverviewDocumentPage() override;

  COracleInstanceDocument *GetDocumentFolder() const;
  CInstanceOverviewDocument *GetInstanceOverviewDocument() const;

  void ActivateAnotherDocument() override;
  CZdDb *GetZdDb() override;
  CKZdContext *GetConnectionContext() override;
  void *GetInstancePosition() override;
  BOOL IsConnected() override;
  CString GetAlias() const override;
  CString GetUserID() const override;
  CString GetPassword() const override;
  CString GetDatabaseName() const override;
  CString GetConnectString() const override;
  CTime GetStartTime() override;
  double GetTotalSizeKB() override;
  double GetTotalFreeKB() override;
  int GetRefreshOnActivate() override;
  int GetAutoRefresh() override;
  int GetDeltaMode() override;
  int GetRefreshIntervalIndex() override;
  void SetAutoRefresh(int value) override;
  void SetRefreshOnActivate(int value) override;
  void SetRefreshIntervalIndex(int value) override;
  void SetDeltaMode(int mode, int children, int views) override;
  void SetDeltaMode(int mode) override;
  CKZdContextDataInstanceOverview *GetContextDataIOV() override;

 protected:
  // The list-window documents' shared steps: a new list follows its folder's
  // timer refreshes and starts; timer refreshes pass only while the list's
  // own switch is 1.
  BOOL OnNewListDocument();
  BOOL CanRefreshListNow(tagEnumUpdateFlags flags, int listAutoRefresh);
  DECLARE_MESSAGE_MAP()
};

// The document of the overview's detail list windows.
class CKInstOvwDlgDocument : public CInstanceOverviewDocumentPage {
  DECLARE_DYNCREATE(CKInstOvwDlgDocument)
 protected:
  CKInstOvwDlgDocument();

 public:
  ~CKInstOvwDlgDocument() override;

  void SetTitle(LPCSTR title) override;
  BOOL OnNewDocument() override;
  CString GetTitleString() const override;
  CString GetTypeString() const override;
  void SetTypeString(LPCSTR type) override;
  BOOL IsInReplayMode() override;
  CTime GetLastRefreshTime() override;
  int GetDeltaMode() override;
  void SetDeltaMode(int mode) override;
  BOOL CanRefreshNow(tagEnumUpdateFlags flags) override;
  using CInstanceOverviewDocumentPage::SetDeltaMode;

  // The list's own switch for timer refreshes (1 lets them through).
  int m_bListAutoRefresh;

 protected:
  int InitContext() override;
  int RefreshContext(tagEnumUpdateFlags flags) override;
  void ResetContext() override;

  CString m_strTypeString;
  int m_nDeltaMode;
  DECLARE_MESSAGE_MAP()
};

// Screen requests built from an overview document's connection.
class CSessionDetailActivatorByDocument : public CSessionDetailActivator {
  DECLARE_DYNAMIC(CSessionDetailActivatorByDocument)
 public:
  explicit CSessionDetailActivatorByDocument(CInstanceOverviewDocument *pDoc = nullptr, UINT nSessionID = 0);
};

class CSqlAreaActivatorByDocument : public CSqlAreaActivator {
  DECLARE_DYNAMIC(CSqlAreaActivatorByDocument)
 public:
  explicit CSqlAreaActivatorByDocument(CInstanceOverviewDocument *pDoc = nullptr);
};

class CSqlWindowActivatorByDocument : public CSqlWindowActivator {
  DECLARE_DYNAMIC(CSqlWindowActivatorByDocument)
 public:
  explicit CSqlWindowActivatorByDocument(CInstanceOverviewDocument *pDoc = nullptr, LPCSTR statement = "",
                                         LPCSTR explainAs = "", LPCSTR sqlAddress = "", double hashValue = 0.0);
};

// The overview screen: three columns of form panes, the outer two split in
// two rows, each fitted to its form.
class CInstanceOverviewSplitterWnd : public CParentTrackingFixedPaneSplitterWnd {
  DECLARE_DYNCREATE(CInstanceOverviewSplitterWnd)
 public:
  CInstanceOverviewSplitterWnd();
  ~CInstanceOverviewSplitterWnd() override;

  BOOL Create(CWnd *pParentWnd, CCreateContext *pContext);
  // Only the parent and the context count; the splitter deletes itself.
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd,
              UINT nID, CCreateContext *pContext) override;
  BOOL PreCreateWindow(CREATESTRUCT &cs) override;

  CFixedPaneSplitterWnd m_wndSplitterLeft;
  CFixedPaneSplitterWnd m_wndSplitterRight;

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnWindowPosChanging(WINDOWPOS *lpwndpos);
  DECLARE_MESSAGE_MAP()
  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
};

// Dialog resources.
enum {
  IDD_CONNECT_ORACLE_INSTANCE = 342,
  IDD_ALIAS_NAME = 343,
  IDC_CORI_USER_NAME = 1986,
  IDC_CORI_PASSWORD = 1987,
  IDC_CORI_CONNECT_STRING = 1988,
  IDC_CORI_ALIAS_NAME = 1989,
  IDC_CORI_NEW = 1990,
  IDC_ALIAS_NAME_EDIT = 1991,
};

// Base of the dialogs that work on an overview document's connection.
class COracleInstanceDialog : public CKPaletteDialog {
  DECLARE_DYNAMIC(COracleInstanceDialog)
 public:
  COracleInstanceDialog(UINT nIDTemplate, CWnd *pParent, CDocumentWndAware *pDocument);
  ~COracleInstanceDialog() override;

  COracleInstanceDocument *GetOracleInstanceDocument() const;
  BOOL IsConnected() const;
  CZdDb *GetZdDb() const;
  void *GetInstancePosition() const;
  CKZdContext *GetConnectionContext() const;
  CKZdContextDataInstanceOverview *GetContextDataIOV() const;
  // Moves a control to x 0 with that width, down to bottom.
  void FitControl(CWnd *pControl, int width, int bottom);

 protected:
  DECLARE_MESSAGE_MAP()
};

class CKWritableAliasesKey;

// The modal "Connect to Oracle Instance" dialog.
class CConnectOracleInstanceDialog : public CKPaletteDialog {
  DECLARE_DYNAMIC(CConnectOracleInstanceDialog)
 public:
  explicit CConnectOracleInstanceDialog(CWnd *pParent);
  ~CConnectOracleInstanceDialog() override;
  INT_PTR DoModal() override;

  CString GetConnectString() const;
  CString GetUserID() const;
  CString GetPassword() const;
  CString GetAliasName() const;

  // The configured defaults of the user name and password fields.
  static CString GetDefaultUserID();
  static CString GetDefaultPassword();

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnChangeField();
  afx_msg void OnSelchangeAlias();
  afx_msg void OnNew();
  afx_msg void OnSetfocusUserName();

  void ReadProfile(const CString &alias);
  void WriteProfile(const CString &alias);

  CKWritableAliasesKey *m_pAliasesKey;
  CComboBox m_comboAlias;
  CCaretEdit m_editUserName, m_editPassword, m_editConnect;
  CRoundBitmapButton m_btnOK, m_btnCancel, m_btnNew;
  CString m_strAlias;
  CString m_strPassword;
  CString m_strUserID;
  CString m_strConnect;
  BOOL m_bInExchange;
  DECLARE_MESSAGE_MAP()
};

