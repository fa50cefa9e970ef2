// A PC's chat side for the chat window tests: the agent's sink and chat
// panel on an endpoint of their own, driven over standard input.  It prints
// "<address> <port>" first, then one answer line per command:
//   panel       the panel's conversation ("|" for each line end), or <closed>
//   type TEXT   types TEXT on the panel and presses Send; the panel's text after it
//   close       presses Cancel (the PC ends the chat)
//   ends        how many chat end commands arrived
//   stop        ends the program
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <string>

#include "agent.h"
#include "kuser.h"
#include "zdmsgnode.h"

namespace {

std::atomic<int> g_ends{0};

class CountingIO : public CAgentIO {
 public:
  short notify(CZdComms *comms, void *&connection, CZdCommsMsgs *msgs) override {
    PZDMSGHDR h = msgs && msgs->count() ? (*msgs)[0]->msgHdr() : nullptr;
    if (h && h->dataType == ZD_DT_CHAT && h->msgType == ZD_MSG_COMMAND) ++g_ends;
    return CAgentIO::notify(comms, connection, msgs);
  }
  int traceLevel() const override { return -1; }
};

LRESULT CALLBACK wndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_AGENT_MESSAGE) {
    agentReceived(wp, lp);
    return 0;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}

std::string panelText() {
  if (!g_hChatPanel) return "<closed>";
  HWND edit = GetDlgItem(g_hChatPanel, IDC_CHAT_RECEIVED);
  std::string s(size_t(GetWindowTextLengthA(edit)) + 1, '\0');
  GetWindowTextA(edit, s.data(), int(s.size()));
  s.resize(strlen(s.c_str()));
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') continue;
    out += s[i] == '\n' ? '|' : s[i];
  }
  return out;
}

void press(int id) {
  if (g_hChatPanel)
    SendMessageA(g_hChatPanel, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(g_hChatPanel, id)));
}

}  // namespace

int main() {
  kuser::setMessageBoxHook([](HWND, const std::string &, const std::string &, UINT) { return IDOK; });
  WNDCLASSA wc{};
  wc.lpfnWndProc = wndProc;
  wc.lpszClassName = "chatdriver";
  RegisterClassA(&wc);
  g_hWnd = CreateWindowA("chatdriver", "Orvane HostWarden Listener", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                         nullptr);
  CountingIO sink;
  CZdComms ep(&sink);
  if (ep.init(ZD_ROLE_CONSOLE) != 0) return 11;
  g_pChatComms = &ep;
  printf("%lu %hu\n", (unsigned long)ep.nodeInfo().ipAddress(), ep.nodeInfo().port());
  fflush(stdout);
  std::string pending;
  for (;;) {
    kuser::pumpMessages(20);
    pollfd p{0, POLLIN, 0};
    if (poll(&p, 1, 10) <= 0) continue;
    char buf[512];
    ssize_t n = read(0, buf, sizeof buf);
    if (n <= 0) break;
    pending.append(buf, size_t(n));
    size_t eol;
    bool stop = false;
    while ((eol = pending.find('\n')) != std::string::npos) {
      std::string line = pending.substr(0, eol);
      pending.erase(0, eol + 1);
      std::string cmd = line.substr(0, line.find(' '));
      std::string arg = line.size() > cmd.size() ? line.substr(cmd.size() + 1) : "";
      if (cmd == "panel") {
        printf("%s\n", panelText().c_str());
      } else if (cmd == "type") {
        if (g_hChatPanel) SetDlgItemTextA(g_hChatPanel, IDC_CHAT_SEND_TEXT, arg.c_str());
        press(IDOK);
        printf("%s\n", panelText().c_str());
      } else if (cmd == "close") {
        press(IDCANCEL);
        printf("%s\n", panelText().c_str());
      } else if (cmd == "ends") {
        printf("%d\n", g_ends.load());
      } else if (cmd == "stop") {
        stop = true;
      }
      fflush(stdout);
    }
    if (stop) break;
  }
  agentCloseChat();
  ep.shutdown();
  return 0;
}
