// Typed registry keys, the settings key ring and the keys of the layout.
#include <afxwin.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>

#include "basekit_fixture.h"
#include "keyring.h"
#include "kregkeys.h"
#include "regkey.h"

using ktest::LogCapture;

static ::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);

namespace {

const char kTestKey[] = "Software\\KTest";

class RegKeyTest : public ::testing::Test {
 protected:
  void SetUp() override { ktest::deleteTree(HKEY_CURRENT_USER, kTestKey); }
  void TearDown() override { ktest::deleteTree(HKEY_CURRENT_USER, kTestKey); }
  void setRaw(CRegistryKey &key, const char *name, DWORD type, const void *data, DWORD size) {
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, (const BYTE *)data, size), ERROR_SUCCESS);
  }
  LogCapture log;
};

}  // namespace

TEST_F(RegKeyTest, KeyWithoutParentOrPathOpensNothingAndLogsNothing) {
  size_t before = log.size();
  CRegistryKey a(nullptr, "Software", TRUE), b(HKEY_CURRENT_USER, "", TRUE), c(HKEY_CURRENT_USER, nullptr, TRUE);
  for (CRegistryKey *k : {&a, &b, &c}) {
    EXPECT_FALSE(k->IsKey());
    EXPECT_EQ(k->GetKey(), nullptr);
    EXPECT_EQ(k->GetLastError(), -1);
  }
  EXPECT_EQ(log.size(), before);
}

TEST_F(RegKeyTest, OpenOrCreateAndFailedOpenIsLogged) {
  size_t before = log.size();
  {
    CRegistryKey ro(HKEY_CURRENT_USER, kTestKey, FALSE, nullptr, 0, KEY_READ);
    EXPECT_FALSE(ro.IsKey());
    EXPECT_EQ(ro.GetLastError(), ERROR_FILE_NOT_FOUND);
  }
  EXPECT_NE(log.since(before).find("Alert: "), std::string::npos);
  EXPECT_NE(log.since(before).find("CRegistryKey (") , std::string::npos);
  EXPECT_NE(log.since(before).find("::RegOpenKey ( \"Software\\KTest\" ) failed, ErrorCode 2."), std::string::npos);
  CRegistryKey rw(HKEY_CURRENT_USER, kTestKey, TRUE);
  EXPECT_TRUE(rw.IsKey());
  EXPECT_EQ(rw.GetLastError(), 0);
}

TEST_F(RegKeyTest, TypedReadsAcceptOnlyTheirStoredForm) {
  CRegistryKey key(HKEY_CURRENT_USER, kTestKey, TRUE);
  DWORD dw = 0xFFFFFFF9u;
  uint16_t w = 7;
  double d = 2.5;
  uint32_t four = 1;
  setRaw(key, "dword", REG_DWORD, &dw, 4);
  setRaw(key, "short", REG_DWORD, &w, 2);
  setRaw(key, "double", REG_BINARY, &d, 8);
  setRaw(key, "bin4", REG_BINARY, &four, 4);
  setRaw(key, "expand", REG_EXPAND_SZ, "%PATH%", 6);
  setRaw(key, "text", REG_SZ, "plain", 5);
  setRaw(key, "nul", REG_SZ, "C:\\cdp\0", 7);  // another writer's terminating NUL

  EXPECT_EQ(key.GetValue("dword", 1), -7);
  EXPECT_EQ(key.GetValue("dword", 1u), 0xFFFFFFF9u);
  EXPECT_EQ(key.GetValue("dword", 1L), -7L);
  EXPECT_EQ(key.GetValue("dword", 1.5), 1.5);
  EXPECT_EQ(key.GetLastError(), 0) << "another type: success and the default";
  EXPECT_EQ(key.GetValue("short", 3), 3);
  EXPECT_EQ(key.GetValue("double", 0.0), 2.5);
  EXPECT_EQ(key.GetValue("double", 4), 4);
  EXPECT_EQ(key.GetValue("bin4", 9.0), 9.0);
  EXPECT_EQ(CString(key.GetValue("expand", "def")), "def");
  EXPECT_EQ(CString(key.GetValue("dword", "def")), "def");
  EXPECT_EQ(CString(key.GetValue("text", "def")), "plain");
  CString nul = key.GetValue("nul", "def");
  EXPECT_EQ(nul.GetLength(), 6);
  EXPECT_EQ(nul, "C:\\cdp");
  EXPECT_EQ(key.GetValue("missing", 11), 11);
  EXPECT_EQ(key.GetLastError(), ERROR_FILE_NOT_FOUND);

  char buf[5];
  EXPECT_EQ(key.GetValue("text", "dflt-long", buf, 5), 5);
  EXPECT_STREQ(buf, "plai");
  EXPECT_EQ(key.GetValue("missing", "ab", buf, 5), 5);
  EXPECT_STREQ(buf, "ab");
  CRegistryKey none(nullptr, nullptr);
  EXPECT_EQ(none.GetValue("text", "ab", buf, 5), -1);
}

