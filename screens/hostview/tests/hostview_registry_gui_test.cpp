// The registry browser against a PC endpoint of the test on real sockets,
// answered by the registry reply of the library from this program's own
// hives: Refresh on the top item, a root key and a key three levels down,
// two root keys outstanding at once, "Retrieval in progress!", a reply that
// cannot be decoded, a hidden password, closing with a fetch outstanding,
// Find, the splitter message and dragging the bar.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "../../../basekit/tests/basekit_fixture.h"
#include "hostview.h"
#include "hvreg.h"
#include "kcolors.h"
#include "kstdapp.h"
#include "kuser.h"
#include "zdcomms.h"
#include "zdmsgnode.h"
#include "zdnode.h"
#include "zdreply.h"

#include "driven_dialog.h"
#include "pc_dialog_fixture.h"
#include "registry_fixture.h"

namespace {

hostviewtest::CNodeApp theApp;

struct Asked {
  ZDREGISTRYREQ request;
  USHORT msgId;
  tagZDNODEID asker;
};

// The PC: acknowledges registry requests and keeps them; the test answers.
class FakePc : public CZdMsgIO {
 public:
  short notify(CZdComms *comms, void *&conn, CZdCommsMsgs *msgs) override {
    PZDMSGHDR h = (*msgs)[0]->msgHdr();
    if (h->msgType != ZD_MSG_REQUEST || h->dataType != ZD_DT_REGISTRY) return 0;
    Asked a{};
    if (h->totalSize >= ZD_MSG_HDR_SIZE + sizeof a.request)
      memcpy(&a.request, reinterpret_cast<char *>(h) + ZD_MSG_HDR_SIZE, sizeof a.request);
    a.msgId = h->msgId;
    a.asker = h->sender;
    {
      std::lock_guard<std::mutex> g(lock);
      asked.push_back(a);
    }
    comms->sendAck(conn, &a.asker, ZD_MSG_ACK, ZD_DT_REGISTRY, 0, 0, 0, h->msgId);
    return ZD_ERR_PROCESSED;
  }
  std::vector<Asked> take() {
    std::lock_guard<std::mutex> g(lock);
    return std::exchange(asked, {});
  }
  std::mutex lock;
  std::vector<Asked> asked;
};

using hostviewtest::RegistryBase;
using Browser = hostviewtest::Driven<RegistryBase>;

class RegistryDialog : public hostviewtest::PcDialogTest<FakePc> {
 protected:
  static void SetUpTestSuite() {
    PcDialogTest::SetUpTestSuite();
    ASSERT_TRUE(hostviewtest::writeRegistryValues());
  }
  void SetUp() override {
    PcDialogTest::SetUp();
    pc.take();
  }

