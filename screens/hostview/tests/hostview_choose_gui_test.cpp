// "Choose a PC" without a network: rows put in the list as node records
// give them, then the selection and OK rules on the real controls.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hostview.h"
#include "hostview_fixture.h"
#include "hvchpc.h"
#include "kuser.h"

namespace {

const UINT WM_STEP = WM_APP + 7;

tagZDNODELIST record(const char *host, SHORT active, LONG os) {
  tagZDNODELIST r;
  memset(&r, 0, sizeof r);
  strcpy(r.hostName, host);
  strcpy(r.userName, "ann");
  strcpy(r.domainName, "DOM");
  r.ipAddress = 0x0A4D000BUL;
  r.port = 4711;
  r.isActive = active;
  r.osVer = os;
  return r;
}

// The dialog's own start-up needs a segment master; this one only makes the
// list's columns and runs the test's script from its modal loop.
class Offline : public CChoosePCDialog {
 public:
  explicit Offline(std::function<void(Offline &)> script)
      : CChoosePCDialog(nullptr, nullptr, "", nullptr), m_script(std::move(script)) {}
  int addRow(const tagZDNODELIST &r) {
    hostview::PcRow row = hostview::PcRowFromRecord(r);
    int at = m_listPc.InsertItem(0, row.cells[0], row.image);
    for (int c = 1; c < 7; ++c) m_listPc.SetItemText(at, c, row.cells[c]);
    return at;
  }
  void select(int row) { m_listPc.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED); }
  void clickOK() { SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(m_btnOK.m_hWnd)); }
  void ok() { OnOK(); }
  bool okEnabled() { return m_btnOK.IsWindowEnabled() != FALSE; }

 protected:
  BOOL OnInitDialog() override {
    CKPaletteDialog::OnInitDialog();
    int col = 0;
    for (POSITION p = m_headings.GetHeadPosition(); p; ++col) m_listPc.InsertColumn(col, m_headings.GetNext(p));
    PostMessage(WM_STEP);
    return TRUE;
  }
  afx_msg LRESULT OnStep(WPARAM, LPARAM) {
    auto s = std::move(m_script);
    m_script = nullptr;
    if (s) s(*this);
    if (IsWindow(m_hWnd) && ContinueModal()) EndDialog(IDABORT);
    return 0;
  }
  DECLARE_MESSAGE_MAP()

 private:
  std::function<void(Offline &)> m_script;
};
BEGIN_MESSAGE_MAP(Offline, CChoosePCDialog)
  ON_MESSAGE(WM_STEP, OnStep)
END_MESSAGE_MAP()

class ChoosePcOffline : public ::testing::Test {
 protected:
  void SetUp() override {
    kuser::setMessageBoxHook([this](HWND, const std::string &text, const std::string &caption, UINT) {
      boxes.push_back(caption + ": " + text);
      return IDOK;
    });
  }
  void TearDown() override { kuser::setMessageBoxHook(nullptr); }
  std::vector<std::string> boxes;
};

TEST_F(ChoosePcOffline, RowsAreListedInReverseAndOkNeedsAnActivePcOfAKnownSystem) {
  std::vector<std::string> order;
  bool okOnInvalid = false, openAfterInvalid = false, okOnInactive = true, openAfterInactive = false;
  int selectedAfterInactive = 0;
  Offline dlg([&](Offline &d) {
    for (const char *host : {"A", "B", "C"}) d.addRow(record(host, 1, 1));
    for (int i = 0; i < d.m_listPc.GetItemCount(); ++i) order.push_back(LPCSTR(d.m_listPc.GetItemText(i, 0)));
    int invalid = d.addRow(record("ODD", 1, 7));
    EXPECT_EQ(d.m_listPc.GetItemText(invalid, 6), "<invalid>");
    d.select(invalid);
    okOnInvalid = d.okEnabled();
    d.clickOK();
    openAfterInvalid = d.ContinueModal() != FALSE;
    int inactive = d.addRow(record("OFF", 0, 1));
    d.select(inactive);
    okOnInactive = d.okEnabled();
    selectedAfterInactive = d.m_nSelectedPC;
    d.m_nSelectedPC = inactive;  // OK reached another way still refuses it
    d.ok();
    openAfterInactive = d.ContinueModal() != FALSE;
    for (int i = 0; i < d.m_listPc.GetItemCount(); ++i)
      if (d.m_listPc.GetItemText(i, 0) == "B") d.select(i);
    d.clickOK();
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(order, (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_TRUE(okOnInvalid);
  EXPECT_TRUE(openAfterInvalid);
  EXPECT_FALSE(okOnInactive);
  EXPECT_EQ(selectedAfterInactive, -1);
  EXPECT_TRUE(openAfterInactive);
  EXPECT_EQ(boxes, std::vector<std::string>{"Selection Error: Choose an active PC."});
  tagZDNODEID dest = dlg.GetDest();
  EXPECT_STREQ(dest.hostName, "B");
  EXPECT_STREQ(dest.userName, "ann");
  EXPECT_STREQ(dest.domainName, "DOM");
  EXPECT_EQ(dest.ipAddress, 0x0A4D000BUL);
  EXPECT_EQ(dest.port, 4711);
}

TEST_F(ChoosePcOffline, WithoutAConsoleNodeTheDialogCancelsWithTheAgentMessage) {
  CChoosePCDialog dlg(nullptr, nullptr, "", nullptr);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(boxes, std::vector<std::string>{
                       "K Communications Problem: The PC agent program (HostWard) is not running on this PC.\nPlease "
                       "start it from the K Watchdesk program group, then try this function again."});
}

}  // namespace
