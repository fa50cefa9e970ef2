// The module resource store: every module's resources (typed tables and raw
// entries), found by type and name in the module that registered them.
#include <dlfcn.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "kuser.h"

namespace kuser {

namespace {

struct Block {
  const void *owner = nullptr;  // withdrawn with its owner; NULL: kept
  HINSTANCE module = nullptr;
  const RawResource *entries = nullptr;
  UINT count = 0;
  ResourceTable table;
  std::deque<std::string> texts;    // the table's strings
  std::vector<RawResource> strings; // raw entries over `texts`
};

std::mutex g_mutex;
std::vector<std::unique_ptr<Block>> &blocks() {
  static auto *b = new std::vector<std::unique_ptr<Block>>;
  return *b;
}

HINSTANCE norm(HINSTANCE m) { return m ? m : programModule(); }

bool sameName(LPCSTR a, LPCSTR b) {
  if (IS_INTRESOURCE(a) || IS_INTRESOURCE(b)) return a == b;
  return strcasecmp(a, b) == 0;
}

// A name as an id (MAKEINTRESOURCE or "#123"), or -1 for a text name.
int idOf(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return int(uintptr_t(name));
  if (name && name[0] == '#') return std::atoi(name + 1);
  return -1;
}

int typeOf(LPCSTR type) { return IS_INTRESOURCE(type) ? int(uintptr_t(type)) : -1; }

void addBlock(std::unique_ptr<Block> b) {
  for (auto &s : b->table.strings) {
    b->texts.push_back(s.second);
    b->strings.push_back(RawResource{MAKEINTRESOURCE(6), MAKEINTRESOURCE(s.first), b->texts.back().c_str(),
                                     UINT(b->texts.back().size())});
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  blocks().push_back(std::move(b));
}

// Raw entries taken out: they live in their owners' static arrays.
std::vector<const RawResource *> &removed() {
  static auto *r = new std::vector<const RawResource *>;
  return *r;
}

bool isRemoved(const RawResource *r) {
  const auto &v = removed();
  return !v.empty() && std::find(v.begin(), v.end(), r) != v.end();
}

const RawResource *rawIn(HINSTANCE module, LPCSTR name, LPCSTR type) {
  auto &bs = blocks();
  for (auto it = bs.rbegin(); it != bs.rend(); ++it) {
    const Block &b = **it;
    if (b.module != module) continue;
    for (UINT i = UINT(b.strings.size()); i-- > 0;)
      if (sameName(b.strings[i].lpszType, type) && sameName(b.strings[i].lpszName, name)) return &b.strings[i];
    for (UINT i = b.count; i-- > 0;)
      if (sameName(b.entries[i].lpszType, type) && sameName(b.entries[i].lpszName, name) && !isRemoved(&b.entries[i]))
        return &b.entries[i];
  }
  return nullptr;
}

// The latest typed entry of a module's tables that `pick` accepts.
template <class T, class Pick>
const T *typedIn(HINSTANCE module, std::vector<T> ResourceTable::*field, Pick pick) {
  auto &bs = blocks();
  for (auto it = bs.rbegin(); it != bs.rend(); ++it) {
    const Block &b = **it;
    if (b.module != module) continue;
    const std::vector<T> &v = b.table.*field;
    for (auto e = v.rbegin(); e != v.rend(); ++e)
      if (pick(*e)) return &*e;
  }
  return nullptr;
}

template <class T>
bool namedHit(const T &e, LPCSTR name) {
  int id = idOf(name);
  if (id >= 0) return e.name.empty() && e.id == id;
  return !e.name.empty() && strcasecmp(e.name.c_str(), name) == 0;
}

bool hasIn(HINSTANCE module, LPCSTR name, LPCSTR type) {
  int id = idOf(name);
  switch (typeOf(type)) {
    case 5: if (typedIn(module, &ResourceTable::dialogs, [&](auto &d) { return namedHit(d, name); })) return true; break;
    case 4: if (typedIn(module, &ResourceTable::menus, [&](auto &m) { return m.id == id; })) return true; break;
    case 9: if (typedIn(module, &ResourceTable::accelerators, [&](auto &a) { return a.id == id; })) return true; break;
    case 2: if (typedIn(module, &ResourceTable::bitmaps, [&](auto &b) { return namedHit(b, name); })) return true; break;
    case 3: case 14: if (typedIn(module, &ResourceTable::icons, [&](auto &i) { return i.id == id; })) return true; break;
    case 1: case 12: if (typedIn(module, &ResourceTable::cursors, [&](auto &c) { return c.id == id; })) return true; break;
    default: break;
  }
  return rawIn(module, name, type) != nullptr;
}

}  // namespace

// A module is named by its loader handle, as the kernel's module functions name it.
HINSTANCE moduleOf(const void *address) {
  Dl_info info{};
  void *map = nullptr;
  if (!dladdr1(address, &info, &map, RTLD_DL_LINKMAP) || !map) return nullptr;
  return static_cast<HINSTANCE>(map);
}

HINSTANCE programModule() {
  static HINSTANCE h = static_cast<HINSTANCE>(dlopen(nullptr, RTLD_NOW));
  return h;
}

void addResources(HINSTANCE module, const ResourceTable &table) {
  auto b = std::make_unique<Block>();
  b->module = norm(module);
  b->table = table;
  addBlock(std::move(b));
}

Resources::Resources(HINSTANCE module, const ResourceTable &table) {
  auto b = std::make_unique<Block>();
  b->owner = this;
  b->module = norm(module);
  b->table = table;
  addBlock(std::move(b));
}

Resources::~Resources() { removeRaw(this); }

void addRaw(const void *owner, HINSTANCE module, const RawResource *entries, UINT count) {
  auto b = std::make_unique<Block>();
  b->owner = owner;
  b->module = norm(module);
  b->entries = entries;
  b->count = entries ? count : 0;
  addBlock(std::move(b));
}

void removeRaw(const void *owner) {
  if (!owner) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  auto &bs = blocks();
  auto &gone = removed();
  for (auto it = bs.begin(); it != bs.end();) {
    if ((*it)->owner != owner) {
      ++it;
      continue;
    }
    const RawResource *first = (*it)->entries, *last = first + (*it)->count;
    gone.erase(std::remove_if(gone.begin(), gone.end(), [&](const RawResource *r) { return r >= first && r < last; }),
               gone.end());
    it = bs.erase(it);
  }
}

int removeResource(HINSTANCE module, LPCSTR name, LPCSTR type) {
  if (!name || !type) return 0;
  module = norm(module);
  const int id = idOf(name);
  int taken = 0;
  auto drop = [&](auto &v, auto hit) {
    auto end = std::remove_if(v.begin(), v.end(), hit);
    taken += int(v.end() - end);
    v.erase(end, v.end());
  };
  std::lock_guard<std::mutex> lock(g_mutex);
  for (auto &bp : blocks()) {
    Block &b = *bp;
    if (b.module != module) continue;
    ResourceTable &t = b.table;
    switch (typeOf(type)) {
      case 5: drop(t.dialogs, [&](auto &d) { return namedHit(d, name); }); break;
      case 4: drop(t.menus, [&](auto &m) { return m.id == id; }); break;
      case 9: drop(t.accelerators, [&](auto &a) { return a.id == id; }); break;
      case 2: drop(t.bitmaps, [&](auto &e) { return namedHit(e, name); }); break;
      case 3: case 14: drop(t.icons, [&](auto &i) { return i.id == id; }); break;
      case 1: case 12: drop(t.cursors, [&](auto &c) { return c.id == id; }); break;
      default: break;
    }
    drop(b.strings, [&](const RawResource &r) { return sameName(r.lpszType, type) && sameName(r.lpszName, name); });
    for (UINT i = 0; i < b.count; ++i)
      if (sameName(b.entries[i].lpszType, type) && sameName(b.entries[i].lpszName, name) && !isRemoved(&b.entries[i])) {
        removed().push_back(&b.entries[i]);
        ++taken;
      }
  }
  return taken;
}

bool hasResource(HINSTANCE module, LPCSTR name, LPCSTR type) {
  if (!name || !type) return false;
  std::lock_guard<std::mutex> lock(g_mutex);
  return hasIn(norm(module), name, type);
}

const RawResource *findRaw(HINSTANCE module, LPCSTR name, LPCSTR type) {
  if (!module || !name || !type) return nullptr;
  std::lock_guard<std::mutex> lock(g_mutex);
  return rawIn(module, name, type);
}

HINSTANCE findResourceModule(LPCSTR name, LPCSTR type, HINSTANCE first) {
  if (!name || !type) return nullptr;
  first = norm(first);
  std::lock_guard<std::mutex> lock(g_mutex);
  if (hasIn(first, name, type)) return first;
  std::vector<HINSTANCE> seen;
  for (auto &b : blocks()) {
    if (b->module == first || std::find(seen.begin(), seen.end(), b->module) != seen.end()) continue;
    seen.push_back(b->module);
    if (hasIn(b->module, name, type)) return b->module;
  }
  return nullptr;
}

bool findString(HINSTANCE module, UINT id, std::string &out) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const RawResource *r = rawIn(norm(module), MAKEINTRESOURCE(id), MAKEINTRESOURCE(6));
  if (!r || !r->pData) return false;
  out.assign(static_cast<const char *>(r->pData), r->nSize);
  return true;
}

bool findDialog(HINSTANCE module, LPCSTR name, DialogTemplate &out) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto d = typedIn(norm(module), &ResourceTable::dialogs, [&](auto &e) { return namedHit(e, name); });
  if (d) out = *d;
  return d != nullptr;
}

