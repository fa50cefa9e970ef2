// Sources of keys behind the predefined roots.  A handle names a key by its
// provider and its path, never by a node, so that it follows the hive when
// another process replaces it and fails with ERROR_KEY_DELETED once its key
// is gone.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hive.h"
#include "keytree.h"

namespace kreg {

using Path = std::vector<std::string>;

struct SubkeyInfo {
  std::string name, cls;
  uint64_t lastWrite = 0;
};

// A copy of one key: its values and the names of its direct subkeys.
struct KeyInfo {
  std::string cls;
  uint64_t lastWrite = 0;
  std::vector<Value> values;
  std::vector<SubkeyInfo> subkeys;  // enumeration order
};

void copyInfo(const KeyNode &k, KeyInfo &out);

class Provider {
 public:
  virtual ~Provider() = default;
  // The key at path: ERROR_SUCCESS, ERROR_KEY_DELETED when it does not exist,
  // or a failure (ERROR_REGISTRY_CORRUPT, ...).
  virtual LONG query(const Path &path, KeyInfo &out) = 0;
  // One value of the key: ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ERROR_KEY_DELETED.
  virtual LONG queryValue(const Path &path, const std::string &name, Value &out);
  // Opens or creates every missing key along path (class for the last one).
  virtual LONG createKey(const Path &path, const std::string &cls, bool &created);
  // Deletes the key at path, which must have no subkeys.
  virtual LONG deleteKey(const Path &path);
  virtual LONG setValue(const Path &path, Value v);
  virtual LONG deleteValue(const Path &path, const std::string &name);
  // Whether the key at path exists: ERROR_SUCCESS or ERROR_FILE_NOT_FOUND.
  LONG exists(const Path &path);
};

// A hive, or the part of it below prefix (the classes root).  The key at the
// prefix itself always exists for callers; it is created on the first write.
class HiveProvider : public Provider {
 public:
  HiveProvider(std::shared_ptr<Hive> hive, Path prefix = {});
  LONG query(const Path &path, KeyInfo &out) override;
  LONG queryValue(const Path &path, const std::string &name, Value &out) override;
  LONG createKey(const Path &path, const std::string &cls, bool &created) override;
  LONG deleteKey(const Path &path) override;
  LONG setValue(const Path &path, Value v) override;
  LONG deleteValue(const Path &path, const std::string &name) override;

 private:
  Path full(const Path &path) const;
  std::shared_ptr<Hive> hive_;
  Path prefix_;
};

// Keys computed on each read; the builder returns a fresh tree (or null when
// there is nothing).  Keys marked `computed` and everything below them are
// read-only; the others are only frames that hold them.  With a top name the
// tree holds nothing but that top-level key, and paths outside it are
// answered without building.
class ComputedProvider : public Provider {
 public:
  using Builder = std::function<std::unique_ptr<KeyNode>()>;
  explicit ComputedProvider(Builder build, std::string top = {}) : build_(std::move(build)), top_(std::move(top)) {}
  LONG query(const Path &path, KeyInfo &out) override;
  // True when path lies in or below a computed key of the current tree.
  bool owns(const Path &path);

 private:
  bool outside(const Path &path) const { return !top_.empty() && !path.empty() && !ciEqual(path[0], top_); }
  Builder build_;
  std::string top_;
};

// A writable provider with computed keys laid over it: reads merge both
// (a computed value hides a stored one of the same name), writes go to the
// base except in computed keys, which refuse them.
class OverlayProvider : public Provider {
 public:
  OverlayProvider(std::shared_ptr<Provider> base, std::shared_ptr<ComputedProvider> over)
      : base_(std::move(base)), over_(std::move(over)) {}
  LONG query(const Path &path, KeyInfo &out) override;
  LONG createKey(const Path &path, const std::string &cls, bool &created) override;
  LONG deleteKey(const Path &path) override;
  LONG setValue(const Path &path, Value v) override;
  LONG deleteValue(const Path &path, const std::string &name) override;

 private:
  LONG ensureInBase(const Path &path);
  std::shared_ptr<Provider> base_;
  std::shared_ptr<ComputedProvider> over_;
};

// Fixed top-level subkeys, each backed by a provider of its own (the users
// root: ".DEFAULT" and the current user).  The top itself refuses writes.
class MountProvider : public Provider {
 public:
  void mount(std::string name, std::shared_ptr<Provider> p);
  LONG query(const Path &path, KeyInfo &out) override;
  LONG queryValue(const Path &path, const std::string &name, Value &out) override;
  LONG createKey(const Path &path, const std::string &cls, bool &created) override;
  LONG deleteKey(const Path &path) override;
  LONG setValue(const Path &path, Value v) override;
  LONG deleteValue(const Path &path, const std::string &name) override;

 private:
  Provider *route(const Path &path, Path &rest);
  std::vector<std::pair<std::string, std::shared_ptr<Provider>>> mounts_;  // sorted
};

}  // namespace kreg
