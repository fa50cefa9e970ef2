#include "kbcastdlg.h"

#include <kuser.h>

#include <cstring>

#include "docfolder.h"
#include "eventlog.h"
#include "kzd.h"
#include "kzdgather.h"
#include "kzdsess.h"
#include "zdmsgnode.h"
#include "zdnode.h"

namespace {
const char kSource[] = "dlg_bcst";
const char kNotInstalled[] = " --> K Not Installed!";

kuser::Resources s_resources(
    kuser::thisModule(),
    kuser::ResourceTable{
        .dialogs = {
            {IDD_BROADCAST,
             "Broadcast Message to Multiple Stations",
             "MS Sans Serif",
             8,
             WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
             0,
             0,
             336,
             252,
             // The group boxes first: they lie under the controls they frame.
             {{-1, "BUTTON", "Outgoing Message (up to 512 characters)", BS_GROUPBOX, 6, 4, 324, 58},
              {-1, "BUTTON", "Recipient Selection", BS_GROUPBOX, 6, 68, 324, 140},
              {IDC_BC_EDIT_MESSAGE, "EDIT", "",
               ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_DISABLED, 12,
               16, 312, 40},
              {-1, "STATIC", "&Not Selected to receive message", 0, 12, 80, 124, 9},
              {IDC_BC_LIST_NOT_SELECTED, "LISTBOX", "",
               LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_DISABLENOSCROLL | WS_BORDER | WS_VSCROLL |
                   WS_HSCROLL | WS_TABSTOP,
               12, 90, 124, 110},
              {IDC_BC_BTN_SEL_ONE, "BUTTON", "Select >", BS_OWNERDRAW | WS_TABSTOP | WS_DISABLED, 139, 96, 58, 15},
              {IDC_BC_BTN_SEL_ALL, "BUTTON", "Select All >", BS_OWNERDRAW | WS_TABSTOP | WS_DISABLED, 139, 116, 58, 15},
              {IDC_BC_BTN_DESEL_ONE, "BUTTON", "< Deselect", BS_OWNERDRAW | WS_TABSTOP | WS_DISABLED, 139, 146, 58, 15},
              {IDC_BC_BTN_DESEL_ALL, "BUTTON", "< Deselect All", BS_OWNERDRAW | WS_TABSTOP | WS_DISABLED, 139, 166, 58, 15},
              {-1, "STATIC", "&Selected to receive message", 0, 200, 80, 124, 9},
              {IDC_BC_LIST_SELECTED, "LISTBOX", "",
               LBS_SORT | LBS_NOTIFY | LBS_DISABLENOSCROLL | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 200, 90,
               124, 110},
              {IDOK, "BUTTON", "Send", BS_OWNERDRAW | WS_TABSTOP | WS_DISABLED, 70, 214, 58, 15},
              {IDC_BC_BTN_FIND, "BUTTON", "Refresh", BS_OWNERDRAW | WS_TABSTOP, 139, 214, 58, 15},
              {IDCANCEL, "BUTTON", "Cancel", BS_OWNERDRAW | WS_TABSTOP, 208, 214, 58, 15},
              {IDC_BC_STATUS, "STATIC", "Static", SS_CENTER, 6, 236, 324, 10, 0, true}}}}});

// The application's wait cursor for a scope.
struct WaitCursor {
  WaitCursor() {
    if (CWinApp *app = AfxGetApp()) app->DoWaitCursor(1);
  }
  ~WaitCursor() {
    if (CWinApp *app = AfxGetApp()) app->DoWaitCursor(-1);
  }
};

// The blink phase, shared by every broadcast dialog.
int s_nBlinkPhase = 0;

CString nodeEntryText(const tagZDNODELIST &r) {
  CString text;
  text.Format("%s, %s (%s, %hu)", LPCSTR(kzdText(r.userName)), LPCSTR(kzdText(r.hostName)),
              CZdNodeInfo::ipAddress(r.ipAddress), r.port);
  return text;
}
}  // namespace

