// The chat panel a console opens with the PC's user, and the box that shows
// a broadcast message.  The sink admits chat messages on the library's
// threads; everything else here runs on the main thread.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "agent.h"
#include "kuser.h"
#include "zdmsgnode.h"

HWND g_hChatPanel = nullptr;
CZdComms *g_pChatComms = nullptr;

namespace {
const char kChatErrorCaption[] = "Orvane HostWarden Chat Error";

// The chat partner, recorded by the sink when it accepts an open.
struct ChatState {
  CRITICAL_SECTION cs;
  bool open = false;
  tagZDNODEID partner{};
  ChatState() { InitializeCriticalSection(&cs); }
  ~ChatState() { DeleteCriticalSection(&cs); }
};
ChatState &chat() {
  static ChatState state;
  return state;
}

kuser::Resources g_resources(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  const DWORD tab = WS_TABSTOP;
  t.dialogs.push_back({IDD_CHAT_PANEL, "Chat Panel", "MS Sans Serif", 8,
                       DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 260, 180,
                       {
                           {-1, "STATIC", "&Message To Send:", SS_LEFT, 7, 7, 120, 8},
                           {IDC_CHAT_SEND_TEXT, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | tab, 7, 18, 190, 14},
                           {IDOK, "BUTTON", "&Send", BS_DEFPUSHBUTTON | tab, 203, 18, 50, 14},
                           {IDCANCEL, "BUTTON", "Cancel", BS_PUSHBUTTON | tab, 203, 36, 50, 14},
                           {-1, "STATIC", "Chatting With:", SS_LEFT, 7, 40, 120, 8},
                           {IDC_CHAT_PARTNER, "EDIT", "", ES_READONLY | ES_AUTOHSCROLL | WS_BORDER, 7, 51, 246, 14},
                           {-1, "STATIC", "&Received Chat Messages:", SS_LEFT, 7, 71, 120, 8},
                           {IDC_CHAT_RECEIVED, "EDIT", "",
                            ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | tab, 7, 82, 246,
                            91},
                       }});
  t.icons.push_back({IDI_HOSTWARD, "", IDI_APPLICATION});
  return t;
}());

// A line cut to AGENT_LINE_MAX characters.
std::string cutLine(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string cutLine(const char *format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  line[AGENT_LINE_MAX] = 0;
  return line;
}

// The names of a received identity, each ended inside its field.
struct Names {
  char user[sizeof(tagZDNODEID::userName)];
  char host[sizeof(tagZDNODEID::hostName)];
  char domain[sizeof(tagZDNODEID::domainName)];
  explicit Names(const tagZDNODEID &id) {
    zdFieldText(user, sizeof user, id.userName, sizeof id.userName);
    zdFieldText(host, sizeof host, id.hostName, sizeof id.hostName);
    zdFieldText(domain, sizeof domain, id.domainName, sizeof id.domainName);
  }
};

void appendLine(HWND dlg, const char *tag, const char *text) {
  HWND edit = GetDlgItem(dlg, IDC_CHAT_RECEIVED);
  std::string line = std::string(tag) + text + "\r\n";
  int end = GetWindowTextLengthA(edit);
  SendMessageA(edit, EM_SETSEL, WPARAM(end), LPARAM(end));
  SendMessageA(edit, EM_REPLACESEL, FALSE, LPARAM(line.c_str()));
}

std::string dlgText(HWND dlg, int id) {
  HWND item = GetDlgItem(dlg, id);
  std::string text(size_t(GetWindowTextLengthA(item)) + 1, '\0');
  GetWindowTextA(item, text.data(), int(text.size()));
  text.resize(strlen(text.c_str()));
  return text;
}

void chatSend(HWND dlg) {
  std::string text = dlgText(dlg, IDC_CHAT_SEND_TEXT);
  HWND send = GetDlgItem(dlg, IDOK);
  EnableWindow(send, FALSE);
  tagZDNODEID partner;
  short rc = ZD_ERR_UNINITIALIZED;
  if (agentChatPartner(&partner) && g_pChatComms) {
    CZdMsgGetChat msg(g_pChatComms, &partner, text.c_str());
    rc = msg.run();
  }
  if (rc != 0) {
    char box[256];
    snprintf(box, sizeof box, "Error '%s' (%ld)", CZdIO::rc(rc), g_pChatComms ? long(g_pChatComms->extError()) : 0L);
    MessageBeep(MB_ICONEXCLAMATION);
    MessageBoxA(dlg, box, kChatErrorCaption, MB_OK | MB_ICONEXCLAMATION);
  } else {
    appendLine(dlg, "TX: ", text.c_str());
  }
  if (IsWindow(dlg)) {
    EnableWindow(send, TRUE);
    SetFocus(GetDlgItem(dlg, IDC_CHAT_SEND_TEXT));
  }
}

void chatEnd() {
  tagZDNODEID partner;
  short rc = ZD_ERR_UNINITIALIZED;
  if (agentChatPartner(&partner) && g_pChatComms) {
    CZdMsgGetChat msg(g_pChatComms, &partner, 1);
    rc = msg.run();
  }
  if (rc != 0) {
    MessageBeep(MB_ICONEXCLAMATION);
    MessageBoxA(g_hChatPanel, CZdIO::rc(rc), kChatErrorCaption, MB_OK | MB_ICONEXCLAMATION);
  }
  agentCloseChat();
}

INT_PTR CALLBACK chatProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      tagZDNODEID partner{};
      agentChatPartner(&partner);
      Names n(partner);
      std::string line = cutLine("%s, %s (%s %s, %hu)", n.user, n.host, n.domain,
                                 CZdNodeInfo::ipAddress(partner.ipAddress), partner.port);
      SetDlgItemTextA(dlg, IDC_CHAT_PARTNER, line.c_str());
      SetFocus(GetDlgItem(dlg, IDC_CHAT_SEND_TEXT));
      return FALSE;
    }
    case WM_AGENT_MESSAGE: {
      auto *copy = reinterpret_cast<PZDMSGHDR>(lp);
      if (agentCopyReadable(wp, lp)) {
        std::string text(copy->totalSize, '\0');
        zdChunkText(copy, text.data(), text.size());
        appendLine(dlg, "RX: ", text.c_str());
      }
      agentFreeCopy(copy);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) {
        if (!g_nPolling) chatSend(dlg);
        return TRUE;
      }
      if (LOWORD(wp) == IDCANCEL) {
        if (!g_nPolling) chatEnd();
        return TRUE;
      }
      break;
  }
  return FALSE;
}

