// The file find dialog against a PC endpoint of the test on real sockets:
// the drives, the controls' states, presets, the request sent, rows in the
// order of arrival across replies, the end notice, Stop, results from a
// stranger, the next dialog's message id, and View through a recording
// viewer in a child run of this program from a folder of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "../../../basekit/tests/basekit_fixture.h"
#include "hostview.h"
#include "hvfind.h"
#include "kcolors.h"
#include "kframes.h"
#include "kstdapp.h"
#include "kuser.h"
#include "zdcomms.h"
#include "zdmsgnode.h"
#include "zdnode.h"
#include "zdreply.h"

#include "driven_dialog.h"
#include "find_fixture.h"
#include "pc_dialog_fixture.h"

namespace {

hostviewtest::CNodeApp theApp;
using hostviewtest::QuietSink;

using hostviewtest::FakePc;
using hostviewtest::found;
using hostviewtest::sendResults;

// The file find dialog with the test's views of its controls.
class FindDialogBase : public CFileFindDialog {
 public:
  FindDialogBase(CZdNodeConsole *node, const tagZDNODEID &pc) : CFileFindDialog(node, &pc, nullptr, nullptr) {}
  static std::vector<std::string> entries(CListBox &list) { return hostviewtest::listEntries(list); }
  std::vector<std::string> rows() {
    std::vector<std::string> v;
    for (int i = 0; i < m_listResults.GetItemCount(); ++i) {
      std::string row;
      for (int c = 0; c < 6; ++c) row += (c ? "|" : "") + std::string(LPCSTR(m_listResults.GetItemText(i, c)));
      v.push_back(row);
    }
    return v;
  }
  void setSpecs(const char *s) {
    m_editSpecs.SetWindowText(s);
    updateControls();
  }
};
using DrivenDialog = hostviewtest::Driven<FindDialogBase>;

class FileFindDialog : public hostviewtest::PcDialogTest<FakePc> {
 protected:
  void SetUp() override {
    PcDialogTest::SetUp();
    std::lock_guard<std::mutex> g(pc.lock);
    pc.requests.clear();
    pc.ids.clear();
    pc.cancels.clear();
    pc.refuse = false;
  }

