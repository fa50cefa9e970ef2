// "Choose a PC" and the Client Data Path change
// over two IP segments joined by a router (scripts/netns --segment-b):
// segment A holds the agents PC1 (its master) and PC2 and the console on
// PC3; segment B holds the agents PC4 (its master) and PC5. A's master knows
// B from the installer's segment file.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "../../../snapdata/tests/kbcastdlgtest.h"
#include "netns_agents.h"
#include "netns_steps.h"
#include "pc_peer.h"
#include "hostview.h"
#include "hostview_fixture.h"
#include "hvcdp.h"
#include "hvchpc.h"
#include "kgaugefixture.h"
#include "kuser.h"
#include "kzd.h"
#include "kzdgather.h"
#include "pcsetcdp.h"
#include "zdmsgnode.h"
#include "zdnode.h"

namespace {

using netns::env;
using netns::fails;
using bcast::joined;
using hvsteps::signalStep;
using hvsteps::waitStep;

using hostviewtest::CTestMainFrame;
using hostviewtest::theApp;

const int kPcs = 5, kConsole = 3;
const ULONG kSegB = 0x0A4D01FFUL;
const char kScanning[] = "Scanning for segment masters...";

std::string g_exe;
std::string binDir() { return g_exe.substr(0, g_exe.rfind('/')); }
bool inB(int pc) { return pc >= 4; }
std::string cdpA() { return env("K_NETNS_DIR") + "/cdpA"; }
std::string cdpB() { return env("K_NETNS_DIR") + "/cdpB"; }
ULONG pcAddress(int pc) { return (inB(pc) ? 0x0A4D0100UL : 0x0A4D0000UL) + ULONG(10 + pc); }
USHORT portOf(int pc) { return USHORT(atoi(env(("K_PORT" + std::to_string(pc)).c_str()).c_str())); }
std::string networkForm(int pc, const std::string &path) {
  std::string t = "\\\\PC" + std::to_string(pc) + "\\C" + path;
  std::replace(t.begin(), t.end(), '/', '\\');
  for (char &c : t) c = char(toupper(static_cast<unsigned char>(c)));
  return t;
}
std::string upper(std::string s) {
  for (char &c : s) c = char(toupper(static_cast<unsigned char>(c)));
  return s;
}

const UINT WM_STEP = WM_APP + 7;
const UINT WM_NESTED = WM_APP + 8;

struct Box {
  std::string text, caption;
  UINT type;
};
std::vector<Box> g_boxes;
int g_questionAnswer = IDNO;

std::string boxTexts() {
  std::string s;
  for (auto &b : g_boxes) s += "[" + b.caption + ": " + b.text + "]";
  return s;
}
bool boxShown(const std::string &text) {
  return std::any_of(g_boxes.begin(), g_boxes.end(), [&](const Box &b) { return b.text == text; });
}

// Drives the dialog from inside its modal loop with a script run on its
// first posted step; every status text and search message is recorded.
class Driven : public CChoosePCDialog {
 public:
  using Script = std::function<void(Driven &)>;
  Driven(CZdNodeConsole *node, const char *machine, Script script)
      : CChoosePCDialog(nullptr, node, machine, nullptr), m_script(std::move(script)) {}

  std::vector<std::string> statuses;
  std::vector<COLORREF> colours;
  int treeAtStart = -1, endNotices = 0, lists = 0;
  bool statusShownAtStart = false;

  // Pumps until done() or seconds passed, sampling the status line.
  void pumpUntil(const std::function<bool()> &done, int seconds) {
    for (int i = 0; i < seconds * 10 && !done(); ++i) {
      sample();
      kuser::pumpMessages(100);
    }
    sample();
  }
  void waitSearches(int seconds = 90) {
    pumpUntil([&] { return !m_staticGathering.IsWindowVisible() && endNotices > 0; }, seconds);
  }
  void sample() {
    std::string now = LPCSTR(m_strGathering);
    if (m_staticGathering.IsWindowVisible() && !now.empty() && (statuses.empty() || statuses.back() != now))
      statuses.push_back(now);
    if (m_bGathering && m_staticGathering.IsWindowVisible() && colours.size() < 4) {
      CClientDC dc(&m_staticGathering);
      for (int i = 0; i < 2; ++i) {
        SendMessage(WM_CTLCOLORSTATIC, WPARAM(dc.GetSafeHdc()), LPARAM(m_staticGathering.m_hWnd));
        colours.push_back(dc.GetTextColor());
      }
    }
  }
  void click(int id) { SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(id)->m_hWnd)); }
  std::vector<std::string> treeTexts() {
    std::vector<std::string> out;
    for (HTREEITEM i = m_treeWan.GetRootItem(); i; i = m_treeWan.GetNextSiblingItem(i)) {
      int image = -1, selected = -1;
      m_treeWan.GetItemImage(i, image, selected);
      out.push_back(std::string(LPCSTR(m_treeWan.GetItemText(i))) + "/" + std::to_string(image));
    }
    return out;
  }
  HTREEITEM treeItem(const std::string &label) {
    for (HTREEITEM i = m_treeWan.GetRootItem(); i; i = m_treeWan.GetNextSiblingItem(i))
      if (label == LPCSTR(m_treeWan.GetItemText(i))) return i;
    return nullptr;
  }
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    for (int r = 0; r < m_listPc.GetItemCount(); ++r) {
      std::string row;
      for (int c = 0; c < 7; ++c) row += (c ? "|" : "") + std::string(LPCSTR(m_listPc.GetItemText(r, c)));
      out.push_back(row);
    }
    return out;
  }
  int rowOf(const std::string &host) {
    for (int r = 0; r < m_listPc.GetItemCount(); ++r)
      if (host == LPCSTR(m_listPc.GetItemText(r, 0))) return r;
    return -1;
  }
  // A double click on the tree's item of that label, as the tree tells it.
  void doubleClickTree(const std::string &label) {
    if (HTREEITEM i = treeItem(label)) m_treeWan.SelectItem(i);
    NMHDR nm{m_treeWan.m_hWnd, UINT_PTR(IDC_CHPC_TREE_WAN), UINT(NM_DBLCLK)};
    SendMessage(WM_NOTIFY, IDC_CHPC_TREE_WAN, LPARAM(&nm));
  }
  // Selects a row as a click does: the list tells the dialog.
  void selectRow(int row) { m_listPc.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED); }
  CRect rectOf(CWnd &w) {
    CRect r;
    w.GetWindowRect(&r);
    ScreenToClient(&r);
    return r;
  }

 protected:
  BOOL OnInitDialog() override {
    BOOL r = CChoosePCDialog::OnInitDialog();
    treeAtStart = int(m_treeWan.GetCount());
    statusShownAtStart = m_staticGathering.m_hWnd && (m_staticGathering.GetStyle() & WS_VISIBLE);
    sample();
    PostMessage(WM_STEP);
    return r;
  }
  afx_msg LRESULT OnUserSeen(WPARAM wParam, LPARAM lParam) {
    if (wParam == PC_GATHER_WPARAM) (lParam ? ++lists : ++endNotices);
    sample();
    LRESULT rc = CChoosePCDialog::OnUser(wParam, lParam);
    sample();
    return rc;
  }
  afx_msg LRESULT OnStep(WPARAM, LPARAM) {
    Script s = std::move(m_script);
    m_script = nullptr;
    if (s) s(*this);
    return 0;
  }
  DECLARE_MESSAGE_MAP()

 private:
  Script m_script;
};
BEGIN_MESSAGE_MAP(Driven, CChoosePCDialog)
  ON_MESSAGE(WM_STEP, OnStep)
  ON_MESSAGE(WM_USER, OnUserSeen)