IMPLEMENT_DYNAMIC(CBroadcastDialog, CKPaletteDialog)

BEGIN_MESSAGE_MAP(CBroadcastDialog, CKPaletteDialog)
  ON_EN_CHANGE(IDC_BC_EDIT_MESSAGE, OnChangeBcEditMessage)
  ON_CONTROL(LBN_DBLCLK, IDC_BC_LIST_NOT_SELECTED, OnDblclkBcListNotSelected)
  ON_CONTROL(LBN_DBLCLK, IDC_BC_LIST_SELECTED, OnDblclkBcListSelected)
  ON_CONTROL(LBN_SELCHANGE, IDC_BC_LIST_NOT_SELECTED, OnSelchangeBcListNotSelected)
  ON_CONTROL(LBN_SELCHANGE, IDC_BC_LIST_SELECTED, OnSelchangeBcListSelected)
  ON_BN_CLICKED(IDC_BC_BTN_SEL_ONE, OnBcBtnSelOne)
  ON_BN_CLICKED(IDC_BC_BTN_SEL_ALL, OnBcBtnSelAll)
  ON_BN_CLICKED(IDC_BC_BTN_DESEL_ONE, OnBcBtnDeselOne)
  ON_BN_CLICKED(IDC_BC_BTN_DESEL_ALL, OnBcBtnDeselAll)
  ON_BN_CLICKED(IDC_BC_BTN_FIND, OnBcBtnFind)
  ON_WM_CTLCOLOR()
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_USER, OnUser)
END_MESSAGE_MAP()

CBroadcastDialog::CBroadcastDialog(CZdNodeBase *node, void *instancePosition, CWnd *parent,
                                   CDocumentFolder *document)
    : CKPaletteDialog(IDD_BROADCAST, parent, document),
      m_pNode(node),
      m_pInstancePosition(instancePosition),
      m_nSent(0),
      m_nWidest(0),
      m_pGathererMgr(nullptr),
      m_pSessions(nullptr),
      m_nBlink(0),
      m_nTimer(0),
      m_nEnabling(0) {}

CBroadcastDialog::~CBroadcastDialog() { cleanUp(); }

void CBroadcastDialog::DoDataExchange(CDataExchange *pDX) {
  CKPaletteDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_BC_STATUS, m_staticStatus);
  DDX_Control(pDX, IDC_BC_EDIT_MESSAGE, m_editMessage);
  DDX_Control(pDX, IDC_BC_LIST_NOT_SELECTED, m_listNotSelected);
  DDX_Control(pDX, IDC_BC_LIST_SELECTED, m_listSelected);
  DDX_Control(pDX, IDC_BC_BTN_SEL_ONE, m_btnSelOne);
  DDX_Control(pDX, IDC_BC_BTN_SEL_ALL, m_btnSelAll);
  DDX_Control(pDX, IDC_BC_BTN_DESEL_ONE, m_btnDeselOne);
  DDX_Control(pDX, IDC_BC_BTN_DESEL_ALL, m_btnDeselAll);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDC_BC_BTN_FIND, m_btnFind);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  DDX_Text(pDX, IDC_BC_EDIT_MESSAGE, m_strMessage);
  DDV_MaxChars(pDX, m_strMessage, 512);
  DDX_Text(pDX, IDC_BC_STATUS, m_strStatus);
}

BOOL CBroadcastDialog::OnInitDialog() {
  CKPaletteDialog::OnInitDialog();
  m_nTimer = SetTimer(1, 500, nullptr);
  for (CRoundBitmapButton *b :
       {&m_btnSelOne, &m_btnSelAll, &m_btnDeselOne, &m_btnDeselAll, &m_btnOK, &m_btnFind, &m_btnCancel})
    b->LoadBitmaps("cigaru.bmp", "cigard.bmp", "cigarf.bmp", "cigarx.bmp", "cigarm.bmp");
  OnBcBtnFind();
  return TRUE;
}