  INT_PTR run(const std::function<void(DrivenDialog &)> &script) {
    DrivenDialog dlg(script, node, pcId);
    INT_PTR rc = dlg.DoModal();
    EXPECT_TRUE(dlg.ran);
    return rc;
  }
  // Starts a search for *.txt on the chosen drives; the PC's record of it.
  static bool search(DrivenDialog &d) {
    d.setSpecs("*.txt");
    size_t before = pc.requests.size();
    d.click(IDOK);
    std::lock_guard<std::mutex> g(pc.lock);
    return pc.requests.size() == before + 1;
  }
};

TEST_F(FileFindDialog, DrivesControlsAndPresets) {
  INT_PTR rc = run([&](DrivenDialog &d) {
    EXPECT_EQ(d.text(IDCANCEL), "Close");
    CString caption;
    d.GetWindowText(caption);
    EXPECT_STREQ(caption, "File Find -- Remote PC ann, PC1 (WORK)");
    // Local drives only, sorted, the first selected; the PC's order kept.
    EXPECT_EQ(DrivenDialog::entries(d.m_listUnsel), (std::vector<std::string>{"C:", "D:"}));
    ASSERT_EQ(d.m_drives.GetSize(), 3);
    EXPECT_STREQ(d.m_drives[1], "F: [net]");
    EXPECT_EQ(d.m_listUnsel.GetCurSel(), 0);
    EXPECT_EQ(d.m_bSearchPath, 1);
    EXPECT_TRUE(d.m_checkSearchPath.GetCheck());
    for (int id : {IDC_FILEFIND_SPECS, IDC_FILEFIND_START_DIR, IDC_FILEFIND_DRIVES_UNSEL, IDC_FILEFIND_DRIVES_SEL,
                   IDC_FILEFIND_SELECT_ALL, IDC_FILEFIND_ALLOW_NET, IDC_FILEFIND_SEARCH_PATH, IDCANCEL,
                   IDC_FILEFIND_PRESETS})
      EXPECT_TRUE(d.enabled(id)) << id;
    for (int id : {IDOK, IDC_FILEFIND_VIEW, IDC_FILEFIND_ALLOW_CDROM, IDC_FILEFIND_RESULTS, IDC_FILEFIND_SELECT})
      EXPECT_FALSE(d.enabled(id)) << id;
    EXPECT_FALSE(d.visible(IDC_FILEFIND_ANIMATE));
    EXPECT_NE(d.m_btnPresets.SendMessage(BM_GETIMAGE, IMAGE_BITMAP), 0);
    EXPECT_EQ(d.m_listResults.GetColumnWidth(0), d.m_listResults.GetStringWidth("Row #") + 15);

    // Search needs specifications, and a chosen drive or the system path.
    d.updateControls();
    EXPECT_TRUE(d.enabled(IDC_FILEFIND_SELECT));
    EXPECT_FALSE(d.enabled(IDOK));
    d.setSpecs("*.txt");
    EXPECT_TRUE(d.enabled(IDOK));
    d.m_checkSearchPath.SetCheck(0);
    d.click(IDC_FILEFIND_SEARCH_PATH);
    EXPECT_FALSE(d.enabled(IDOK));
    d.click(IDC_FILEFIND_SELECT);
    EXPECT_EQ(DrivenDialog::entries(d.m_listSel), std::vector<std::string>{"C:"});
    EXPECT_EQ(d.m_listSel.GetCurSel(), 0);
    EXPECT_EQ(DrivenDialog::entries(d.m_listUnsel), std::vector<std::string>{"D:"});
    EXPECT_EQ(d.m_listUnsel.GetCurSel(), 0);
    EXPECT_TRUE(d.enabled(IDOK));
    EXPECT_TRUE(d.enabled(IDC_FILEFIND_DESELECT));
    d.click(IDC_FILEFIND_SELECT_ALL);
    EXPECT_EQ(DrivenDialog::entries(d.m_listSel), (std::vector<std::string>{"C:", "D:"}));
    EXPECT_FALSE(d.enabled(IDC_FILEFIND_SELECT_ALL));
    EXPECT_FALSE(d.enabled(IDC_FILEFIND_SELECT));
    d.click(IDC_FILEFIND_DESELECT_ALL);
    EXPECT_EQ(DrivenDialog::entries(d.m_listUnsel), (std::vector<std::string>{"C:", "D:"}));
    EXPECT_FALSE(d.enabled(IDOK));
    d.click(IDC_FILEFIND_SELECT);

    // Network drives only with "Allow Net Drives"; each click empties the right list.
    d.m_checkAllowNet.SetCheck(1);
    d.click(IDC_FILEFIND_ALLOW_NET);
    EXPECT_EQ(DrivenDialog::entries(d.m_listUnsel), (std::vector<std::string>{"C:", "D:", "F: [net]"}));
    EXPECT_TRUE(DrivenDialog::entries(d.m_listSel).empty());
    d.click(IDC_FILEFIND_SELECT_ALL);
    d.m_checkAllowNet.SetCheck(0);
    d.click(IDC_FILEFIND_ALLOW_NET);
    EXPECT_EQ(DrivenDialog::entries(d.m_listUnsel), (std::vector<std::string>{"C:", "D:"}));
    EXPECT_TRUE(DrivenDialog::entries(d.m_listSel).empty());

    // Presets: no leading comma on empty specifications.
    d.setSpecs("");
    d.SendMessage(WM_COMMAND, ID_FILEFIND_PRESET_MICROSOFT, 0);
    EXPECT_EQ(d.text(IDC_FILEFIND_SPECS), "mfc*.dll,msvc*.dll,olepro*.dll");
    d.setSpecs("*.txt");
    d.SendMessage(WM_COMMAND, ID_FILEFIND_PRESET_MICROSOFT, 0);
    EXPECT_EQ(d.text(IDC_FILEFIND_SPECS), "*.txt,mfc*.dll,msvc*.dll,olepro*.dll");
  });
  EXPECT_EQ(rc, IDCANCEL);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(handlers(), handlersBefore);
}

TEST_F(FileFindDialog, RowsInArrivalOrderAcrossRepliesThenTheEnd) {
  USHORT first = 0;
  run([&](DrivenDialog &d) {
    d.click(IDC_FILEFIND_SELECT_ALL);
    d.m_editStartDir.SetWindowText("C:\\data");
    ASSERT_TRUE(search(d));
    first = CFileFindDialog::lastMsgId();
    {
      std::lock_guard<std::mutex> g(pc.lock);
      EXPECT_EQ(pc.ids.back(), first);
      const ZDPCFILEFIND &r = pc.requests.back();
      EXPECT_STREQ(r.request.drives, "CD");
      EXPECT_STREQ(r.request.folder, "C:\\data");
      EXPECT_STREQ(r.request.fileSpecs, "*.txt");
      EXPECT_EQ(r.searchPath, 1);
      EXPECT_EQ(r.includeNetwork, 0);
      EXPECT_EQ(r.includeCdrom, 0);
    }
    EXPECT_EQ(d.text(IDCANCEL), "Stop");
    EXPECT_EQ(d.text(IDC_FILEFIND_RESULTS_GROUP), "<waiting...>");
    EXPECT_FALSE(d.enabled(IDOK));
    EXPECT_FALSE(d.enabled(IDC_FILEFIND_RESULTS));
    EXPECT_TRUE(d.visible(IDC_FILEFIND_ALLOW_NET));  // no clip: the check boxes stay
    EXPECT_EQ(handlers(), handlersBefore + 1);

    // A stranger's results with the search's id add nothing.
    sendResults(&strangerEp, pc.asker, first, {found("C:\\X\\", "evil.txt")});
    sendResults(&pcEp, pc.asker, first, {found("C:\\A\\", "one.txt", 5, 0), found("C:\\A\\", "two.txt", 6, 0)});
    sendResults(&pcEp, pc.asker, first, {found("C:\\B\\", "README", 7, 0)});
    EXPECT_TRUE(d.waitFor([&] { return d.m_listResults.GetItemCount() >= 3; }));
    kuser::pumpMessages(100);
    std::string stamp = LPCSTR(hostview::FileFindRowTexts(found("", ""), 1)[3]);
    EXPECT_EQ(d.rows(), (std::vector<std::string>{"1|one.txt|C:\\A\\|" + stamp + "|5|1.0",
                                                  "2|two.txt|C:\\A\\|" + stamp + "|6|1.0",
                                                  "3|README|C:\\B\\|" + stamp + "|7|1.0"}));
    EXPECT_TRUE(d.enabled(IDC_FILEFIND_RESULTS));
    EXPECT_EQ(d.text(IDCANCEL), "Stop");

    // View follows the clicked row's name.
    d.m_listResults.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    d.notify(IDC_FILEFIND_RESULTS, NM_CLICK);
    EXPECT_TRUE(d.enabled(IDC_FILEFIND_VIEW));

    sendResults(&pcEp, pc.asker, first, {});
    EXPECT_TRUE(d.waitFor([&] { return d.text(IDCANCEL) == "Close"; }));
    EXPECT_EQ(d.text(IDC_FILEFIND_RESULTS_GROUP), "Search &Results");
    EXPECT_TRUE(d.visible(IDC_FILEFIND_SEARCH_PATH) && d.visible(IDC_FILEFIND_ALLOW_NET) &&
                d.visible(IDC_FILEFIND_ALLOW_CDROM));
    EXPECT_TRUE(d.enabled(IDOK));
    EXPECT_EQ(handlers(), handlersBefore);
    EXPECT_EQ(d.m_listResults.GetItemCount(), 3);

    // A search that finds nothing: the end notice alone.
    ASSERT_TRUE(search(d));
    EXPECT_EQ(d.m_listResults.GetItemCount(), 0);
    sendResults(&pcEp, pc.asker, CFileFindDialog::lastMsgId(), {});
    EXPECT_TRUE(d.waitFor([&] { return d.text(IDCANCEL) == "Close"; }));
    EXPECT_EQ(d.m_listResults.GetItemCount(), 0);
    EXPECT_EQ(d.text(IDC_FILEFIND_RESULTS_GROUP), "Search &Results");
    EXPECT_EQ(handlers(), handlersBefore);
  });
  // The next dialog's search uses the next id; the headings stay six.
  run([&](DrivenDialog &d) {
    ASSERT_TRUE(search(d));
    EXPECT_EQ(CFileFindDialog::lastMsgId(), USHORT(first + 2));
    sendResults(&pcEp, pc.asker, CFileFindDialog::lastMsgId(), {});
    EXPECT_TRUE(d.waitFor([&] { return d.text(IDCANCEL) == "Close"; }));
  });
  EXPECT_EQ(CFileFindDialog::headings().GetCount(), 6);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(handlers(), handlersBefore);
}

TEST_F(FileFindDialog, ViewFollowsTheFileKind) {
  run([&](DrivenDialog &d) {
    ASSERT_TRUE(search(d));
    sendResults(&pcEp, pc.asker, CFileFindDialog::lastMsgId(),
                {found("C:\\W\\", "KERNEL32.DLL"), found("C:\\W\\", "CONFIG.SYS"), found("C:\\W\\", "notes.txt"),
                 found(std::string(250, 'p').c_str(), "long.txt")});
    sendResults(&pcEp, pc.asker, CFileFindDialog::lastMsgId(), {});
    EXPECT_TRUE(d.waitFor([&] { return d.text(IDCANCEL) == "Close"; }));
    ASSERT_EQ(d.m_listResults.GetItemCount(), 4);
    const bool viewable[] = {false, true, true, false};
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) d.m_listResults.SetItemState(j, 0, LVIS_SELECTED);
      d.m_listResults.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
      d.notify(IDC_FILEFIND_RESULTS, NM_CLICK);
      EXPECT_EQ(d.enabled(IDC_FILEFIND_VIEW), viewable[i]) << i;
    }
    d.m_listResults.SetItemState(3, 0, LVIS_SELECTED);
    d.notify(IDC_FILEFIND_RESULTS, NM_CLICK);
    EXPECT_FALSE(d.enabled(IDC_FILEFIND_VIEW));
  });
}

