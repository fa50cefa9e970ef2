// The two PC action dialogs: the remote database test and the Client Data
// Path change, each working through the PC's agent.
#pragma once
#include <afxwin.h>

#include "hostview.h"
#include "palwnd.h"
#include "roundbtn.h"
#include "zdwire.h"

class CZdNodeConsole;
class CDocumentWndAware;

#define IDD_DB_CONNECT 559
#define IDC_DBC_USER 2043
#define IDC_DBC_PASSWORD 2044
#define IDC_DBC_CONNECT 2045
#define IDC_DBC_RESULTS 2046
#define IDC_DBC_VIA 2048

#define IDD_CHANGE_CDP 569
#define IDC_CCDP_SEGMENT 2107
#define IDC_CCDP_CURRENT 2108
#define IDC_CCDP_NEW 2109
#define IDC_CCDP_RESULT 2110
#define IDC_CCDP_VIA 2111
#define IDC_CCDP_BROWSE 2112

// "Remote Database Connection": asks the PC's agent to log in to a database.
class HOSTVIEW_API CDBConnect : public CKPaletteDialog {
  DECLARE_DYNAMIC(CDBConnect)
 public:
  CDBConnect(CZdNodeConsole *pNode, const tagZDNODEID *pNodeId, CWnd *pParent, CDocumentWndAware *pDocument);
  ~CDBConnect() override;

  CRoundBitmapButton m_btnCancel, m_btnConnect;
  CString m_strConnectString;
  CString m_strPassword;
  CString m_strResults;
  CString m_strUserName;
  CString m_strConnectingVia;
  CZdNodeConsole *m_pNode;
  tagZDNODEID m_nodeId;
  int m_nAttempts;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnChangeCriteria();
  DECLARE_MESSAGE_MAP()

  void enableCriteria(BOOL enable);
};

// "Change Client Data Path": reads the PC's path and moves its segment.
class HOSTVIEW_API CChangeCDPDialog : public CKPaletteDialog {
  DECLARE_DYNAMIC(CChangeCDPDialog)
 public:
  CChangeCDPDialog(CZdNodeConsole *pNode, const char *segment, const tagZDNODEID *pNodeId, CWnd *pParent,
                   CDocumentWndAware *pDocument);
  ~CChangeCDPDialog() override;

  CRoundBitmapButton m_btnCancel, m_btnChange;
  CEdit m_editNewPath;
  CString m_strCurrentPath;
  CString m_strNewPath;
  CString m_strResult;
  CString m_strSegment;
  CString m_strChangingVia;
  CZdNodeConsole *m_pNode;
  CString m_strSegmentLabel;
  tagZDNODEID m_nodeId;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnChangeNewPath();
  afx_msg void OnBrowse();
  DECLARE_MESSAGE_MAP()

  // The PC's path through its agent; 0 when read (path filled).
  short readPath(CString &path, short *nextStatus);
};
