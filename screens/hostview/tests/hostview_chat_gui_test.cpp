// The chat window against a PC's chat side (the agent's sink and panel in a
// child program, k_chatdriver) on real sockets: opening the chat, texts both
// ways, the PC ending it, a PC that refuses, a stranger's text, Clear, Hang
// up, closing while chatting and idle, and the viewer closing its chat.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../../basekit/tests/basekit_fixture.h"
#include "../../../testsupport/pipe_child.h"
#include "hostview.h"
#include "hvchat.h"
#include "kcolors.h"
#include "kframes.h"
#include "kstdapp.h"
#include "kuser.h"
#include "zdmsgnode.h"
#include "zdnode.h"
#include "pc_dialog_fixture.h"

namespace {

hostviewtest::CNodeApp theApp;

class CTestMainFrame : public CKMDIFrameWnd {
 public:
  void SetTopDialogBar(CControlBar *) override {}
};

using hostviewtest::QuietSink;

// A viewer of one PC without fetching its data.
class CTestViewer : public CPcViewerDocument {
 public:
  explicit CTestViewer(const tagZDNODEID &id) {
    m_destNodeID = id;
  }
  CChatDocTemplate *chatTemplate() const { return static_cast<CChatDocTemplate *>(m_pChatTemplate); }
};

// The PC's side in a child program, one command and one answer line at a time.
class PcDriver : public ktest::PipeChild {
 public:
  PcDriver() : PipeChild(std::string(K_OUT_DIR) + "/k_chatdriver") {
    unsigned long ip = 0;
    unsigned port = 0;
    sscanf(readLine().c_str(), "%lu %u", &ip, &port);
    id.ipAddress = ULONG(ip);
    id.port = USHORT(port);
    strcpy(id.hostName, "PC1");
    strcpy(id.userName, "ann");
  }
  tagZDNODEID id{};
};

CChatDocument *doc(CChatView *view) { return view->GetDocument(); }

class ChatWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    node = hostviewtest::startConsoleNode(&sink);
    ASSERT_NE(node, nullptr);
    theApp.setNode(node);
  }
  static void TearDownTestSuite() {
    theApp.setNode(nullptr);
    if (node) node->shutdown();
  }
  void SetUp() override {
    main = new CTestMainFrame;
    ASSERT_TRUE(main->Create(nullptr, "Console", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700)));
    theApp.m_pMainWnd = main;
    kuser::setMessageBoxHook([this](HWND, const std::string &text, const std::string &, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
    handlersBefore = node->comms()->msgHandlers().GetCount();
  }
  void TearDown() override {
    kuser::setMessageBoxHook(nullptr);
    theApp.m_pMainWnd = nullptr;
    main->DestroyWindow();
    kuser::pumpMessages(10);
  }

  CChatView *openChat(CTestViewer &viewer) {
    viewer.DoChat();
    CFrameWnd *frame = viewer.chatTemplate() ? viewer.chatTemplate()->GetFrame() : nullptr;
    return frame ? dynamic_cast<CChatView *>(frame->GetActiveView() ? frame->GetActiveView()
                                                                     : frame->GetDlgItem(AFX_IDW_PANE_FIRST))
                 : nullptr;
  }
  static void type(CChatView *view, const char *text) { view->m_editMessage.SetWindowText(text); }
  static void click(CChatView *view, int id) {
    view->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(view->GetDlgItem(id)->GetSafeHwnd()));
  }
  static std::vector<std::string> history(CChatView *view) {
    std::vector<std::string> lines;
    for (int i = 0; i < view->m_listHistory.GetCount(); ++i) {
      CString s;
      view->m_listHistory.GetText(i, s);
      lines.push_back(LPCSTR(s));
    }
    return lines;
  }
  static std::string top(CChatView *view) {
    auto h = history(view);
    return h.empty() ? "" : h[0];
  }
  static bool waitTop(CChatView *view, const std::string &want) {
    kuser::pumpMessages(5000, [&] { return top(view) == want; });
    return top(view) == want;
  }
  static bool waitPanel(PcDriver &pc, const std::string &want) {
    for (int i = 0; i < 100; ++i) {
      if (pc.ask("panel") == want) return true;
      kuser::pumpMessages(30);
    }
    return false;
  }

  static QuietSink sink;
  static CZdNodeConsole *node;
  CTestMainFrame *main = nullptr;
  std::vector<std::string> boxes;
  INT_PTR handlersBefore = 0;
};
QuietSink ChatWindow::sink;
CZdNodeConsole *ChatWindow::node;