TEST_F(FileFindDialog, StopSendsTheCancelAndTheNextCloseEnds) {
  INT_PTR rc = run([&](DrivenDialog &d) {
    ASSERT_TRUE(search(d));
    USHORT id = CFileFindDialog::lastMsgId();
    d.click(IDCANCEL);
    {
      std::lock_guard<std::mutex> g(pc.lock);
      EXPECT_EQ(pc.cancels, std::vector<USHORT>{id});
    }
    EXPECT_TRUE(d.IsWindowVisible());
    EXPECT_EQ(d.text(IDCANCEL), "Close");
    EXPECT_EQ(d.m_bCancelRequested, 1);
    // Records after the cancel are still listed; the end notice lets the handler go.
    sendResults(&pcEp, pc.asker, id, {found("C:\\A\\", "late.txt")});
    EXPECT_TRUE(d.waitFor([&] { return d.m_listResults.GetItemCount() == 1; }));
    sendResults(&pcEp, pc.asker, id, {});
    EXPECT_TRUE(d.waitFor([&] { return handlers() == handlersBefore; }));
  });
  // The Close after Stop ended the dialog without a second cancel.
  EXPECT_EQ(rc, IDCANCEL);
  EXPECT_EQ(pc.cancels.size(), 1u);
  EXPECT_EQ(handlers(), handlersBefore);
}

