// The shared server, buffer busy, latch, system performance, rollback
// segment, file I/O, cache and free memory list windows, and the undo
// segment transactions dialog. Private to this library, as dbwlists.h.
#pragma once
#include "dbwlists.h"
#include "kzdinst.h"
#include "kzdmts.h"
#include "kzdsqla.h"
#include "kzdstor.h"

namespace dbw {

// A list over the records of one member container, without a double-click action.
class CDetailRowsView : public CInstOvwDlgView {
  DECLARE_DYNAMIC(CDetailRowsView)
 protected:
  CDetailRowsView(const KListColumn *columns, int count);
  // After the columns, before the first fetch (initial update, step 4).
  virtual void OnColumnsInserted() {}

 public:
  void OnInitialUpdate() override;
  afx_msg void OnSize(UINT nType, int cx, int cy);

 protected:
  const KListColumn *m_pColumns;
  int m_nColumns;
  DECLARE_MESSAGE_MAP()
};

// Shared servers.

class CViewMTSReqList : public CSessionRowsView {
  DECLARE_DYNCREATE(CViewMTSReqList)
 public:
  CViewMTSReqList();
  CKZdContextDataMTSreqList m_data;
  CKZdContextData *GetListContextData() override { return &m_data; }
  LPCSTR GetSourceName() const override { return "DVMTSRq"; }
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
};

class CViewMTSServList : public CSessionRowsView {
  DECLARE_DYNCREATE(CViewMTSServList)
 public:
  CViewMTSServList();
  CKZdContextDataMTSservList m_data;
  CKZdContextData *GetListContextData() override { return &m_data; }
  LPCSTR GetSourceName() const override { return "DVMTSSv"; }
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  void OnClickListCtrl() override;
};

class CViewMTSDispList : public CDetailRowsView {
  DECLARE_DYNCREATE(CViewMTSDispList)
 public:
  CViewMTSDispList();
  CKZdContextDataMTSdispList m_data;
  CKZdContextData *GetListContextData() override { return &m_data; }
  LPCSTR GetSourceName() const override { return "DVMTSdi"; }
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
};

class CViewMTSRespList : public CDetailRowsView {
  DECLARE_DYNCREATE(CViewMTSRespList)
 public:
  CViewMTSRespList();
  CKZdContextDataMTSrespList m_data;
  CKZdContextData *GetListContextData() override { return &m_data; }
  LPCSTR GetSourceName() const override { return "DVMTSRp"; }
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
};

// Buffer busy waits, latches and the system performance points.

class CViewDBBufferList : public CDetailRowsView {
  DECLARE_DYNCREATE(CViewDBBufferList)
 public:
  CViewDBBufferList();
  CKZdContextDataWaitStat m_data;
  CKZdContextData *GetListContextData() override { return &m_data; }
  LPCSTR GetSourceName() const override { return "DVDBBuf"; }
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
};

class CViewLatchGetMiss : public CDetailRowsView {
  DECLARE_DYNCREATE(CViewLatchGetMiss)
 public:
  CViewLatchGetMiss();
  CKZdContextDataLatchGetmissDetail m_data;
  CKZdContextData *GetListContextData() override { return &m_data; }
  LPCSTR GetSourceName() const override { return "DVLtGetM"; }
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
};

class CViewSysPerf : public CDetailRowsView {
  DECLARE_DYNCREATE(CViewSysPerf)
 public:
  CViewSysPerf();
  CKZdContextDataSysPerfList m_data;
  CKZdContextData *GetListContextData() override { return &m_data; }
  LPCSTR GetSourceName() const override { return "dvsysp"; }
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;

 protected:
  void OnColumnsInserted() override;
};

// Rollback segments and the transactions of one of them.

class CViewRollbackSeg : public CDetailRowsView {
  DECLARE_DYNCREATE(CViewRollbackSeg)
 public:
  CViewRollbackSeg();
  CMultiLineToolTipCtrl m_toolTip;
  CKZdContextDataRollbackSeg m_rollbackSegs;
  CKZdContextData *GetListContextData() override { return &m_rollbackSegs; }
  LPCSTR GetSourceName() const override { return "DVRBSeg"; }
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  void OnClickListCtrl() override;

 protected:
  void OnColumnsInserted() override;
};

// "Undo Segment Transactions" (332).
class CUndoSegmentDialog : public COracleInstanceDialog {
  DECLARE_DYNAMIC(CUndoSegmentDialog)
 public:
  CUndoSegmentDialog(CWnd *pParent, CDocumentWndAware *pDocument, int nRbsId);

  CKListCtrlEx m_list;
  CMultiLineToolTipCtrl m_toolTip;
  int m_nRbsId;
  int m_nSelectedSid;
  int m_bSidChosen;
  static CStringList &Headings();

  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDblclkList(NMHDR *pNMHDR, LRESULT *pResult);
  DECLARE_MESSAGE_MAP()
};

// File waits and data file I/O.

class CViewDataFile : public CDetailRowsView {
  DECLARE_DYNCREATE(CViewDataFile)
 public:
  CViewDataFile();
  CKZdContextDataDataFileDetail m_dataFileWaits;
  CKZdContextData *GetListContextData() override { return &m_dataFileWaits; }
  LPCSTR GetSourceName() const override { return "dvdataf"; }
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
};

class CViewRedoLogFile : public CDetailRowsView {
  DECLARE_DYNCREATE(CViewRedoLogFile)
 public:
  CViewRedoLogFile();
  CKZdContextDataRedoLogFileDetail m_redoLogWaits;
  CKZdContextData *GetListContextData() override { return &m_redoLogWaits; }
  LPCSTR GetSourceName() const override { return "DVRdLgF"; }
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
};

class CViewDatafileIOList : public CDetailRowsView {
  DECLARE_DYNCREATE(CViewDatafileIOList)
 public:
  CViewDatafileIOList();
  CKZdContextDataDatafileIOList m_dataFileIO;
  CKZdContextData *GetListContextData() override { return &m_dataFileIO; }
  LPCSTR GetSourceName() const override { return "DVDfIoL"; }
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
};

// The shared pool: dictionary and library caches, free memory.

class CViewDictCacheList : public CDetailRowsView {
  DECLARE_DYNCREATE(CViewDictCacheList)
 public:
  CViewDictCacheList();
  CKZdContextDataDiCache m_dictCaches;
  CKZdContextData *GetListContextData() override { return &m_dictCaches; }
  LPCSTR GetSourceName() const override { return "DVDCache"; }
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
};

class CViewLibCacheList : public CDetailRowsView {
  DECLARE_DYNCREATE(CViewLibCacheList)
 public:
  CViewLibCacheList();
  CKZdContextDataLibCache m_libCaches;
  CKZdContextData *GetListContextData() override { return &m_libCaches; }
  LPCSTR GetSourceName() const override { return "DVLbCach"; }
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
};

class CViewFreeMemory : public CDetailRowsView {
  DECLARE_DYNCREATE(CViewFreeMemory)
 public:
  CViewFreeMemory();
  CKZdContextDataShPoolFree m_freeMemory;
  CKZdContextData *GetListContextData() override { return &m_freeMemory; }
  LPCSTR GetSourceName() const override { return "DVFMem"; }
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
};

}  // namespace dbw
