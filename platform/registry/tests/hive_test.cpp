// The key tree, the hive file format and the Hive class.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../src/hive.h"
#include "../src/hivefile.h"
#include "../src/keytree.h"
#include "winreg.h"

namespace fs = std::filesystem;
using namespace kreg;

namespace {

std::vector<uint8_t> bytesOf(const std::string &s) { return {s.begin(), s.end()}; }

std::vector<uint8_t> readFile(const std::string &p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void writeFile(const std::string &p, const std::vector<uint8_t> &b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
}

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/kreg-hive-XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path_); }
  const std::string &path() const { return path_; }

 private:
  std::string path_;
};

std::unique_ptr<KeyNode> sampleTree() {
  auto root = std::make_unique<KeyNode>();
  KeyNode &sw = root->addSub("Software", "", 0x01D0000000000001ull);
  KeyNode &o = sw.addSub("Orvane", "cls", 2);
  o.setValue({"Client Data Path", REG_SZ, bytesOf("C:\\cdp")});
  o.setValue({"", REG_BINARY, {0, 1, 0, 2}});
  o.setValue({"Count", REG_DWORD, {7, 0, 0, 0}});
  o.setValue({"Empty", REG_SZ, {}});
  sw.addSub("alpha");
  root->addSub("SYSTEM");
  return root;
}

}  // namespace

TEST(KeyTree, NamesIgnoreCaseKeepCaseAndOrder) {
  KeyNode k;
  k.addSub("beta");
  k.addSub("Alpha");
  k.addSub("_x");  // '_' sorts after letters once they are upper-cased
  k.addSub("Gamma");
  std::vector<std::string> names;
  for (auto &s : k.subkeys) names.push_back(s->name);
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "Gamma", "_x"}));
  ASSERT_NE(k.findSub("ALPHA"), nullptr);
  EXPECT_EQ(k.findSub("ALPHA")->name, "Alpha");
  EXPECT_EQ(k.findSub("alph"), nullptr);
  EXPECT_TRUE(k.removeSub("GAMMA"));
  EXPECT_FALSE(k.removeSub("gamma"));

  k.setValue({"Second", REG_DWORD, {1, 0, 0, 0}});
  k.setValue({"first", REG_SZ, {}});
  k.setValue({"SECOND", REG_DWORD, {2, 0, 0, 0}});  // rewrite keeps its place and first spelling
  ASSERT_EQ(k.values.size(), 2u);
  EXPECT_EQ(k.values[0].name, "Second");
  EXPECT_EQ(k.values[0].data[0], 2);
  EXPECT_EQ(k.findValue("FIRST"), &k.values[1]);
}

// The layout of a hive file, byte by byte.
TEST(HiveFile, GoldenBytes) {
  KeyNode root;
  KeyNode &a = root.addSub("A", "c", 0x0102030405060708ull);
  a.setValue({"v", REG_DWORD, {0x2A, 0, 0, 0}});
  std::vector<uint8_t> payload = {
      0, 0, 0, 0,                                      // root name length
      0, 0, 0, 0,                                      // root class length
      0, 0, 0, 0, 0, 0, 0, 0,                          // root last write
      0, 0, 0, 0,                                      // root value count
      1, 0, 0, 0,                                      // root subkey count
      1, 0, 0, 0, 'A',                                 // name
      1, 0, 0, 0, 'c',                                 // class
      8, 7, 6, 5, 4, 3, 2, 1,                          // last write
      1, 0, 0, 0,                                      // value count
      1, 0, 0, 0, 'v', 4, 0, 0, 0, 4, 0, 0, 0, 0x2A, 0, 0, 0,  // value
      0, 0, 0, 0,                                      // subkey count
  };
  std::vector<uint8_t> expect = {'K', 'R', 'E', 'G', 'H', 'I', 'V', 'E', 1, 0, 0, 0, 24, 0, 0, 0,
                                 uint8_t(payload.size()), 0, 0, 0};
  uint32_t crc = crc32(payload.data(), payload.size());
  for (int i = 0; i < 4; ++i) expect.push_back(uint8_t(crc >> (8 * i)));
  expect.insert(expect.end(), payload.begin(), payload.end());
  EXPECT_EQ(serializeHive(root), expect);
  EXPECT_EQ(crc32(reinterpret_cast<const uint8_t *>("123456789"), 9), 0xCBF43926u);  // the IEEE check value
}

TEST(HiveFile, RoundTripKeepsEverything) {
  auto tree = sampleTree();
  auto bytes = serializeHive(*tree);
  std::string err;
  auto back = parseHive(bytes.data(), bytes.size(), err);
  ASSERT_TRUE(back) << err;
  EXPECT_TRUE(back->sameAs(*tree));
  EXPECT_EQ(serializeHive(*back), bytes);
}