TEST_F(FileFindDialog, RefusedSearchAndClosingBeforeTheEnd) {
  pc.refuse = true;
  run([&](DrivenDialog &d) {
    d.setSpecs("*.txt");
    d.click(IDOK);
    EXPECT_EQ(d.text(IDCANCEL), "Close");
    EXPECT_EQ(d.m_bSearching, 0);
  });
  EXPECT_EQ(boxes, std::vector<std::string>{"Search failed!\n"});
  EXPECT_EQ(handlers(), handlersBefore);
  pc.refuse = false;

  // Closed while searching (after Stop): the handler frees the later
  // records and leaves at the end notice.
  USHORT id = 0;
  run([&](DrivenDialog &d) {
    ASSERT_TRUE(search(d));
    id = CFileFindDialog::lastMsgId();
  });
  EXPECT_EQ(handlers(), handlersBefore + 1);
  sendResults(&pcEp, pc.asker, id, {found("C:\\A\\", "after.txt")});
  sendResults(&pcEp, pc.asker, id, {});
  for (int i = 0; i < 250 && handlers() != handlersBefore; ++i) kuser::pumpMessages(20);
  EXPECT_EQ(handlers(), handlersBefore);

  // The reply and the end notice come while the window is being destroyed,
  // after it took what was queued: they find no window, the handler leaves.
  bool gone = false;
  DrivenDialog dlg([&](DrivenDialog &d) {
    ASSERT_TRUE(search(d));
    id = CFileFindDialog::lastMsgId();
  }, node, pcId);
  dlg.onDestroyed = [&] {
    sendResults(&pcEp, pc.asker, id, {found("C:\\A\\", "closing.txt")});
    sendResults(&pcEp, pc.asker, id, {});
    gone = handlersBackWithoutPumping();
  };
  dlg.DoModal();
  EXPECT_TRUE(gone);
  EXPECT_EQ(handlers(), handlersBefore);
}

// ---- View, in a child run from a folder with a recording viewer

std::string g_exe;

