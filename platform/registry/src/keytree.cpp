#include "keytree.h"

#include <algorithm>

#include "winbase.h"
#include "winreg.h"

namespace kreg {

namespace {
inline unsigned char up(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
}  // namespace

int ciCompare(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = up((unsigned char)a[i]), y = up((unsigned char)b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

static auto lowerBound(const std::vector<std::unique_ptr<KeyNode>> &v, std::string_view n) {
  return std::lower_bound(v.begin(), v.end(), n,
                          [](const std::unique_ptr<KeyNode> &k, std::string_view s) { return ciCompare(k->name, s) < 0; });
}

KeyNode *KeyNode::findSub(std::string_view n) const {
  auto it = lowerBound(subkeys, n);
  return (it != subkeys.end() && ciEqual((*it)->name, n)) ? it->get() : nullptr;
}

KeyNode &KeyNode::addSub(std::string n, std::string c, uint64_t t) {
  auto it = lowerBound(subkeys, n);
  it = subkeys.insert(it, std::make_unique<KeyNode>(std::move(n), std::move(c), t));
  return **it;
}

KeyNode &KeyNode::ensureSub(std::string_view n) {
  if (KeyNode *k = findSub(n)) return *k;
  return addSub(std::string(n));
}

bool KeyNode::removeSub(std::string_view n) {
  auto it = lowerBound(subkeys, n);
  if (it == subkeys.end() || !ciEqual((*it)->name, n)) return false;
  subkeys.erase(it);
  return true;
}

const Value *KeyNode::findValue(std::string_view n) const {
  for (const auto &v : values)
    if (ciEqual(v.name, n)) return &v;
  return nullptr;
}

void KeyNode::setValue(Value v) {
  for (auto &old : values)
    if (ciEqual(old.name, v.name)) {
      old.type = v.type;
      old.data = std::move(v.data);
      return;
    }
  values.push_back(std::move(v));
}

bool KeyNode::removeValue(std::string_view n) {
  for (auto it = values.begin(); it != values.end(); ++it)
    if (ciEqual(it->name, n)) {
      values.erase(it);
      return true;
    }
  return false;
}

std::unique_ptr<KeyNode> KeyNode::clone() const {
  auto k = std::make_unique<KeyNode>(name, cls, lastWrite);
  k->computed = computed;
  k->values = values;
  k->subkeys.reserve(subkeys.size());
  for (const auto &s : subkeys) k->subkeys.push_back(s->clone());
  return k;
}

bool KeyNode::sameAs(const KeyNode &o) const {
  if (name != o.name || cls != o.cls || lastWrite != o.lastWrite || values != o.values ||
      subkeys.size() != o.subkeys.size())
    return false;
  for (size_t i = 0; i < subkeys.size(); ++i)
    if (!subkeys[i]->sameAs(*o.subkeys[i])) return false;
  return true;
}

uint64_t fileTimeNow() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  return (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

Value textValue(const char *name, DWORD type, const std::string &s) {
  Value v{name, type, std::vector<uint8_t>(s.begin(), s.end())};
  v.data.push_back(0);
  if (type == REG_MULTI_SZ) v.data.push_back(0);
  return v;
}

Value dwordValue(const char *name, DWORD d) {
  const auto *p = reinterpret_cast<const uint8_t *>(&d);
  return Value{name, REG_DWORD, std::vector<uint8_t>(p, p + 4)};
}

}  // namespace kreg
