// The PC detail list views (private to this library).
#pragma once
#include <afxwin.h>
#include <afxcmn.h>

#include <functional>
#include <map>
#include <vector>

#include "hostview.h"
#include "hvcalc.h"
#include "kzdsess.h"
#include "mltooltip.h"

// One Oracle instance read by the session list: its connect string and
// user, and its sessions.
class CInstanceSessions : public CObject {
 public:
  CInstanceSessions(const CString &connect, const CString &user) : m_strConnect(connect), m_strUser(user) {}
  CString m_strConnect;
  CString m_strUser;
  CKZdContextDataSessions m_dataSessions;
};

namespace hostview {
using RowAdder = std::function<CObject *(const Row &)>;
// The refill every list shares: the fetch adds rows in order through its
// argument, which answers the row's key (the list item's data); a failed
// fetch (FALSE) leaves the list empty.
void Refill(CStandardDialogView &v, const std::function<bool(const RowAdder &)> &fetch);
}  // namespace hostview

class CViewProcessList : public CPCDlgView {
  DECLARE_DYNCREATE(CViewProcessList)
 public:
  CViewProcessList();
  ~CViewProcessList() override;
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  void OnClickListCtrl() override;
  CMultiLineToolTipCtrl m_toolTip;
};

class CViewModuleList : public CPCDlgView {
  DECLARE_DYNCREATE(CViewModuleList)
 public:
  CViewModuleList();
  ~CViewModuleList() override;
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  int m_bSkipUpdate;
  unsigned long m_ulPID;
};

class CViewEnvList : public CPCDlgView {
  DECLARE_DYNCREATE(CViewEnvList)
 public:
  CViewEnvList();
  ~CViewEnvList() override;
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
};

class CViewPathList : public CPCDlgView {
  DECLARE_DYNCREATE(CViewPathList)
 public:
  CViewPathList();
  ~CViewPathList() override;
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
};

class CViewSessionList : public CPCDlgView {
  DECLARE_DYNCREATE(CViewSessionList)
 public:
  CViewSessionList();
  ~CViewSessionList() override;
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  void OnClickListCtrl() override;
  CMultiLineToolTipCtrl m_toolTip;
  CArray<CInstanceSessions *, CInstanceSessions *> m_instances;
  // Each row's entry of m_instances, by the row's cells (the item data).
  std::map<CObject *, int> m_rowInstance;

 private:
  void clearInstances();
};

class CViewSysPerf : public CPCDlgView {
  DECLARE_DYNCREATE(CViewSysPerf)
 public:
  CViewSysPerf();
  ~CViewSysPerf() override;
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;
  CKZdContextDataPcStatus m_dataStatus;
};