void CBroadcastDialog::userEvent(const char *action, int line) {
  CKEventLog::PostUserEvent(this, action, GetDocumentTitleString(), kSource, line, "%s", "");
}

// --- entries

void *CBroadcastDialog::entryIdentity(CListBox &list, int index) {
  DWORD_PTR data = list.GetItemData(index);
  return data == DWORD_PTR(LB_ERR) ? nullptr : reinterpret_cast<void *>(data);
}

int CBroadcastDialog::putEntry(CListBox &list, int index, const CString &text, void *identity) {
  int at = index < 0 ? list.AddString(text) : list.InsertString(index, text);
  if (at >= 0) list.SetItemData(at, DWORD_PTR(identity));
  return at;
}

void CBroadcastDialog::replaceEntry(CListBox &list, int index, const CString &text, bool sorted) {
  void *identity = entryIdentity(list, index);
  list.DeleteString(UINT(index));
  putEntry(list, sorted ? -1 : index, text, identity);
}

void CBroadcastDialog::keepWidest(const CString &text) {
  if (!m_listNotSelected.m_hWnd) return;
  CClientDC dc(&m_listNotSelected);
  CFont *old = dc.SelectObject(m_listNotSelected.GetFont());
  int cx = dc.GetTextExtent(text).cx;
  if (old) dc.SelectObject(old);
  if (cx > m_nWidest) m_nWidest = cx;
}

void CBroadcastDialog::setExtents() {
  m_listNotSelected.SetHorizontalExtent(m_nWidest);
  m_listSelected.SetHorizontalExtent(m_nWidest);
}

void CBroadcastDialog::stopBlinking() {
  m_nBlink = 0;
  m_strStatus.Empty();
  m_staticStatus.ShowWindow(SW_HIDE);
}

// --- refresh

void CBroadcastDialog::cleanUp() {
  m_nSent = 0;
  m_nWidest = 0;
  while (!m_WanSegments.IsEmpty()) delete static_cast<tagZDWANSEGLIST *>(m_WanSegments.RemoveHead());
  while (!m_LocalNodes.IsEmpty()) delete static_cast<tagZDNODELIST *>(m_LocalNodes.RemoveHead());
  delete m_pGathererMgr;
  m_pGathererMgr = nullptr;
  delete m_pSessions;
  m_pSessions = nullptr;
  m_SessionMachines.RemoveAll();
  // The entries that carried these are gone (or going) with their lists.
  if (m_listNotSelected.m_hWnd) m_listNotSelected.ResetContent();
  if (m_listSelected.m_hWnd) m_listSelected.ResetContent();
  while (!m_Identities.IsEmpty()) delete static_cast<tagZDNODEID *>(m_Identities.RemoveHead());
}

