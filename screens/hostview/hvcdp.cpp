#include "hvcdp.h"

#include <cstring>

#include "eventlog.h"
#include "hvchpc.h"
#include "kmisc.h"
#include "kuser.h"
#include "kzd.h"
#include "pcsetcdp.h"
#include "zdmsgnode.h"
#include "zdnode.h"

namespace {

const char kSourceDb[] = "DBConn";
const char kSourceCdp[] = "dlg_ccdp";
// The record fields hold 40 and 256 bytes with their NUL.
const UINT kCriteriaChars = 39;
const UINT kPathChars = 255;

kuser::Resources s_resources(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  const DWORD popup = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.dialogs.push_back(
      {IDD_DB_CONNECT,
       "Remote Database Connection",
       "MS Sans Serif",
       8,
       popup,
       0,
       0,
       186,
       201,
       {{-1, "STATIC", "This panel attempts to connect to the specified database via the remote PC listed below.",
         SS_LEFT, 5, 5, 175, 20},
        {-1, "STATIC", "Connecting via:", SS_LEFT, 5, 30, 50, 8},
        {IDC_DBC_VIA, "STATIC", "", SS_LEFT, 60, 30, 120, 8},
        {-1, "BUTTON", "Connection Criteria:", BS_GROUPBOX, 5, 45, 175, 60},
        {-1, "STATIC", "&User Name:", SS_LEFT, 10, 58, 53, 8},
        {IDC_DBC_USER, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 65, 55, 110, 14},
        {-1, "STATIC", "&Password:", SS_LEFT, 10, 73, 53, 8},
        {IDC_DBC_PASSWORD, "EDIT", "", ES_AUTOHSCROLL | ES_PASSWORD | WS_BORDER | WS_TABSTOP, 65, 70, 110, 14},
        {-1, "STATIC", "Co&nnect String:", SS_LEFT, 10, 88, 53, 8},
        {IDC_DBC_CONNECT, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 65, 85, 110, 14},
        {-1, "BUTTON", "Connection &Results:", BS_GROUPBOX, 5, 110, 175, 60},
        {IDC_DBC_RESULTS, "EDIT", "", ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER, 10, 120, 165, 45},
        {IDOK, "BUTTON", "&Connect", BS_OWNERDRAW | WS_TABSTOP | WS_DISABLED, 33, 180, 55, 14},
        {IDCANCEL, "BUTTON", "Cancel", BS_OWNERDRAW | WS_TABSTOP, 98, 180, 55, 14}}});
  t.dialogs.push_back(
      {IDD_CHANGE_CDP,
       "Change Client Data Path",
       "MS Sans Serif",
       8,
       popup,
       0,
       0,
       252,
       151,
       {{-1, "STATIC", "Segment:", SS_LEFT, 5, 10, 40, 8},
        {IDC_CCDP_SEGMENT, "EDIT", "", ES_AUTOHSCROLL | ES_READONLY | WS_BORDER, 55, 5, 190, 14},
        {-1, "STATIC", "Changing via:", SS_LEFT, 5, 25, 44, 8},
        {IDC_CCDP_VIA, "EDIT", "", ES_AUTOHSCROLL | ES_READONLY | WS_BORDER, 55, 20, 190, 14},
        {-1, "STATIC", "", SS_BLACKFRAME, 5, 40, 240, 85},
        {-1, "STATIC", "Current Path is:", SS_LEFT, 10, 50, 49, 8},
        {IDC_CCDP_CURRENT, "EDIT", "", ES_AUTOHSCROLL | ES_READONLY | WS_BORDER, 60, 45, 180, 14},
        {-1, "STATIC", "New Path is:", SS_LEFT, 10, 65, 41, 8},
        {IDC_CCDP_NEW, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 60, 60, 170, 14},
        {IDC_CCDP_BROWSE, "BUTTON", "...", BS_PUSHBUTTON, 230, 65, 10, 9, 0, true},
        {-1, "STATIC", "Result", SS_LEFT, 10, 80, 21, 8},
        {IDC_CCDP_RESULT, "EDIT", "", ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER, 10, 90, 230, 30},
        {IDOK, "BUTTON", "Change!", BS_OWNERDRAW | WS_TABSTOP | WS_DISABLED, 70, 130, 53, 14},
        {IDCANCEL, "BUTTON", "Cancel", BS_OWNERDRAW | WS_TABSTOP, 128, 130, 53, 14}}});
  return t;
}());

void loadButtonImages(CRoundBitmapButton &a, CRoundBitmapButton &b) {
  for (CRoundBitmapButton *button : {&a, &b})
    button->LoadBitmaps("cigaru.bmp", "cigard.bmp", "cigarf.bmp", "cigarx.bmp", "cigarm.bmp");
}