END_MESSAGE_MAP()

// Until A's master lists segment B (its first ping round merges it).
bool masterKnowsB(CZdNodeConsole &node) {
  for (int i = 0; i < 120; ++i) {
    tagZDNODEID master{};
    if (node.discover(&master) == 0) {
      CZdMsgGetWanSegList m(node.comms(), &master);
      if (m.run() == 0) {
        tagZDWANSEGLIST r;
        while (m.next(&r, 1) == 0)
          if (r.ipAddress == kSegB && r.isActive) return true;
      }
    }
    Sleep(500);
  }
  return false;
}

std::string rowOfPc(int pc, const char *status = "ACTIVE") {
  return "PC" + std::to_string(pc) + "|root||" + CZdNodeInfo::ipAddress(pcAddress(pc)) + "|" +
         std::to_string(portOf(pc)) + "|" + status + "|Windows/NT";
}

void checkBlinking(const Driven &dlg) {
  const COLORREF yellow = RGB(255, 255, 0), black = RGB(0, 0, 0);
  // Each round of two control-colour messages takes both colours in turn.
  bool alternate = dlg.colours.size() >= 2;
  for (size_t i = 0; i < dlg.colours.size(); ++i)
    alternate = alternate && (dlg.colours[i] == yellow || dlg.colours[i] == black) &&
                (i % 2 == 0 || dlg.colours[i] != dlg.colours[i - 1]);
  NETNS_CHECK(alternate, "%zu status colours do not alternate yellow and black", dlg.colours.size());
}

