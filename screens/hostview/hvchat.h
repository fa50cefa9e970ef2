// Chat with the user of a PC: the template, the page document, the frame,
// the form view and the message sink that the view registers on the
// console node's endpoint.
#pragma once
#include <afxwin.h>

#include <mutex>

#include "alertframe.h"
#include "hostview.h"
#include "palwnd.h"
#include "roundbtn.h"
#include "zdbase.h"
#include "zdwire.h"

class CZdComms;
class CZdCommsMsgs;
class CChatView;

#define IDD_CHAT_FORM 556
#define IDR_CHAT 557
#define IDC_CHAT_MESSAGE 2020
#define IDC_CHAT_SEND 2022
#define IDC_CHAT_HISTORY 2023
#define IDC_CHAT_CLEAR 2024
#define IDC_CHAT_HANGUP 2025
#define IDC_CHAT_CLOSE 2027
#define ID_CHAT_CLOSE 36100
#define ID_CHAT_CLEAR 36101
#define ID_CHAT_HANGUP 36102
#define ID_CHAT_SEND 36103

namespace hostview {

// What one received chat chunk asks of the view.
struct ChatReceipt {
  enum Kind { NotMine, Text, HangUp, Other } kind = NotMine;
  CString text;       // Text: the received line
  ZDMSGHDR answer{};  // the header-only answer (not for NotMine)
};
// Reads the first chunk of a chat message for the PC at ip:port (the
// sender that the receive path stamped); NotMine for other data types or
// senders.
HOSTVIEW_API ChatReceipt ReadChatChunk(const ZDMSGHDR *chunk, ULONG ip, USHORT port);

// The six controls' rectangles (Send, Clear, Hang up, Close, edit, history)
// for a client rectangle, the Send button's size and the edit's and list's
// current rectangles.
struct ChatLayout {
  CRect send, clear, hangUp, close, edit, history;
};
HOSTVIEW_API ChatLayout LayoutChat(const CRect &client, CSize button, const CRect &edit, const CRect &list);
// The smallest window size for a Send button of that size.
HOSTVIEW_API CSize ChatMinimumSize(CSize button);

}  // namespace hostview

class HOSTVIEW_API CChatDocTemplate : public CEventDocTemplate {
  DECLARE_DYNAMIC(CChatDocTemplate)
 public:
  explicit CChatDocTemplate(CZdNodeConsole *pNode);
};

class HOSTVIEW_API CChatDocument : public CPcViewerDocumentPage {
  DECLARE_DYNCREATE(CChatDocument)
 protected:
  CChatDocument();

 public:
  ~CChatDocument() override;

  void DeleteContents() override;
  // Hangs up while the page still reaches its PC, then closes.
  void OnCloseDocument() override;
  BOOL BeginChat();
  BOOL SendText(const char *text);
  BOOL HangUp();
  void OnReceiveText(const char *text);
  void OnRemoteHangUp();
  CString GetReceivedText() const { return m_strReceived; }
  BOOL IsChatActive() const { return m_bChatActive; }
  BOOL IsTerminated() const { return m_bTerminated; }

 protected:
  int InitContext() override { return TRUE; }
  int RefreshContext(tagEnumUpdateFlags) override { return TRUE; }
  void ResetContext() override {}

  CString m_strReceived;
  BOOL m_bChatActive;
  BOOL m_bTerminated;

 private:
  // Runs one chat request to the PC; its status.
  short request(int kind, const char *text);
};

class HOSTVIEW_API CChatFrame : public CEventFrame {
  DECLARE_DYNCREATE(CChatFrame)
 protected:
  CChatFrame();

 public:
  ~CChatFrame() override;

 protected:
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()
};

// The view's sink on the console endpoint; it answers only for the PC whose
// address it was given.
class HOSTVIEW_API CChatViewIO : public CZdIO {
 public:
  explicit CChatViewIO(CChatView *pView) : m_pView(pView) {}
  ~CChatViewIO() override;
  short notify(CZdComms *comms, void *&connection, CZdCommsMsgs *msgs) override;

  // The PC and the window the sink serves; until set it takes no message.
  void SetTarget(ULONG ip, USHORT port, HWND hWnd);
  bool GetTarget(ULONG &ip, USHORT &port, HWND &hWnd) const;

 private:
  CChatView *m_pView;
  mutable std::mutex m_lock;
  bool m_bSet = false;
  ULONG m_ulIp = 0;
  USHORT m_usPort = 0;
  HWND m_hWnd = nullptr;
};

class HOSTVIEW_API CChatView : public CKPaletteFormView {
  DECLARE_DYNCREATE(CChatView)
 protected:
  CChatView();

 public:
  ~CChatView() override;

  CChatDocument *GetDocument() const;
  // Called on an endpoint worker thread for every message of the endpoint.
  short OnChatMessage(CZdComms *comms, void *&connection, CZdCommsMsgs *msgs);
  CChatViewIO *GetChatSink() const { return m_pChatSink; }

  CEdit m_editMessage;
  CListBox m_listHistory;
  CRoundBitmapButton m_btnSend, m_btnClear, m_btnHangUp, m_btnClose;
  CString m_strMessage;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView *pSender, LPARAM lHint, CObject *pHint) override;

  afx_msg void OnChangeChatMessage();
  afx_msg void OnButtonSend();
  afx_msg void OnButtonClear();
  afx_msg void OnButtonClose();
  afx_msg void OnButtonHangUp();
  afx_msg void OnUpdateSend(CCmdUI *pCmdUI);
  afx_msg void OnUpdateClear(CCmdUI *pCmdUI);
  afx_msg void OnUpdateClose(CCmdUI *pCmdUI);
  afx_msg void OnUpdateHangUp(CCmdUI *pCmdUI);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnWindowPosChanging(WINDOWPOS *lpwndpos);
  afx_msg LRESULT OnNetworkMsg(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  CChatViewIO *m_pChatSink;

 private:
  CZdBase *m_pSinkOwner = nullptr;  // the endpoint the sink is registered on
  bool controlsExist() const;
};
