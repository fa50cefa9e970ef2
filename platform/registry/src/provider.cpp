#include "provider.h"

#include "winerror.h"

namespace kreg {

void copyInfo(const KeyNode &k, KeyInfo &out) {
  out.cls = k.cls;
  out.lastWrite = k.lastWrite;
  out.values = k.values;
  out.subkeys.clear();
  out.subkeys.reserve(k.subkeys.size());
  for (const auto &s : k.subkeys) out.subkeys.push_back({s->name, s->cls, s->lastWrite});
}

namespace {
const KeyNode *walk(const KeyNode &root, const Path &path) {
  const KeyNode *k = &root;
  for (const auto &c : path)
    if (!(k = k->findSub(c))) return nullptr;
  return k;
}
KeyNode *walk(KeyNode &root, const Path &path) {
  return const_cast<KeyNode *>(walk(static_cast<const KeyNode &>(root), path));
}
}  // namespace

// ---- Provider defaults

LONG Provider::queryValue(const Path &path, const std::string &name, Value &out) {
  KeyInfo info;
  LONG rc = query(path, info);
  if (rc != ERROR_SUCCESS) return rc;
  for (auto &v : info.values)
    if (ciEqual(v.name, name)) {
      out = std::move(v);
      return ERROR_SUCCESS;
    }
  return ERROR_FILE_NOT_FOUND;
}

LONG Provider::createKey(const Path &path, const std::string &, bool &created) {
  created = false;
  return exists(path) == ERROR_SUCCESS ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}
LONG Provider::deleteKey(const Path &) { return ERROR_ACCESS_DENIED; }
LONG Provider::setValue(const Path &, Value) { return ERROR_ACCESS_DENIED; }
LONG Provider::deleteValue(const Path &, const std::string &) { return ERROR_ACCESS_DENIED; }

LONG Provider::exists(const Path &path) {
  KeyInfo info;
  LONG rc = query(path, info);
  return rc == ERROR_KEY_DELETED ? ERROR_FILE_NOT_FOUND : rc;
}

// ---- HiveProvider

HiveProvider::HiveProvider(std::shared_ptr<Hive> hive, Path prefix)
    : hive_(std::move(hive)), prefix_(std::move(prefix)) {}

Path HiveProvider::full(const Path &path) const {
  Path p = prefix_;
  p.insert(p.end(), path.begin(), path.end());
  return p;
}

LONG HiveProvider::query(const Path &path, KeyInfo &out) {
  Path p = full(path);
  return hive_->read([&](const KeyNode &root) {
    const KeyNode *k = walk(root, p);
    if (!k) {
      if (!path.empty()) return LONG(ERROR_KEY_DELETED);
      out = KeyInfo{};
      return LONG(ERROR_SUCCESS);
    }
    copyInfo(*k, out);
    return LONG(ERROR_SUCCESS);
  });
}

LONG HiveProvider::queryValue(const Path &path, const std::string &name, Value &out) {
  Path p = full(path);
  return hive_->read([&](const KeyNode &root) {
    const KeyNode *k = walk(root, p);
    if (!k) return LONG(path.empty() ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED);
    const Value *v = k->findValue(name);
    if (!v) return LONG(ERROR_FILE_NOT_FOUND);
    out = *v;
    return LONG(ERROR_SUCCESS);
  });
}

LONG HiveProvider::createKey(const Path &path, const std::string &cls, bool &created) {
  Path p = full(path);
  if (p.size() > kMaxDepth) return ERROR_INVALID_PARAMETER;
  created = false;
  return hive_->write([&](KeyNode &root, bool &changed) {
    KeyNode *k = &root;
    uint64_t now = fileTimeNow();
    for (size_t i = 0; i < p.size(); ++i) {
      KeyNode *sub = k->findSub(p[i]);
      if (!sub) {
        bool last = i + 1 == p.size() && !path.empty();
        sub = &k->addSub(p[i], last ? cls : std::string(), now);
        k->lastWrite = now;
        changed = true;
        created = last;
      }
      k = sub;
    }
    return LONG(ERROR_SUCCESS);
  });
}

LONG HiveProvider::deleteKey(const Path &path) {
  if (path.empty()) return ERROR_ACCESS_DENIED;
  Path p = full(path);
  return hive_->write([&](KeyNode &root, bool &changed) {
    Path parentPath(p.begin(), p.end() - 1);
    KeyNode *parent = walk(root, parentPath);
    KeyNode *k = parent ? parent->findSub(p.back()) : nullptr;
    if (!k) return LONG(ERROR_FILE_NOT_FOUND);
    if (!k->subkeys.empty()) return LONG(ERROR_ACCESS_DENIED);
    parent->removeSub(p.back());
    parent->lastWrite = fileTimeNow();
    changed = true;
    return LONG(ERROR_SUCCESS);
  });
}

LONG HiveProvider::setValue(const Path &path, Value v) {
  Path p = full(path);
  return hive_->write([&](KeyNode &root, bool &changed) {
    KeyNode *k = walk(root, p);
    if (!k) {
      if (!path.empty()) return LONG(ERROR_KEY_DELETED);
      k = &root;
      for (const auto &c : p) k = &k->ensureSub(c);
    }
    const Value *old = k->findValue(v.name);
    if (old && old->type == v.type && old->data == v.data && old->name == v.name) return LONG(ERROR_SUCCESS);
    k->setValue(std::move(v));
    k->lastWrite = fileTimeNow();
    changed = true;
    return LONG(ERROR_SUCCESS);
  });
}

LONG HiveProvider::deleteValue(const Path &path, const std::string &name) {
  Path p = full(path);
  return hive_->write([&](KeyNode &root, bool &changed) {
    KeyNode *k = walk(root, p);
    if (!k) return LONG(path.empty() ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED);
    if (!k->removeValue(name)) return LONG(ERROR_FILE_NOT_FOUND);
    k->lastWrite = fileTimeNow();
    changed = true;
    return LONG(ERROR_SUCCESS);
  });
}

// ---- ComputedProvider

LONG ComputedProvider::query(const Path &path, KeyInfo &out) {
  if (outside(path)) return ERROR_KEY_DELETED;
  std::unique_ptr<KeyNode> tree = build_();
  const KeyNode *k = tree ? walk(*tree, path) : nullptr;
  if (!k) {
    if (!path.empty()) return ERROR_KEY_DELETED;
    out = KeyInfo{};
    return ERROR_SUCCESS;
  }
  copyInfo(*k, out);
  return ERROR_SUCCESS;
}

bool ComputedProvider::owns(const Path &path) {
  if (outside(path)) return false;
  std::unique_ptr<KeyNode> tree = build_();
  if (!tree) return false;
  const KeyNode *k = tree.get();
  if (k->computed) return true;
  for (const auto &c : path) {
    if (!(k = k->findSub(c))) return false;
    if (k->computed) return true;
  }
  return false;
}

// ---- OverlayProvider

LONG OverlayProvider::query(const Path &path, KeyInfo &out) {
  KeyInfo b, c;
  LONG rb = base_->query(path, b);
  if (rb != ERROR_SUCCESS && rb != ERROR_KEY_DELETED) return rb;
  LONG rc = over_->query(path, c);
  if (rc != ERROR_SUCCESS && rc != ERROR_KEY_DELETED) return rc;
  if (rb != ERROR_SUCCESS && rc != ERROR_SUCCESS) return ERROR_KEY_DELETED;
  if (rc != ERROR_SUCCESS) {
    out = std::move(b);
    return ERROR_SUCCESS;
  }
  if (rb != ERROR_SUCCESS) {
    out = std::move(c);
    return ERROR_SUCCESS;
  }
  out.cls = b.cls;
  out.lastWrite = b.lastWrite;
  out.values = std::move(c.values);
  for (auto &v : b.values) {
    bool hidden = false;
    for (const auto &cv : out.values) hidden = hidden || ciEqual(cv.name, v.name);
    if (!hidden) out.values.push_back(std::move(v));
  }
  out.subkeys.clear();
  size_t i = 0, j = 0;
  while (i < b.subkeys.size() || j < c.subkeys.size()) {
    int cmp = i == b.subkeys.size() ? 1 : j == c.subkeys.size() ? -1 : ciCompare(b.subkeys[i].name, c.subkeys[j].name);
    if (cmp <= 0) {
      out.subkeys.push_back(std::move(b.subkeys[i++]));
      if (cmp == 0) ++j;
    } else {
      out.subkeys.push_back(std::move(c.subkeys[j++]));
    }
  }
  return ERROR_SUCCESS;
}

LONG OverlayProvider::ensureInBase(const Path &path) {
  LONG rc = base_->exists(path);
  if (rc != ERROR_FILE_NOT_FOUND) return rc;
  if (over_->exists(path) != ERROR_SUCCESS) return ERROR_KEY_DELETED;
  bool created;
  return base_->createKey(path, std::string(), created);
}

LONG OverlayProvider::createKey(const Path &path, const std::string &cls, bool &created) {
  created = false;
  if (over_->owns(path)) return over_->exists(path) == ERROR_SUCCESS ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
  if (base_->exists(path) == ERROR_FILE_NOT_FOUND && over_->exists(path) == ERROR_SUCCESS) return ERROR_SUCCESS;
  return base_->createKey(path, cls, created);
}

LONG OverlayProvider::deleteKey(const Path &path) {
  if (over_->owns(path)) return ERROR_ACCESS_DENIED;
  KeyInfo info;
  LONG rc = query(path, info);
  if (rc == ERROR_KEY_DELETED) return ERROR_FILE_NOT_FOUND;
  if (rc != ERROR_SUCCESS) return rc;
  if (!info.subkeys.empty()) return ERROR_ACCESS_DENIED;
  return base_->deleteKey(path);
}

LONG OverlayProvider::setValue(const Path &path, Value v) {
  if (over_->owns(path)) return ERROR_ACCESS_DENIED;
  LONG rc = ensureInBase(path);
  if (rc != ERROR_SUCCESS) return rc;
  return base_->setValue(path, std::move(v));
}

LONG OverlayProvider::deleteValue(const Path &path, const std::string &name) {
  if (over_->owns(path)) return ERROR_ACCESS_DENIED;
  return base_->deleteValue(path, name);
}

// ---- MountProvider

void MountProvider::mount(std::string name, std::shared_ptr<Provider> p) {
  auto it = mounts_.begin();
  while (it != mounts_.end() && ciCompare(it->first, name) < 0) ++it;
  mounts_.insert(it, {std::move(name), std::move(p)});
}

Provider *MountProvider::route(const Path &path, Path &rest) {
  if (path.empty()) return nullptr;
  for (auto &m : mounts_)
    if (ciEqual(m.first, path[0])) {
      rest.assign(path.begin() + 1, path.end());
      return m.second.get();
    }
  return nullptr;
}

LONG MountProvider::query(const Path &path, KeyInfo &out) {
  if (path.empty()) {
    out = KeyInfo{};
    for (auto &m : mounts_) out.subkeys.push_back({m.first, {}, 0});
    return ERROR_SUCCESS;
  }
  Path rest;
  Provider *p = route(path, rest);
  return p ? p->query(rest, out) : ERROR_KEY_DELETED;
}

LONG MountProvider::queryValue(const Path &path, const std::string &name, Value &out) {
  Path rest;
  Provider *p = route(path, rest);
  if (!p) return path.empty() ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
  return p->queryValue(rest, name, out);
}

LONG MountProvider::createKey(const Path &path, const std::string &cls, bool &created) {
  created = false;
  if (path.empty()) return ERROR_SUCCESS;
  Path rest;
  Provider *p = route(path, rest);
  return p ? p->createKey(rest, cls, created) : ERROR_ACCESS_DENIED;
}

LONG MountProvider::deleteKey(const Path &path) {
  if (path.size() < 2) return ERROR_ACCESS_DENIED;
  Path rest;
  Provider *p = route(path, rest);
  return p ? p->deleteKey(rest) : ERROR_FILE_NOT_FOUND;
}

LONG MountProvider::setValue(const Path &path, Value v) {
  Path rest;
  Provider *p = route(path, rest);
  if (!p) return path.empty() ? ERROR_ACCESS_DENIED : ERROR_KEY_DELETED;
  return p->setValue(rest, std::move(v));
}

LONG MountProvider::deleteValue(const Path &path, const std::string &name) {
  Path rest;
  Provider *p = route(path, rest);
  if (!p) return path.empty() ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
  return p->deleteValue(rest, name);
}

}  // namespace kreg
