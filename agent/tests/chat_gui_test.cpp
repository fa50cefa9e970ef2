// The chat panel and the broadcast box on the offscreen platform: the
// agent's sink on a real endpoint in this process, consoles in child
// processes that open chats, send texts and broadcasts, and answer the
// panel's texts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "../../testsupport/pipe_child.h"
#include "agent.h"
#include "kuser.h"
#include "zdmsgnode.h"

extern char **environ;

namespace {

std::string env(const char *name) {
  const char *v = getenv(name);
  return v ? v : "";
}

// ------------------------------------------------------------ console side

class QuietSink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int traceLevel() const override { return -1; }
};

// Answers the panel's texts and ends as a console's chat screen does, and keeps them.
class ChatAnswerIO : public CZdMsgIO {
 public:
  short notify(CZdComms *comms, void *&conn, CZdCommsMsgs *msgs) override {
    PZDMSGHDR h = (*msgs)[0]->msgHdr();
    if (h->dataType != ZD_DT_CHAT) return 0;
    char text[1024];
    zdChunkText(h, text, sizeof text);
    {
      std::lock_guard<std::mutex> lock(m);
      got.push_back(h->msgType == ZD_MSG_COMMAND ? std::string("<end>") : std::string(text));
    }
    CZdMsgSendChat reply(comms, &h->sender, 0, conn);
    reply.setMsgID(h->msgId);
    reply.run();
    return ZD_ERR_PROCESSED;
  }
  std::mutex m;
  std::vector<std::string> got;
};

// Commands on standard input, one answer line each on standard output.
int runConsole() {
  QuietSink sink;
  CZdComms ep(&sink);
  if (ep.init(ZD_ROLE_CONSOLE) != 0) return 11;
  ChatAnswerIO io;
  ep.add(&io);
  tagZDNODEID agent{};
  agent.ipAddress = ULONG(strtoul(env("K_CHAT_AGENT_IP").c_str(), nullptr, 10));
  agent.port = USHORT(atoi(env("K_CHAT_AGENT_PORT").c_str()));
  printf("%hu\n", ep.nodeInfo().port());
  fflush(stdout);
  for (std::string line; std::getline(std::cin, line);) {
    std::string cmd = line.substr(0, line.find(' '));
    std::string arg = line.size() > cmd.size() ? line.substr(cmd.size() + 1) : "";
    if (cmd == "open" || cmd == "end") {
      CZdMsgGetChat msg(&ep, &agent, cmd == "open" ? 0 : 1);
      printf("%d\n", msg.run());
    } else if (cmd == "text") {
      CZdMsgGetChat msg(&ep, &agent, arg.c_str());
      printf("%d\n", msg.run());
    } else if (cmd == "broadcast") {
      ep.nodeInfo().setDomainName(std::string(200, 'D').c_str());
      CZdMsgGetBroadcast msg(&ep, &agent, arg.c_str());
      short rc = msg.run();
      printf("%d %d\n", rc, msg.msgs()->count());
    } else if (cmd == "received") {
      std::lock_guard<std::mutex> lock(io.m);
      std::string all;
      for (auto &g : io.got) all += g + "|";
      printf("%s\n", all.c_str());
    } else if (cmd == "stop") {
      break;
    }
    fflush(stdout);
  }
  ep.remove(&io);
  ep.shutdown();
  return 0;
}

const int g_role = [] {
  if (env("K_CHAT_ROLE") == "console") {
    fflush(stdout);
    _exit(runConsole());
  }
  char tmpl[] = "/tmp/chat_gui_test.XXXXXX";
  setenv("K_MACHINE_DIR", mkdtemp(tmpl), 1);
  return 0;
}();

// A console in a child process.
class Console : public ktest::PipeChild {
 public:
  Console(ULONG agentIp, USHORT agentPort)
      : PipeChild(selfExe(), [=] {
          setenv("K_CHAT_ROLE", "console", 1);
          setenv("K_CHAT_AGENT_IP", std::to_string(agentIp).c_str(), 1);
          setenv("K_CHAT_AGENT_PORT", std::to_string(agentPort).c_str(), 1);
        }) {
    port = USHORT(atoi(readLine().c_str()));
  }
  USHORT port = 0;

