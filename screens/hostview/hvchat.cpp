#include "hvchat.h"

#include <cstdlib>
#include <cstring>

#include "docfolder.h"
#include "eventlog.h"
#include "kmisc.h"
#include "kuser.h"
#include "zdcomms.h"
#include "zdmsgnode.h"
#include "zdnode.h"

namespace {

const char kSourceView[] = "vw_chat";
const char kSourceFrame[] = "frm_chat";
const UINT WM_CHAT_NETWORK = WM_USER + 1;

kuser::Resources s_resources(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.dialogs.push_back(
      {IDD_CHAT_FORM,
       "",
       "Arial",
       8,
       WS_CHILD,
       0,
       0,
       243,
       99,
       {{-1, "STATIC", "Chat Message", SS_LEFT, 3, 3, 167, 9},
        {IDC_CHAT_MESSAGE, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 3, 12, 167, 14},
        {IDC_CHAT_SEND, "BUTTON", "&Send", BS_OWNERDRAW | WS_TABSTOP, 183, 12, 57, 14},
        {-1, "STATIC", "Conversation History", SS_LEFT, 3, 30, 167, 9},
        {IDC_CHAT_HISTORY, "LISTBOX", "",
         WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT | WS_TABSTOP, 3, 39, 167, 57},
        {IDC_CHAT_HANGUP, "BUTTON", "&Hang up", BS_OWNERDRAW | WS_TABSTOP, 183, 39, 57, 14},
        {IDC_CHAT_CLEAR, "BUTTON", "&Clear", BS_OWNERDRAW | WS_TABSTOP, 183, 57, 57, 14},
        {IDC_CHAT_CLOSE, "BUTTON", "&Close", BS_OWNERDRAW | WS_TABSTOP, 183, 74, 57, 14}}});
  t.menus.push_back({IDR_CHAT,
                     {{"&Action",
                       0,
                       0,
                       {{"&Send", ID_CHAT_SEND},
                        {"&Hang Up", ID_CHAT_HANGUP},
                        {"C&lear", ID_CHAT_CLEAR},
                        {"&Close", ID_CHAT_CLOSE}}}}});
  t.strings = {{IDR_CHAT, "Chat\n\nChat\nChat Files (*.txt)\n.TXT\nChat.Document\nChat Document"},
               {ID_CHAT_SEND, "\nSends the current chat message."},
               {ID_CHAT_HANGUP, "\nDisconnect the current chat."},
               {ID_CHAT_CLEAR, "\nClear the chat history display."},
               {ID_CHAT_CLOSE, "\nCloses the chat dialog and ends the current chat."}};
  // Artwork of the file finder and the registry browser.
  t.bitmaps.push_back({2096, "hvtri.bmp"});
  t.icons = {{2076, "hvfoldc.png"}, {2077, "hvfoldo.png"}, {2078, "hvtext.png"}, {2079, "hvbin.png"},
             {2080, "hvpc.png"}};
  return t;
}());

}  // namespace

namespace hostview {

ChatReceipt ReadChatChunk(const ZDMSGHDR *chunk, ULONG ip, USHORT port) {
  ChatReceipt r;
  if (!chunk || chunk->dataType != ZD_DT_CHAT) return r;
  if (chunk->sender.ipAddress != ip || chunk->sender.port != port) return r;
  switch (chunk->msgType) {
    case 3:
      r.kind = ChatReceipt::HangUp;
      break;
    case 0: {
      r.kind = ChatReceipt::Text;
      size_t room = chunk->totalSize > ZD_MSG_HDR_SIZE ? size_t(chunk->totalSize - ZD_MSG_HDR_SIZE) : 0;
      const char *body = reinterpret_cast<const char *>(chunk) + ZD_MSG_HDR_SIZE;
      r.text = CString(body, int(strnlen(body, room)));
      break;
    }
    default:
      r.kind = ChatReceipt::Other;
      break;
  }
  r.answer = *chunk;
  r.answer.headerSize = ZD_MSG_HDR_SIZE;
  r.answer.totalSize = ZD_MSG_HDR_SIZE;
  r.answer.result = 0;
  r.answer.recordCount = 0;
  r.answer.recordSize = 0;
  r.answer.replyWanted = 0;
  return r;
}

ChatLayout LayoutChat(const CRect &client, CSize button, const CRect &edit, const CRect &list) {
  const int w = button.cx, h = button.cy;
  const int x = client.Width() - w - 6;
  ChatLayout l;
  l.send = CRect(CPoint(x, edit.top), CSize(w, h));
  l.clear = CRect(CPoint(x, list.top), CSize(w, h));
  l.hangUp = CRect(CPoint(x, list.top + h + 9), CSize(w, h));
  l.close = CRect(CPoint(x, list.top + 2 * h + 18), CSize(w, h));
  l.edit = CRect(CPoint(6, edit.top), CSize(client.Width() - w - 18, edit.Height()));
  l.history = CRect(CPoint(6, list.top), CSize(client.Width() - w - 18, client.bottom - list.top - 9));
  return l;
}

CSize ChatMinimumSize(CSize button) { return CSize(2 * button.cx + 18, 4 * button.cy + 45); }

}  // namespace hostview