TEST_F(ChatWindow, TextsBothWaysThePcEndingItAndSendingAgain) {
  PcDriver pc;
  ASSERT_NE(pc.id.port, 0);
  CTestViewer &viewer = *new CTestViewer(pc.id);
  CChatView *view = openChat(viewer);
  ASSERT_NE(view, nullptr);
  CFrameWnd *frame = viewer.chatTemplate()->GetFrame();
  EXPECT_TRUE(frame->IsWindowVisible());
  EXPECT_EQ(::GetWindow(frame->GetSafeHwnd(), GW_OWNER), main->GetSafeHwnd());
  EXPECT_EQ(node->comms()->msgHandlers().GetCount(), handlersBefore + 1);
  auto *doc = view->GetDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetDocumentFolder(), &viewer);
  EXPECT_EQ(doc->GetDestNodeID(), viewer.GetDestNodeID());

  // Chat again only brings the window forward.
  EXPECT_EQ(openChat(viewer), view);

  type(view, "hello");
  EXPECT_STREQ(LPCSTR(view->m_strMessage), "hello");
  click(view, IDC_CHAT_SEND);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(history(view), std::vector<std::string>{"Tx: hello"});
  EXPECT_TRUE(doc->IsChatActive());
  EXPECT_TRUE(waitPanel(pc, "RX: hello|"));
  CString kept;
  view->m_editMessage.GetWindowText(kept);
  EXPECT_STREQ(LPCSTR(kept), "hello");

  EXPECT_EQ(pc.ask("type hi"), "RX: hello|TX: hi|");
  EXPECT_TRUE(waitTop(view, "rx: hi"));

  EXPECT_EQ(pc.ask("close"), "<closed>");
  EXPECT_TRUE(waitTop(view, "rx: Terminated by other side."));
  EXPECT_FALSE(doc->IsChatActive());
  EXPECT_TRUE(doc->IsTerminated());
  EXPECT_EQ(history(view), (std::vector<std::string>{"rx: Terminated by other side.", "rx: hi", "Tx: hello"}));

  // The next Send opens the panel again.
  click(view, IDC_CHAT_SEND);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(doc->IsChatActive());
  EXPECT_TRUE(waitPanel(pc, "RX: hello|"));
  EXPECT_EQ(pc.ask("ends"), "0");

  // Closing the viewer closes the chat first; its sink leaves the endpoint and the PC gets one end.
  viewer.OnCloseDocument();
  kuser::pumpMessages(50);
  EXPECT_EQ(node->comms()->msgHandlers().GetCount(), handlersBefore);
  EXPECT_EQ(pc.ask("ends"), "1");
  EXPECT_TRUE(waitPanel(pc, "<closed>"));
}

TEST_F(ChatWindow, ARefusingPcAndAStrangersText) {
  PcDriver pc;
  ASSERT_NE(pc.id.port, 0);
  // Another console holds the PC's chat.
  QuietSink otherSink;
  CZdComms other(&otherSink);
  ASSERT_EQ(other.init(ZD_ROLE_CONSOLE), 0);
  {
    CZdMsgGetChat open(&other, &pc.id, 0);
    ASSERT_EQ(open.run(), 0);
  }
  CTestViewer &viewer = *new CTestViewer(pc.id);
  CChatView *view = openChat(viewer);
  ASSERT_NE(view, nullptr);
  type(view, "anyone?");
  click(view, IDC_CHAT_SEND);
  EXPECT_EQ(boxes, std::vector<std::string>{"Could not begin Chat.  Other side is not responding."});
  EXPECT_EQ(history(view), std::vector<std::string>{"Tx: anyone?"});
  EXPECT_FALSE(doc(view)->IsChatActive());
  EXPECT_TRUE(doc(view)->IsTerminated());

  // A text from the other console is not this window's.
  tagZDNODEID console{};
  console.ipAddress = node->comms()->nodeInfo().ipAddress();
  console.port = node->comms()->nodeInfo().port();
  {
    CZdMsgGetChat text(&other, &console, "intruder");
    EXPECT_NE(text.run(), 0);
  }
  kuser::pumpMessages(100);
  EXPECT_EQ(history(view), std::vector<std::string>{"Tx: anyone?"});

  // Clear empties history and message.
  click(view, IDC_CHAT_CLEAR);
  EXPECT_TRUE(history(view).empty());
  CString text;
  view->m_editMessage.GetWindowText(text);
  EXPECT_STREQ(LPCSTR(text), "");
  EXPECT_TRUE(view->m_strMessage.IsEmpty());

  // Closing an idle window sends no end.
  CFrameWnd *frame = viewer.chatTemplate()->GetFrame();
  click(view, IDC_CHAT_CLOSE);
  kuser::pumpMessages(50);
  EXPECT_EQ(viewer.chatTemplate()->GetFrame(), nullptr);
  (void)frame;
  EXPECT_EQ(pc.ask("ends"), "0");
  EXPECT_EQ(node->comms()->msgHandlers().GetCount(), handlersBefore);
  viewer.OnCloseDocument();
  other.shutdown();
}

TEST_F(ChatWindow, HangUpAndCloseWhileChatting) {
  PcDriver pc;
  ASSERT_NE(pc.id.port, 0);
  CTestViewer &viewer = *new CTestViewer(pc.id);
  CChatView *view = openChat(viewer);
  ASSERT_NE(view, nullptr);
  type(view, "one");
  click(view, IDC_CHAT_SEND);
  ASSERT_TRUE(doc(view)->IsChatActive());
  ASSERT_TRUE(waitPanel(pc, "RX: one|"));

  // Hang up clears and ends the chat once.
  click(view, IDC_CHAT_HANGUP);
  EXPECT_TRUE(history(view).empty());
  EXPECT_TRUE(view->m_strMessage.IsEmpty());
  EXPECT_FALSE(doc(view)->IsChatActive());
  EXPECT_EQ(pc.ask("ends"), "1");
  EXPECT_TRUE(waitPanel(pc, "<closed>"));

  // Chatting again, then Close ends it once more.
  type(view, "two");
  click(view, IDC_CHAT_SEND);
  ASSERT_TRUE(waitPanel(pc, "RX: two|"));
  click(view, IDC_CHAT_CLOSE);
  kuser::pumpMessages(50);
  EXPECT_EQ(viewer.chatTemplate()->GetFrame(), nullptr);
  EXPECT_EQ(pc.ask("ends"), "2");
  EXPECT_TRUE(boxes.empty());

  // A new window opens after the close.
  CChatView *again = openChat(viewer);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(viewer.chatTemplate()->GetFrame(), nullptr);
  // An unknown network message shows its box.
  again->SendMessage(WM_USER + 1, 7, 0);
  EXPECT_EQ(boxes, std::vector<std::string>{"Invalid wParam in OnNetworkMsg!"});
  viewer.OnCloseDocument();
  EXPECT_EQ(pc.ask("ends"), "2");
}

}  // namespace