void CBroadcastDialog::OnBcBtnFind() {
  userEvent("OnBcBtnFind()", __LINE__);
  if (!UpdateData(TRUE)) return;
  WaitCursor wait;
  cleanUp();

  CZdComms *comms = m_pNode ? m_pNode->comms() : nullptr;
  CZdNodeConsole *console = dynamic_cast<CZdNodeConsole *>(m_pNode);
  tagZDNODEID master;
  memset(&master, 0, sizeof master);
  bool found = comms && console && console->discover(&master) == 0;
  if (found) {
    CZdMsgGetNodeList m(comms, &master);
    if (m.run() == 0) {
      tagZDNODELIST r;
      while (m.next(&r, 1) == 0)
        if (r.isActive != 0) m_LocalNodes.AddTail(new tagZDNODELIST(r));
    }
  }

  if (m_pInstancePosition && m_pNode) {
    CKZdContext context(m_pNode);
    m_pSessions = new CKZdContextDataSessions;
    if (m_pSessions->Get(&context, m_pInstancePosition) == 0) {
      for (int i = 0; i < m_pSessions->data().GetSize(); ++i) {
        CString machine = m_pSessions->data()[i]->machine();
        machine.TrimRight();
        if (machine.IsEmpty()) continue;
        bool known = false;
        for (POSITION p = m_SessionMachines.GetHeadPosition(); p && !known;)
          known = m_SessionMachines.GetNext(p).CompareNoCase(machine) == 0;
        if (!known) m_SessionMachines.AddTail(machine);
      }
    }
  }

  for (POSITION p = m_SessionMachines.GetHeadPosition(); p;) putEntry(m_listNotSelected, -1, m_SessionMachines.GetNext(p), nullptr);
  for (void *p = m_LocalNodes.GetHeadPosition(); p;) addNode(static_cast<tagZDNODELIST *>(m_LocalNodes.GetNext(p)));

  bool scan = found;
  if (scan && !m_SessionMachines.IsEmpty()) {
    scan = false;
    for (int i = 0; i < m_listNotSelected.GetCount() && !scan; ++i) scan = entryIdentity(m_listNotSelected, i) == nullptr;
  }
  if (scan) {
    CZdMsgGetWanSegList m(comms, &master);
    if (m.run() == 0) {
      tagZDWANSEGLIST r;
      while (m.next(&r, 1) == 0) {
        if (r.isActive == 0 || r.ipAddress == 0) continue;
        tagZDWANSEGLIST *copy = new tagZDWANSEGLIST(r);
        copy->isActive = 2;
        m_WanSegments.AddTail(copy);
      }
      m_pGathererMgr = new CPcGathererMgr(m_hWnd, comms);
      if (m_pGathererMgr->process(&m_WanSegments, 0) == 0) {
        m_strStatus = "Scanning for segment masters...";
        m_staticStatus.ShowWindow(SW_SHOW);
        m_nBlink = 1;
      }
      putData();
    }
  }

  if (m_listNotSelected.GetCount() == 0 && m_WanSegments.IsEmpty()) {
    MessageBeep(MB_ICONSTOP);
    AfxMessageBox("No destination nodes available; canceling panel!", MB_ICONSTOP);
    EndDialog(IDCANCEL);
  }
}

void CBroadcastDialog::addNode(const tagZDNODELIST *node) {
  if (node->isActive == 0) return;
  CString host = kzdText(node->hostName);
  if (!m_SessionMachines.IsEmpty()) {
    bool named = false;
    for (POSITION p = m_SessionMachines.GetHeadPosition(); p && !named;)
      named = m_SessionMachines.GetNext(p).CompareNoCase(host) == 0;
    if (!named) return;
  }
  CString text = nodeEntryText(*node);
  keepWidest(text);

  CZdNodeInfo info;
  info.setIpAddress(node->ipAddress);
  info.setPort(node->port);
  tagZDNODEID *id = new tagZDNODEID;
  memset(id, 0, sizeof *id);
  info.setNodeID(id);
  m_Identities.AddTail(id);

  int bare = -1;
  for (int i = 0; i < m_listNotSelected.GetCount() && bare < 0; ++i) {
    CString entry;
    m_listNotSelected.GetText(i, entry);
    if (entry.CompareNoCase(host) == 0) bare = i;
  }
  if (bare >= 0) {
    m_listNotSelected.DeleteString(UINT(bare));
    putEntry(m_listNotSelected, bare, text, id);
  } else {
    putEntry(m_listNotSelected, -1, text, id);
  }
  setExtents();
  enableDlg();
}

void CBroadcastDialog::addNode(const CZdMasterCDP *pc) {
  tagZDNODELIST r;
  memset(&r, 0, sizeof r);
  r.size = sizeof r;
  const tagZDNODEID &id = pc->master;
  memcpy(r.domainName, id.domainName, std::min(sizeof r.domainName - 1, strnlen(id.domainName, sizeof id.domainName)));
  memcpy(r.userName, id.userName, strnlen(id.userName, sizeof id.userName));
  memcpy(r.hostName, id.hostName, strnlen(id.hostName, sizeof id.hostName));
  r.ipAddress = id.ipAddress;
  r.port = id.port;
  memcpy(r.macAddress, id.macAddress, sizeof r.macAddress);
  if (pc->cdp()) strncpy(r.cdp, pc->cdp(), sizeof r.cdp - 1);
  r.isActive = 1;
  addNode(&r);
}

