// The registry stream: a key read from real hive files, cut into byte
// chunks, and decoded again; golden bytes of the stream; hand-made streams
// with newer headers, short data and bad lengths.
#include <gtest/gtest.h>
#include <unistd.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "zdregistry.h"

namespace fs = std::filesystem;

namespace {

std::string bytesOf(const void *p, size_t n) { return std::string(static_cast<const char *>(p), n); }

void put32(std::string &b, unsigned long v) {
  for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 0xFF);
}
// An item header of the stream; size is the header size written.
std::string header(unsigned long nameLen, unsigned long type, unsigned long values = 0, unsigned long dataLen = 0,
                   unsigned long dataSize = 0, unsigned long size = 32) {
  std::string b;
  put32(b, size);
  put32(b, 0x00010000UL);
  put32(b, nameLen);
  put32(b, type);
  put32(b, values);
  put32(b, dataLen);
  put32(b, dataSize);
  put32(b, 0);
  b.resize(size > 32 ? size : 32, '\0');
  return b;
}
std::string paddedName(const std::string &n) {
  std::string b = n;
  b.resize((n.size() + 1 + 7) / 8 * 8, '\0');
  return b;
}

// The stream as chunks of byte records, cut every `cut` bytes.
void chunksOf(const std::string &stream, CZdCommsMsgs &out, size_t cut = 60000) {
  for (size_t at = 0; at < stream.size() || at == 0; at += cut) {
    size_t n = std::min(cut, stream.size() - at);
    PZDMSGHDR h = zdAllocChunk(ZD_MSG_HDR_SIZE + n);
    h->totalSize = USHORT(ZD_MSG_HDR_SIZE + n);
    h->recordCount = USHORT(n);
    h->recordSize = 1;
    h->msgType = ZD_MSG_REPLY;
    h->dataType = ZD_DT_REGISTRY;
    memcpy(h + 1, stream.data() + at, n);
    out.add(new CZdCommsMsg(h));
    if (n == 0) break;
  }
}
CZdRegistryKey *decodeStream(const std::string &stream, size_t cut = 60000) {
  CZdCommsMsgs msgs;
  chunksOf(stream, msgs, cut);
  CZdMsgGetRegistry dec(nullptr, nullptr, &msgs);
  EXPECT_EQ(msgs.count(), 0);
  return dec.decode();
}

// The stream a reply built: every chunk's payload, which must be byte records.
std::string streamOf(CZdMsgSendRegistry &reply) {
  std::string s;
  for (int i = 0; i < reply.msgs()->count(); ++i) {
    PZDMSGHDR h = (*reply.msgs())[i]->msgHdr();
    EXPECT_EQ(h->recordSize, 1);
    EXPECT_EQ(h->recordCount, h->totalSize - ZD_MSG_HDR_SIZE);
    EXPECT_LE(h->totalSize, ZD_MAX_CHUNK_SIZE);
    s += bytesOf(h + 1, h->totalSize - ZD_MSG_HDR_SIZE);
  }
  return s;
}

tagZDREGISTRYREQ request(ULONG root, const char *path) {
  tagZDREGISTRYREQ r;
  memset(&r, 0, sizeof r);
  r.root = root;
  strncpy(r.path, path, sizeof r.path - 1);
  return r;
}

CZdRegistryValue *valueNamed(CZdRegistryKey *key, const std::string &name) {
  for (void *pos = key->values().GetHeadPosition(); pos;) {
    CZdRegistryValue *v = key->values().GetNext(pos);
    if (name == v->name()) return v;
  }
  return nullptr;
}