bool findMenu(HINSTANCE module, LPCSTR name, MenuResource &out) {
  int id = idOf(name);
  std::lock_guard<std::mutex> lock(g_mutex);
  auto m = typedIn(norm(module), &ResourceTable::menus, [&](auto &e) { return e.id == id; });
  if (m) out = *m;
  return m != nullptr;
}

bool findAccel(HINSTANCE module, LPCSTR name, AccelResource &out) {
  int id = idOf(name);
  std::lock_guard<std::mutex> lock(g_mutex);
  auto a = typedIn(norm(module), &ResourceTable::accelerators, [&](auto &e) { return e.id == id; });
  if (a) out = *a;
  return a != nullptr;
}

bool findBitmap(HINSTANCE module, LPCSTR name, BitmapResource &out) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto b = typedIn(norm(module), &ResourceTable::bitmaps, [&](auto &e) { return namedHit(e, name); });
  if (b) out = *b;
  return b != nullptr;
}

bool findImage(HINSTANCE module, LPCSTR name, bool cursor, ImageResource &out) {
  if (!IS_INTRESOURCE(name)) return false;
  int id = int(uintptr_t(name));
  std::lock_guard<std::mutex> lock(g_mutex);
  auto i = typedIn(norm(module), cursor ? &ResourceTable::cursors : &ResourceTable::icons,
                   [&](auto &e) { return e.id == id; });
  if (i) out = *i;
  return i != nullptr;
}

}  // namespace kuser