// The bar: a press and moves drag it, the release moves tree and list; a
// move nearer than the indent to an edge leaves it where it was.
void dragTheBar(Driven &d) {
  CBrixSplitter &bar = d.m_splitter;
  NETNS_CHECK(bar.m_hWnd && bar.GetDlgCtrlID() == IDC_CHPC_SPLITTER && bar.indent() == d.m_xMargin && bar.cursor(),
              "the bar: id %d, indent %d of %d, cursor %p", bar.m_hWnd ? bar.GetDlgCtrlID() : -1, bar.indent(),
              d.m_xMargin, static_cast<void *>(bar.cursor()));
  bar.SendMessage(WM_SETCURSOR, WPARAM(bar.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  NETNS_CHECK(::GetCursor() == bar.cursor(), "the bar's cursor is not its own");
  CRect start = d.rectOf(bar);
  auto post = [&](UINT msg, int parentX) {
    CRect now = d.rectOf(bar);
    bar.PostMessage(msg, msg == WM_MOUSEMOVE ? MK_LBUTTON : 0, MAKELPARAM(parentX - now.left, 4));
    kuser::pumpMessages(50);
  };
  post(WM_LBUTTONDOWN, start.left + 1);
  NETNS_CHECK(bar.isDragging(), "the press did not start a drag");
  post(WM_MOUSEMOVE, start.left + 40);
  CRect moved = d.rectOf(bar);
  NETNS_CHECK(moved.left == start.left + 40 && moved.Width() == 5, "the bar at %ld, %ld wide after a move",
              moved.left, moved.Width());
  CRect client;
  d.GetClientRect(&client);
  post(WM_MOUSEMOVE, d.m_xMargin - 1);  // nearer than the indent to the left edge
  post(WM_MOUSEMOVE, client.right - d.m_xMargin - 4);  // and to the right edge
  CRect kept = d.rectOf(bar);
  NETNS_CHECK(kept.left == moved.left, "the bar moved to %ld past the indent", kept.left);
  post(WM_LBUTTONUP, kept.left + 1);
  CRect done = d.rectOf(bar), tree = d.rectOf(d.m_treeWan), list = d.rectOf(d.m_listPc),
        label = d.rectOf(d.m_staticCdpLabel), box = d.rectOf(d.m_editCdp);
  NETNS_CHECK(!bar.isDragging() && done.left == moved.left && done.Width() == start.Width(),
              "after the release the bar at %ld, %ld wide", done.left, done.Width());
  NETNS_CHECK(tree.right == done.left - 1 && list.left == done.right + 1 && label.left == done.right + 1 &&
                  box.left == label.right + 2 && box.right == list.right,
              "tree to %ld, list from %ld, label from %ld, box %ld-%ld (bar %ld-%ld)", tree.right, list.left,
              label.left, box.left, box.right, done.left, done.right);
}

// A bigger dialog: list and box follow its right edge, the buttons its bottom.
void resizeTheDialog(Driven &d) {
  CRect w;
  d.GetWindowRect(&w);
  d.MoveWindow(w.left, w.top, w.Width() + 200, w.Height() + 100, TRUE);
  kuser::pumpMessages(50);
  CRect client;
  d.GetClientRect(&client);
  CRect tree = d.rectOf(d.m_treeWan), list = d.rectOf(d.m_listPc), box = d.rectOf(d.m_editCdp),
        ok = d.rectOf(d.m_btnOK), cancel = d.rectOf(d.m_btnCancel);
  int buttonsTop = client.bottom - d.m_cyButtonsToBottom;
  NETNS_CHECK(list.right == client.right - d.m_xMargin && box.right == list.right &&
                  tree.bottom == buttonsTop - d.m_cyGapAboveButtons && box.bottom == tree.bottom &&
                  list.bottom == box.top - 1 && ok.top == buttonsTop && ok.left == (client.Width() - d.m_cxButtonRow) / 2 &&
                  cancel.right - ok.left == d.m_cxButtonRow,
              "after the resize: list to %ld of %ld, tree to %ld, box %ld-%ld, OK at %ld,%ld", list.right,
              client.right, tree.bottom, box.top, box.bottom, ok.left, ok.top);
}

int runBrowse(CZdNodeConsole &node) {
  std::vector<std::string> rowsA, rowsB, treeAfter;
  std::string boxA, boxB, okEnabled;
  Driven dlg(&node, "", [&](Driven &d) {
    d.waitSearches();
    treeAfter = d.treeTexts();
    rowsA = d.rows();
    boxA = LPCSTR(d.m_strClientDataPath);
    dragTheBar(d);
    resizeTheDialog(d);
    d.doubleClickTree(CZdNodeInfo::ipAddress(pcAddress(4)));
    rowsB = d.rows();
    boxB = LPCSTR(d.m_strClientDataPath);
    int row = d.rowOf("PC4");
    if (row >= 0) d.selectRow(row);
    okEnabled = d.m_btnOK.IsWindowEnabled() ? "enabled" : "disabled";
    d.click(IDOK);
    if (d.IsWindowVisible()) d.EndDialog(IDABORT);
  });
  INT_PTR rc = dlg.DoModal();
  NETNS_CHECK(rc == IDOK, "DoModal %d", int(rc));
  NETNS_CHECK(dlg.treeAtStart == 1 && dlg.statusShownAtStart, "at start %d tree items, status shown %d",
              dlg.treeAtStart, int(dlg.statusShownAtStart));
  NETNS_CHECK(dlg.statuses == std::vector<std::string>{kScanning}, "statuses %s", joined(dlg.statuses).c_str());
  checkBlinking(dlg);
  std::vector<std::string> wantTree = {std::string(CZdNodeInfo::ipAddress(pcAddress(1))) + "/0",
                                       std::string(CZdNodeInfo::ipAddress(pcAddress(4))) + "/0"};
  NETNS_CHECK(treeAfter == wantTree, "tree %s", joined(treeAfter).c_str());
  std::vector<std::string> wantA = {rowOfPc(1), rowOfPc(2)};
  std::sort(rowsA.begin(), rowsA.end());
  NETNS_CHECK(rowsA == wantA, "A lists %s", joined(rowsA).c_str());
  NETNS_CHECK(upper(boxA) == networkForm(1, cdpA()), "A's path %s", boxA.c_str());
  std::vector<std::string> wantB = {rowOfPc(4), rowOfPc(5)};
  std::sort(rowsB.begin(), rowsB.end());
  NETNS_CHECK(rowsB == wantB, "B lists %s", joined(rowsB).c_str());
  NETNS_CHECK(upper(boxB) == networkForm(4, cdpB()), "B's path %s", boxB.c_str());
  NETNS_CHECK(okEnabled == "enabled", "OK %s on PC4's row", okEnabled.c_str());
  tagZDNODEID dest = dlg.GetDest();
  BYTE zero[6] = {};
  NETNS_CHECK(dest.ipAddress == pcAddress(4) && dest.port == portOf(4) && std::string(dest.hostName) == "PC4" &&
                  std::string(dest.userName) == "root" && std::string(dest.domainName).empty() &&
                  memcmp(dest.macAddress, zero, 6) == 0 && dest.subnetMask == 0,
              "chosen %s:%hu %s/%s", CZdNodeInfo::ipAddress(dest.ipAddress), dest.port, dest.hostName, dest.userName);
  // The console then opens that PC's viewer.
  auto *doc = static_cast<CPcViewerDocument *>(RUNTIME_CLASS(CPcViewerDocument)->CreateObject());
  BOOL chosen = doc->ChoosePC(dest);
  NETNS_CHECK(chosen && doc->GetTitle() == "PC Viewer: //PC4/root", "viewer %d %s", int(chosen),
              LPCSTR(doc->GetTitle()));
  NETNS_CHECK(g_boxes.empty(), "boxes %s", boxTexts().c_str());
  return 0;
}

int runMachine(CZdNodeConsole &node, const std::string &machine) {
  std::vector<std::string> rows;
  std::string selectedTree;
  int selectedRow = -1, focusedRow = -1;
  bool scanFlag = false;
  Driven dlg(&node, machine.c_str(), [&](Driven &d) {
    scanFlag = d.m_bScanForMachine;
    d.waitSearches();
    if (scanFlag)
      d.pumpUntil([&] { return std::any_of(g_boxes.begin(), g_boxes.end(), [](const Box &b) {
                       return b.caption == "HostLens Background Machine Search";
                     }); },
                  90);
    rows = d.rows();
    HTREEITEM sel = d.m_treeWan.GetSelectedItem();
    selectedTree = sel ? LPCSTR(d.m_treeWan.GetItemText(sel)) : "";
    selectedRow = d.m_listPc.GetNextItem(-1, LVNI_SELECTED);
    focusedRow = d.m_listPc.GetNextItem(-1, LVNI_FOCUSED);
    d.click(IDCANCEL);
  });
  INT_PTR rc = dlg.DoModal();
  std::string question = "Machine '" + machine +
                         "' not found in local area.\nDo you want me to scan for it across the wide area "
                         "network?\nSelect 'NO' to choose from a list of known PC's.";
  if (machine == "PC2" && env("K_ENDED") == "1") {
    NETNS_CHECK(rc == IDCANCEL && g_boxes.size() == 1 &&
                    g_boxes[0].text == "Machine 'PC2' is not active.\nCannot activate the HostLens!" &&
                    g_boxes[0].caption == "HostLens Message",
                "DoModal %d, boxes %s", int(rc), boxTexts().c_str());
    return 0;
  }
  if (machine == "PC2") {
    tagZDNODEID dest = dlg.GetDest();
    NETNS_CHECK(rc == IDOK && dest.ipAddress == pcAddress(2) && dest.port == portOf(2) &&
                    std::string(dest.hostName) == "PC2",
                "DoModal %d, chosen %s %s", int(rc), dest.hostName, CZdNodeInfo::ipAddress(dest.ipAddress));
    NETNS_CHECK(g_boxes.empty(), "boxes %s", boxTexts().c_str());
    return 0;
  }
  NETNS_CHECK(rc == IDCANCEL, "DoModal %d", int(rc));
  NETNS_CHECK(!g_boxes.empty() && g_boxes[0].text == question && g_boxes[0].caption == "HostLens Confirmation" &&
                  (g_boxes[0].type & MB_YESNO) == MB_YESNO,
              "boxes %s", boxTexts().c_str());
  if (g_questionAnswer == IDNO) {
    NETNS_CHECK(!scanFlag && dlg.statuses == std::vector<std::string>{kScanning} && g_boxes.size() == 1,
                "after No: scan %d, statuses %s, boxes %s", int(scanFlag), joined(dlg.statuses).c_str(),
                boxTexts().c_str());
    std::sort(rows.begin(), rows.end());
    NETNS_CHECK(rows == (std::vector<std::string>{rowOfPc(1), rowOfPc(2)}), "rows %s", joined(rows).c_str());
    return 0;
  }
  std::string searching = "Searching for '" + machine + "'...";
  NETNS_CHECK(scanFlag && dlg.statuses == (std::vector<std::string>{kScanning, searching}), "statuses %s",
              joined(dlg.statuses).c_str());
  if (machine == "PC4") {
    NETNS_CHECK(g_boxes.size() >= 2 && g_boxes[1].text == "Found machine 'PC4'." &&
                    (g_boxes[1].type & MB_ICONMASK) == MB_ICONINFORMATION,
                "boxes %s", boxTexts().c_str());
    NETNS_CHECK(selectedTree == CZdNodeInfo::ipAddress(pcAddress(4)), "selected segment %s", selectedTree.c_str());
    NETNS_CHECK(selectedRow >= 0 && selectedRow == focusedRow && size_t(selectedRow) < rows.size() &&
                    rows[size_t(selectedRow)] == rowOfPc(4),
                "selected row %d, focused %d of %s", selectedRow, focusedRow, joined(rows).c_str());
  } else {
    NETNS_CHECK(g_boxes.size() >= 2 && g_boxes[1].text == "Unable to locate machine '" + machine + "'." &&
                    (g_boxes[1].type & MB_ICONMASK) == MB_ICONEXCLAMATION,
                "boxes %s", boxTexts().c_str());
  }
  return 0;
}

// Runs a script on the Change Client Data Path dialog opened by Change CDP
// on a row: the script runs from inside that dialog's modal loop.
class CdpDriver {
 public:
  using Script = std::function<void(CChangeCDPDialog &)>;
  static void run(Driven &d, int row, Script script) {
    s_script = std::move(script);
    d.m_nSelectedPC = row;
    d.PostMessage(WM_NESTED);
    d.click(IDC_CHPC_CHANGE_CDP);
  }
  static void onNested() {
    HWND h = ::FindWindowA(nullptr, "Change Client Data Path");
    auto *dlg = h ? dynamic_cast<CChangeCDPDialog *>(CWnd::FromHandlePermanent(h)) : nullptr;
    Script s = std::move(s_script);
    s_script = nullptr;
    if (dlg && s) s(*dlg);
    if (dlg) dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(dlg->GetDlgItem(IDCANCEL)->m_hWnd));
  }
  static Script s_script;
};
CdpDriver::Script CdpDriver::s_script;

class CdpDriven : public Driven {
 public:
  using Driven::Driven;

 protected:
  afx_msg LRESULT OnNested(WPARAM, LPARAM) {
    CdpDriver::onNested();
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CdpDriven, Driven)
  ON_MESSAGE(WM_NESTED, OnNested)
END_MESSAGE_MAP()

void clickIn(CWnd &w, int id) { w.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(w.GetDlgItem(id)->m_hWnd)); }

// Change CDP on PC1's row: Cancel first, then two changes to a new folder;
// then through PC4 for segment B; then a folder PC2 cannot write.
int runCdp(CZdNodeConsole &node) {
  const std::string newA = env("K_NETNS_DIR") + "/cdpA2", newB = env("K_NETNS_DIR") + "/cdpB2";
  const std::string readOnly = env("K_NETNS_DIR") + "/cdpRO";
  const std::string consoleBefore = node.netPath();
  std::string segment, via, current, atCancel, afterCancel, result1, result2, current1, nodePath1, boxAfter;
  std::string resultB, nodePathB, resultRO, currentRO, nodePathRO;
  CdpDriven dlg(&node, "", [&](Driven &d) {
    d.waitSearches();
    int row = d.rowOf("PC1");
    CdpDriver::run(d, row, [&](CChangeCDPDialog &c) {
      segment = LPCSTR(c.m_strSegment);
      via = LPCSTR(c.m_strChangingVia);
      atCancel = LPCSTR(c.m_strCurrentPath);
    });
    afterCancel = LPCSTR(d.m_strClientDataPath);
    CdpDriver::run(d, row, [&](CChangeCDPDialog &c) {
      current = LPCSTR(c.m_strCurrentPath);
      c.SetDlgItemText(IDC_CCDP_NEW, newA.c_str());
      clickIn(c, IDOK);
      result1 = LPCSTR(c.m_strResult);
      current1 = LPCSTR(c.m_strCurrentPath);
      nodePath1 = node.netPath();
      clickIn(c, IDOK);  // the same folder again: refused, the text replaced
      result2 = LPCSTR(c.m_strResult);
    });
    boxAfter = LPCSTR(d.m_strClientDataPath);
    d.doubleClickTree(CZdNodeInfo::ipAddress(pcAddress(4)));
    CdpDriver::run(d, d.rowOf("PC4"), [&](CChangeCDPDialog &c) {
      c.SetDlgItemText(IDC_CCDP_NEW, newB.c_str());
      clickIn(c, IDOK);
      resultB = LPCSTR(c.m_strResult);
      nodePathB = node.netPath();
    });
    d.doubleClickTree(CZdNodeInfo::ipAddress(pcAddress(1)));
    CdpDriver::run(d, d.rowOf("PC1"), [&](CChangeCDPDialog &c) {
      c.SetDlgItemText(IDC_CCDP_NEW, readOnly.c_str());
      clickIn(c, IDOK);
      resultRO = LPCSTR(c.m_strResult);
      currentRO = LPCSTR(c.m_strCurrentPath);
      nodePathRO = node.netPath();
    });
    d.click(IDCANCEL);
  });
  INT_PTR rc = dlg.DoModal();
  NETNS_CHECK(rc == IDCANCEL, "DoModal %d", int(rc));
  NETNS_CHECK(segment == CZdNodeInfo::ipAddress(pcAddress(1)), "segment label %s", segment.c_str());
  std::string wantVia = "root, PC1 ( " + std::string(CZdNodeInfo::ipAddress(pcAddress(1))) + ", " +
                        std::to_string(portOf(1)) + ")";
  NETNS_CHECK(via == wantVia, "changing via %s, not %s", via.c_str(), wantVia.c_str());
  NETNS_CHECK(upper(atCancel) == networkForm(1, cdpA()) && afterCancel == atCancel, "read %s, handed back %s",
              atCancel.c_str(), afterCancel.c_str());
  NETNS_CHECK(result1 == "Successfully changed CDP!\r\n", "first change: %s", result1.c_str());
  NETNS_CHECK(upper(current1) == networkForm(3, newA), "read back %s", current1.c_str());
  NETNS_CHECK(nodePath1 == upper(current1), "the console's own path %s", nodePath1.c_str());
  NETNS_CHECK(result2.rfind("Error: \"", 0) == 0 && result2.find("Successfully") == std::string::npos,
              "second change: %s", result2.c_str());
  NETNS_CHECK(boxAfter == current1, "Choose a PC shows %s", boxAfter.c_str());
  NETNS_CHECK(resultB == "Successfully changed CDP!\r\n" && nodePathB == nodePath1,
              "B's change: %s, the console's path %s", resultB.c_str(), nodePathB.c_str());
  NETNS_CHECK(resultRO.rfind("Error: \"Change vetoed by ", 0) == 0 && currentRO == current1 &&
                  nodePathRO == nodePath1,
              "read-only folder: %s, current %s, console %s", resultRO.c_str(), currentRO.c_str(),
              nodePathRO.c_str());
  (void)consoleBefore;
  NETNS_CHECK(g_boxes.empty(), "boxes %s", boxTexts().c_str());
  return 0;
}

int runNoMaster(CZdNodeConsole &node) {
  Driven dlg(&node, "", [](Driven &d) { d.click(IDCANCEL); });
  INT_PTR rc = dlg.DoModal();
  NETNS_CHECK(rc == IDCANCEL && g_boxes.size() == 1 &&
                  g_boxes[0].text ==
                      "The PC agent program (HostWard) is not running on this PC.\nPlease start it from the K "
                      "Watchdesk program group, then try this function again." &&
                  g_boxes[0].caption == "K Communications Problem",
              "DoModal %d, boxes %s", int(rc), boxTexts().c_str());
  return 0;
}

// A master whose segment list has a header of major version 3: the
// dialog cancels itself without a word.
int runNewerSegmentList(CZdNodeConsole &node) {
  bool shown = false;
  Driven dlg(&node, "", [&](Driven &d) {
    shown = true;
    d.click(IDCANCEL);
  });
  INT_PTR rc = dlg.DoModal();
  NETNS_CHECK(rc == IDCANCEL && !shown && g_boxes.empty() && dlg.treeAtStart == 0, "DoModal %d, shown %d, tree %d, boxes %s",
              int(rc), int(shown), dlg.treeAtStart, boxTexts().c_str());
  return 0;
}

// A PC whose node file names OS type 7: its row reads "<invalid>"; OK
// there keeps the dialog open without a box.
int runOsType7(CZdNodeConsole &node) {
  std::vector<std::string> rows;
  bool openAfterOk = false;
  Driven dlg(&node, "", [&](Driven &d) {
    d.waitSearches();
    d.m_treeWan.SelectItem(d.m_treeWan.GetRootItem());
    rows = d.rows();
    int row = d.rowOf("PC3");
    if (row >= 0) d.selectRow(row);
    d.click(IDOK);
    openAfterOk = d.IsWindowVisible() != FALSE;
    d.click(IDCANCEL);
  });
  INT_PTR rc = dlg.DoModal();
  std::string want = "PC3|root||" + std::string(CZdNodeInfo::ipAddress(pcAddress(3))) + "|" + env("K_PEER_PORT") +
                     "|ACTIVE|<invalid>";
  NETNS_CHECK(rc == IDCANCEL && rows == std::vector<std::string>{want} && openAfterOk && g_boxes.empty(),
              "DoModal %d, rows %s, open after OK %d, boxes %s", int(rc), joined(rows).c_str(), int(openAfterOk),
              boxTexts().c_str());
  return 0;
}

int runCancel(CZdNodeConsole &node) {
  {
    auto dlg = std::make_unique<Driven>(&node, "", [](Driven &d) {
      kuser::pumpMessages(300);
      d.click(IDCANCEL);
    });
    INT_PTR rc = dlg->DoModal();
    NETNS_CHECK(rc == IDCANCEL && dlg->m_nTimer == 0 && !dlg->m_pGatherer, "DoModal %d, timer %lu", int(rc),
                (unsigned long)dlg->m_nTimer);
  }
  Sleep(4000);
#if defined(__SANITIZE_ADDRESS__)
  __lsan_do_recoverable_leak_check();
#endif
  return 0;
}


// After the search: B's agents end (the question: No, then Yes); then the
// router's leg to B goes down (unreachable, OK only).
int runFailures(CZdNodeConsole &node) {
  std::vector<std::string> rowsNo, rowsYes, rowsDown, tree;
  size_t boxesNo = 0, boxesYes = 0;
  Driven dlg(&node, "", [&](Driven &d) {
    d.waitSearches();
    tree = d.treeTexts();
    signalStep("searched");
    if (!waitStep("ended")) return d.EndDialog(IDABORT);
    const std::string b = CZdNodeInfo::ipAddress(pcAddress(4));
    g_questionAnswer = IDNO;
    d.doubleClickTree(b);
    rowsNo = d.rows();
    boxesNo = g_boxes.size();
    g_questionAnswer = IDYES;
    d.doubleClickTree(b);
    rowsYes = d.rows();
    boxesYes = g_boxes.size();
    signalStep("asked");
    if (!waitStep("down")) return d.EndDialog(IDABORT);
    d.doubleClickTree(b);
    rowsDown = d.rows();
    d.click(IDCANCEL);
  });
  INT_PTR rc = dlg.DoModal();
  NETNS_CHECK(rc == IDCANCEL, "DoModal %d", int(rc));
  NETNS_CHECK(tree.size() == 2, "tree %s", joined(tree).c_str());
  const char *question =
      "Error contacting the selected network segment.  K can try to automatically resolve this problem for you, but "
      "it can take up to 30 seconds.  Do you want to try and resolve it?";
  NETNS_CHECK(boxesNo == 1 && g_boxes.size() >= 1 && g_boxes[0].text == question &&
                  g_boxes[0].caption == "Network Segment Error" && (g_boxes[0].type & MB_YESNO) == MB_YESNO &&
                  (g_boxes[0].type & MB_ICONMASK) == MB_ICONINFORMATION && rowsNo.empty(),
              "after No: %zu rows, boxes %s", rowsNo.size(), boxTexts().c_str());
  NETNS_CHECK(boxesYes == 3 && g_boxes.size() >= 3 && g_boxes[1].text == question &&
                  g_boxes[2].caption == "Communications Error" && rowsYes.empty(),
              "after Yes: %zu rows, boxes %s", rowsYes.size(), boxTexts().c_str());
  const char *unreachable =
      "The remote host is unreachable.  This indicates you may need to add an appropriate network router under your "
      "TCP/IP configuration screen.  Go to Control Panel and verify that your network settings are correct.";
  NETNS_CHECK(g_boxes.size() == 4 && g_boxes[3].text == unreachable && (g_boxes[3].type & MB_TYPEMASK) == MB_OK &&
                  rowsDown.empty(),
              "leg down: %zu rows, boxes %s", rowsDown.size(), boxTexts().c_str());
  return 0;
}

// On a PC of B: admits the consoles of segment A.
int runAdmit() {
  // The agent's machine folder (this test program keeps one of its own).
  setenv("K_MACHINE_DIR", netns::pcDir(atoi(env("K_NETNS_PC").c_str())).c_str(), 1);
  HKEY k = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) !=
      ERROR_SUCCESS)
    return 20;
  const char list[] = "10.77.0.0/24";
  LONG rc = RegSetValueExA(k, "Admitted Senders", 0, REG_SZ, reinterpret_cast<const BYTE *>(list), sizeof list);
  RegCloseKey(k);
  return rc == ERROR_SUCCESS ? 0 : 21;
}

