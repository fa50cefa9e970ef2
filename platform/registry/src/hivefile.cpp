#include "hivefile.h"

#include <array>
#include <cstring>
#include <unordered_set>

namespace kreg {

uint32_t crc32(const uint8_t *p, size_t n) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

namespace {

struct Writer {
  std::vector<uint8_t> out;
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  }
  void u64(uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(uint8_t(v >> (8 * i)));
  }
  void bytes(const void *p, size_t n) {
    auto *b = static_cast<const uint8_t *>(p);
    out.insert(out.end(), b, b + n);
  }
  void text(const std::string &s) {
    u32(uint32_t(s.size()));
    bytes(s.data(), s.size());
  }
  void key(const KeyNode &k) {
    text(k.name);
    text(k.cls);
    u64(k.lastWrite);
    u32(uint32_t(k.values.size()));
    for (const auto &v : k.values) {
      text(v.name);
      u32(v.type);
      u32(uint32_t(v.data.size()));
      bytes(v.data.data(), v.data.size());
    }
    u32(uint32_t(k.subkeys.size()));
    for (const auto &s : k.subkeys) key(*s);
  }
};

struct Reader {
  const uint8_t *p;
  size_t n, pos = 0;
  std::string err;

  bool fail(const std::string &why) {
    if (err.empty()) err = why + " at offset " + std::to_string(pos + kHiveHeaderSize);
    return false;
  }
  size_t left() const { return n - pos; }
  bool u32(uint32_t &v) {
    if (left() < 4) return fail("truncated");
    v = uint32_t(p[pos]) | uint32_t(p[pos + 1]) << 8 | uint32_t(p[pos + 2]) << 16 | uint32_t(p[pos + 3]) << 24;
    pos += 4;
    return true;
  }
  bool u64(uint64_t &v) {
    uint32_t lo, hi;
    if (!u32(lo) || !u32(hi)) return false;
    v = uint64_t(hi) << 32 | lo;
    return true;
  }
  bool text(std::string &s, size_t max, const char *what) {
    uint32_t len;
    if (!u32(len)) return false;
    if (len > max) return fail(std::string(what) + " too long");
    if (len > left()) return fail("truncated");
    s.assign(reinterpret_cast<const char *>(p + pos), len);
    pos += len;
    return true;
  }
  bool key(KeyNode &k, size_t depth, bool isRoot) {
    if (depth > kMaxDepth) return fail("keys nested too deep");
    if (!text(k.name, kMaxKeyName, "key name")) return false;
    if (!isRoot && (k.name.empty() || k.name.find('\\') != std::string::npos || k.name.find('\0') != std::string::npos))
      return fail("bad key name");
    if (!text(k.cls, 0xFFFFFFFFu, "class") || !u64(k.lastWrite)) return false;
    uint32_t nv;
    if (!u32(nv)) return false;
    if (nv > left() / 12) return fail("truncated");  // a value record takes at least 12 bytes
    k.values.reserve(nv);
    // Names seen so far, folded: a duplicate is found without a linear scan.
    std::unordered_set<std::string> seen;
    seen.reserve(nv);
    for (uint32_t i = 0; i < nv; ++i) {
      Value v;
      uint32_t size;
      if (!text(v.name, kMaxValueName, "value name") || !u32(v.type) || !u32(size)) return false;
      if (size > left()) return fail("truncated");
      v.data.assign(p + pos, p + pos + size);
      pos += size;
      std::string folded = v.name;
      for (auto &c : folded)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
      if (!seen.insert(std::move(folded)).second) return fail("duplicate value name");
      k.values.push_back(std::move(v));
    }
    uint32_t ns;
    if (!u32(ns)) return false;
    if (ns > left() / 24) return fail("truncated");  // a key record takes at least 24 bytes
    for (uint32_t i = 0; i < ns; ++i) {
      auto sub = std::make_unique<KeyNode>();
      if (!key(*sub, depth + 1, false)) return false;
      if (k.findSub(sub->name)) return fail("duplicate key name");
      KeyNode &placed = k.addSub(std::move(sub->name), std::move(sub->cls), sub->lastWrite);
      placed.values = std::move(sub->values);
      placed.subkeys = std::move(sub->subkeys);
    }
    return true;
  }
};

uint32_t le32(const uint8_t *p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

std::vector<uint8_t> serializeHive(const KeyNode &root) {
  Writer body;
  body.key(root);
  Writer w;
  w.bytes(kHiveMagic, sizeof kHiveMagic);
  w.u32(kHiveVersion);
  w.u32(kHiveHeaderSize);
  w.u32(uint32_t(body.out.size()));
  w.u32(crc32(body.out.data(), body.out.size()));
  w.out.insert(w.out.end(), body.out.begin(), body.out.end());
  return std::move(w.out);
}

std::unique_ptr<KeyNode> parseHive(const uint8_t *p, size_t n, std::string &error) {
  if (n < kHiveHeaderSize) {
    error = n < sizeof kHiveMagic || std::memcmp(p, kHiveMagic, sizeof kHiveMagic) ? "bad magic" : "truncated header";
    return nullptr;
  }
  if (std::memcmp(p, kHiveMagic, sizeof kHiveMagic) != 0) {
    error = "bad magic";
    return nullptr;
  }
  uint32_t version = le32(p + 8), hsize = le32(p + 12), psize = le32(p + 16), crc = le32(p + 20);
  if (version != kHiveVersion || hsize != kHiveHeaderSize) {
    error = "unsupported format version " + std::to_string(version);
    return nullptr;
  }
  if (psize != n - kHiveHeaderSize) {
    error = psize > n - kHiveHeaderSize ? "truncated" : "trailing bytes after the payload";
    return nullptr;
  }
  const uint8_t *body = p + kHiveHeaderSize;
  if (crc32(body, psize) != crc) {
    error = "bad checksum";
    return nullptr;
  }
  Reader r{body, psize};
  auto root = std::make_unique<KeyNode>();
  if (!r.key(*root, 0, true)) {
    error = r.err;
    return nullptr;
  }
  if (r.pos != psize) {
    error = "trailing bytes after the root key";
    return nullptr;
  }
  return root;
}

}  // namespace kreg