TEST_F(RegKeyTest, WrittenValuesComeBackExactly) {
  CRegistryKey key(HKEY_CURRENT_USER, kTestKey, TRUE);
  EXPECT_TRUE(key.WriteValue("i", -5));
  EXPECT_TRUE(key.WriteValue("u", 0xFFFFFFFFu));
  EXPECT_TRUE(key.WriteValue("l", -70000L));
  const double values[] = {0.1, -0.0, 1e308, std::nan("")};
  for (double v : values) {
    ASSERT_TRUE(key.WriteValue("d", v));
    double back = key.GetValue("d", 3.0);
    EXPECT_EQ(memcmp(&back, &v, 8), 0) << v;
  }
  EXPECT_TRUE(key.WriteValue("empty", ""));
  EXPECT_TRUE(key.WriteValue("null", (LPCSTR) nullptr));
  EXPECT_TRUE(key.WriteValue("t", "a,b\tc"));
  EXPECT_EQ(key.GetValue("i", 0), -5);
  EXPECT_EQ(key.GetValue("u", 0u), 0xFFFFFFFFu);
  EXPECT_EQ(key.GetValue("l", 0L), -70000L);
  EXPECT_EQ(CString(key.GetValue("empty", "def")), "");
  EXPECT_EQ(CString(key.GetValue("null", "def")), "");
  EXPECT_EQ(CString(key.GetValue("t", "def")), "a,b\tc");
  // The stored bytes: a DWORD, the double's 8 bytes, texts without a NUL.
  DWORD type = 0, size = 0;
  ASSERT_EQ(RegQueryValueExA(key, "empty", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, DWORD(REG_SZ));
  EXPECT_EQ(size, 0u);
  ASSERT_EQ(RegQueryValueExA(key, "t", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 5u);
  ASSERT_EQ(RegQueryValueExA(key, "d", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, DWORD(REG_BINARY));
  EXPECT_EQ(size, 8u);
}

TEST_F(RegKeyTest, PlacementTexts) {
  CRegistryKey key(HKEY_CURRENT_USER, kTestKey, TRUE);
  struct Case {
    const char *text;
    bool accepted;
  } cases[] = {
      {"44,0,1,-1,-1,-1,-1,10,20,810,620", true},
      {"44,0,1,-1,-1,-1,-1,10,20,810,620,", true},
      {" 44,0,1,-1,-1,-1,-1,10,20,810,620", true},
      {"44,0,1", false},
      {"40,0,1,-1,-1,-1,-1,10,20,810,620", false},
      {"44,0,1,-1,-1,-1,-1,10,20,810,620,5", false},
      {"", false},
  };
  for (const Case &c : cases) {
    key.WriteValue("Window Placement", c.text);
    WINDOWPLACEMENT wp{};
    wp.length = 99;
    wp.showCmd = 7;
    wp.rcNormalPosition = {1, 2, 3, 4};
    WINDOWPLACEMENT &r = key.GetValue("Window Placement", wp);
    EXPECT_EQ(&r, &wp);
    EXPECT_EQ(wp.length, 99u) << c.text;
    if (c.accepted) {
      EXPECT_EQ(wp.showCmd, 1u) << c.text;
      EXPECT_EQ(wp.ptMinPosition.x, -1);
      EXPECT_EQ(wp.rcNormalPosition.left, 10);
      EXPECT_EQ(wp.rcNormalPosition.bottom, 620);
    } else {
      EXPECT_EQ(wp.showCmd, 7u) << c.text;
      EXPECT_EQ(wp.rcNormalPosition.left, 1);
    }
  }
  WINDOWPLACEMENT wp{sizeof(WINDOWPLACEMENT), 2, 3, {-4, -5}, {6, 7}, {8, 9, 1000, 1100}};
  ASSERT_TRUE(key.WriteValue("Window Placement", wp));
  EXPECT_EQ(CString(key.GetValue("Window Placement", "")), "44,2,3,-4,-5,6,7,8,9,1000,1100");
}

TEST_F(RegKeyTest, DeleteKeyRemovesTheTreeAndSubKeyListAppends) {
  {
    CRegistryKey a(HKEY_CURRENT_USER, "Software\\KTest\\Tree\\A\\Deep", TRUE);
    CRegistryKey b(HKEY_CURRENT_USER, "Software\\KTest\\Tree\\B", TRUE);
    b.WriteValue("v", 1);
  }
  CRegistryKey tree(HKEY_CURRENT_USER, "Software\\KTest\\Tree");
  CStringList list;
  list.AddTail("kept");
  EXPECT_EQ(tree.GetSubKeyList(list), 2);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetHead(), "kept");
  EXPECT_EQ(list.GetTail(), "B");
  CRegistryKey leaf(HKEY_CURRENT_USER, "Software\\KTest\\Tree\\B");
  EXPECT_EQ(leaf.GetSubKeyList(list), 0);
  EXPECT_EQ(list.GetCount(), 3);

  EXPECT_TRUE(tree.DeleteKey());
  EXPECT_FALSE(tree.IsKey());
  EXPECT_FALSE(ktest::keyExists(HKEY_CURRENT_USER, "Software\\KTest\\Tree"));
  EXPECT_TRUE(ktest::keyExists(HKEY_CURRENT_USER, kTestKey));
  EXPECT_FALSE(tree.DeleteKey());
}

TEST_F(RegKeyTest, MisuseIsLoggedWithoutCallingTheRegistry) {
  CRegistryKey key(HKEY_CURRENT_USER, kTestKey, TRUE);
  CRegistryKey none(nullptr, nullptr);
  size_t before = log.size();
  EXPECT_EQ(key.GetValue("", 4), 4);
  EXPECT_EQ(key.GetValue((LPCSTR) nullptr, 2.0), 2.0);
  EXPECT_FALSE(key.WriteValue("", 1));
  EXPECT_EQ(key.GetLastError(), 0) << "unchanged by refused calls";
  EXPECT_EQ(none.GetValue("x", 12), 12);
  EXPECT_FALSE(none.WriteValue("Password", "hunter2"));
  EXPECT_EQ(none.GetLastError(), -1);
  std::string text = log.since(before);
  EXPECT_NE(text.find("Invalid lpszValueName in CRegistryKey::GetValue."), std::string::npos);
  EXPECT_NE(text.find("Invalid lpszValueName in CRegistryKey::WriteValue."), std::string::npos);
  EXPECT_NE(text.find("Invalid m_hKey in CRegistryKey::GetValue ( x, 12 )."), std::string::npos);
  EXPECT_NE(text.find("Invalid m_hKey in CRegistryKey::WriteValue ( Password"), std::string::npos);
  EXPECT_EQ(text.find("hunter2"), std::string::npos);

  // A key opened for reading refuses writes; the failure names the value, not its text.
  CRegistryKey ro(HKEY_CURRENT_USER, kTestKey, FALSE, nullptr, 0, KEY_READ);
  before = log.size();
  EXPECT_FALSE(ro.WriteValue("Password", "hunter2"));
  EXPECT_NE(ro.GetLastError(), 0);
  text = log.since(before);
  EXPECT_NE(text.find("::RegSetValueEx( ( \"Software\\KTest\\Password\", SZ value Password ) failed"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("hunter2"), std::string::npos);
}

////////////////////////////////////////////////////////////////////////////
// Key ring

namespace {
class KeyRingTest : public ::testing::Test {
 protected:
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  static void clear() {
    ktest::deleteTree(HKEY_CURRENT_USER, "Software\\Orvane");
    HKEY k = nullptr;
    // Keep the event log's key; drop the rest of the machine's Orvane tree.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane", 0, KEY_ALL_ACCESS, &k) == ERROR_SUCCESS) {
      char name[256];
      for (DWORD i = 0;;) {
        DWORD n = sizeof name;
        if (RegEnumKeyExA(k, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        if (strcmp(name, "Event Logging") == 0) {
          ++i;
          continue;
        }
        ktest::deleteTree(k, name);
      }
      RegCloseKey(k);
    }
  }
};
}  // namespace

TEST_F(KeyRingTest, ReadOnlyRingReturnsDefaultsAndCreatesNothing) {
  CWinApp app("K");
  {
    CKReadOnlyKeyRing ring;
    EXPECT_EQ(ring.GetRefreshIntervalIndex(4), 4u);
    EXPECT_EQ(ring.GetDeltaMode(1), 1u);
    EXPECT_EQ(ring.GetMainFrameState(SW_SHOW), UINT(SW_SHOW));
    EXPECT_EQ(ring.GetLeanNMean(FALSE), FALSE);
    EXPECT_EQ(CString(ring.GetClientDataPath("")), "");
    EXPECT_EQ(ring.GetMemoryKB(0.0), 0.0);
    EXPECT_FALSE(ring.WriteBufferGets(3));
    CRect r;
    ring.GetMainFramePos(r, CRect(1, 2, 3, 4));
    EXPECT_EQ(r, CRect(1, 2, 3, 4));
  }
  EXPECT_FALSE(ktest::keyExists(HKEY_CURRENT_USER, "Software\\Orvane"));
  EXPECT_FALSE(ktest::keyExists(HKEY_LOCAL_MACHINE, "Software\\Orvane\\K"));
  EXPECT_FALSE(ktest::keyExists(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Aliases"));
}

TEST_F(KeyRingTest, WritableRingCreatesItsKeysAndValuesPersist) {
  CWinApp app("K");
  { CKWritableKeyRing ring; }
  for (auto [root, path] : {std::pair{HKEY_CURRENT_USER, "Software\\Orvane\\K\\Query Filters"},
                            std::pair{HKEY_LOCAL_MACHINE, "Software\\Orvane\\K"},
                            std::pair{HKEY_LOCAL_MACHINE, "Software\\Orvane\\Aliases"}})
    EXPECT_TRUE(ktest::keyExists(root, path)) << path;
  EXPECT_FALSE(ktest::keyExists(HKEY_LOCAL_MACHINE, "Software\\Orvane\\K\\Query Filters"));

  const double threshold = 1234.000001;
  {
    CKWritableKeyRing ring;
    ring.WriteRefreshIntervalIndex(7);
    EXPECT_TRUE(ring.WriteBufferGetsExec(threshold));
    EXPECT_TRUE(ring.WriteSorts(12));
    ring.WriteClientDataPath("C:\\cdp");
    ring.WriteMainFramePos(CRect(10, 20, 300, 400));
  }
  {
    CRegistryKey filters(HKEY_CURRENT_USER, "Software\\Orvane\\K\\Query Filters");
    filters.WriteValue("Memory KB", 5);  // a DWORD where a double belongs
  }
  CKReadOnlyKeyRing ring;
  EXPECT_EQ(ring.GetRefreshIntervalIndex(4), 7u);
  double back = ring.GetBufferGetsExec(0.0);
  EXPECT_EQ(memcmp(&back, &threshold, 8), 0);
  EXPECT_EQ(ring.GetSorts(0), 12);
  EXPECT_EQ(ring.GetMemoryKB(0.0), 0.0);
  EXPECT_EQ(CString(ring.GetClientDataPath("")), "C:\\cdp");
  CRect r;
  ring.GetMainFramePos(r, CRect());
  EXPECT_EQ(r, CRect(10, 20, 300, 400));
}

TEST_F(KeyRingTest, ApplicationsKeepSeparatePlacementsAndPositionNeedsFourNumbers) {
  WINDOWPLACEMENT a{sizeof(WINDOWPLACEMENT), 0, 1, {-1, -1}, {-1, -1}, {10, 20, 810, 620}};
  WINDOWPLACEMENT b = a;
  b.rcNormalPosition = {0, 0, 100, 100};
  {
    CWinApp app("K");
    CKWritableKeyRing ring;
    ring.WriteMainFramePlacement(a);
  }
  {
    CWinApp app("GAUGEDEMO");
    CKWritableKeyRing ring;
    ring.WriteMainFramePlacement(b);
  }
  CWinApp app("K");
  CKReadOnlyKeyRing ring;
  WINDOWPLACEMENT got{};
  ring.GetMainFramePlacement(got);
  EXPECT_EQ(got.rcNormalPosition.right, 810);
  for (const char *bad : {"1,2,3", "1,2,3,4,5", "1,2,x,4", ""}) {
    CRegistryKey appKey(HKEY_CURRENT_USER, "Software\\Orvane\\K");
    appKey.WriteValue("Window Position", bad);
    CRect r;
    ring.GetMainFramePos(r, CRect(5, 6, 7, 8));
    EXPECT_EQ(r, CRect(5, 6, 7, 8)) << bad;
  }
}

////////////////////////////////////////////////////////////////////////////
// Alias, dialog and event-log keys

TEST_F(KeyRingTest, AliasesListedOnceAndDeletedWithTheirSubKeys) {
  {
    CKWritableAliasesKey aliases(HKEY_LOCAL_MACHINE);
    aliases.WriteSIDName("PROD", "prod-db");
    aliases.WriteUserID("PROD", "scott");
    aliases.WriteReplayDaysBefore("TEST", 3);
    CRegistryKey sub(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Aliases\\PROD\\Extra", TRUE);
  }
  CKWritableAliasesKey aliases(HKEY_LOCAL_MACHINE);
  for (int round = 0; round < 2; ++round) {
    std::vector<std::string> names;
    for (POSITION pos = aliases.GetAliasListHeadPosition(); pos;)
      names.push_back((LPCSTR)aliases.GetAliasListNext(pos));
    EXPECT_EQ(names, (std::vector<std::string>{"PROD", "TEST"}));
  }
  EXPECT_EQ(CString(aliases.GetSIDName("PROD", "")), "prod-db");
  EXPECT_EQ(CString(aliases.GetUserID("PROD", "")), "scott");
  EXPECT_EQ(aliases.GetReplayDaysBefore("TEST", 1), 3);
  EXPECT_EQ(aliases.GetReplayDaysBefore("NONE", 1), 1);
  EXPECT_EQ(CString(aliases.GetUserID("NONE", "u")), "u");
  EXPECT_TRUE(aliases.IsAlias("PROD"));
  EXPECT_FALSE(aliases.IsAlias(""));
  aliases.DeleteAlias("PROD");
  EXPECT_FALSE(aliases.IsAlias("PROD"));
  EXPECT_FALSE(ktest::keyExists(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Aliases\\PROD"));
  EXPECT_TRUE(aliases.IsAlias("TEST"));
}

TEST_F(KeyRingTest, AliasKeyDefaultsAndReadOnlyCreatesNothing) {
  {
    CKReadOnlyAliasKey alias("PROD", HKEY_CURRENT_USER);
    EXPECT_FALSE(alias.IsKey());
    EXPECT_EQ(alias.GetReplayDaysBefore(1), 1);
    EXPECT_EQ(alias.GetReplayStepIntervalSeconds(1800), 1800L);
    EXPECT_EQ(alias.GetTrendType(5), 5u);
  }
  EXPECT_FALSE(ktest::keyExists(HKEY_CURRENT_USER, "Software\\Orvane"));
  {
    CKWritableAliasKey alias("PROD", HKEY_CURRENT_USER);
    ASSERT_TRUE(alias.IsKey());
    alias.WriteReplayRefreshIntervalSeconds(25);
    alias.WriteDeltaMode(FALSE);
  }
  CKReadOnlyAliasKey alias("PROD", HKEY_CURRENT_USER);
  EXPECT_EQ(alias.GetReplayRefreshIntervalSeconds(10), 25L);
  EXPECT_EQ(alias.GetDeltaMode(TRUE), FALSE);
  EXPECT_EQ(alias.GetReplayDaysBefore(1), 1);
  CKWritableAliasKey unnamed("", HKEY_CURRENT_USER);
  EXPECT_FALSE(unnamed.IsKey());
}

TEST_F(KeyRingTest, DialogKeyLivesUnderTheApplication) {
  CWinApp app("K");
  {
    CKWritableDialogKey dlg("Sessions");
    ASSERT_TRUE(dlg.IsKey());
    dlg.WriteValue("Filter SID", "12");
  }
  EXPECT_TRUE(ktest::keyExists(HKEY_CURRENT_USER, "Software\\Orvane\\K\\Popup Dialogs\\Sessions"));
  CKReadOnlyDialogKey dlg("Sessions");
  EXPECT_EQ(CString(dlg.GetValue("Filter SID", "")), "12");
  CKReadOnlyDialogKey other("Locks");
  EXPECT_FALSE(other.IsKey());
}

TEST(EventLogKey, StandardPathIsTheProgramFolder) {
  char module[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, module, MAX_PATH);
  std::string path(module, n);
  std::string expect = path.substr(0, path.rfind('\\')) + "\\EventLog";
  EXPECT_EQ(std::string(CKEventLogKey::GetStandardEventLogPath()), expect);
  EXPECT_EQ(expect.substr(0, 3), "C:\\");
}

////////////////////////////////////////////////////////////////////////////
// Sealed passwords

namespace {
std::string storedPassword(HKEY root, const char *path) {
  HKEY k = nullptr;
  if (RegOpenKeyExA(root, path, 0, KEY_READ, &k) != ERROR_SUCCESS) return "<no key>";
  char buf[512];
  DWORD type = 0, size = sizeof buf;
  LONG rc = RegQueryValueExA(k, "Password", nullptr, &type, (BYTE *)buf, &size);
  RegCloseKey(k);
  return rc == ERROR_SUCCESS ? std::string(buf, size) : "<none>";
}
}  // namespace

TEST_F(KeyRingTest, PasswordsAreSealedAndLegacyTextStillReads) {
  LogCapture log;
  std::string keyFile = ktest::machineDir() + "/alias.key";
  std::filesystem::remove(keyFile);
  const char *const secrets[] = {"tiger", "", "p@ss w%rd;\"x\""};
  for (const char *secret : secrets) {
    CKWritableAliasesKey aliases(HKEY_LOCAL_MACHINE);
    aliases.WritePassword("PROD", secret);
    std::string stored = storedPassword(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Aliases\\PROD");
    EXPECT_EQ(stored.rfind("KSEAL1:", 0), 0u) << stored;
    if (*secret) {
      EXPECT_EQ(stored.find(secret), std::string::npos);
    }
    EXPECT_EQ(CString(aliases.GetPassword("PROD", "def")), secret);
    CKReadOnlyAliasesKey ro(HKEY_LOCAL_MACHINE);
    EXPECT_EQ(CString(ro.GetPassword("PROD", "def")), secret);
  }
  struct stat st {}, ds {};
  ASSERT_EQ(stat(keyFile.c_str(), &st), 0);
  ASSERT_EQ(stat(ktest::machineDir().c_str(), &ds), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(st.st_gid, ds.st_gid);

  // The per-user alias key seals with the same machine key.
  {
    CKWritableAliasKey alias("PROD", HKEY_CURRENT_USER);
    alias.WritePassword("lion");
    EXPECT_EQ(storedPassword(HKEY_CURRENT_USER, "Software\\Orvane\\Aliases\\PROD").rfind("KSEAL1:", 0), 0u);
    EXPECT_EQ(CString(alias.GetPassword("")), "lion");
  }

  // A clear text left by an earlier installation, with or without its NUL.
  CKWritableAliasesKey aliases(HKEY_LOCAL_MACHINE);
  {
    CRegistryKey prod(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Aliases\\PROD");
    RegSetValueExA(prod, "Password", 0, REG_SZ, (const BYTE *)"oldpass\0", 8);
  }
  EXPECT_EQ(CString(aliases.GetPassword("PROD", "def")), "oldpass");
  aliases.WritePassword("PROD", "oldpass");
  EXPECT_EQ(storedPassword(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Aliases\\PROD").rfind("KSEAL1:", 0), 0u);
  EXPECT_EQ(CString(aliases.GetPassword("NOPROFILE", "def")), "def");
  EXPECT_FALSE(ktest::keyExists(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Aliases\\NOPROFILE"));
}

TEST_F(KeyRingTest, PasswordSealedUnderAnotherKeyReadsAsDefault) {
  LogCapture log;
  CKWritableAliasesKey aliases(HKEY_LOCAL_MACHINE);
  aliases.WritePassword("PROD", "tiger");
  std::string sealed = storedPassword(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Aliases\\PROD");
  std::filesystem::remove(ktest::machineDir() + "/alias.key");
  aliases.WritePassword("OTHER", "x");  // makes a new key
  size_t before = log.size();
  EXPECT_EQ(CString(aliases.GetPassword("PROD", "def")), "def");
  // A damaged sealed text reads the same way.
  {
    CRegistryKey prod(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Aliases\\PROD");
    prod.WriteValue("Password", "KSEAL1:not base64!");
  }
  EXPECT_EQ(CString(aliases.GetPassword("PROD", "def")), "def");
  std::string text = log.since(before);
  auto lines = ktest::linesOf(text);
  ASSERT_EQ(lines.size(), 2u) << text;
  for (const std::string &line : lines) {
    EXPECT_EQ(line.rfind("Alert: ", 0), 0u) << line;
    EXPECT_NE(line.find("CRegistryKey"), std::string::npos) << line;
    EXPECT_EQ(line.find("tiger"), std::string::npos);
    EXPECT_EQ(line.find(sealed.substr(7, 12)), std::string::npos);
    EXPECT_EQ(line.find("not base64"), std::string::npos);
  }
}