// On PC2: asks its agent to end (its node file stays, inactive).
int runShutdown() {
  bcast::Sink sink;
  CZdComms ep(&sink);
  if (ep.init(ZD_ROLE_CONSOLE) != 0) return 11;
  tagZDNODEID agent{};
  agent.ipAddress = pcAddress(2);
  agent.port = portOf(2);
  short rc = -1;
  for (int attempt = 0; attempt < 5 && rc != 0; ++attempt) {
    CZdMsgShutdown m(&ep, &agent);
    rc = m.run();
    if (rc != 0) {
      printf("shutdown of PC2: %d (%ld)\n", rc, long(ep.extError()));
      Sleep(1000);
    }
  }
  ep.shutdown();
  return rc == 0 ? 0 : 13;
}

int runConsole() {
  if (env("K_CHPC_ROLE") == "admit") return runAdmit();
  if (env("K_CHPC_ROLE") == "shutdown") return runShutdown();
  if (env("K_CHPC_ROLE") == "peer") return pcpeer::run(env("K_PEER_CDP").c_str());
  if (hostviewtest::registerControlsAndColors() != 0) return 10;
  bcast::Sink sink;
  std::string cdp = env("K_CONSOLE_CDP").empty() ? cdpA() : env("K_CONSOLE_CDP");
  auto *node = new CZdNodeConsole(cdp.c_str());
  if (node->init(&sink, "") != 0) return 11;
  if (node->initComms() != 0) return 12;
  theApp.setNode(node);
  auto *main = new CTestMainFrame;
  if (!main->Create(nullptr, "Console", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1200, 800))) return 13;
  theApp.m_pMainWnd = main;
  std::string role = env("K_CHPC_ROLE");
  if (role != "nomaster" && role != "v3" && role != "os7" && !masterKnowsB(*node)) {
    printf("A's master does not list segment B\n");
    return 14;
  }
  g_questionAnswer = env("K_ANSWER") == "yes" ? IDYES : IDNO;
  kuser::setMessageBoxHook([&](HWND, const std::string &text, const std::string &caption, UINT type) {
    g_boxes.push_back({text, caption, type});
    return (type & MB_YESNO) == MB_YESNO ? g_questionAnswer : IDOK;
  });
  int rc = 0;
  if (role == "browse") rc = runBrowse(*node);
  else if (role == "machine") rc = runMachine(*node, env("K_MACHINE"));
  else if (role == "cdp") rc = runCdp(*node);
  else if (role == "nomaster") rc = runNoMaster(*node);
  else if (role == "cancel") rc = runCancel(*node);
  else if (role == "v3") rc = runNewerSegmentList(*node);
  else if (role == "os7") rc = runOsType7(*node);
  else if (role == "failures") rc = runFailures(*node);
  kuser::setMessageBoxHook(nullptr);
  theApp.m_pMainWnd = nullptr;
  node->shutdown();
  theApp.setNode(nullptr);
  fflush(stdout);
  return rc ? rc : fails ? 1 : 0;
}