 private:
  static std::string selfExe() {
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    exe[n > 0 ? n : 0] = 0;
    return exe;
  }
};

// ------------------------------------------------------------ agent side

struct Box {
  std::string caption, text;
};

LRESULT CALLBACK agentWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_AGENT_MESSAGE) {
    agentReceived(wp, lp);
    return 0;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}

class ChatPanel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = agentWndProc;
    wc.lpszClassName = "hostward_test";
    RegisterClassA(&wc);
    g_hWnd = CreateWindowA("hostward_test", "Orvane HostWarden Listener", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                           nullptr);
    sink = new CAgentIO;
    ep = new CZdComms(sink);
    ASSERT_EQ(ep->init(ZD_ROLE_CONSOLE), 0);
    g_pChatComms = ep;
    kuser::setMessageBoxHook([](HWND, const std::string &text, const std::string &caption, UINT) {
      boxes.push_back({caption, text});
      return IDOK;
    });
    kuser::setMessageBeepHook([](UINT) { ++beeps; });
  }
  static void TearDownTestSuite() {
    agentCloseChat();
    ep->shutdown();
    delete ep;
    delete sink;
    DestroyWindow(g_hWnd);
    kuser::setMessageBoxHook(nullptr);
    kuser::setMessageBeepHook(nullptr);
  }
  void SetUp() override { boxes.clear(); }
  void TearDown() override { agentCloseChat(); }

  Console *console() { return new Console(ep->nodeInfo().ipAddress(), ep->nodeInfo().port()); }
  static std::string received() {
    if (!g_hChatPanel) return "<closed>";
    HWND edit = GetDlgItem(g_hChatPanel, IDC_CHAT_RECEIVED);
    std::string s(size_t(GetWindowTextLengthA(edit)) + 1, '\0');
    GetWindowTextA(edit, s.data(), int(s.size()));
    s.resize(strlen(s.c_str()));
    return s;
  }
  static void pumpUntil(const std::function<bool()> &done) { kuser::pumpMessages(3000, done); }
  static void pump() { kuser::pumpMessages(200); }
  static void press(int id) {
    SendMessageA(g_hChatPanel, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(g_hChatPanel, id)));
  }

  static CAgentIO *sink;
  static CZdComms *ep;
  static std::vector<Box> boxes;
  static int beeps;
};
CAgentIO *ChatPanel::sink;
CZdComms *ChatPanel::ep;
std::vector<Box> ChatPanel::boxes;
int ChatPanel::beeps;