class RegistryStream : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kzd-reg-XXXXXX";
    dir_ = mkdtemp(tmpl);
    setenv("K_MACHINE_DIR", dir_.c_str(), 1);
    unsetenv("K_PLATFORM");
  }
  void TearDown() override {
    unsetenv("K_MACHINE_DIR");
    fs::remove_all(dir_);
  }
  HKEY create(HKEY parent, const char *path) {
    HKEY k = nullptr;
    EXPECT_EQ(RegCreateKeyExA(parent, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
    return k;
  }
  void set(HKEY k, const char *name, DWORD type, const std::string &data) {
    EXPECT_EQ(RegSetValueExA(k, name, 0, type, reinterpret_cast<const BYTE *>(data.data()), DWORD(data.size())),
              ERROR_SUCCESS);
  }
  std::string dir_;
};

TEST_F(RegistryStream, KeyOfEveryTypeDecodesEqual) {
  HKEY k = create(HKEY_CURRENT_USER, "Software\\Test\\Every");
  struct Case {
    const char *name;
    DWORD type;
    std::string data;
    ULONG code;
  };
  std::string big(150000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 7 + 3);
  const std::vector<Case> cases = {
      {"Text", REG_SZ, std::string("hello\0", 6), 6},
      {"", REG_SZ, std::string("default\0", 8), 6},
      {"Expand", REG_EXPAND_SZ, std::string("%PATH%\0", 7), 7},
      {"Bytes", REG_BINARY, std::string("\x01\x02\x03\x04\x05", 5), 3},
      {"Number", REG_DWORD, std::string("\x78\x56\x34\x12", 4), 4},
      {"BigEnd", REG_DWORD_BIG_ENDIAN, std::string("\x12\x34\x56\x78", 4), 5},
      {"Link", REG_LINK, std::string("L\0i\0", 4), 10},
      {"Multi", REG_MULTI_SZ, std::string("a\0bc\0\0", 6), 8},
      {"Resources", REG_RESOURCE_LIST, std::string(12, '\x11'), 9},
      {"Quad", 11, std::string(8, '\x22'), 1},
      {"Large", REG_BINARY, big, 3},
  };
  for (const auto &c : cases) set(k, c.name, c.type, c.data);
  set(k, "Empty", REG_BINARY, "");
  HKEY sub = create(k, "Child1");
  set(sub, "Hidden", REG_SZ, std::string("x\0", 2));
  RegCloseKey(create(sub, "Grandchild"));
  RegCloseKey(sub);
  RegCloseKey(create(k, "Child2"));
  RegCloseKey(k);

  tagZDREGISTRYREQ req = request(1, "Software\\Test\\Every");
  CZdMsgSendRegistry reply(nullptr, nullptr, &req);
  ASSERT_EQ(reply.build(), 0);
  // The large value spans chunks; the chunks stay within bounds.
  EXPECT_GE(reply.msgs()->count(), 3);
  std::string stream = streamOf(reply);
  ASSERT_GE(stream.size(), 64u);
  EXPECT_EQ(stream.substr(stream.size() - 64), header(0, 0) + std::string(32, '\0'));

  CZdCommsMsgs moved;
  while (CZdCommsMsg *m = reply.msgs()->remove()) moved.add(m);
  CZdMsgGetRegistry dec(nullptr, nullptr, &moved);
  CZdRegistryKey *key = dec.decode();
  ASSERT_NE(key, nullptr);
  EXPECT_STREQ(key->name(), "Software\\Test\\Every");
  EXPECT_EQ(key->type(), ULONG(ZD_REG_KEY));
  EXPECT_EQ(key->values().GetCount(), int(cases.size()) + 1);
  for (const auto &c : cases) {
    CZdRegistryValue *v = valueNamed(key, c.name);
    ASSERT_NE(v, nullptr) << c.name;
    EXPECT_EQ(v->type(), c.code) << c.name;
    ASSERT_EQ(v->size(), c.data.size()) << c.name;
    EXPECT_EQ(bytesOf(v->data(), v->size()), c.data) << c.name;
  }
  // A value without data is carried as the error text.
  CZdRegistryValue *empty = valueNamed(key, "Empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->type(), ULONG(ZD_REG_SZ));
  EXPECT_EQ(bytesOf(empty->data(), empty->size()), std::string("<error retrieving data!>\0", 25));
  // Subkeys by name only.
  ASSERT_EQ(key->subkeys().GetCount(), 2);
  CZdRegistryKey *c1 = key->subkeys().GetHead(), *c2 = key->subkeys().GetTail();
  EXPECT_STREQ(c1->name(), "Child1");
  EXPECT_STREQ(c2->name(), "Child2");
  EXPECT_EQ(c1->values().GetCount(), 0);
  EXPECT_EQ(c1->subkeys().GetCount(), 0);
  delete key;
}

TEST_F(RegistryStream, GoldenBytesOfASmallKey) {
  HKEY k = create(HKEY_LOCAL_MACHINE, "Software\\Gold");
  set(k, "Seven77", REG_BINARY, std::string("\x01\x02\x03\x04\x05", 5));
  set(k, "Eight888", REG_DWORD, std::string("\x01\x00\x00\x00", 4));
  RegCloseKey(create(k, "S"));
  RegCloseKey(k);
  tagZDREGISTRYREQ req = request(2, "Software\\Gold");
  CZdMsgSendRegistry reply(nullptr, nullptr, &req);
  ASSERT_EQ(reply.build(), 0);
  std::string want = header(16, 2, 2) + paddedName("Software\\Gold") +
                     header(8, 3, 0, 8, 5) + paddedName("Seven77") + std::string("\x01\x02\x03\x04\x05\0\0\0", 8) +
                     header(16, 4, 0, 8, 4) + paddedName("Eight888") + std::string("\x01\0\0\0\0\0\0\0", 8) +
                     header(8, 2, 0) + paddedName("S") + header(0, 0) + header(0, 0) + std::string(32, '\0');
  EXPECT_EQ(streamOf(reply), want);
  ASSERT_EQ(reply.msgs()->count(), 1);
  EXPECT_EQ((*reply.msgs())[0]->msgHdr()->dataType, ZD_DT_REGISTRY);
  EXPECT_EQ((*reply.msgs())[0]->msgHdr()->msgType, ZD_MSG_REPLY);

  // An empty key: header, name, end marker, then 32 zero bytes.
  RegCloseKey(create(HKEY_LOCAL_MACHINE, "Software\\Bare"));
  tagZDREGISTRYREQ bare = request(2, "Software\\Bare");
  CZdMsgSendRegistry r2(nullptr, nullptr, &bare);
  ASSERT_EQ(r2.build(), 0);
  std::string s2 = streamOf(r2);
  EXPECT_EQ(s2, header(16, 2, 0) + paddedName("Software\\Bare") + header(0, 0) + std::string(32, '\0'));
  CZdRegistryKey *key = decodeStream(s2);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->values().GetCount(), 0);
  EXPECT_EQ(key->subkeys().GetCount(), 0);
  delete key;
}

TEST_F(RegistryStream, PasswordsBelowAliasesAreHidden) {
  std::string secret("s3cret\0", 7);
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    HKEY k = create(root, "Software\\Orvane\\Aliases\\PROD");
    set(k, "Password", REG_SZ, secret);
    set(k, "User", REG_SZ, std::string("scott\0", 6));
    RegCloseKey(k);
    k = create(root, "Software\\Orvane\\Aliases");
    set(k, "PASSWORD", REG_BINARY, secret);
    RegCloseKey(k);
  }
  HKEY other = create(HKEY_CURRENT_USER, "Software\\Orvane\\AliasesOld");
  set(other, "Password", REG_SZ, std::string("kept\0", 5));
  RegCloseKey(other);
  struct Case {
    ULONG root;
    const char *path;
    const char *name;
    std::string want;
    ULONG type;
  };
  const std::string hidden("****\0", 5);
  const Case cases[] = {
      {2, "Software\\Orvane\\Aliases\\PROD", "Password", hidden, ZD_REG_SZ},
      {1, "software\\orvane\\aliases\\prod", "Password", hidden, ZD_REG_SZ},
      {1, "Software\\Orvane\\Aliases", "PASSWORD", hidden, ZD_REG_SZ},
      {2, "Software\\Orvane\\Aliases", "PASSWORD", hidden, ZD_REG_SZ},
      {1, "Software\\Orvane\\Aliases\\PROD", "User", std::string("scott\0", 6), ZD_REG_SZ},
      {1, "Software\\Orvane\\AliasesOld", "Password", std::string("kept\0", 5), ZD_REG_SZ},
  };
  for (const auto &c : cases) {
    tagZDREGISTRYREQ req = request(c.root, c.path);
    CZdMsgSendRegistry reply(nullptr, nullptr, &req);
    ASSERT_EQ(reply.build(), 0) << c.path;
    std::string stream = streamOf(reply);
    EXPECT_EQ(stream.find("s3cret"), std::string::npos) << c.path;
    CZdRegistryKey *key = decodeStream(stream);
    ASSERT_NE(key, nullptr);
    CZdRegistryValue *v = valueNamed(key, c.name);
    ASSERT_NE(v, nullptr) << c.path << " " << c.name;
    EXPECT_EQ(bytesOf(v->data(), v->size()), c.want) << c.path;
    EXPECT_EQ(v->type(), c.type);
    delete key;
  }
}