// --- discovery results

LRESULT CBroadcastDialog::OnUser(WPARAM wParam, LPARAM lParam) {
  CKEventLog::PostUserEvent(this, "OnUser()", GetDocumentTitleString(), kSource, __LINE__, ", wParam %d, lParam %ld",
                            int(wParam), long(lParam));
  if (wParam == PC_GATHER_WPARAM) handleGathererResponse(lParam);
  return 0;
}

void CBroadcastDialog::handleGathererResponse(LPARAM lParam) {
  CZdMasterCDPs *list = reinterpret_cast<CZdMasterCDPs *>(lParam);
  if (list && list->IsEmpty()) {
    delete list;
    return;
  }
  if (!m_pGathererMgr) {
    // Nothing of this refresh: a late list is only freed.
    delete list;
    return;
  }
  if (m_pGathererMgr->type() == 0)
    handleGathererResponse1(list);
  else if (m_pGathererMgr->type() == 1)
    handleGathererResponse2(list);
  delete list;
}

void CBroadcastDialog::handleGathererResponse1(CZdMasterCDPs *list) {
  if (list) {
    for (void *p = list->GetHeadPosition(); p;) {
      CZdMasterCDP *m = list->GetNext(p);
      for (void *q = m_WanSegments.GetHeadPosition(); q;) {
        tagZDWANSEGLIST *seg = static_cast<tagZDWANSEGLIST *>(m_WanSegments.GetNext(q));
        if (memcmp(seg->macAddress, m->master.macAddress, sizeof seg->macAddress) != 0) continue;
        if (seg->isActive == 2) {
          seg->isActive = 1;
          seg->ipAddress = m->master.ipAddress;
          seg->port = m->master.port;
        }
        break;
      }
    }
    return;
  }
  for (void *q = m_WanSegments.GetHeadPosition(); q;) {
    tagZDWANSEGLIST *seg = static_cast<tagZDWANSEGLIST *>(m_WanSegments.GetNext(q));
    if (seg->isActive == 2) seg->isActive = 0;
  }
  if (m_pGathererMgr->process(&m_WanSegments, 1) != 0)
    stopBlinking();
  else
    m_strStatus = "Getting PC's from around the world...";
  putData();
}

void CBroadcastDialog::handleGathererResponse2(CZdMasterCDPs *list) {
  if (list) {
    for (void *p = list->GetHeadPosition(); p;) {
      CZdMasterCDP *pc = list->GetNext(p);
      bool local = false;
      for (void *q = m_LocalNodes.GetHeadPosition(); q && !local;)
        local = static_cast<tagZDNODELIST *>(m_LocalNodes.GetNext(q))->ipAddress == pc->master.ipAddress;
      if (!local) addNode(pc);
    }
    return;
  }
  m_nBlink = 0;
  m_staticStatus.ShowWindow(SW_HIDE);
  for (int i = 0; i < m_listNotSelected.GetCount(); ++i) {
    if (entryIdentity(m_listNotSelected, i)) continue;
    CString text;
    m_listNotSelected.GetText(i, text);
    if (text.Right(int(strlen(kNotInstalled))) == kNotInstalled) continue;
    replaceEntry(m_listNotSelected, i, text + kNotInstalled, false);
  }
}

// --- moving entries

void CBroadcastDialog::handleOne(CListBox &from, CListBox &to) {
  if (!UpdateData(TRUE)) return;
  int sel = from.GetCurSel();
  if (sel < 0) return;
  CString text;
  from.GetText(sel, text);
  putEntry(to, -1, text, entryIdentity(from, sel));
  from.DeleteString(UINT(sel));
  int count = from.GetCount();
  if (count > 0) from.SetCurSel(sel < count ? sel : count - 1);
  m_nSent = 0;
  enableDlg();
}

