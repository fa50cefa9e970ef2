// The registry functions over real hive files in a temporary machine folder.
#include <gtest/gtest.h>
#include <unistd.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "../src/roots.h"

namespace fs = std::filesystem;

namespace {

class Registry : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kreg-api-XXXXXX";
    dir_ = mkdtemp(tmpl);
    setenv("K_MACHINE_DIR", dir_.c_str(), 1);
    unsetenv("K_PLATFORM");
  }
  void TearDown() override {
    unsetenv("K_MACHINE_DIR");
    unsetenv("K_PLATFORM");
    fs::remove_all(dir_);
  }
  HKEY create(HKEY parent, const char *path, REGSAM sam = KEY_ALL_ACCESS) {
    HKEY k = nullptr;
    DWORD disp = 0;
    EXPECT_EQ(RegCreateKeyExA(parent, path, 0, nullptr, 0, sam, nullptr, &k, &disp), ERROR_SUCCESS) << path;
    return k;
  }
  HKEY open(HKEY parent, const char *path, REGSAM sam) {
    HKEY k = nullptr;
    EXPECT_EQ(RegOpenKeyExA(parent, path, 0, sam, &k), ERROR_SUCCESS) << path;
    return k;
  }
  static std::vector<BYTE> get(HKEY k, const char *name, DWORD *type = nullptr) {
    DWORD size = 0, t = 0;
    EXPECT_EQ(RegQueryValueExA(k, name, nullptr, &t, nullptr, &size), ERROR_SUCCESS) << name;
    std::vector<BYTE> buf(size);
    EXPECT_EQ(RegQueryValueExA(k, name, nullptr, &t, buf.data(), &size), ERROR_SUCCESS) << name;
    EXPECT_EQ(size, buf.size());
    if (type) *type = t;
    return buf;
  }
  static std::vector<std::string> subkeys(HKEY k) {
    std::vector<std::string> out;
    char name[256];
    for (DWORD i = 0;; ++i) {
      DWORD cch = sizeof name;
      LONG rc = RegEnumKeyExA(k, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
      if (rc == ERROR_NO_MORE_ITEMS) break;
      EXPECT_EQ(rc, ERROR_SUCCESS);
      if (rc != ERROR_SUCCESS) break;
      out.emplace_back(name, cch);
    }
    return out;
  }
  std::string dir_;
};

std::vector<BYTE> bytes(const char *s, size_t n) { return std::vector<BYTE>(s, s + n); }

}  // namespace