TEST(HiveFile, DamageIsRejectedWithItsReason) {
  auto good = serializeHive(*sampleTree());
  auto withPayload = [](std::vector<uint8_t> payload) {
    std::vector<uint8_t> f = {'K', 'R', 'E', 'G', 'H', 'I', 'V', 'E', 1, 0, 0, 0, 24, 0, 0, 0};
    uint32_t n = uint32_t(payload.size()), crc = crc32(payload.data(), payload.size());
    for (int i = 0; i < 4; ++i) f.push_back(uint8_t(n >> (8 * i)));
    for (int i = 0; i < 4; ++i) f.push_back(uint8_t(crc >> (8 * i)));
    f.insert(f.end(), payload.begin(), payload.end());
    return f;
  };
  // A root with two subkeys "a" and "A", each an empty key.
  std::vector<uint8_t> emptyKeyA = {1, 0, 0, 0, 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::vector<uint8_t> dup = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0};
  dup.insert(dup.end(), emptyKeyA.begin(), emptyKeyA.end());
  emptyKeyA[4] = 'A';
  dup.insert(dup.end(), emptyKeyA.begin(), emptyKeyA.end());

  struct Case {
    const char *what;
    std::vector<uint8_t> bytes;
    const char *reason;
  };
  std::vector<Case> cases;
  cases.push_back({"empty file", {}, "bad magic"});
  auto b = good;
  b[0] = 'X';
  cases.push_back({"magic", b, "bad magic"});
  b = good;
  b[8] = 2;
  cases.push_back({"version", b, "unsupported format version 2"});
  b = good;
  b[b.size() - 3] ^= 0x40;
  cases.push_back({"flipped bit", b, "bad checksum"});
  b = good;
  b.resize(b.size() - 1);
  cases.push_back({"truncated", b, "truncated"});
  b = good;
  b.push_back(0);
  cases.push_back({"trailing byte", b, "trailing bytes after the payload"});
  cases.push_back({"duplicate key", withPayload(dup), "duplicate key name"});

  for (const auto &c : cases) {
    std::string err;
    EXPECT_EQ(parseHive(c.bytes.data(), c.bytes.size(), err), nullptr) << c.what;
    EXPECT_EQ(err.substr(0, strlen(c.reason)), c.reason) << c.what;
  }
  // Every prefix of a good file is rejected.
  for (size_t n = 0; n < good.size(); ++n) {
    std::string err;
    EXPECT_EQ(parseHive(good.data(), n, err), nullptr) << n;
  }
}

TEST(HiveFile, DeepNestingIsRejectedNotOverflowed) {
  KeyNode root;
  KeyNode *k = &root;
  for (size_t i = 0; i <= kMaxDepth + 1; ++i) k = &k->addSub("k");
  auto bytes = serializeHive(root);
  std::string err;
  EXPECT_EQ(parseHive(bytes.data(), bytes.size(), err), nullptr);
  EXPECT_EQ(err.substr(0, 21), "keys nested too deep ");
}