TEST_F(ChatPanel, AChatWithItsPartnerOnly) {
  std::unique_ptr<Console> a(console()), b(console());
  ASSERT_NE(a->port, 0);
  ASSERT_NE(b->port, 0);
  ASSERT_EQ(a->ask("open"), "0");
  pumpUntil([] { return g_hChatPanel && IsWindowVisible(g_hChatPanel); });
  ASSERT_NE(g_hChatPanel, nullptr);
  HWND panel = g_hChatPanel;
  char line[200];
  GetDlgItemTextA(panel, IDC_CHAT_PARTNER, line, sizeof line);
  std::string partner = line;
  EXPECT_NE(partner.find(std::string(CZdNodeInfo::ipAddress(ep->nodeInfo().ipAddress())) + ", " +
                         std::to_string(a->port) + ")"),
            std::string::npos)
      << partner;
  EXPECT_EQ(GetFocus(), GetDlgItem(panel, IDC_CHAT_SEND_TEXT));

  // A second open, from the partner or anyone else, is refused and changes nothing.
  EXPECT_EQ(a->ask("open"), "6");
  EXPECT_EQ(b->ask("open"), "6");

  EXPECT_EQ(a->ask("text first line"), "0");
  EXPECT_EQ(a->ask("text second line"), "0");
  // Another sender's text and end are refused and not shown.
  EXPECT_EQ(b->ask("text intruder"), "6");
  EXPECT_EQ(b->ask("end"), "6");
  pumpUntil([] { return received().find("second") != std::string::npos; });
  pump();
  EXPECT_EQ(g_hChatPanel, panel);
  EXPECT_EQ(received(), "RX: first line\r\nRX: second line\r\n");

  // A sent text shows once its exchange is done.
  SetDlgItemTextA(panel, IDC_CHAT_SEND_TEXT, "hello there");
  press(IDOK);
  EXPECT_EQ(received(), "RX: first line\r\nRX: second line\r\nTX: hello there\r\n");
  EXPECT_EQ(a->ask("received"), "hello there|");
  EXPECT_EQ(b->ask("received"), "");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(panel, IDOK)));
  char kept[64];
  GetDlgItemTextA(panel, IDC_CHAT_SEND_TEXT, kept, sizeof kept);
  EXPECT_STREQ(kept, "hello there");
  EXPECT_TRUE(boxes.empty());

  // The partner's end closes the panel; what comes after is refused.
  EXPECT_EQ(a->ask("end"), "0");
  pumpUntil([] { return g_hChatPanel == nullptr; });
  EXPECT_EQ(g_hChatPanel, nullptr);
  EXPECT_FALSE(IsWindow(panel));
  EXPECT_EQ(a->ask("text late"), "6");
  EXPECT_EQ(a->ask("end"), "6");
}

TEST_F(ChatPanel, AFailedSendKeepsThePanelAndCancelClosesIt) {
  std::unique_ptr<Console> a(console());
  ASSERT_EQ(a->ask("open"), "0");
  pumpUntil([] { return g_hChatPanel != nullptr; });
  ASSERT_NE(g_hChatPanel, nullptr);
  HWND panel = g_hChatPanel;
  a->stop();  // the partner is gone
  SetDlgItemTextA(panel, IDC_CHAT_SEND_TEXT, "anyone?");
  press(IDOK);
  EXPECT_EQ(received(), "");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Orvane HostWarden Chat Error");
  EXPECT_EQ(boxes[0].text.rfind("Error '", 0), 0u) << boxes[0].text;
  EXPECT_EQ(g_hChatPanel, panel);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(panel, IDOK)));

  press(IDCANCEL);  // the end cannot be sent either; the panel closes all the same
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(g_hChatPanel, nullptr);
  EXPECT_FALSE(IsWindow(panel));

  // The chat is over: a new one can be opened.
  std::unique_ptr<Console> b(console());
  EXPECT_EQ(b->ask("open"), "0");
  pumpUntil([] { return g_hChatPanel != nullptr; });
  EXPECT_NE(g_hChatPanel, nullptr);
}

TEST_F(ChatPanel, TheCancelButtonSendsTheEnd) {
  std::unique_ptr<Console> a(console());
  ASSERT_EQ(a->ask("open"), "0");
  pumpUntil([] { return g_hChatPanel != nullptr; });
  ASSERT_NE(g_hChatPanel, nullptr);
  press(IDCANCEL);
  EXPECT_EQ(g_hChatPanel, nullptr);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(a->ask("received"), "<end>|");
}

TEST_F(ChatPanel, ABroadcastIsAcknowledgedOnceAndShown) {
  std::unique_ptr<Console> a(console());
  int before = beeps;
  EXPECT_EQ(a->ask("broadcast The building closes at six."), "0 1");
  pumpUntil([] { return !boxes.empty(); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The building closes at six.");
  EXPECT_EQ(boxes[0].caption.size(), size_t(AGENT_LINE_MAX));
  EXPECT_EQ(boxes[0].caption.rfind("Orvane HostWarden Broadcast from ", 0), 0u) << boxes[0].caption;
  EXPECT_EQ(boxes[0].caption.back(), 'D');
  EXPECT_GT(beeps, before);
  EXPECT_EQ(g_hChatPanel, nullptr);
}

}  // namespace