////////////////////////////////////////////////////////////////////////////
// CPcViewerDocument's chat command

void CPcViewerDocument::DoChat() {
  if (!m_pChatTemplate) {
    try {
      m_pChatTemplate = new CChatDocTemplate(GetNode());
    } catch (...) {
      // The viewer keeps its PC: no DeleteContents here.
      AfxMessageBox("Caught Exception loading ChatDocTemplate in CPcViewerDocument::DoChat.");
      m_pChatTemplate = nullptr;
      UpdateAllViews(nullptr);
      return;
    }
  }
  static_cast<CChatDocTemplate *>(m_pChatTemplate)->ActivateFrame(AfxGetMainWnd(), this);
}

////////////////////////////////////////////////////////////////////////////
// CChatDocTemplate

IMPLEMENT_DYNAMIC(CChatDocTemplate, CEventDocTemplate)

CChatDocTemplate::CChatDocTemplate(CZdNodeConsole *pNode)
    : CEventDocTemplate(IDR_CHAT, pNode, RUNTIME_CLASS(CChatDocument), RUNTIME_CLASS(CChatFrame),
                        RUNTIME_CLASS(CChatView)) {}

////////////////////////////////////////////////////////////////////////////
// CChatDocument

IMPLEMENT_DYNCREATE(CChatDocument, CPcViewerDocumentPage)

CChatDocument::CChatDocument() : m_bChatActive(FALSE), m_bTerminated(TRUE) {}
CChatDocument::~CChatDocument() {}

short CChatDocument::request(int kind, const char *text) {
  CZdNodeConsole *node = GetNode();
  CZdComms *comms = node ? node->comms() : nullptr;
  CKZdNodeID *id = GetDestNodeID();
  if (!comms || !id) return ZD_ERR_INVALID_ARGS;
  if (text) {
    CZdMsgGetChat msg(comms, id->GetPZdNodeId(), text);
    return msg.run();
  }
  CZdMsgGetChat msg(comms, id->GetPZdNodeId(), kind);
  return msg.run();
}

BOOL CChatDocument::BeginChat() {
  if (request(0, nullptr) != 0) {
    DeleteContents();
    return FALSE;
  }
  m_bChatActive = TRUE;
  m_bTerminated = FALSE;
  return TRUE;
}

BOOL CChatDocument::SendText(const char *text) {
  if (!m_bChatActive && !BeginChat()) return FALSE;
  return request(0, text ? text : "") == 0;
}

BOOL CChatDocument::HangUp() {
  if (!m_bChatActive) return TRUE;
  short rc = request(1, nullptr);
  m_bChatActive = FALSE;
  return rc == 0;
}

void CChatDocument::DeleteContents() {
  if (!m_bTerminated) HangUp();
  m_bTerminated = TRUE;
  m_bChatActive = FALSE;
  CConnectionDocument::DeleteContents();
}

void CChatDocument::OnCloseDocument() {
  // The page leaves the viewer's folder before DeleteContents runs, and
  // with it the PC's identity: end an open chat first.
  if (!m_bTerminated) HangUp();
  m_bTerminated = TRUE;
  m_bChatActive = FALSE;
  CPcViewerDocumentPage::OnCloseDocument();
}

void CChatDocument::OnReceiveText(const char *text) {
  m_strReceived = text;
  UpdateAllViews(nullptr, 0, nullptr);
}

void CChatDocument::OnRemoteHangUp() {
  m_bChatActive = FALSE;
  m_bTerminated = TRUE;
  OnReceiveText("Terminated by other side.");
}

////////////////////////////////////////////////////////////////////////////
// CChatFrame

IMPLEMENT_DYNCREATE(CChatFrame, CEventFrame)

BEGIN_MESSAGE_MAP(CChatFrame, CEventFrame)
  ON_COMMAND(ID_CHAT_CLOSE, OnClose)