void CBroadcastDialog::handleAll(CListBox &from, CListBox &to) {
  if (!UpdateData(TRUE)) return;
  from.SetRedraw(FALSE);
  to.SetRedraw(FALSE);
  for (int i = 0; i < from.GetCount();) {
    void *identity = entryIdentity(from, i);
    if (!identity) {
      ++i;
      continue;
    }
    CString text;
    from.GetText(i, text);
    putEntry(to, -1, text, identity);
    from.DeleteString(UINT(i));
  }
  from.SetRedraw(TRUE);
  to.SetRedraw(TRUE);
  from.Invalidate();
  to.Invalidate();
  m_nSent = 0;
  enableDlg();
}

void CBroadcastDialog::OnBcBtnSelOne() {
  userEvent("OnBcBtnSelOne()", __LINE__);
  if (m_btnSelOne.IsWindowEnabled()) handleOne(m_listNotSelected, m_listSelected);
}
void CBroadcastDialog::OnDblclkBcListNotSelected() { OnBcBtnSelOne(); }
void CBroadcastDialog::OnBcBtnDeselOne() {
  userEvent("OnBcBtnDeselOne()", __LINE__);
  handleOne(m_listSelected, m_listNotSelected);
}
void CBroadcastDialog::OnDblclkBcListSelected() { OnBcBtnDeselOne(); }
void CBroadcastDialog::OnBcBtnSelAll() {
  userEvent("OnBcBtnSelAll()", __LINE__);
  handleAll(m_listNotSelected, m_listSelected);
}
void CBroadcastDialog::OnBcBtnDeselAll() {
  userEvent("OnBcBtnDeselAll()", __LINE__);
  handleAll(m_listSelected, m_listNotSelected);
}
void CBroadcastDialog::OnSelchangeBcListNotSelected() {
  userEvent("OnSelchangeBcListNotSelected()", __LINE__);
  enableDlg();
}
void CBroadcastDialog::OnSelchangeBcListSelected() {
  userEvent("OnSelchangeBcListSelected()", __LINE__);
  enableDlg();
}
void CBroadcastDialog::OnChangeBcEditMessage() { enableDlg(); }

// Puts the data into the controls. Setting the edit's text sends its change
// notice, whose enableDlg would read every control back first, the status
// static's old text over the new one: it is held off meanwhile.
void CBroadcastDialog::putData() {
  int was = m_nEnabling;
  m_nEnabling = 1;
  UpdateData(FALSE);
  m_nEnabling = was;
}

void CBroadcastDialog::enableDlg() {
  // Putting the data back changes the edit, which comes back here.
  if (m_nEnabling) return;
  struct Guard {
    int &flag;
    explicit Guard(int &f) : flag(f) { flag = 1; }
    ~Guard() { flag = 0; }
  } guard(m_nEnabling);
  if (!UpdateData(TRUE)) return;
  int candidates = m_listNotSelected.GetCount(), recipients = m_listSelected.GetCount();
  m_editMessage.EnableWindow(candidates > 0 || recipients > 0);
  if (candidates <= 0 && recipients <= 0) {
    m_strMessage.Empty();
    UpdateData(FALSE);
  }
  m_listSelected.EnableWindow(recipients > 0);
  m_listNotSelected.EnableWindow(candidates > 0);
  int cur = m_listNotSelected.GetCurSel();
  m_btnSelOne.EnableWindow(cur >= 0 && entryIdentity(m_listNotSelected, cur) != nullptr);
  m_btnSelAll.EnableWindow(candidates > 0);
  m_btnDeselOne.EnableWindow(m_listSelected.GetCurSel() >= 0);
  m_btnDeselAll.EnableWindow(recipients > 0);
  m_btnOK.EnableWindow(recipients > 0 && !m_strMessage.IsEmpty());
  const char *caption = m_nSent ? "Done" : "Send";
  CString now;
  m_btnOK.GetWindowText(now);
  if (now.CompareNoCase(caption) != 0) m_btnOK.SetWindowText(caption);
}