// ------------------------------------------------------- orchestrating side

class ChoosePcTwoSegments : public ::testing::Test {
 protected:
  static std::string unc() {
    std::string t;
    for (int i = 1; i <= kPcs; ++i) t += "\\\\PC" + std::to_string(i) + "\\C=/;";
    return t;
  }
  static void SetUpTestSuite() {
    for (const std::string &d : {cdpA(), cdpB()}) mkdir(d.c_str(), 0777);
    {
      std::ofstream f(cdpA() + "/instseg.dat", std::ios::binary);
      const ULONG words[2] = {0xFFFF0200UL, kSegB};
      f.write(reinterpret_cast<const char *>(words), sizeof words);
    }
    for (int pc : {4, 1, 2, 5}) start(pc);
  }
  static void start(int pc) {
    launchers[pc] = bcast::startAgent(pc, binDir(), inB(pc) ? cdpB() : cdpA(), [] {
      setenv("K_CLOCK_SCALE", "10", 1);
      setenv("K_UNC", unc().c_str(), 1);
    });
    ports[pc] = bcast::portInLog(bcast::waitLog(pc, "MAC Address is"));
  }
  static void stop(int pc) {
    if (launchers[pc] <= 0) return;
    kill(launchers[pc], SIGKILL);
    netns::waitChild(launchers[pc], 10);
    launchers[pc] = 0;
  }
  static void TearDownTestSuite() {
    for (int pc = 1; pc <= kPcs; ++pc) stop(pc);
  }
  void SetUp() override {
    for (int pc : {1, 2, 4, 5}) ASSERT_NE(ports[pc], 0) << "agent " << pc << " did not start";
    ASSERT_TRUE(launchers[4] > 0 && launchers[5] > 0) << "B's agents ended";
  }
  static int console(const std::string &role, const std::function<void()> &more = nullptr, int on = kConsole,
                     std::string *err = nullptr) {
    std::string errFile = netns::pcDir(on) + "/console-" + role + ".err";
    pid_t pid = netns::startOnPc(on, g_exe, [&] {
      if (err) freopen(errFile.c_str(), "w", stderr);
      setenv("K_CHPC_ROLE", role.c_str(), 1);
      setenv("K_CLOCK_SCALE", "10", 1);
      if (!consoleCdp.empty()) setenv("K_CONSOLE_CDP", consoleCdp.c_str(), 1);
      setenv("K_UNC", unc().c_str(), 1);
      for (int pc = 1; pc <= kPcs; ++pc)
        setenv(("K_PORT" + std::to_string(pc)).c_str(), std::to_string(ports[pc]).c_str(), 1);
      if (more) more();
    });
    int rc = netns::waitChild(pid, 300);
    if (err) *err = netns::fileText(errFile);
    return rc;
  }
  static pid_t launchers[kPcs + 1];
  static USHORT ports[kPcs + 1];
  static std::string consoleCdp;  // A's folder once the change test moved it
};
std::string ChoosePcTwoSegments::consoleCdp;
pid_t ChoosePcTwoSegments::launchers[kPcs + 1];
USHORT ChoosePcTwoSegments::ports[kPcs + 1];