void limitEdit(CWnd *dialog, int id, UINT chars) {
  if (CWnd *edit = dialog->GetDlgItem(id)) edit->SendMessage(EM_LIMITTEXT, chars, 0);
}

}  // namespace

////////////////////////////////////////////////////////////////////////////
// CDBConnect

IMPLEMENT_DYNAMIC(CDBConnect, CKPaletteDialog)

BEGIN_MESSAGE_MAP(CDBConnect, CKPaletteDialog)
  ON_EN_CHANGE(IDC_DBC_USER, OnChangeCriteria)
  ON_EN_CHANGE(IDC_DBC_PASSWORD, OnChangeCriteria)
  ON_EN_CHANGE(IDC_DBC_CONNECT, OnChangeCriteria)
END_MESSAGE_MAP()

CDBConnect::CDBConnect(CZdNodeConsole *pNode, const tagZDNODEID *pNodeId, CWnd *pParent, CDocumentWndAware *pDocument)
    : CKPaletteDialog(IDD_DB_CONNECT, pParent, pDocument), m_pNode(pNode), m_nAttempts(0) {
  memset(&m_nodeId, 0, sizeof m_nodeId);
  if (pNodeId) m_nodeId = *pNodeId;
}

CDBConnect::~CDBConnect() = default;

void CDBConnect::DoDataExchange(CDataExchange *pDX) {
  CKPaletteDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  DDX_Control(pDX, IDOK, m_btnConnect);
  DDX_Text(pDX, IDC_DBC_CONNECT, m_strConnectString);
  DDX_Text(pDX, IDC_DBC_PASSWORD, m_strPassword);
  DDX_Text(pDX, IDC_DBC_RESULTS, m_strResults);
  DDX_Text(pDX, IDC_DBC_USER, m_strUserName);
  DDX_Text(pDX, IDC_DBC_VIA, m_strConnectingVia);
}

void CDBConnect::enableCriteria(BOOL enable) {
  for (int id : {IDC_DBC_USER, IDC_DBC_PASSWORD, IDC_DBC_CONNECT})
    if (CWnd *edit = GetDlgItem(id)) edit->EnableWindow(enable);
}

BOOL CDBConnect::OnInitDialog() {
  CKPaletteDialog::OnInitDialog();
  loadButtonImages(m_btnCancel, m_btnConnect);
  for (int id : {IDC_DBC_USER, IDC_DBC_PASSWORD, IDC_DBC_CONNECT}) limitEdit(this, id, kCriteriaChars);
  m_strConnectingVia.Format("%s on %s", LPCSTR(kzdText(m_nodeId.userName)), LPCSTR(kzdText(m_nodeId.hostName)));
  UpdateData(FALSE);
  CZdComms *comms = m_pNode ? m_pNode->comms() : nullptr;
  if (!comms || comms->ping(&m_nodeId) != 0) {
    MessageBeep(MB_ICONEXCLAMATION);
    MessageBox("Cannot communicate with remote PC!\nYou must exit this panel.", "Error", MB_OK | MB_ICONEXCLAMATION);
    enableCriteria(FALSE);
  }
  return TRUE;
}

void CDBConnect::OnChangeCriteria() {
  if (!UpdateData(TRUE)) return;
  m_btnConnect.EnableWindow(!m_strConnectString.IsEmpty() && !m_strPassword.IsEmpty() && !m_strUserName.IsEmpty());
}

void CDBConnect::OnOK() {
  CKEventLog::PostUserEvent(this, "OnOK()", GetDocumentTitleString(), kSourceDb, __LINE__, "%s", "");
  if (!UpdateData(TRUE)) return;
  CKWaitCursor wait(AfxGetMainWnd());
  m_strResults = "<waiting...>";
  enableCriteria(FALSE);
  UpdateData(FALSE);
  if (CWnd *results = GetDlgItem(IDC_DBC_RESULTS)) {
    results->Invalidate();
    results->UpdateWindow();
  }
  {
    CZdMsgConnectDB request(m_pNode->comms(), &m_nodeId, m_strUserName, m_strPassword, nullptr, m_strConnectString);
    short status = request.run();
    ++m_nAttempts;
    const ZDMSGHDR *first = request.msgs()->count() > 0 ? (*request.msgs())[0]->msgHdr() : nullptr;
    m_strResults = hostview::DbConnectResult(status, first, m_nAttempts);
  }
  enableCriteria(TRUE);
  UpdateData(FALSE);
}

////////////////////////////////////////////////////////////////////////////
// CChangeCDPDialog

IMPLEMENT_DYNAMIC(CChangeCDPDialog, CKPaletteDialog)

