// One hive file shared by every process of the machine.
//
// Readers take no lock: writers never change a file in place but write a new
// one beside it and rename it over, so a reader always sees a whole file.  The
// loaded file is held open, which keeps its inode number from being reused, so
// a changed inode number of the path tells that another writer replaced it (a
// changed size or change time, that the file was changed in place).
// Writers serialise on an exclusive lock of "<hive>.lock", re-read the hive
// under it, apply their change and replace the file (write, fsync, rename).
// A damaged file is renamed to "<hive>.damaged-<time>-<pid>" and reported on
// stderr; the call that met it fails with ERROR_REGISTRY_CORRUPT.
#pragma once
#include <sys/types.h>
#include <time.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "keytree.h"

struct stat;

namespace kreg {

class Hive {
 public:
  explicit Hive(std::string path);
  ~Hive();
  Hive(const Hive &) = delete;
  Hive &operator=(const Hive &) = delete;

  const std::string &path() const { return path_; }

  // Runs fn on the current tree, re-read first when the file changed.
  LONG read(const std::function<LONG(const KeyNode &root)> &fn);
  // Runs fn on the current tree under the file lock; when it returns
  // ERROR_SUCCESS and sets `changed`, the new tree is written.  When writing
  // fails the change is dropped.
  LONG write(const std::function<LONG(KeyNode &root, bool &changed)> &fn);

  // Where the last damaged file was put (empty when none); for reports and tests.
  std::string lastSetAside() const;

 private:
  LONG refreshLocked();
  LONG setAside(dev_t dev, ino_t ino, const std::string &why, bool haveFileLock);
  LONG commitLocked();
  void forgetLocked();
  void remember(int fd, const struct stat &st);
  bool unchanged(const struct stat &st) const;

  const std::string path_;
  mutable std::mutex mu_;
  std::unique_ptr<KeyNode> root_;
  bool loaded_ = false;   // root_ reflects the file (or its absence)
  int fd_ = -1;           // the loaded file, held open
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  off_t size_ = 0;  // size and change times catch a change made in place
  struct timespec mtime_ {}, ctime_{};
  // Damage met by the last refresh.
  dev_t badDev_ = 0;
  ino_t badIno_ = 0;
  std::string badWhy_;
  std::string aside_;
};

// The process's one Hive object for a file path.
std::shared_ptr<Hive> hiveFor(const std::string &path);

}  // namespace kreg