void chatMessage(PZDMSGHDR copy, WPARAM size) {
  switch (copy->msgType) {
    case ZD_MSG_DATA:
      if (g_hChatPanel) {
        PZDMSGHDR again = agentCopyChunk(copy, DWORD(size));
        if (!again || !PostMessageA(g_hChatPanel, WM_AGENT_MESSAGE, size, LPARAM(again))) agentFreeCopy(again);
      }
      break;
    case ZD_MSG_REQUEST:
      MessageBeep(MB_ICONEXCLAMATION);
      if (g_hChatPanel) break;
      g_hChatPanel = CreateDialogParamA(kuser::thisModule(), MAKEINTRESOURCEA(IDD_CHAT_PANEL), g_hWnd, chatProc, 0);
      if (!g_hChatPanel) {
        agentCloseChat();
        break;
      }
      SetWindowPos(g_hChatPanel, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      ShowWindow(g_hChatPanel, SW_SHOW);
      SetFocus(GetDlgItem(g_hChatPanel, IDC_CHAT_SEND_TEXT));
      break;
    case ZD_MSG_COMMAND:
      if (g_hChatPanel) {
        MessageBeep(MB_ICONEXCLAMATION);
        agentCloseChat();
      }
      break;
  }
}

void broadcastBox(PZDMSGHDR copy) {
  Names n(copy->sender);
  std::string caption = cutLine("Orvane HostWarden Broadcast from %s, %s (%s)", n.user, n.host, n.domain);
  std::string text(copy->totalSize, '\0');
  zdChunkText(copy, text.data(), text.size());
  MessageBeep(MB_ICONEXCLAMATION);
  MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
}
}  // namespace

short agentAdmitChat(const tagZDMSGHDR *h) {
  ChatState &c = chat();
  EnterCriticalSection(&c.cs);
  short result = 0;
  if (h->msgType == ZD_MSG_REQUEST) {
    if (c.open) {
      result = ZD_RC_DENIED;
    } else {
      c.open = true;
      c.partner = h->sender;
    }
  } else if (!c.open || h->sender.ipAddress != c.partner.ipAddress || h->sender.port != c.partner.port) {
    // Texts and ends only from the partner.
    result = ZD_RC_DENIED;
  }
  LeaveCriticalSection(&c.cs);
  return result;
}

void agentForgetChat() {
  ChatState &c = chat();
  EnterCriticalSection(&c.cs);
  c.open = false;
  memset(&c.partner, 0, sizeof c.partner);
  LeaveCriticalSection(&c.cs);
}

bool agentChatPartner(tagZDNODEID *partner) {
  ChatState &c = chat();
  EnterCriticalSection(&c.cs);
  bool open = c.open;
  *partner = c.partner;
  LeaveCriticalSection(&c.cs);
  return open;
}

void agentCloseChat() {
  if (g_hChatPanel) {
    HWND panel = g_hChatPanel;
    g_hChatPanel = nullptr;
    DestroyWindow(panel);
  }
  agentForgetChat();
}

void agentReceived(WPARAM size, LPARAM lp) {
  auto *copy = reinterpret_cast<PZDMSGHDR>(lp);
  if (agentCopyReadable(size, lp)) {
    if (copy->dataType == ZD_DT_CHAT)
      chatMessage(copy, size);
    else if (copy->dataType == ZD_DT_BROADCAST)
      broadcastBox(copy);
  }
  agentFreeCopy(copy);
}