BEGIN_MESSAGE_MAP(CChangeCDPDialog, CKPaletteDialog)
  ON_EN_CHANGE(IDC_CCDP_NEW, OnChangeNewPath)
  ON_BN_CLICKED(IDC_CCDP_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CChangeCDPDialog::CChangeCDPDialog(CZdNodeConsole *pNode, const char *segment, const tagZDNODEID *pNodeId,
                                   CWnd *pParent, CDocumentWndAware *pDocument)
    : CKPaletteDialog(IDD_CHANGE_CDP, pParent, pDocument), m_pNode(pNode), m_strSegmentLabel(segment ? segment : "") {
  memset(&m_nodeId, 0, sizeof m_nodeId);
  if (pNodeId) m_nodeId = *pNodeId;
}

CChangeCDPDialog::~CChangeCDPDialog() = default;

void CChangeCDPDialog::DoDataExchange(CDataExchange *pDX) {
  CKPaletteDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  DDX_Control(pDX, IDOK, m_btnChange);
  DDX_Control(pDX, IDC_CCDP_NEW, m_editNewPath);
  DDX_Text(pDX, IDC_CCDP_CURRENT, m_strCurrentPath);
  DDX_Text(pDX, IDC_CCDP_NEW, m_strNewPath);
  DDX_Text(pDX, IDC_CCDP_RESULT, m_strResult);
  DDX_Text(pDX, IDC_CCDP_SEGMENT, m_strSegment);
  DDX_Text(pDX, IDC_CCDP_VIA, m_strChangingVia);
}

short CChangeCDPDialog::readPath(CString &path, short *nextStatus) {
  CZdMsgGetCDP request(m_pNode->comms(), &m_nodeId);
  short status = request.run();
  *nextStatus = 0;
  if (status != 0) return status;
  tagZDCDPPATH record;
  *nextStatus = request.next(&record, 1);
  if (*nextStatus == 0) path = kzdText(record.path);
  return status;
}

BOOL CChangeCDPDialog::OnInitDialog() {
  CKPaletteDialog::OnInitDialog();
  loadButtonImages(m_btnCancel, m_btnChange);
  m_editNewPath.LimitText(int(kPathChars));
  m_strSegment = m_strSegmentLabel;
  m_strChangingVia.Format("%s, %s (%s %s, %hu)", LPCSTR(kzdText(m_nodeId.userName)),
                          LPCSTR(kzdText(m_nodeId.hostName)), LPCSTR(kzdText(m_nodeId.domainName)),
                          CZdNodeInfo::ipAddress(m_nodeId.ipAddress), m_nodeId.port);
  GotoDlgCtrl(&m_editNewPath);
  CKWaitCursor wait(AfxGetMainWnd());
  short next = 0;
  short status = m_pNode && m_pNode->comms() ? readPath(m_strCurrentPath, &next) : short(-1);
  if (status == 0 && next != 0) {
    int style = MB_ICONEXCLAMATION;
    CKEventLog::PostEventMessage(EVT_ERROR, &style, this, kSourceCdp, __LINE__,
                                 "Failed to retrieve Client Data Path.  Return code \"%s\" (%hd, %ld).",
                                 CZdIO::rc(next), next, long(m_pNode->comms()->extError()));
    OnCancel();
    return FALSE;
  }
  UpdateData(FALSE);
  return FALSE;
}

void CChangeCDPDialog::OnChangeNewPath() {
  if (!UpdateData(TRUE)) return;
  m_btnChange.EnableWindow(!m_strNewPath.IsEmpty());
}

void CChangeCDPDialog::OnBrowse() {}

void CChangeCDPDialog::OnOK() {
  CKEventLog::PostUserEvent(this, "OnOK()", GetDocumentTitleString(), kSourceCdp, __LINE__, "%s", "");
  if (!UpdateData(TRUE)) return;
  CKWaitCursor wait(AfxGetMainWnd());
  CZdComms *comms = m_pNode->comms();
  CString result;
  {
    CZdMsgGetPcSetCDP request(comms, &m_nodeId, m_strNewPath, m_pNode->computerName());
    short status = request.run();
    bool haveReply = request.msgs()->count() > 0;
    short next = 0;
    tagZDCDPPATH record;
    memset(&record, 0, sizeof record);
    if (status != 0 && haveReply) next = request.next(&record, 1);
    CString veto = kzdText(record.path);
    result = hostview::CdpChangeResult(status, haveReply, next, veto, comms->extError());
    if (status == 0) {
      CString path;
      short readNext = 0;
      if (readPath(path, &readNext) == 0 && readNext == 0) {
        m_strCurrentPath = path;
        // Only a PC of the console's own segment moves the console's discovery.
        const CZdNodeInfo &self = comms->nodeInfo();
        if (hostview::SameSegment(m_nodeId.ipAddress, self.ipAddress(), self.subnetMask()))
          m_pNode->setNetPath(path);
      }
    }
  }
  m_strResult = result;
  UpdateData(FALSE);
}