TEST_F(ChoosePcTwoSegments, BrowsesBothSegmentsAndChoosesAPcOfB) { EXPECT_EQ(console("browse"), 0); }

TEST_F(ChoosePcTwoSegments, MachineNames) {
  EXPECT_EQ(console("machine", [] { setenv("K_MACHINE", "PC2", 1); }), 0);
  EXPECT_EQ(console("machine", [] {
              setenv("K_MACHINE", "PC4", 1);
              setenv("K_ANSWER", "no", 1);
            }),
            0);
  EXPECT_EQ(console("machine", [] {
              setenv("K_MACHINE", "PC4", 1);
              setenv("K_ANSWER", "yes", 1);
            }),
            0);
  EXPECT_EQ(console("machine", [] {
              setenv("K_MACHINE", "PCX", 1);
              setenv("K_ANSWER", "yes", 1);
            }),
            0);
}

TEST_F(ChoosePcTwoSegments, NoLiveMasterInTheConsolesPath) {
  std::string empty = env("K_NETNS_DIR") + "/cdpEmpty";
  mkdir(empty.c_str(), 0777);
  EXPECT_EQ(console("nomaster", [&] { setenv("K_CONSOLE_CDP", empty.c_str(), 1); }), 0);
}

TEST_F(ChoosePcTwoSegments, CancelWhileTheSearchesRun) {
  std::string err;
  EXPECT_EQ(console("cancel", nullptr, kConsole, &err), 0);
  // Under the sanitizer build: no leak of a search list or a segment record.
  EXPECT_EQ(err.find("kzdgather"), std::string::npos) << err;
  EXPECT_EQ(err.find("CZdMasterCDP"), std::string::npos) << err;
  EXPECT_EQ(err.find("hvchoose"), std::string::npos) << err;
}