TEST_F(RegistryStream, UnreadableKeysGiveAnEmptyReply) {
  // The root of the local machine itself; then keys that cannot be opened.
  RegCloseKey(create(HKEY_LOCAL_MACHINE, "Software\\Top"));
  tagZDREGISTRYREQ top = request(2, "");
  CZdMsgSendRegistry r(nullptr, nullptr, &top);
  ASSERT_EQ(r.build(), 0);
  CZdRegistryKey *key = decodeStream(streamOf(r));
  ASSERT_NE(key, nullptr);
  EXPECT_STREQ(key->name(), "HKEY_LOCAL_MACHINE");
  bool found = false;
  for (void *pos = key->subkeys().GetHeadPosition(); pos;)
    if (std::string(key->subkeys().GetNext(pos)->name()) == "Software") found = true;
  EXPECT_TRUE(found);
  delete key;

  for (auto req : {request(4, ""), request(2, "Software\\Missing"), request(77, "No\\Such")}) {
    CZdMsgSendRegistry reply(nullptr, nullptr, &req);
    EXPECT_EQ(reply.build(), 1) << req.root;
    ASSERT_EQ(reply.msgs()->count(), 1);
    EXPECT_EQ((*reply.msgs())[0]->msgHdr()->totalSize, ZD_MSG_HDR_SIZE);
    CZdCommsMsgs moved;
    moved.add(reply.msgs()->remove());
    CZdMsgGetRegistry dec(nullptr, nullptr, &moved);
    EXPECT_EQ(dec.decode(), nullptr);
  }
  EXPECT_STREQ(CZdRegistryValue::registryType(5), "HKEY_DYN_DATA");
  EXPECT_STREQ(CZdRegistryValue::registryType(6), "HKEY_CLASSES_ROOT");
}