TEST_F(Registry, TypedValuesComeBackExactly) {
  struct Case {
    const char *name;
    DWORD type;
    std::vector<BYTE> data;
  };
  DWORD dw = 0xDEADBEEF;
  const std::vector<Case> cases = {
      {"text", REG_SZ, bytes("C:\\data", 7)},             // no NUL: none is added
      {"text0", REG_SZ, bytes("abc\0", 4)},               // a NUL written is kept
      {"empty", REG_SZ, {}},                              // zero bytes
      {"expand", REG_EXPAND_SZ, bytes("%PATH%;x", 8)},
      {"dword", REG_DWORD, std::vector<BYTE>((BYTE *)&dw, (BYTE *)&dw + 4)},
      {"short dword", REG_DWORD, {1, 2}},                 // the size written is kept
      {"binary", REG_BINARY, {0, 0, 0xFF, 0, 7}},
      {"multi", REG_MULTI_SZ, bytes("one\0two\0\0", 9)},
      {"", REG_SZ, bytes("default", 7)},                  // the key's default value
  };
  HKEY k = create(HKEY_LOCAL_MACHINE, "Software\\Orvane");
  for (const auto &c : cases)
    ASSERT_EQ(RegSetValueExA(k, c.name, 0, c.type, c.data.data(), DWORD(c.data.size())), ERROR_SUCCESS) << c.name;
  RegCloseKey(k);
  // A fresh handle reads the hive file again.
  k = open(HKEY_LOCAL_MACHINE, "SOFTWARE\\ORVANE", KEY_READ);
  for (const auto &c : cases) {
    DWORD type = 0;
    EXPECT_EQ(get(k, c.name, &type), c.data) << c.name;
    EXPECT_EQ(type, c.type) << c.name;
  }
  DWORD type = 0, size = 0;
  EXPECT_EQ(RegQueryValueExA(k, nullptr, nullptr, &type, nullptr, &size), ERROR_SUCCESS);  // NULL = default value
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(RegQueryValueExA(k, "missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(k);
  EXPECT_TRUE(fs::exists(dir_ + "/hklm.hive"));
}

TEST_F(Registry, SizeProbeAndMoreData) {
  HKEY k = create(HKEY_CURRENT_USER, "Software\\Orvane");
  ASSERT_EQ(RegSetValueExA(k, "v", 0, REG_SZ, (const BYTE *)"hello", 5), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(k, "nodata", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);

  DWORD type = 0, size = 0;
  EXPECT_EQ(RegQueryValueExA(k, "v", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(type, DWORD(REG_SZ));

  BYTE buf[16];
  memset(buf, '#', sizeof buf);
  size = 4;
  EXPECT_EQ(RegQueryValueExA(k, "v", nullptr, &type, buf, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(buf[0], '#');  // nothing copied

  size = sizeof buf;
  EXPECT_EQ(RegQueryValueExA(k, "v", nullptr, nullptr, buf, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(memcmp(buf, "hello#", 6), 0);  // no terminator added

  EXPECT_EQ(RegQueryValueExA(k, "v", nullptr, nullptr, buf, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueExA(k, "v", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);

  // A value without data leaves the caller's buffer as it was.
  DWORD marker = 0xADB0ADB0;
  size = sizeof marker;
  EXPECT_EQ(RegQueryValueExA(k, "nodata", nullptr, &type, (BYTE *)&marker, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(marker, 0xADB0ADB0u);

  // Enumeration follows the same rules, for names as well.
  char name[4];
  DWORD cch = sizeof name;
  size = sizeof buf;
  EXPECT_EQ(RegEnumValueA(k, 1, name, &cch, nullptr, &type, buf, &size), ERROR_MORE_DATA);  // "nodata" needs 7
  cch = sizeof name;
  size = 2;
  EXPECT_EQ(RegEnumValueA(k, 0, name, &cch, nullptr, &type, buf, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 5u);
  size = sizeof buf;
  cch = 2;  // "v" and its NUL
  EXPECT_EQ(RegEnumValueA(k, 0, name, &cch, nullptr, &type, buf, &size), ERROR_SUCCESS);
  EXPECT_STREQ(name, "v");
  EXPECT_EQ(cch, 1u);
  EXPECT_EQ(size, 5u);
  RegCloseKey(k);
}

TEST_F(Registry, EnumerationOrderIsStable) {
  HKEY k = create(HKEY_CURRENT_USER, "Software\\Orvane\\Aliases");
  for (const char *n : {"prod", "Beta", "alpha", "_last", "Zulu"}) RegCloseKey(create(k, n));
  for (const char *n : {"zeta", "Alpha", "mid"}) ASSERT_EQ(RegSetValueExA(k, n, 0, REG_DWORD, (const BYTE *)"\1\0\0\0", 4), 0);
  ASSERT_EQ(RegSetValueExA(k, "ALPHA", 0, REG_SZ, (const BYTE *)"x", 1), 0);  // rewrite keeps the place

  const std::vector<std::string> keys = {"alpha", "Beta", "prod", "Zulu", "_last"};
  EXPECT_EQ(subkeys(k), keys);
  std::vector<std::string> values;
  char name[64];
  for (DWORD i = 0;; ++i) {
    DWORD cch = sizeof name;
    LONG rc = RegEnumValueA(k, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
    if (rc != ERROR_SUCCESS) {
      EXPECT_EQ(rc, ERROR_NO_MORE_ITEMS);
      break;
    }
    values.emplace_back(name, cch);
  }
  EXPECT_EQ(values, (std::vector<std::string>{"zeta", "Alpha", "mid"}));

  // The same order from another handle and through the old form.
  HKEY again = open(HKEY_CURRENT_USER, "software\\orvane\\aliases", KEY_READ);
  EXPECT_EQ(subkeys(again), keys);
  char small[6];
  EXPECT_EQ(RegEnumKeyA(again, 3, small, sizeof small), ERROR_SUCCESS);
  EXPECT_STREQ(small, "Zulu");
  EXPECT_EQ(RegEnumKeyA(again, 2, small, 4), ERROR_MORE_DATA);
  EXPECT_EQ(RegEnumKeyA(again, 5, small, sizeof small), ERROR_NO_MORE_ITEMS);

  DWORD nSub = 0, maxSub = 0, nVal = 0, maxName = 0, maxData = 0;
  EXPECT_EQ(RegQueryInfoKeyA(again, nullptr, nullptr, nullptr, &nSub, &maxSub, nullptr, &nVal, &maxName, &maxData,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(nSub, 5u);
  EXPECT_EQ(maxSub, 5u);
  EXPECT_EQ(nVal, 3u);
  EXPECT_EQ(maxName, 5u);
  EXPECT_EQ(maxData, 4u);
  RegCloseKey(again);
  RegCloseKey(k);
}

TEST_F(Registry, ClassTextAndDisposition) {
  HKEY k = nullptr;
  DWORD disp = 0;
  char cls[] = "a class of twenty-one";
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\C", 0, cls, 0, KEY_ALL_ACCESS, nullptr, &k, &disp), 0);
  EXPECT_EQ(disp, DWORD(REG_CREATED_NEW_KEY));
  RegCloseKey(k);
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "software\\c", 0, nullptr, 0, KEY_READ, nullptr, &k, &disp), 0);
  EXPECT_EQ(disp, DWORD(REG_OPENED_EXISTING_KEY));
  // The class buffer grows by 16 until it fits.
  std::vector<char> buf;
  LONG rc;
  DWORD cch;
  do {
    buf.resize(buf.size() + 16);
    cch = DWORD(buf.size());
    rc = RegQueryInfoKeyA(k, buf.data(), &cch, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr);
  } while (rc == ERROR_MORE_DATA);
  EXPECT_EQ(rc, ERROR_SUCCESS);
  EXPECT_EQ(buf.size(), 32u);
  EXPECT_EQ(std::string(buf.data(), cch), cls);
  RegCloseKey(k);
}

TEST_F(Registry, KeyOpenedForReadingRefusesWrites) {
  HKEY w = create(HKEY_LOCAL_MACHINE, "Software\\Orvane");
  ASSERT_EQ(RegSetValueExA(w, "keep", 0, REG_SZ, (const BYTE *)"old", 3), ERROR_SUCCESS);
  RegCloseKey(create(w, "child"));
  RegCloseKey(w);

  HKEY r = open(HKEY_LOCAL_MACHINE, "Software\\Orvane", KEY_READ);
  EXPECT_EQ(RegSetValueExA(r, "keep", 0, REG_SZ, (const BYTE *)"new", 3), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegSetValueExA(r, "other", 0, REG_SZ, (const BYTE *)"new", 3), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueA(r, "keep"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKeyA(r, "child"), ERROR_ACCESS_DENIED);
  HKEY sub = nullptr;
  EXPECT_EQ(RegCreateKeyExA(r, "new", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), ERROR_ACCESS_DENIED);
  EXPECT_EQ(sub, nullptr);
  // Opening an existing subkey through it is no write.
  sub = create(r, "child", KEY_READ);
  RegCloseKey(sub);
  EXPECT_EQ(get(r, "keep"), bytes("old", 3));
  EXPECT_EQ(subkeys(r), std::vector<std::string>{"child"});
  RegCloseKey(r);

  // A key opened only for writing cannot be read.
  HKEY wo = open(HKEY_LOCAL_MACHINE, "Software\\Orvane", KEY_WRITE);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(wo, "keep", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
  char name[16];
  EXPECT_EQ(RegEnumKeyA(wo, 0, name, sizeof name), ERROR_ACCESS_DENIED);
  RegCloseKey(wo);
}

TEST_F(Registry, DeleteLeafKeysAndValues) {
  HKEY k = create(HKEY_CURRENT_USER, "Software\\Orvane\\Tree");
  RegCloseKey(create(k, "a\\b"));
  ASSERT_EQ(RegSetValueExA(k, "v", 0, REG_DWORD, (const BYTE *)"\1\0\0\0", 4), ERROR_SUCCESS);

  EXPECT_EQ(RegDeleteKeyA(k, "a"), ERROR_ACCESS_DENIED);  // has a subkey
  HKEY b = open(k, "a\\b", KEY_READ);
  EXPECT_EQ(RegDeleteKeyA(k, "A\\B"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyA(k, "a\\b"), ERROR_FILE_NOT_FOUND);
  DWORD n = 9;
  EXPECT_EQ(RegQueryInfoKeyA(b, nullptr, nullptr, nullptr, &n, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr),
            ERROR_KEY_DELETED);  // a handle to a deleted key
  RegCloseKey(b);
  EXPECT_EQ(RegDeleteKeyA(k, "a"), ERROR_SUCCESS);
  EXPECT_TRUE(subkeys(k).empty());

  EXPECT_EQ(RegDeleteValueA(k, "V"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(k, "v"), ERROR_FILE_NOT_FOUND);
  DWORD size;
  EXPECT_EQ(RegQueryValueExA(k, "v", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(k);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);  // a root stays
}

TEST_F(Registry, BadArgumentsGetClearErrors) {
  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "\\Software", 0, KEY_READ, &k), ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "a\\\\b", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_BAD_PATHNAME);
  std::string longName(256, 'n');
  EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, longName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Nothing\\Here", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(k, nullptr);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "x", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);

  HKEY w = create(HKEY_LOCAL_MACHINE, "Software\\Orvane\\");  // one trailing separator is fine
  EXPECT_EQ(RegSetValueExA(w, "v", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegCloseKey(w), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(w), ERROR_INVALID_HANDLE);
  DWORD size;
  EXPECT_EQ(RegQueryValueExA(w, "v", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegSetValueExA(reinterpret_cast<HKEY>(0x1234567), "v", 0, REG_SZ, (const BYTE *)"x", 1),
            ERROR_INVALID_HANDLE);
  EXPECT_FALSE(fs::exists(dir_ + "/hklm.hive.new"));
}

TEST_F(Registry, RootsAndTheirFiles) {
  // The classes root is HKLM\Software\Classes.
  HKEY c = create(HKEY_CLASSES_ROOT, "Orvane.Gauge\\CLSID");
  ASSERT_EQ(RegSetValueExA(c, "", 0, REG_SZ, (const BYTE *)"{1}", 3), ERROR_SUCCESS);
  RegCloseKey(c);
  HKEY m = open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\orvane.gauge\\clsid", KEY_READ);
  EXPECT_EQ(get(m, ""), bytes("{1}", 3));
  RegCloseKey(m);
  ASSERT_EQ(RegSetValueExA(HKEY_CLASSES_ROOT, "top", 0, REG_DWORD, (const BYTE *)"\2\0\0\0", 4), ERROR_SUCCESS);
  m = open(HKEY_LOCAL_MACHINE, "Software\\Classes", KEY_READ);
  EXPECT_EQ(get(m, "top"), bytes("\2\0\0\0", 4));
  RegCloseKey(m);

  // HKCU lives in the user's folder; HKEY_USERS shows it under the user's name.
  HKEY u = create(HKEY_CURRENT_USER, "Software\\Orvane");
  ASSERT_EQ(RegSetValueExA(u, "mine", 0, REG_SZ, (const BYTE *)"yes", 3), ERROR_SUCCESS);
  RegCloseKey(u);
  EXPECT_TRUE(fs::exists(dir_ + "/user/hkcu.hive"));
  HKEY users = open(HKEY_USERS, nullptr, KEY_READ);
  EXPECT_EQ(subkeys(users), (std::vector<std::string>{".DEFAULT", kreg::currentUserName()}));
  RegCloseKey(users);
  u = open(HKEY_USERS, (kreg::currentUserName() + "\\Software\\Orvane").c_str(), KEY_READ);
  EXPECT_EQ(get(u, "mine"), bytes("yes", 3));
  RegCloseKey(u);
  HKEY d = create(HKEY_USERS, ".default\\Software");
  ASSERT_EQ(RegSetValueExA(d, "x", 0, REG_SZ, (const BYTE *)"d", 1), ERROR_SUCCESS);
  RegCloseKey(d);
  EXPECT_TRUE(fs::exists(dir_ + "/default.hive"));
  HKEY k = nullptr;
  EXPECT_EQ(RegCreateKeyExA(HKEY_USERS, "someone", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegSetValueExA(HKEY_USERS, "v", 0, REG_SZ, (const BYTE *)"d", 1), ERROR_ACCESS_DENIED);

  // No hardware profiles; dynamic data only under the Windows 95 identity.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_CONFIG, "System", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExA(HKEY_DYN_DATA, nullptr, 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  setenv("K_PLATFORM", "95", 1);
  ASSERT_EQ(RegOpenKeyExA(HKEY_DYN_DATA, nullptr, 0, KEY_READ, &k), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(k, "v", 0, REG_SZ, (const BYTE *)"d", 1), ERROR_ACCESS_DENIED);  // computed: read-only
  RegCloseKey(k);

  // The old forms: an empty path hands back the same handle.
  EXPECT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "", &k), ERROR_SUCCESS);
  EXPECT_EQ(k, HKEY_LOCAL_MACHINE);
  ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\Old", &k), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(k, "v", 0, REG_SZ, (const BYTE *)"o", 1), ERROR_SUCCESS);  // full access
  HKEY same = nullptr;
  EXPECT_EQ(RegCreateKeyA(k, nullptr, &same), ERROR_SUCCESS);
  EXPECT_EQ(same, k);
  RegCloseKey(k);
}

TEST_F(Registry, ComputedRootHook) {
  HKEY k = nullptr;
  // The machine's own performance data answers until a factory replaces it.
  DWORD type = 0;
  EXPECT_EQ(RegQueryValueExA(HKEY_PERFORMANCE_DATA, "Global", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(type, (DWORD)REG_BINARY);
  int builds = 0;
  kreg::setComputedRoot(HKEY_PERFORMANCE_DATA, [&builds] {
    return std::make_shared<kreg::ComputedProvider>([&builds] {
      auto root = std::make_unique<kreg::KeyNode>();
      root->values.push_back({"Global", REG_BINARY, {uint8_t(++builds)}});
      return root;
    });
  });
  BYTE b = 0;
  DWORD size = 1;
  EXPECT_EQ(RegQueryValueExA(HKEY_PERFORMANCE_DATA, "Global", nullptr, nullptr, &b, &size), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExA(HKEY_PERFORMANCE_DATA, "Global", nullptr, nullptr, &b, &size), ERROR_SUCCESS);
  EXPECT_EQ(b, 2);  // computed on each read
  kreg::setComputedRoot(HKEY_PERFORMANCE_DATA, nullptr);
  EXPECT_EQ(RegQueryValueExA(HKEY_PERFORMANCE_DATA, "Global", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
  setenv("K_PLATFORM", "95", 1);  // performance data is NT's
  EXPECT_EQ(RegOpenKeyExA(HKEY_PERFORMANCE_DATA, nullptr, 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  unsetenv("K_PLATFORM");
}

TEST_F(Registry, ConnectRegistryIsLocalOnly) {
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  HKEY k = nullptr;
  setenv("K_COMPUTERNAME", "ORVANE-PC7", 1);
  for (std::string name : {std::string(), std::string(host), "\\\\" + std::string(host), std::string("orvane-pc7")}) {
    ASSERT_EQ(RegConnectRegistryA(name.empty() ? nullptr : name.c_str(), HKEY_LOCAL_MACHINE, &k), ERROR_SUCCESS)
        << name;
    HKEY sub = create(k, "Software\\Orvane");
    RegCloseKey(sub);
    EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
  }
  EXPECT_EQ(RegConnectRegistryA("\\\\NO-SUCH-PC-HERE", HKEY_LOCAL_MACHINE, &k), ERROR_BAD_NETPATH);
  EXPECT_EQ(k, nullptr);
  EXPECT_EQ(RegConnectRegistryA(nullptr, HKEY_CURRENT_CONFIG, &k), ERROR_FILE_NOT_FOUND);
  unsetenv("K_COMPUTERNAME");
}

TEST_F(Registry, DamagedHiveIsReportedAndKeptAside) {
  HKEY k = create(HKEY_LOCAL_MACHINE, "Software\\Orvane");
  ASSERT_EQ(RegSetValueExA(k, "Client Data Path", 0, REG_SZ, (const BYTE *)"C:\\cdp", 6), ERROR_SUCCESS);
  std::string hive = dir_ + "/hklm.hive";
  fs::resize_file(hive, fs::file_size(hive) - 3);  // truncated in place
  std::ifstream in(hive, std::ios::binary);
  std::string damaged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();

  testing::internal::CaptureStderr();
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExA(k, "Client Data Path", nullptr, nullptr, nullptr, &size), ERROR_REGISTRY_CORRUPT);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("is damaged (truncated)"), std::string::npos) << err;

  std::vector<fs::path> aside;
  for (auto &e : fs::directory_iterator(dir_))
    if (e.path().filename().string().rfind("hklm.hive.damaged-", 0) == 0) aside.push_back(e.path());
  ASSERT_EQ(aside.size(), 1u);
  std::ifstream kept(aside[0], std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), damaged);

  // The old key is gone with the hive; new writes go to a new hive.
  EXPECT_EQ(RegQueryValueExA(k, "Client Data Path", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  RegCloseKey(k);
  k = create(HKEY_LOCAL_MACHINE, "Software\\Orvane");
  EXPECT_EQ(RegSetValueExA(k, "x", 0, REG_SZ, (const BYTE *)"y", 1), ERROR_SUCCESS);
  RegCloseKey(k);
}