TEST_F(ChoosePcTwoSegments, ChangeClientDataPath) {
  const std::string readOnly = env("K_NETNS_DIR") + "/cdpRO";
  mkdir(readOnly.c_str(), 0777);
  // PC2 sees the folder read-only in its own mount namespace.
  pid_t agent2 = netns::agentPid(launchers[2]);
  std::string mounted = netns::inProcess(agent2, "/bin/sh -c 'mount --bind " + readOnly + " " + readOnly +
                                                     " && mount -o remount,ro,bind " + readOnly + " && echo ok'",
                                         "-m");
  ASSERT_NE(mounted.find("ok"), std::string::npos) << mounted;
  // B's agents take changes from A's consoles.
  for (int pc : {4, 5}) ASSERT_EQ(console("admit", nullptr, pc), 0);
  EXPECT_EQ(console("cdp"), 0);
  consoleCdp = env("K_NETNS_DIR") + "/cdpA2";
}

// A peer of ZDCOMM's classes on the console's PC, alone in a Client Data
// Path of its own, is that path's master.
TEST_F(ChoosePcTwoSegments, PeerMastersWithANewerSegmentListAndAnUnknownOsType) {
  struct Case {
    const char *role, *variable, *value;
  };
  const Case cases[] = {{"v3", "K_PEER_SEGMAJOR", "3"}, {"os7", "K_PEER_OSTYPE", "7"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.role);
    const std::string cdp = env("K_NETNS_DIR") + "/cdpPeer-" + c.role, out = cdp + "-out";
    const std::string machine = netns::pcDir(kConsole) + "/peer-" + c.role;
    for (const std::string &d : {cdp, out, machine}) mkdir(d.c_str(), 0777);
    pid_t peer = netns::startOnPc(kConsole, g_exe, [&] {
      setenv("K_CHPC_ROLE", "peer", 1);
      setenv("K_PEER_CDP", cdp.c_str(), 1);
      setenv("K_PEER_OUT", out.c_str(), 1);
      setenv("K_MACHINE_DIR", machine.c_str(), 1);
      setenv("K_CLOCK_SCALE", "10", 1);
      setenv(c.variable, c.value, 1);
    });
    unsigned short port = pcpeer::waitPort(out);
    EXPECT_NE(port, 0) << "the peer did not start";
    if (port)
      EXPECT_EQ(console(c.role, [&] {
                  setenv("K_CONSOLE_CDP", cdp.c_str(), 1);
                  setenv("K_PEER_PORT", std::to_string(port).c_str(), 1);
                }),
                0);
    std::ofstream(out + "/stop") << "\n";
    EXPECT_EQ(netns::waitChild(peer, 30), 0);
  }
}