  INT_PTR run(const std::function<void(Browser &)> &script) {
    Browser dlg(script, node, pcId);
    INT_PTR rc = dlg.DoModal();
    EXPECT_TRUE(dlg.ran);
    return rc;
  }
  // Answers one request from the hives of this program.
  static void answer(const Asked &a, CZdComms *from = &pcEp) {
    CZdMsgSendRegistry reply(from, &a.asker, &a.request);
    reply.setMsgID(a.msgId);
    reply.run();
  }
  static Asked one() {
    std::vector<Asked> a = pc.take();
    EXPECT_EQ(a.size(), 1u);
    return a.empty() ? Asked{} : a[0];
  }
};

using V = std::vector<std::string>;

TEST_F(RegistryDialog, FetchesKeysOnDemand) {
  run([&](Browser &d) {
    CString caption;
    d.GetWindowText(caption);
    EXPECT_STREQ(caption, "Registry for Remote PC");
    HTREEITEM top = d.m_hRootItem;
    EXPECT_EQ(d.m_treeKeys.GetItemText(top), "ann, PC1 (WORK)");
    EXPECT_EQ(d.children(top), (V{"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                                  "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"}));
    for (HTREEITEM k : d.m_hKeyItems) EXPECT_EQ(d.children(k), V{"Use <Refresh> to retrieve"});
    EXPECT_NE(d.m_treeKeys.GetItemState(top, TVIS_EXPANDED), 0u);
    EXPECT_FALSE(d.enabled(IDC_REG_REFRESH));
    EXPECT_EQ(d.m_treeImages.GetImageCount(), 5);

    // Refresh on the top item sends nothing.
    d.select(top);
    d.click(IDC_REG_REFRESH);
    EXPECT_TRUE(pc.take().empty());
    EXPECT_EQ(d.text(IDC_REG_PATH), "ann, PC1 (WORK)");

    // HKEY_LOCAL_MACHINE: index 2 and an empty path; its subkeys come with their placeholder.
    HTREEITEM hklm = d.m_hKeyItems[2];
    d.select(hklm);
    EXPECT_TRUE(d.enabled(IDC_REG_REFRESH));
    EXPECT_EQ(d.text(IDC_REG_PATH), "ann, PC1 (WORK)\\HKEY_LOCAL_MACHINE");
    d.click(IDC_REG_REFRESH);
    Asked lm = one();
    EXPECT_EQ(lm.request.root, 2u);
    EXPECT_STREQ(lm.request.path, "");
    EXPECT_EQ(d.children(hklm), V{"Retrieving..."});
    EXPECT_EQ(handlers(), handlersBefore + 1);

    // HKEY_CURRENT_USER may be fetched meanwhile; a second fetch in HKLM may not.
    d.select(d.m_hKeyItems[1]);
    d.click(IDC_REG_REFRESH);
    Asked cu = one();
    EXPECT_EQ(cu.request.root, 1u);
    EXPECT_NE(cu.msgId, lm.msgId);
    d.select(d.child(hklm, "Retrieving..."));
    EXPECT_FALSE(d.enabled(IDC_REG_REFRESH));
    d.click(IDC_REG_REFRESH);
    EXPECT_EQ(boxes, V{"Retrieval in progress!"});
    EXPECT_TRUE(pc.take().empty());

    // A stranger's answer with the request's id changes nothing.
    answer(lm, &strangerEp);
    kuser::pumpMessages(200);
    EXPECT_EQ(d.children(hklm), V{"Retrieving..."});
    answer(cu);
    answer(lm);
    EXPECT_TRUE(d.waitFor([&] { return handlers() == handlersBefore; }));
    kuser::pumpMessages(50);
    V keys = d.children(hklm);
    EXPECT_NE(std::find(keys.begin(), keys.end(), "Software"), keys.end()) << keys.size();
    HTREEITEM software = d.child(hklm, "Software");
    ASSERT_NE(software, nullptr);
    EXPECT_EQ(d.children(software), V{"Use <Refresh> to retrieve"});
    EXPECT_NE(d.child(d.m_hKeyItems[1], "Environment"), nullptr);

    // Three levels down: the path sent, the values shown; the password hidden.
    d.select(software);
    d.click(IDC_REG_REFRESH);
    answer(one());
    ASSERT_TRUE(d.waitFor([&] { return d.child(software, "Orvane") != nullptr; }));
    HTREEITEM orvane = d.child(software, "Orvane");
    d.select(d.child(orvane, "Use <Refresh> to retrieve"));  // a placeholder fetches its parent
    EXPECT_TRUE(d.values().empty());
    d.click(IDC_REG_REFRESH);
    Asked o = one();
    EXPECT_STREQ(o.request.path, "Software\\Orvane");
    answer(o);
    ASSERT_TRUE(d.waitFor([&] { return d.child(orvane, "Aliases") != nullptr; }));
    HTREEITEM aliases = d.child(orvane, "Aliases");
    d.select(aliases);
    d.click(IDC_REG_REFRESH);
    Asked a = one();
    EXPECT_EQ(a.request.root, 2u);
    EXPECT_STREQ(a.request.path, "Software\\Orvane\\Aliases");
    answer(a);
    ASSERT_TRUE(d.waitFor([&] { return d.child(aliases, "Prod") != nullptr; }));
    kuser::pumpMessages(50);
    EXPECT_EQ(d.text(IDC_REG_PATH), "ann, PC1 (WORK)\\HKEY_LOCAL_MACHINE\\Software\\Orvane\\Aliases");
    EXPECT_EQ(d.values(), hostviewtest::aliasesShown());
    // A value-less key shows an empty list.
    d.select(d.child(aliases, "Prod"));
    EXPECT_TRUE(d.enabled(IDC_REG_REFRESH));

    // A reply that cannot be decoded.
    d.select(d.m_hKeyItems[4]);
    d.click(IDC_REG_REFRESH);
    Asked cc = one();
    CTestReply bad(&pcEp, nullptr, &cc.asker, sizeof(ZDREGISTRYREQ), ZD_DT_REGISTRY, {});
    bad.setMsgID(cc.msgId);
    bad.run();
    ASSERT_TRUE(d.waitFor([&] { return d.children(d.m_hKeyItems[4]) == V{"Failed to retrieve!"}; }));
    EXPECT_EQ(d.m_keys[4], nullptr);
  });
  EXPECT_EQ(boxes, V{"Retrieval in progress!"});
  EXPECT_EQ(handlers(), handlersBefore);
}

TEST_F(RegistryDialog, FindSelectsTheFirstMatch) {
  run([&](Browser &d) {
    HTREEITEM hklm = d.m_hKeyItems[2];
    d.select(hklm);
    d.click(IDC_REG_REFRESH);
    answer(one());
    ASSERT_TRUE(d.waitFor([&] { return d.child(hklm, "Software") != nullptr; }));
    HTREEITEM hkcu = d.m_hKeyItems[1];
    d.select(hkcu);
    d.click(IDC_REG_REFRESH);
    answer(one());
    ASSERT_TRUE(d.waitFor([&] { return d.child(hkcu, "Environment") != nullptr; }));
    d.select(d.child(hkcu, "Environment"));
    d.click(IDC_REG_REFRESH);
    answer(one());
    ASSERT_TRUE(d.waitFor([&] { return !d.values().empty(); }));
    d.select(d.m_hKeyItems[0]);
    // The find dialog is answered from inside its modal loop; the hidden
    // Find button, which nothing enables, gets its click sent.
    std::string seenWhat;
    auto find = [&](const char *what, int from) {
      d.m_find.strFindWhat = what;
      d.m_find.nSearchFrom = from;
      d.later([&] {
        HWND f = FindWindowA(nullptr, "Find in Registry");
        if (!f) return;
        char text[64] = "";
        GetDlgItemTextA(f, IDC_REGFIND_WHAT, text, sizeof text);
        seenWhat = text + std::string(" ") + std::to_string(IsDlgButtonChecked(f, IDC_REGFIND_CURRENT)) +
                   std::to_string(IsDlgButtonChecked(f, IDC_REGFIND_ENTIRE));
        SendMessageA(f, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(f, IDOK)));
      });
      d.click(IDC_REG_FIND);
    };
    find("software", 0);
    EXPECT_EQ(seenWhat, "software 10");  // the settings shown
    EXPECT_EQ(d.m_treeKeys.GetItemText(d.m_treeKeys.GetSelectedItem()), "Software");
    // From the current location the selected item itself is not reported.
    HTREEITEM software = d.m_treeKeys.GetSelectedItem();
    find("software", 0);
    EXPECT_EQ(d.m_treeKeys.GetSelectedItem(), software);
    EXPECT_EQ(boxes, V{"Unable to find information!"});
    // From the entire registry the top item is tested first.
    find("PC1", 1);
    EXPECT_EQ(seenWhat, "PC1 01");
    EXPECT_EQ(d.m_find.nSearchFrom, 1);
    EXPECT_EQ(d.m_find.bKeys, 1);
    EXPECT_STREQ(d.m_find.strFindWhat, "PC1");
    EXPECT_EQ(d.m_treeKeys.GetSelectedItem(), d.m_hRootItem);
    // Values by name: the first key holding one.
    find("Path", 1);
    EXPECT_EQ(d.m_treeKeys.GetItemText(d.m_treeKeys.GetSelectedItem()), "Environment");
  });
  EXPECT_EQ(boxes, V{"Unable to find information!"});
}

TEST_F(RegistryDialog, ClosingWithAFetchOutstandingLeavesNoHandler) {
  Asked lm{};
  run([&](Browser &d) {
    d.select(d.m_hKeyItems[2]);
    d.click(IDC_REG_REFRESH);
    lm = one();
    // The splitter: the tree ends left of the bar, the list starts right of it.
    CRect bar(200, 30, 204, 300), tree, list;
    d.SendMessage(WM_USER, 2779, LPARAM(&bar));
    d.m_treeKeys.GetWindowRect(&tree);
    d.ScreenToClient(&tree);
    d.m_listValues.GetWindowRect(&list);
    d.ScreenToClient(&list);
    EXPECT_EQ(tree.right, 199);
    EXPECT_EQ(list.left, 205);
    d.SendMessage(WM_USER, 2779, 0);
    d.SendMessage(WM_USER, 1, LPARAM(&bar));
    d.m_treeKeys.GetWindowRect(&tree);
    d.ScreenToClient(&tree);
    EXPECT_EQ(tree.right, 199);
  });
  EXPECT_EQ(handlers(), handlersBefore + 1);
  answer(lm);
  for (int i = 0; i < 250 && handlers() != handlersBefore; ++i) kuser::pumpMessages(20);
  EXPECT_EQ(handlers(), handlersBefore);
}

// A reply that comes while the window is being destroyed, after it took
// what was queued, finds no window: its handler leaves.
TEST_F(RegistryDialog, AReplyDuringTheCloseLeavesNoHandler) {
  Asked lm{};
  bool gone = false;
  Browser dlg([&](Browser &d) {
    d.select(d.m_hKeyItems[2]);
    d.click(IDC_REG_REFRESH);
    lm = one();
  }, node, pcId);
  dlg.onDestroyed = [&] {
    answer(lm);
    gone = handlersBackWithoutPumping();
  };
  dlg.DoModal();
  EXPECT_TRUE(gone);
  EXPECT_EQ(handlers(), handlersBefore);
}

// The bar itself: made over the frame with the tree's left edge as its indent;
// a press, a move and the release move tree and list beside it.
TEST_F(RegistryDialog, DraggingTheBarMovesTreeAndList) {
  run([&](Browser &d) {
    auto rectOf = [&](CWnd &w) {
      CRect r;
      w.GetWindowRect(&r);
      d.ScreenToClient(&r);
      return r;
    };
    CBrixSplitter &bar = d.m_splitter;
    ASSERT_TRUE(bar.m_hWnd);
    EXPECT_EQ(bar.GetDlgCtrlID(), IDC_REG_SPLITTER);
    EXPECT_EQ(bar.indent(), rectOf(d.m_treeKeys).left);
    EXPECT_EQ(bar.indent(), d.m_nSplitterIndent);
    EXPECT_EQ(rectOf(bar), rectOf(d.m_frameSplitter));
    CRect start = rectOf(bar);
    auto post = [&](UINT msg, int parentX) {
      CRect now = rectOf(bar);
      bar.PostMessage(msg, msg == WM_MOUSEMOVE ? MK_LBUTTON : 0, MAKELPARAM(parentX - now.left, 4));
      kuser::pumpMessages(50);
    };
    post(WM_LBUTTONDOWN, start.left + 1);
    EXPECT_TRUE(bar.isDragging());
    post(WM_MOUSEMOVE, start.left - 30);
    post(WM_LBUTTONUP, start.left - 29);
    CRect done = rectOf(bar);
    EXPECT_FALSE(bar.isDragging());
    EXPECT_EQ(done.left, start.left - 30);
    EXPECT_EQ(rectOf(d.m_treeKeys).right, done.left - 1);
    EXPECT_EQ(rectOf(d.m_listValues).left, done.right + 1);
  });
}

// Paths and the search on a plain tree of the browser's shape.
TEST(RegistryTree, PathsAndSearch) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "Tree", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, nullptr, nullptr));
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 300, 300), &host, 1));
  HTREEITEM top = tree.InsertItem("ann, PC1 (WORK)");
  HTREEITEM hkcr = tree.InsertItem("HKEY_CLASSES_ROOT", top);
  HTREEITEM hklm = tree.InsertItem("HKEY_LOCAL_MACHINE", top);
  HTREEITEM software = tree.InsertItem("Software", hklm);
  HTREEITEM orvane = tree.InsertItem("Orvane", software);
  HTREEITEM aliases = tree.InsertItem("Aliases", orvane);
  HTREEITEM holder = tree.InsertItem("Use <Refresh> to retrieve", aliases);
  HTREEITEM system = tree.InsertItem("SYSTEM", hklm);
  HTREEITEM hkcu = tree.InsertItem("HKEY_CURRENT_USER", top);
  tree.InsertItem("Use <Refresh> to retrieve", hkcu);

  EXPECT_EQ(hostview::RegistryRootKeyItem(tree, top), nullptr);
  EXPECT_EQ(hostview::RegistryRootKeyItem(tree, hklm), hklm);
  EXPECT_EQ(hostview::RegistryRootKeyItem(tree, holder), hklm);
  EXPECT_STREQ(hostview::RegistryKeyPath(tree, hklm), "");
  EXPECT_STREQ(hostview::RegistryKeyPath(tree, aliases), "Software\\Orvane\\Aliases");
  EXPECT_STREQ(hostview::RegistryKeyPath(tree, hkcr), "");
  EXPECT_STREQ(hostview::RegistryFullPath(tree, orvane), "ann, PC1 (WORK)\\HKEY_LOCAL_MACHINE\\Software\\Orvane");
  EXPECT_STREQ(hostview::RegistryFullPath(tree, nullptr), "");

  auto named = [&](const char *text) {
    return [&tree, text](HTREEITEM i) { return BOOL(tree.GetItemText(i) == text); };
  };
  struct {
    HTREEITEM from;
    BOOL skip;
    const char *find;
    HTREEITEM found;
  } cases[] = {
      {software, TRUE, "SYSTEM", system},          // past its own subtree
      {aliases, TRUE, "HKEY_CURRENT_USER", hkcu},  // climbing several levels
      {software, TRUE, "Software", nullptr},       // never the start itself
      {software, FALSE, "Software", software},
      {hkcu, TRUE, "HKEY_LOCAL_MACHINE", nullptr},  // no wrap
      {top, FALSE, "ann, PC1 (WORK)", top},
      {top, FALSE, "Use <Refresh> to retrieve", holder},  // placeholders too, in display order
      {hkcr, TRUE, "Orvane", orvane},
  };
  for (const auto &c : cases)
    EXPECT_EQ(hostview::SearchTree(tree, c.from, c.skip, named(c.find)), c.found)
        << LPCSTR(tree.GetItemText(c.from)) << " -> " << c.find;
  host.DestroyWindow();
}

}  // namespace
