// Machine-scope protection and base64 texts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wincrypt.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class CryptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kcrypt-XXXXXX";
    dir_ = mkdtemp(tmpl);
    setenv("K_MACHINE_DIR", dir_.c_str(), 1);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string protect(const std::string &clear) {
    DATA_BLOB in{DWORD(clear.size()), (BYTE *)clear.data()}, out{};
    if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_LOCAL_MACHINE, &out)) return "";
    std::string b((char *)out.pbData, out.cbData);
    LocalFree(out.pbData);
    return b;
  }
  bool unprotect(const std::string &blob, std::string &clear) {
    DATA_BLOB in{DWORD(blob.size()), (BYTE *)blob.data()}, out{};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_LOCAL_MACHINE, &out)) return false;
    clear.assign((char *)out.pbData, out.cbData);
    LocalFree(out.pbData);
    return true;
  }

  std::string dir_;
};

}  // namespace

TEST_F(CryptTest, ProtectCreatesKeyAndRoundTrips) {
  std::string key = dir_ + "/alias.key";
  std::string clear;
  EXPECT_FALSE(unprotect(std::string(40, 'x'), clear));
  EXPECT_FALSE(fs::exists(key)) << "unprotect never creates the key";

  std::string blob = protect("tiger");
  ASSERT_EQ(blob.size(), 24u + 16u + 5u);
  EXPECT_EQ(blob.find("tiger"), std::string::npos);
  struct stat st {}, ds {};
  ASSERT_EQ(stat(key.c_str(), &st), 0);
  ASSERT_EQ(stat(dir_.c_str(), &ds), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(st.st_gid, ds.st_gid);
  EXPECT_EQ(st.st_size, 32);

  ASSERT_TRUE(unprotect(blob, clear));
  EXPECT_EQ(clear, "tiger");
  EXPECT_NE(protect("tiger"), blob) << "a fresh nonce each time";
  ASSERT_TRUE(unprotect(protect(""), clear));
  EXPECT_EQ(clear, "");
}

TEST_F(CryptTest, TamperedBlobOrOtherKeyFails) {
  std::string blob = protect("secret");
  std::string clear = "kept";
  for (size_t i : {size_t(0), size_t(24), blob.size() - 1}) {
    std::string bad = blob;
    bad[i] ^= 1;
    EXPECT_FALSE(unprotect(bad, clear)) << i;
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
  }
  EXPECT_FALSE(unprotect(blob.substr(0, 39), clear));
  fs::remove(dir_ + "/alias.key");
  EXPECT_FALSE(unprotect(blob, clear));
  protect("x");  // a new key
  EXPECT_FALSE(unprotect(blob, clear));
  EXPECT_EQ(clear, "kept");
  // User scope and extra entropy are not offered.
  DATA_BLOB in{1, (BYTE *)"a"}, out{};
  EXPECT_FALSE(CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out));
}

TEST_F(CryptTest, ConcurrentCreatorsShareOneKey) {
  pid_t kids[4];
  for (pid_t &k : kids) {
    k = fork();
    if (k == 0) {
      std::string b = protect("same");
      std::ofstream(dir_ + "/blob." + std::to_string(getpid()), std::ios::binary) << b;
      _exit(b.empty() ? 1 : 0);
    }
  }
  for (pid_t k : kids) {
    int status = 0;
    waitpid(k, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (pid_t k : kids) {
    std::ifstream f(dir_ + "/blob." + std::to_string(k), std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::string clear;
    EXPECT_TRUE(unprotect(b, clear));
    EXPECT_EQ(clear, "same");
  }
}

TEST(CryptBase64, EncodesAndDecodesStrictly) {
  struct Case {
    std::string bin, text;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {std::string("\xff\x00\x10", 3), "/wAQ"}};
  for (auto &c : cases) {
    DWORD n = 0;
    ASSERT_TRUE(CryptBinaryToStringA((const BYTE *)c.bin.data(), DWORD(c.bin.size()),
                                     CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, nullptr, &n));
    std::string t(n, '\0');
    ASSERT_TRUE(CryptBinaryToStringA((const BYTE *)c.bin.data(), DWORD(c.bin.size()),
                                     CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, t.data(), &n));
    t.resize(n);
    EXPECT_EQ(t, c.text);
    if (c.text.empty()) continue;
    BYTE out[8];
    DWORD m = sizeof out;
    ASSERT_TRUE(CryptStringToBinaryA(c.text.c_str(), 0, CRYPT_STRING_BASE64, out, &m, nullptr, nullptr));
    EXPECT_EQ(std::string((char *)out, m), c.bin);
  }
  for (const char *bad : {"Zg=", "Z", "Zg==Zg==x", "Zm 9v", "Zm9v\n", "!!!!"}) {
    BYTE out[16];
    DWORD m = sizeof out;
    EXPECT_FALSE(CryptStringToBinaryA(bad, 0, CRYPT_STRING_BASE64, out, &m, nullptr, nullptr)) << bad;
  }
  BYTE small[1];
  DWORD m = 1;
  EXPECT_FALSE(CryptStringToBinaryA("Zm9v", 0, CRYPT_STRING_BASE64, small, &m, nullptr, nullptr));
  EXPECT_EQ(m, 3u);
}