int runViewer() {
  QuietSink quiet;
  const char *find = getenv("K_FIND_DIR");
  if (!find) return 20;
  std::string dir = find;
  CZdNodeConsole console((dir + "/cdp").c_str());
  if (short rc = console.init(&quiet, ""); rc != 0) {
    fprintf(stderr, "console init %hd\n", rc);
    return 11;
  }
  if (short rc = console.initComms(); rc != 0) {
    fprintf(stderr, "console initComms %hd\n", rc);
    return 11;
  }
  theApp.setNode(&console);
  CZdComms pcSide(&quiet);
  if (pcSide.init(ZD_ROLE_CONSOLE) != 0) return 12;
  FakePc fake;
  pcSide.add(&fake);
  auto *poller = new hostviewtest::Poller(pcSide);
  tagZDNODEID id{};
  id.ipAddress = pcSide.nodeInfo().ipAddress();
  id.port = pcSide.nodeInfo().port();
  int rc = 0;
  {
    DrivenDialog dlg([&](DrivenDialog &d) {
      d.setSpecs("*.txt");
      d.click(IDOK);
      sendResults(&pcSide, fake.asker, CFileFindDialog::lastMsgId(),
                  {found(getenv("K_FIND_FOLDER"), "my notes.txt"), found(getenv("K_FIND_FOLDER"), "KERNEL32.DLL")});
      sendResults(&pcSide, fake.asker, CFileFindDialog::lastMsgId(), {});
      if (!d.waitFor([&] { return d.m_listResults.GetItemCount() == 2 && d.text(IDCANCEL) == "Close"; })) rc = 13;
      d.m_listResults.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
      d.notify(IDC_FILEFIND_RESULTS, NM_CLICK);
      d.notify(IDC_FILEFIND_RESULTS, NM_DBLCLK);  // View is disabled: nothing starts
      d.m_listResults.SetItemState(1, 0, LVIS_SELECTED);
      d.m_listResults.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
      d.notify(IDC_FILEFIND_RESULTS, NM_CLICK);
      d.notify(IDC_FILEFIND_RESULTS, NM_DBLCLK);
      std::string record = dir + "/viewer.record";
      for (int i = 0; i < 250 && !std::filesystem::exists(record); ++i) Sleep(20);
    }, &console, id);
    dlg.DoModal();
  }
  delete poller;
  pcSide.remove(&fake);
  pcSide.shutdown();
  theApp.setNode(nullptr);
  console.shutdown();
  return rc;
}

TEST(FileFindView, TheViewerGetsOneArgumentACopyGoneAfterTheProgramEnds) {
  char tmpl[] = "/tmp/kfindview-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::string exe = hostviewtest::viewerFolder(dir, g_exe);
  std::filesystem::create_directories(dir + "/cdp");
  std::filesystem::create_directories(dir + "/files");
  std::filesystem::create_directories(dir + "/machine");
  { std::ofstream(dir + "/files/my notes.txt") << "remote text\n"; }
  // The folder as the platform names it.
  std::string folder = "C:" + dir + "/files/";
  for (char &c : folder)
    if (c == '/') c = '\\';
  std::string tmpDir = dir + "/tmp";
  std::filesystem::create_directories(tmpDir);

  pid_t child = fork();
  if (child == 0) {
    setenv("K_FIND_DIR", dir.c_str(), 1);
    setenv("K_MACHINE_DIR", (dir + "/machine").c_str(), 1);
    setenv("K_FIND_FOLDER", folder.c_str(), 1);
    setenv("TMPDIR", tmpDir.c_str(), 1);
    setenv("TEMP", tmpDir.c_str(), 1);
    setenv("TMP", tmpDir.c_str(), 1);
    execl(exe.c_str(), exe.c_str(), "--gtest_also_run_disabled_tests", "--gtest_filter=FileFindView.DISABLED_ChildRun",
          nullptr);
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::vector<std::string> got = hostviewtest::fileLines(dir + "/viewer.record");
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], "1");
  EXPECT_NE(got[1].find("NET"), std::string::npos) << got[1];
  EXPECT_EQ(got[2], "600");
  EXPECT_EQ(got[3], "remote text");
  // Nothing of the copies is left once the program ended.
  EXPECT_EQ(hostviewtest::copiesLeft(tmpDir), 0);
  std::filesystem::remove_all(dir);
}

// The child's part, run only by the test above (its own program copy).
TEST(FileFindView, DISABLED_ChildRun) { EXPECT_EQ(runViewer(), 0); }

const int g_mode = [] {
  char self[4096] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  g_exe = n > 0 ? std::string(self, size_t(n)) : "";
  return 0;
}();

}  // namespace
