// The event window template and frame on the offscreen platform: the alarm
// and benchmark screens with their menus and bottom bars, their commands,
// the template's four ways through ActivateFrame and a frame whose bar
// template is missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../basekit/tests/basekit_fixture.h"
#include "alertframe.h"
#include "kframes.h"
#include "kuser.h"

namespace {

class CTestApp : public CKStdApp {
 public:
  CTestApp() : CKStdApp("KTEST") {}
};
CTestApp theApp;

class CTestMainFrame : public CKMDIFrameWnd {
 public:
  void SetTopDialogBar(CControlBar *) override {}
};

// A frame whose bar template does not exist.
class CNoBarFrame : public CEventFrame {
  DECLARE_DYNCREATE(CNoBarFrame)
 protected:
  CNoBarFrame() { m_nTopDialogBarID = 659; }
};
IMPLEMENT_DYNCREATE(CNoBarFrame, CEventFrame)

// Reaches the template's state for the inconsistent cases.
class CProbeTemplate : public CAlarmDocTemplate {
 public:
  CProbeTemplate() : CAlarmDocTemplate(nullptr) {}
  using CEventDocTemplate::m_pFrame;
};

std::string menuText(CFrameWnd *frame, int popup, int item) {
  HMENU menu = ::GetMenu(frame->GetSafeHwnd());
  if (!menu) return "<no menu>";
  char text[128] = "";
  if (item < 0) {
    ::GetMenuStringA(menu, popup, text, sizeof text, MF_BYPOSITION);
  } else {
    ::GetMenuStringA(::GetSubMenu(menu, popup), item, text, sizeof text, MF_BYPOSITION);
  }
  return text;
}

class AlertFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static ktest::MachineEnvironment env;
    env.SetUp();
  }
  void SetUp() override {
    log = std::make_unique<ktest::LogCapture>();
    main = new CTestMainFrame;
    ASSERT_TRUE(main->Create(nullptr, "Console", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
    theApp.m_pMainWnd = main;
    kuser::setMessageBoxHook([this](HWND, const std::string &text, const std::string &, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    kuser::setMessageBoxHook(nullptr);
    theApp.m_pMainWnd = nullptr;
    main->DestroyWindow();
    kuser::pumpMessages(10);
  }
  CTestMainFrame *main = nullptr;
  std::vector<std::string> boxes;
  std::unique_ptr<ktest::LogCapture> log;
};

TEST_F(AlertFrameTest, AlarmScreenOpensWithMenuAndBottomBarAndClosesOnItsCommand) {
  CAlarmDocTemplate tmpl(nullptr);
  tmpl.ActivateFrame(main, nullptr);
  auto *frame = dynamic_cast<CEventFrame *>(tmpl.GetFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->IsKindOf(RUNTIME_CLASS(CAlarmFrame)));
  EXPECT_TRUE(frame->IsWindowVisible());
  EXPECT_EQ(::GetWindow(frame->GetSafeHwnd(), GW_OWNER), main->GetSafeHwnd());
  EXPECT_EQ(menuText(frame, 0, -1), "&Alarm");
  EXPECT_EQ(menuText(frame, 0, 0), "&Configure");
  EXPECT_EQ(menuText(frame, 0, 2), "&Silence");
  EXPECT_EQ(menuText(frame, 0, 4), "&Close");
  ASSERT_NE(frame->m_pTopDialogBar, nullptr);
  EXPECT_EQ(frame->m_nTopDialogBarID, 654u);
  EXPECT_EQ(frame->m_pTopDialogBar->GetDlgCtrlID(), 654);
  EXPECT_EQ(frame->m_pTopDialogBar->GetBarStyle() & 0x8234u, 0x8234u);
  ASSERT_NE(frame->m_pTopDialogBar->GetDlgItem(1503), nullptr);
  CString caption;
  frame->m_pTopDialogBar->GetDlgItem(1503)->GetWindowText(caption);
  EXPECT_STREQ(LPCSTR(caption), "Silence");
  // The bar lies along the bottom edge.
  CRect frameRc, barRc;
  frame->GetClientRect(&frameRc);
  frame->m_pTopDialogBar->GetWindowRect(&barRc);
  frame->ScreenToClient(&barRc);
  EXPECT_EQ(barRc.bottom, frameRc.bottom);
  EXPECT_GT(barRc.top, frameRc.top);

  // A second call brings the same window forward.
  tmpl.ActivateFrame(main, nullptr);
  EXPECT_EQ(tmpl.GetFrame(), frame);

  frame->SendMessage(WM_COMMAND, 35802);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Alarm Configuration Under Construction ...");

  frame->SendMessage(WM_COMMAND, 35800);
  kuser::pumpMessages(10);
  EXPECT_EQ(tmpl.GetFrame(), nullptr);
  POSITION pos = tmpl.GetFirstDocPosition();
  EXPECT_EQ(pos ? tmpl.GetNextDoc(pos) : nullptr, nullptr);

  // Opens again after its close.
  tmpl.ActivateFrame(nullptr, nullptr);
  ASSERT_NE(tmpl.GetFrame(), nullptr);
  EXPECT_EQ(::GetWindow(tmpl.GetFrame()->GetSafeHwnd(), GW_OWNER), nullptr);
  tmpl.GetFrame()->SendMessage(WM_COMMAND, 35800);
  kuser::pumpMessages(10);
  EXPECT_EQ(tmpl.GetFrame(), nullptr);
}

TEST_F(AlertFrameTest, BenchmarkScreenJoinsTheFolderAndClosesOnItsCommand) {
  CBenchmarkDocTemplate tmpl(nullptr);
  auto *folder = static_cast<CDocumentFolder *>(RUNTIME_CLASS(CDocumentFolder)->CreateObject());
  folder->m_bAutoDelete = FALSE;
  tmpl.ActivateFrame(main, folder);
  auto *frame = dynamic_cast<CEventFrame *>(tmpl.GetFrame());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(menuText(frame, 0, -1), "&Benchmark");
  EXPECT_EQ(menuText(frame, 0, 2), "&Execute");
  ASSERT_NE(frame->m_pTopDialogBar, nullptr);
  EXPECT_NE(frame->m_pTopDialogBar->GetDlgItem(1506), nullptr);
  POSITION pos = tmpl.GetFirstDocPosition();
  auto *doc = dynamic_cast<CBenchmarkDocument *>(tmpl.GetNextDoc(pos));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetDocumentFolder(), folder);
  EXPECT_EQ(folder->GetDocPageCount(FALSE), 1);
  CView *view = frame->GetActiveView();
  ASSERT_NE(view, nullptr);
  EXPECT_NE(view->GetDlgItem(IDOK), nullptr);

  frame->SendMessage(WM_COMMAND, 35810);
  kuser::pumpMessages(10);
  EXPECT_EQ(tmpl.GetFrame(), nullptr);
  EXPECT_EQ(folder->GetDocPageCount(FALSE), 0);
  delete folder;
}

TEST_F(AlertFrameTest, InconsistentStatesAreLoggedAndOpenNothing) {
  CProbeTemplate tmpl;
  // A frame without a document.
  CFrameWnd stray;
  tmpl.m_pFrame = &stray;
  size_t from = log->size();
  tmpl.ActivateFrame(main, nullptr);
  std::string text = log->since(from);
  EXPECT_NE(text.find("Found Frame but no Document in CEventDocTemplate::ActivateFrame."), std::string::npos) << text;
  EXPECT_NE(text.find("evnttmpl"), std::string::npos) << text;
  tmpl.m_pFrame = nullptr;

  // A document without a frame.
  auto *doc = static_cast<CDocument *>(RUNTIME_CLASS(CAlarmDocument)->CreateObject());
  tmpl.AddDocument(doc);
  from = log->size();
  tmpl.ActivateFrame(main, nullptr);
  text = log->since(from);
  EXPECT_NE(text.find("Found Document but no frame in CEventDocTemplate::ActivateFrame."), std::string::npos) << text;
  EXPECT_EQ(tmpl.GetFrame(), nullptr);
  tmpl.RemoveDocument(doc);
  delete doc;
  EXPECT_TRUE(boxes.empty());
}

TEST_F(AlertFrameTest, AFrameWithoutItsBarTemplateIsNotMade) {
  CEventDocTemplate tmpl(650, nullptr, RUNTIME_CLASS(CAlarmDocument), RUNTIME_CLASS(CNoBarFrame),
                         RUNTIME_CLASS(CAlarmView));
  size_t from = log->size();
  tmpl.ActivateFrame(main, nullptr);
  std::string text = log->since(from);
  EXPECT_NE(text.find("Failed to create top dialog bar."), std::string::npos) << text;
  EXPECT_NE(text.find("EventFrm"), std::string::npos) << text;
  EXPECT_NE(text.find("Could not create Frame Window or Document in CEventDocTemplate::ActivateFrame."),
            std::string::npos)
      << text;
  EXPECT_EQ(tmpl.GetFrame(), nullptr);
  POSITION pos = tmpl.GetFirstDocPosition();
  EXPECT_EQ(pos ? tmpl.GetNextDoc(pos) : nullptr, nullptr);
}

}  // namespace