TEST(RegistryDecode, HandMadeStreams) {
  // A 40-byte header from a newer sender: its last 8 bytes are skipped.
  {
    std::string s = header(8, 2, 1, 0, 0, 40) + paddedName("K") + header(8, 6, 0, 8, 3, 40) + paddedName("V") +
                    std::string("ab\0\0\0\0\0\0", 8) + header(8, 2, 0, 0, 0, 40) + paddedName("Sub") +
                    header(0, 0, 0, 0, 0, 40) + header(0, 0) + std::string(32, '\0');
    CZdRegistryKey *key = decodeStream(s, 7);  // items span many chunks
    ASSERT_NE(key, nullptr);
    EXPECT_STREQ(key->name(), "K");
    ASSERT_EQ(key->values().GetCount(), 1);
    EXPECT_EQ(bytesOf(key->values().GetHead()->data(), 3), std::string("ab\0", 3));
    ASSERT_EQ(key->subkeys().GetCount(), 1);
    EXPECT_STREQ(key->subkeys().GetHead()->name(), "Sub");
    delete key;
  }
  // A stream that starts with an end marker, or is shorter than a header.
  EXPECT_EQ(decodeStream(header(0, 0) + std::string(32, '\0')), nullptr);
  EXPECT_EQ(decodeStream(header(8, 2).substr(0, 20)), nullptr);
  EXPECT_EQ(decodeStream(""), nullptr);
  // Truncated inside the second value: what came before is kept.
  {
    std::string s = header(8, 2, 2) + paddedName("K") + header(8, 4, 0, 8, 4) + paddedName("A") +
                    std::string("\x01\0\0\0\0\0\0\0", 8) + header(8, 4, 0, 8, 4) + paddedName("B") + "\x02";
    CZdRegistryKey *key = decodeStream(s);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->values().GetCount(), 1);
    delete key;
  }
  // A data size above its data length, or lengths beyond the stream, end
  // the values; a name without its NUL is ended.
  {
    std::string s = header(8, 2, 2) + paddedName("K") + header(8, 3, 0, 8, 9) + paddedName("A") + std::string(8, 'x') +
                    header(0, 0) + std::string(32, '\0');
    CZdRegistryKey *key = decodeStream(s);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->values().GetCount(), 0);
    delete key;
    std::string huge = header(8, 2, 1) + "ABCDEFGH" + header(8, 3, 0, 0xFFFFFFF8UL, 16) + paddedName("A");
    key = decodeStream(huge);
    ASSERT_NE(key, nullptr);
    EXPECT_STREQ(key->name(), "ABCDEFGH");
    EXPECT_EQ(key->values().GetCount(), 0);
    delete key;
    EXPECT_EQ(decodeStream(header(0xFFFFFFF0UL, 2) + "abc"), nullptr);
  }
}

TEST(RegistryTree, UpdateSubkeyReplacesInPlace) {
  CZdRegistryKey root("R");
  CZdRegistryKey *a = new CZdRegistryKey("A"), *b = new CZdRegistryKey("B"), *c = new CZdRegistryKey("C");
  root.add(a);
  root.add(b);
  root.updateSubkey(a, c);
  ASSERT_EQ(root.subkeys().GetCount(), 2);
  EXPECT_EQ(root.subkeys().GetHead(), c);
  EXPECT_EQ(root.subkeys().GetTail(), b);
  CZdRegistryKey stray("S");
  CZdRegistryKey *d = new CZdRegistryKey("D");
  root.updateSubkey(&stray, d);  // not a subkey: nothing happens
  EXPECT_EQ(root.subkeys().GetCount(), 2);
  delete d;
}

}  // namespace
