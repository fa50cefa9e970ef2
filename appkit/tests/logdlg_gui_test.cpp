// The event logging dialog run modally on the offscreen platform: what it
// shows for the stored settings, Cancel changing nothing, OK stopping the log.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../../basekit/tests/basekit_fixture.h"
#include "eventlog.h"
#include "klogdlg.h"
#include "kregkeys.h"
#include "kuser.h"

static ::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);

namespace {

struct Shown {
  bool checked = false;
  int level = -2;
  std::string path;
  int count = 0;
};

std::function<void(HWND)> g_act;
Shown g_shown;

// Reads the dialog once it is up, then lets the test act on it.
void CALLBACK onDialog(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dlg = ::FindWindowA(nullptr, "Event Logging");
  if (!dlg) return;
  ::KillTimer(nullptr, id);
  g_shown.checked = ::SendDlgItemMessageA(dlg, IDC_CHECK_ENABLE_LOGGING, BM_GETCHECK, 0, 0) == BST_CHECKED;
  g_shown.level = int(::SendDlgItemMessageA(dlg, IDC_LIST_LEVEL, LB_GETCURSEL, 0, 0));
  g_shown.count = int(::SendDlgItemMessageA(dlg, IDC_LIST_LEVEL, LB_GETCOUNT, 0, 0));
  char text[300] = {};
  ::GetDlgItemTextA(dlg, IDC_EDIT_LOG_PATH, text, sizeof text);
  g_shown.path = text;
  g_act(dlg);
}

class LogDialogTest : public ::testing::Test {
 protected:
  ktest::LogCapture log;
  void SetUp() override { g_shown = Shown(); }
  static void store(const char *name, DWORD value) {
    HKEY k = nullptr;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Event Logging", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                    nullptr);
    RegSetValueExA(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), 4);
    RegCloseKey(k);
  }
  static void clear() {
    HKEY k = nullptr;
    RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Event Logging", 0, KEY_ALL_ACCESS, &k);
    for (const char *v : {"Level", "Enabled", "Path"}) RegDeleteValueA(k, v);
    RegCloseKey(k);
  }
  static INT_PTR run(std::function<void(HWND)> act) {
    g_act = std::move(act);
    ::SetTimer(nullptr, 0, 20, onDialog);
    CEventLoggingDialog dlg;
    return dlg.DoModal();
  }
  static void press(HWND dlg, int id) { ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
};

TEST_F(LogDialogTest, NothingStoredShowsLoggingOnLevelFourAndTheStandardPath) {
  clear();
  EXPECT_EQ(run([](HWND d) { press(d, IDCANCEL); }), IDCANCEL);
  EXPECT_TRUE(g_shown.checked);
  EXPECT_EQ(g_shown.level, 4);
  EXPECT_EQ(g_shown.count, 6);
  EXPECT_EQ(g_shown.path, std::string(CKEventLogKey::GetStandardEventLogPath()));
}

TEST_F(LogDialogTest, StoredLevelsOutsideTheListAreClamped) {
  for (auto [stored, shown] : {std::pair{DWORD(-1), 0}, {9u, 5}, {2u, 2}}) {
    store("Level", stored);
    run([](HWND d) { press(d, IDCANCEL); });
    EXPECT_EQ(g_shown.level, shown) << int(stored);
  }
}

TEST_F(LogDialogTest, CancelChangesNeitherTheRegistryNorTheLog) {
  store("Level", 1);
  std::string before = log.text();
  const tagEventMessageTypes level = CKEventLog::m_nLevel;
  run([](HWND d) {
    ::SendDlgItemMessageA(d, IDC_CHECK_ENABLE_LOGGING, BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendDlgItemMessageA(d, IDC_LIST_LEVEL, LB_SETCURSEL, 5, 0);
    press(d, IDCANCEL);
  });
  CKReadOnlyEventLogKey key;
  EXPECT_EQ(key.GetEventLogLevel(99), 1u);
  EXPECT_TRUE(key.GetEventLogEnabled(FALSE));
  EXPECT_EQ(CKEventLog::m_nLevel, level);
  EXPECT_TRUE(CKEventLog::IsLoggingEnabled());
}

TEST_F(LogDialogTest, OkWithLoggingOffStoresItAndStopsTheLog) {
  EXPECT_EQ(run([](HWND d) {
              ::SendDlgItemMessageA(d, IDC_CHECK_ENABLE_LOGGING, BM_SETCHECK, BST_UNCHECKED, 0);
              ::SendDlgItemMessageA(d, IDC_LIST_LEVEL, LB_SETCURSEL, 2, 0);
              press(d, IDOK);
            }),
            IDOK);
  CKReadOnlyEventLogKey key;
  EXPECT_FALSE(key.GetEventLogEnabled(TRUE));
  EXPECT_EQ(key.GetEventLogLevel(99), 2u);
  EXPECT_NE(log.text().find("OnOK()"), std::string::npos);
  EXPECT_NE(log.text().find("dlg_log"), std::string::npos);
  size_t size = log.size();
  CKEventLog::PostEventMessage(EVT_ERROR, nullptr, "test", "here", 1, "%s", "not written");
  EXPECT_EQ(log.size(), size);
  EXPECT_EQ(log.text().find("not written"), std::string::npos);
}

}  // namespace