END_MESSAGE_MAP()

CChatFrame::CChatFrame() { m_nTopDialogBarID = 0; }
CChatFrame::~CChatFrame() {}

void CChatFrame::OnClose() {
  CString title;
  if (auto *folder = dynamic_cast<CDocumentFolder *>(GetActiveDocument())) title = folder->GetTitleString();
  CKEventLog::PostUserEvent(this, "OnClose()", title, kSourceFrame, __LINE__, "%s", "OnClose()");
  DestroyWindow();
}

////////////////////////////////////////////////////////////////////////////
// CChatViewIO

CChatViewIO::~CChatViewIO() {}

void CChatViewIO::SetTarget(ULONG ip, USHORT port, HWND hWnd) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_ulIp = ip;
  m_usPort = port;
  m_hWnd = hWnd;
  m_bSet = true;
}

bool CChatViewIO::GetTarget(ULONG &ip, USHORT &port, HWND &hWnd) const {
  std::lock_guard<std::mutex> hold(m_lock);
  ip = m_ulIp;
  port = m_usPort;
  hWnd = m_hWnd;
  return m_bSet;
}

short CChatViewIO::notify(CZdComms *comms, void *&connection, CZdCommsMsgs *msgs) {
  return m_pView ? m_pView->OnChatMessage(comms, connection, msgs) : 0;
}

////////////////////////////////////////////////////////////////////////////
// CChatView

IMPLEMENT_DYNCREATE(CChatView, CKPaletteFormView)

BEGIN_MESSAGE_MAP(CChatView, CKPaletteFormView)
  ON_EN_CHANGE(IDC_CHAT_MESSAGE, OnChangeChatMessage)
  ON_BN_CLICKED(IDC_CHAT_SEND, OnButtonSend)
  ON_COMMAND(ID_CHAT_SEND, OnButtonSend)
  ON_BN_CLICKED(IDC_CHAT_CLEAR, OnButtonClear)
  ON_COMMAND(ID_CHAT_CLEAR, OnButtonClear)
  ON_BN_CLICKED(IDC_CHAT_CLOSE, OnButtonClose)
  ON_COMMAND(ID_CHAT_CLOSE, OnButtonClose)
  ON_BN_CLICKED(IDC_CHAT_HANGUP, OnButtonHangUp)
  ON_COMMAND(ID_CHAT_HANGUP, OnButtonHangUp)
  ON_UPDATE_COMMAND_UI(ID_CHAT_SEND, OnUpdateSend)
  ON_UPDATE_COMMAND_UI(ID_CHAT_CLEAR, OnUpdateClear)
  ON_UPDATE_COMMAND_UI(ID_CHAT_CLOSE, OnUpdateClose)
  ON_UPDATE_COMMAND_UI(ID_CHAT_HANGUP, OnUpdateHangUp)
  ON_WM_SIZE()
  ON_WM_WINDOWPOSCHANGING()
  ON_MESSAGE(WM_CHAT_NETWORK, OnNetworkMsg)
END_MESSAGE_MAP()

CChatView::CChatView() : CKPaletteFormView(IDD_CHAT_FORM), m_pChatSink(nullptr) {}

CChatView::~CChatView() {
  if (m_pChatSink) {
    // remove waits for a call of the sink in flight on a worker thread.
    if (m_pSinkOwner) m_pSinkOwner->remove(m_pChatSink);
    delete m_pChatSink;
    m_pChatSink = nullptr;
  }
}

CChatDocument *CChatView::GetDocument() const { return dynamic_cast<CChatDocument *>(m_pDocument); }

void CChatView::DoDataExchange(CDataExchange *pDX) {
  CKPaletteFormView::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CHAT_MESSAGE, m_editMessage);
  DDX_Control(pDX, IDC_CHAT_HISTORY, m_listHistory);
  DDX_Control(pDX, IDC_CHAT_SEND, m_btnSend);
  DDX_Control(pDX, IDC_CHAT_CLEAR, m_btnClear);
  DDX_Control(pDX, IDC_CHAT_HANGUP, m_btnHangUp);
  DDX_Control(pDX, IDC_CHAT_CLOSE, m_btnClose);
  DDX_Text(pDX, IDC_CHAT_MESSAGE, m_strMessage);
}

bool CChatView::controlsExist() const {
  return m_editMessage.GetSafeHwnd() && m_listHistory.GetSafeHwnd() && m_btnSend.GetSafeHwnd() &&
         m_btnClear.GetSafeHwnd() && m_btnHangUp.GetSafeHwnd() && m_btnClose.GetSafeHwnd();
}