// --- sending

void CBroadcastDialog::OnOK() {
  userEvent("OnOK()", __LINE__);
  if (!UpdateData(TRUE)) return;
  if (m_nSent)
    EndDialog(IDOK);
  else
    sendMsg();
}

void CBroadcastDialog::sendMsg() {
  struct Recipient {
    tagZDNODEID *id;
    short status;
  };
  CArray<Recipient, const Recipient &> recipients;
  for (int i = 0; i < m_listSelected.GetCount(); ++i)
    if (tagZDNODEID *id = static_cast<tagZDNODEID *>(entryIdentity(m_listSelected, i))) recipients.Add({id, 0});
  if (recipients.GetSize() == 0) {
    MessageBeep(MB_ICONEXCLAMATION);
    AfxMessageBox("No nodes to send broadcast to!", MB_ICONEXCLAMATION);
    return;
  }
  m_nSent = 1;
  WaitCursor wait;
  CZdComms *comms = m_pNode ? m_pNode->comms() : nullptr;
  for (int k = 0; k < recipients.GetSize(); ++k) {
    CZdMsgGetBroadcast m(comms, recipients[k].id, m_strMessage);
    recipients[k].status = m.run();
  }
  m_listSelected.SetRedraw(FALSE);
  for (int k = 0; k < recipients.GetSize(); ++k) {
    int index = -1;
    for (int i = 0; i < m_listSelected.GetCount() && index < 0; ++i)
      if (entryIdentity(m_listSelected, i) == recipients[k].id) index = i;
    if (index < 0) continue;
    CString text;
    m_listSelected.GetText(index, text);
    int close = text.ReverseFind(')');
    if (close >= 0) text = text.Left(close + 1);
    short status = recipients[k].status;
    CString result;
    if (status == 0)
      result = "Success!";
    else
      result.Format("**ERROR: \"%s\" (%hd)", CZdIO::rc(status), status);
    text += " " + result;
    replaceEntry(m_listSelected, index, text, true);
    keepWidest(text);
  }
  setExtents();
  m_listSelected.SetRedraw(TRUE);
  m_listSelected.Invalidate();
  enableDlg();
  m_editMessage.SetFocus();
}

void CBroadcastDialog::OnCancel() {
  userEvent("OnCancel()", __LINE__);
  CKPaletteDialog::OnCancel();
}

// --- blinking status

void CBroadcastDialog::OnTimer(UINT_PTR nIDEvent) {
  if (m_staticStatus.m_hWnd && m_staticStatus.IsWindowVisible()) {
    m_staticStatus.Invalidate();
    m_staticStatus.UpdateWindow();
  }
  CKPaletteDialog::OnTimer(nIDEvent);
}

HBRUSH CBroadcastDialog::OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor) {
  HBRUSH brush = CKPaletteDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  if (m_nBlink && pWnd && pWnd->GetDlgCtrlID() == IDC_BC_STATUS)
    pDC->SetTextColor(s_nBlinkPhase++ % 2 == 0 ? RGB(255, 255, 0) : RGB(0, 0, 0));
  return brush;
}

void CBroadcastDialog::OnDestroy() {
  if (m_nTimer) {
    KillTimer(m_nTimer);
    m_nTimer = 0;
  }
  // The manager detaches its threads; lists they posted already are freed.
  delete m_pGathererMgr;
  m_pGathererMgr = nullptr;
  MSG msg;
  while (::PeekMessage(&msg, m_hWnd, WM_USER, WM_USER, PM_REMOVE))
    if (msg.wParam == PC_GATHER_WPARAM && msg.lParam) delete reinterpret_cast<CZdMasterCDPs *>(msg.lParam);
  CKPaletteDialog::OnDestroy();
}