TEST(HiveClass, WritesAreVisibleToAnotherHiveOnTheSameFile) {
  TempDir dir;
  std::string path = dir.path() + "/sub/dir/h.hive";  // folders are made on the first write
  Hive one(path), two(path);
  auto readCount = [](Hive &h) {
    size_t n = 99;
    EXPECT_EQ(h.read([&](const KeyNode &r) {
      n = r.subkeys.size();
      return LONG(ERROR_SUCCESS);
    }),
              ERROR_SUCCESS);
    return n;
  };
  EXPECT_EQ(readCount(one), 0u);  // absent file: empty hive, nothing created
  EXPECT_FALSE(fs::exists(path));
  for (int i = 0; i < 3; ++i) {
    Hive &w = i % 2 ? one : two;
    ASSERT_EQ(w.write([&](KeyNode &r, bool &changed) {
      r.addSub("k" + std::to_string(i));
      changed = true;
      return LONG(ERROR_SUCCESS);
    }),
              ERROR_SUCCESS);
    EXPECT_EQ(readCount(one), size_t(i + 1));
    EXPECT_EQ(readCount(two), size_t(i + 1));
  }
  // A failing change writes nothing and is not kept in memory.
  EXPECT_EQ(one.write([](KeyNode &r, bool &changed) {
    r.addSub("lost");
    changed = true;
    return LONG(ERROR_ACCESS_DENIED);
  }),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(readCount(one), 3u);
  EXPECT_FALSE(fs::exists(path + ".new"));
}

TEST(HiveClass, DamagedFileIsReportedAndKeptAside) {
  TempDir dir;
  std::string path = dir.path() + "/h.hive";
  Hive h(path);
  ASSERT_EQ(h.write([](KeyNode &r, bool &changed) {
    r.addSub("Software").setValue({"x", REG_SZ, bytesOf("precious")});
    changed = true;
    return LONG(ERROR_SUCCESS);
  }),
            ERROR_SUCCESS);
  auto bytes = readFile(path);
  bytes[bytes.size() / 2] ^= 0xFF;
  writeFile(path + ".tmp", bytes);
  ASSERT_EQ(rename((path + ".tmp").c_str(), path.c_str()), 0);

  testing::internal::CaptureStderr();
  LONG rc = h.read([](const KeyNode &) { return LONG(ERROR_SUCCESS); });
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(rc, ERROR_REGISTRY_CORRUPT);
  std::string aside = h.lastSetAside();
  ASSERT_FALSE(aside.empty());
  EXPECT_EQ(aside.rfind(path + ".damaged-", 0), 0u) << aside;
  EXPECT_EQ(readFile(aside), bytes);  // kept byte for byte
  EXPECT_FALSE(fs::exists(path));
  EXPECT_NE(err.find("registry: hive " + path + " is damaged (bad checksum)"), std::string::npos) << err;
  EXPECT_NE(err.find(aside), std::string::npos) << err;

  // A writer meeting damage under the lock reports it and writes nothing.
  writeFile(path, {'j', 'u', 'n', 'k'});
  testing::internal::CaptureStderr();
  bool ran = false;
  rc = h.write([&](KeyNode &, bool &changed) {
    ran = true;
    changed = true;
    return LONG(ERROR_SUCCESS);
  });
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(rc, ERROR_REGISTRY_CORRUPT);
  EXPECT_FALSE(ran);
  EXPECT_NE(err.find("(bad magic)"), std::string::npos) << err;
  EXPECT_NE(h.lastSetAside(), aside);
  EXPECT_EQ(readFile(h.lastSetAside()), (std::vector<uint8_t>{'j', 'u', 'n', 'k'}));

  // Afterwards the hive starts anew.
  EXPECT_EQ(h.write([](KeyNode &r, bool &changed) {
    r.addSub("new");
    changed = true;
    return LONG(ERROR_SUCCESS);
  }),
            ERROR_SUCCESS);
  std::string e2;
  auto now = readFile(path);
  auto tree = parseHive(now.data(), now.size(), e2);
  ASSERT_TRUE(tree) << e2;
  EXPECT_NE(tree->findSub("new"), nullptr);
}

// Links planted at "<hive>.new" and "<hive>.lock" in a shared folder: their
// targets stay untouched and the value is stored all the same.
TEST(HiveClass, PlantedLinksAreNotFollowed) {
  TempDir dir;
  std::string path = dir.path() + "/h.hive";
  for (const char *suffix : {".new", ".lock"}) {
    std::string target = dir.path() + "/victim" + suffix;
    writeFile(target, bytesOf("keep me"));
    ASSERT_EQ(symlink(target.c_str(), (path + suffix).c_str()), 0);
  }
  Hive h(path);
  ASSERT_EQ(h.write([](KeyNode &r, bool &changed) {
    r.ensureSub("Software").setValue({"x", REG_SZ, bytesOf("stored")});
    changed = true;
    return LONG(ERROR_SUCCESS);
  }),
            ERROR_SUCCESS);
  for (const char *suffix : {".new", ".lock"}) {
    SCOPED_TRACE(suffix);
    EXPECT_EQ(readFile(dir.path() + "/victim" + suffix), bytesOf("keep me"));
    struct stat st;
    if (lstat((path + suffix).c_str(), &st) == 0) EXPECT_FALSE(S_ISLNK(st.st_mode));
  }
  Hive again(path);
  std::string got;
  again.read([&](const KeyNode &r) {
    const KeyNode *sw = r.findSub("Software");
    const Value *v = sw ? sw->findValue("x") : nullptr;
    if (v) got.assign(v->data.begin(), v->data.end());
    return LONG(ERROR_SUCCESS);
  });
  EXPECT_EQ(got, "stored");
}

// A key of many values parses with its duplicate check intact.
TEST(HiveFormat, ManyValuesInOneKey) {
  KeyNode root;
  KeyNode &k = root.ensureSub("Big");
  for (int i = 0; i < 40000; ++i) k.values.push_back({"Value" + std::to_string(i), REG_DWORD, {1, 0, 0, 0}});
  auto bytes = serializeHive(root);
  std::string err;
  auto tree = parseHive(bytes.data(), bytes.size(), err);
  ASSERT_TRUE(tree) << err;
  EXPECT_EQ(tree->findSub("big")->values.size(), 40000u);
  k.values.push_back({"VALUE17", REG_DWORD, {2, 0, 0, 0}});  // same name in another case
  bytes = serializeHive(root);
  EXPECT_FALSE(parseHive(bytes.data(), bytes.size(), err));
  EXPECT_NE(err.find("duplicate value name"), std::string::npos) << err;
}
