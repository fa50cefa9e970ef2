// The broadcast-message dialog: gathers the agent PCs of the console's own
// segment and, through the discovery threads, of every other known segment,
// and sends one text to each PC the user picks.
#pragma once
#include <afxwin.h>

#include "objlist.h"
#include "palwnd.h"
#include "roundbtn.h"

class CZdNodeBase;
class CPcGathererMgr;
class CKZdContextDataSessions;
class CDocumentFolder;
class CZdMasterCDP;
class CZdMasterCDPs;
struct tagZDNODELIST;

// Template and control ids.
#define IDD_BROADCAST 775
#define IDC_BC_EDIT_MESSAGE 3000
#define IDC_BC_LIST_NOT_SELECTED 3001
#define IDC_BC_LIST_SELECTED 3002
#define IDC_BC_BTN_SEL_ONE 3003
#define IDC_BC_BTN_SEL_ALL 3004
#define IDC_BC_BTN_DESEL_ONE 3005
#define IDC_BC_BTN_DESEL_ALL 3006
#define IDC_BC_BTN_FIND 3007
#define IDC_BC_STATUS 3008

class CBroadcastDialog : public CKPaletteDialog {
  DECLARE_DYNAMIC(CBroadcastDialog)
 public:
  CBroadcastDialog(CZdNodeBase *node, void *instancePosition, CWnd *parent, CDocumentFolder *document);
  ~CBroadcastDialog() override;

  CString m_strMessage;
  CString m_strStatus;

  CStatic m_staticStatus;
  CEdit m_editMessage;
  CListBox m_listNotSelected;
  CListBox m_listSelected;
  CRoundBitmapButton m_btnSelOne, m_btnSelAll, m_btnDeselOne, m_btnDeselAll, m_btnOK, m_btnFind, m_btnCancel;

  int isSent() const { return m_nSent; }
  int isBlinking() const { return m_nBlink; }
  int widestEntry() const { return m_nWidest; }
  const CStringList &sessionMachines() const { return m_SessionMachines; }

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  afx_msg void OnChangeBcEditMessage();
  afx_msg void OnDblclkBcListNotSelected();
  afx_msg void OnDblclkBcListSelected();
  afx_msg void OnSelchangeBcListNotSelected();
  afx_msg void OnSelchangeBcListSelected();
  afx_msg void OnBcBtnSelOne();
  afx_msg void OnBcBtnSelAll();
  afx_msg void OnBcBtnDeselOne();
  afx_msg void OnBcBtnDeselAll();
  afx_msg void OnBcBtnFind();
  afx_msg HBRUSH OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnUser(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void enableDlg();
  void putData();
  void handleOne(CListBox &from, CListBox &to);
  void handleAll(CListBox &from, CListBox &to);
  void addNode(const tagZDNODELIST *node);
  void addNode(const CZdMasterCDP *pc);
  void sendMsg();
  void cleanUp();
  void handleGathererResponse(LPARAM lParam);
  void handleGathererResponse1(CZdMasterCDPs *list);
  void handleGathererResponse2(CZdMasterCDPs *list);

  // Entries: the text and the node identity it carries (or none).
  void *entryIdentity(CListBox &list, int index);
  int putEntry(CListBox &list, int index, const CString &text, void *identity);
  void replaceEntry(CListBox &list, int index, const CString &text, bool sorted);
  void keepWidest(const CString &text);
  void setExtents();
  void stopBlinking();
  void userEvent(const char *action, int line);

  CZdNodeBase *m_pNode;
  void *m_pInstancePosition;
  int m_nSent;
  int m_nWidest;
  CObjList m_LocalNodes;    // tagZDNODELIST copies
  CObjList m_WanSegments;   // tagZDWANSEGLIST copies
  CObjList m_Identities;    // tagZDNODEID of the entries
  CPcGathererMgr *m_pGathererMgr;
  CKZdContextDataSessions *m_pSessions;
  CStringList m_SessionMachines;
  int m_nBlink;
  UINT_PTR m_nTimer;
  int m_nEnabling;
};