void CChatView::OnInitialUpdate() {
  CKPaletteFormView::OnInitialUpdate();
  CChatDocument *doc = GetDocument();
  if (!m_pChatSink) {
    m_pChatSink = new CChatViewIO(this);
    CZdNodeConsole *node = doc ? doc->GetNode() : nullptr;
    m_pSinkOwner = node ? node->comms() : nullptr;
    if (m_pSinkOwner) m_pSinkOwner->add(m_pChatSink);
  }
  // The sink answers only once the page knows its PC (after it joined the viewer).
  if (CKZdNodeID *id = doc ? doc->GetDestNodeID() : nullptr) {
    const tagZDNODEID *pc = id->GetPZdNodeId();
    if (pc) m_pChatSink->SetTarget(pc->ipAddress, pc->port, GetSafeHwnd());
  }
  for (CRoundBitmapButton *b : {&m_btnSend, &m_btnClear, &m_btnHangUp, &m_btnClose})
    b->LoadBitmaps("cigaru.bmp", "cigard.bmp", "cigarf.bmp", "cigarx.bmp", "cigarm.bmp");
  // The window takes the middle ninth of the screen.
  const int cx = GetSystemMetrics(SM_CXFULLSCREEN), cy = GetSystemMetrics(SM_CYFULLSCREEN);
  CWnd *target = GetParentFrame() ? static_cast<CWnd *>(GetParentFrame()) : this;
  target->MoveWindow(cx / 3, cy / 3, cx / 3, cy / 3, TRUE);
}

void CChatView::OnUpdate(CView *, LPARAM, CObject *) {
  CChatDocument *doc = GetDocument();
  if (!doc || !m_listHistory.GetSafeHwnd()) return;
  CString received = doc->GetReceivedText();
  if (received.IsEmpty()) return;
  CString line;
  line.Format("rx: %s", LPCSTR(received));
  m_listHistory.InsertString(0, line);
}

void CChatView::OnChangeChatMessage() {
  UpdateData(TRUE);
  m_btnSend.EnableWindow(!m_strMessage.IsEmpty());
}

void CChatView::OnButtonSend() {
  CKEventLog::PostUserEvent(this, "OnButtonSend()", GetDocumentTitleString(), kSourceView, __LINE__, "%s",
                            "OnButtonSend()");
  CKWaitCursor wait(AfxGetMainWnd());
  CString line;
  line.Format("Tx: %s", LPCSTR(m_strMessage));
  m_listHistory.InsertString(0, line);
  CChatDocument *doc = GetDocument();
  if (!doc || !doc->SendText(m_strMessage)) AfxMessageBox("Could not begin Chat.  Other side is not responding.");
  m_editMessage.SetFocus();
  m_btnSend.EnableWindow(!m_strMessage.IsEmpty());
}

void CChatView::OnButtonClear() {
  CKEventLog::PostUserEvent(this, "OnButtonClear()", GetDocumentTitleString(), kSourceView, __LINE__, "%s",
                            "OnButtonClear()");
  m_listHistory.SendMessage(LB_RESETCONTENT);
  m_strMessage.Empty();
  UpdateData(FALSE);
  m_editMessage.SetFocus();
}

void CChatView::OnButtonClose() {
  CKEventLog::PostUserEvent(this, "OnButtonClose()", GetDocumentTitleString(), kSourceView, __LINE__, "%s",
                            "OnButtonClose()");
  if (CChatDocument *doc = GetDocument()) doc->DeleteContents();
  if (CFrameWnd *frame = GetParentFrame()) frame->DestroyWindow();
}

void CChatView::OnButtonHangUp() {
  CKEventLog::PostUserEvent(this, "OnButtonHangUp()", GetDocumentTitleString(), kSourceView, __LINE__, "%s",
                            "OnButtonHangUp()");
  OnButtonClear();
  if (CChatDocument *doc = GetDocument()) doc->DeleteContents();
}

void CChatView::OnUpdateSend(CCmdUI *pCmdUI) {
  BOOL on = !m_strMessage.IsEmpty();
  pCmdUI->Enable(on);
  if (m_btnSend.GetSafeHwnd()) m_btnSend.EnableWindow(on);
}

void CChatView::OnUpdateClear(CCmdUI *pCmdUI) {
  BOOL on = m_listHistory.GetSafeHwnd() && m_listHistory.GetCount() > 0;
  pCmdUI->Enable(on);
  if (m_btnClear.GetSafeHwnd()) m_btnClear.EnableWindow(on);
}