TEST_F(ChoosePcTwoSegments, MachineThatEndedCleanly) {
  // Unscaled: the agent may answer slowly on a loaded machine.
  ASSERT_EQ(console("shutdown", [] { setenv("K_CLOCK_SCALE", "1", 1); }, 2), 0);
  EXPECT_EQ(netns::waitChild(launchers[2], 30), 0);
  launchers[2] = 0;
  EXPECT_EQ(console("machine", [] {
              setenv("K_MACHINE", "PC2", 1);
              setenv("K_ENDED", "1", 1);
            }),
            0);
}

// Last: B's agents end and the router's leg to B goes down.
TEST_F(ChoosePcTwoSegments, SegmentBEndedThenUnreachable) {
  std::thread orchestrate([&] {
    hvsteps::awaitStep("searched");
    stop(4);
    stop(5);
    signalStep("ended");
    hvsteps::awaitStep("asked");
    netns::output("ip -n " + env("K_NETNS_ID") + "-rt link set r1 down");
    signalStep("down");
  });
  EXPECT_EQ(console("failures"), 0);
  signalStep("ended");
  signalStep("down");
  orchestrate.join();
}

const int g_mode = [] {
  g_exe = netns::selfExe();
  if (!env("K_CHPC_ROLE").empty()) {
    int rc = runConsole();
    fflush(stdout);
    _exit(rc);
  }
  netns::reexecInside(kPcs, 0, {"--segment-b", "2"});
  return 0;
}();

}  // namespace
