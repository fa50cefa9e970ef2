// In-memory registry key tree.
//
// Names compare without regard to case (ASCII folding) and keep the case they
// were created with.  Order, which enumeration follows:
//   - subkeys are kept sorted by their upper-cased names (byte order);
//   - values keep the order in which they were first written (a rewrite keeps
//     the value's place, a delete removes it).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "windef.h"

namespace kreg {

int ciCompare(std::string_view a, std::string_view b);
inline bool ciEqual(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ciCompare(a, b) == 0;
}

constexpr size_t kMaxKeyName = 255;      // characters of one key name
constexpr size_t kMaxValueName = 16383;  // characters of one value name
constexpr size_t kMaxDepth = 512;        // levels below a hive's root

struct Value {
  std::string name;
  DWORD type = 0;
  std::vector<uint8_t> data;
  bool operator==(const Value &) const = default;
};

struct KeyNode {
  std::string name;
  std::string cls;         // class text given at creation
  uint64_t lastWrite = 0;  // FILETIME of the last change of the key itself
  bool computed = false;   // owned by a computed provider: never written
  std::vector<Value> values;
  std::vector<std::unique_ptr<KeyNode>> subkeys;

  KeyNode() = default;
  explicit KeyNode(std::string n, std::string c = {}, uint64_t t = 0)
      : name(std::move(n)), cls(std::move(c)), lastWrite(t) {}

  KeyNode *findSub(std::string_view n) const;
  // Adds a subkey in its sorted place; the name must not exist yet.
  KeyNode &addSub(std::string n, std::string c = {}, uint64_t t = 0);
  // Adds the subkey or returns the existing one.
  KeyNode &ensureSub(std::string_view n);
  bool removeSub(std::string_view n);

  const Value *findValue(std::string_view n) const;
  // Replaces the value of that name in place, or appends it.
  void setValue(Value v);
  bool removeValue(std::string_view n);

  std::unique_ptr<KeyNode> clone() const;
  bool sameAs(const KeyNode &o) const;  // deep comparison (names exact)
};

// A text value (REG_SZ, REG_EXPAND_SZ, or REG_MULTI_SZ of one string) with
// its NULs, and a REG_DWORD value.
Value textValue(const char *name, DWORD type, const std::string &s);
Value dwordValue(const char *name, DWORD d);

// Current time as a FILETIME value (100 ns since 1601).
uint64_t fileTimeNow();

}  // namespace kreg