void CChatView::OnUpdateClose(CCmdUI *pCmdUI) {
  pCmdUI->Enable(TRUE);
  if (m_btnClose.GetSafeHwnd()) m_btnClose.EnableWindow(TRUE);
}

void CChatView::OnUpdateHangUp(CCmdUI *pCmdUI) {
  CChatDocument *doc = GetDocument();
  BOOL on = doc && doc->IsConnected();
  pCmdUI->Enable(on);
  if (m_btnHangUp.GetSafeHwnd()) m_btnHangUp.EnableWindow(on);
}

void CChatView::OnSize(UINT nType, int cx, int cy) {
  CKPaletteFormView::OnSize(nType, cx, cy);
  if (!controlsExist()) return;
  CRect client, button, edit, list;
  GetClientRect(&client);
  m_btnSend.GetClientRect(&button);
  m_editMessage.GetWindowRect(&edit);
  ScreenToClient(&edit);
  m_listHistory.GetWindowRect(&list);
  ScreenToClient(&list);
  hostview::ChatLayout l = hostview::LayoutChat(client, button.Size(), edit, list);
  m_btnSend.MoveWindow(&l.send, TRUE);
  m_btnClear.MoveWindow(&l.clear, TRUE);
  m_btnHangUp.MoveWindow(&l.hangUp, TRUE);
  m_btnClose.MoveWindow(&l.close, TRUE);
  m_editMessage.MoveWindow(&l.edit, TRUE);
  m_listHistory.MoveWindow(&l.history, TRUE);
}

void CChatView::OnWindowPosChanging(WINDOWPOS *lpwndpos) {
  CKPaletteFormView::OnWindowPosChanging(lpwndpos);
  if (!m_btnSend.GetSafeHwnd() || !lpwndpos) return;
  CRect button;
  m_btnSend.GetClientRect(&button);
  CSize least = hostview::ChatMinimumSize(button.Size());
  if (lpwndpos->cx < least.cx) lpwndpos->cx = least.cx;
  if (lpwndpos->cy < least.cy) lpwndpos->cy = least.cy;
}

LRESULT CChatView::OnNetworkMsg(WPARAM wParam, LPARAM lParam) {
  CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, kSourceView, __LINE__,
                               "OnNetworkMsg(), wParam %ld, lParam %ld, TitleStr %s", long(wParam), long(lParam),
                               LPCSTR(GetDocumentTitleString()));
  CChatDocument *doc = GetDocument();
  if (wParam == 1) {
    char *text = reinterpret_cast<char *>(lParam);
    if (doc && text) doc->OnReceiveText(text);
    free(text);
  } else if (wParam == 2) {
    if (doc) doc->OnRemoteHangUp();
  } else {
    AfxMessageBox("Invalid wParam in OnNetworkMsg!");
  }
  return 0;
}

short CChatView::OnChatMessage(CZdComms *comms, void *&connection, CZdCommsMsgs *msgs) {
  ULONG ip = 0;
  USHORT port = 0;
  HWND hWnd = nullptr;
  if (!m_pChatSink || !m_pChatSink->GetTarget(ip, port, hWnd)) return 0;
  if (!msgs || msgs->count() == 0 || !(*msgs)[0]) return 0;
  hostview::ChatReceipt r = hostview::ReadChatChunk((*msgs)[0]->msgHdr(), ip, port);
  if (r.kind == hostview::ChatReceipt::NotMine) return 0;
  if (r.kind == hostview::ChatReceipt::Text) {
    char *copy = strdup(LPCSTR(r.text));
    if (copy && !(::IsWindow(hWnd) && ::PostMessage(hWnd, WM_CHAT_NETWORK, 1, reinterpret_cast<LPARAM>(copy))))
      free(copy);
  }
  short rc = ZD_ERR_MEMORY;
  if (PZDMSGHDR answer = zdAllocChunk(ZD_MSG_HDR_SIZE)) {
    memcpy(answer, &r.answer, ZD_MSG_HDR_SIZE);
    CZdCommsMsgs out;
    auto *msg = new CZdCommsMsg(answer);
    out.add(msg);
    rc = comms ? comms->sendMsgs(connection, &out) : ZD_ERR_INVALID_ARGS;
    out.destroyAll();
  }
  short result = rc != 0 ? rc : -25;
  if (r.kind == hostview::ChatReceipt::HangUp && ::IsWindow(hWnd)) ::PostMessage(hWnd, WM_CHAT_NETWORK, 2, 0);
  return result;
}
