#include "hive.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>

#include "hivefile.h"
#include "kplatform.h"
#include "winerror.h"

namespace kreg {

namespace {

std::string dirOf(const std::string &path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

int makeDirs(const std::string &dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  if (errno != ENOENT) return errno;
  std::string parent = dirOf(dir);
  if (parent != dir) {
    if (int e = makeDirs(parent)) return e;
  }
  if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return errno;
  return 0;
}

bool readAll(int fd, std::vector<uint8_t> &out) {
  out.clear();
  uint8_t buf[65536];
  for (;;) {
    ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (r == 0) return true;
    out.insert(out.end(), buf, buf + r);
  }
}

bool writeAll(int fd, const uint8_t *p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= size_t(w);
  }
  return true;
}

// Exclusive lock on "<hive>.lock"; one open file description per holder, so
// it excludes threads of this process as well as other processes.  The lock
// file is never reached through a symbolic link: a link planted there is
// replaced by a file of our own, and a lock is held only on the file that
// the name still names once it is won.
class FileLock {
 public:
  explicit FileLock(const std::string &hive) {
    std::string name = hive + ".lock";
    for (int attempt = 0; attempt < 16; ++attempt) {
      fd_ = open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
      if (fd_ < 0) {
        err_ = errno;
        if (err_ == ELOOP && replaceLink(name)) continue;
        return;
      }
      while (flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
          err_ = errno;
          close(fd_);
          fd_ = -1;
          return;
        }
      }
      struct stat held, named;
      if (fstat(fd_, &held) == 0 && lstat(name.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
          held.st_ino == named.st_ino)
        return;
      close(fd_);  // the name was replaced meanwhile: lock the new file
      fd_ = -1;
    }
    err_ = EAGAIN;
  }
  ~FileLock() {
    if (fd_ >= 0) close(fd_);  // releases the lock
  }
  bool held() const { return fd_ >= 0; }
  int error() const { return err_; }

 private:
  // Puts a new empty file in place of a link (rename does not follow it).
  static bool replaceLink(const std::string &name) {
    std::string tmp = name + "." + std::to_string(getpid()) + ".tmp";
    unlink(tmp.c_str());
    int fd = open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    close(fd);
    struct stat st;
    if (lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || rename(tmp.c_str(), name.c_str()) != 0) {
      unlink(tmp.c_str());
      return lstat(name.c_str(), &st) == 0 && !S_ISLNK(st.st_mode);
    }
    return true;
  }

 private:
  int fd_ = -1;
  int err_ = 0;
};

}  // namespace

Hive::Hive(std::string path) : path_(std::move(path)) {}

Hive::~Hive() {
  if (fd_ >= 0) close(fd_);
}

std::string Hive::lastSetAside() const {
  std::lock_guard<std::mutex> g(mu_);
  return aside_;
}

void Hive::forgetLocked() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  loaded_ = false;
  root_.reset();
}

static bool sameTime(const struct timespec &a, const struct timespec &b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

void Hive::remember(int fd, const struct stat &st) {
  if (fd_ >= 0 && fd_ != fd) close(fd_);
  fd_ = fd;
  dev_ = st.st_dev;
  ino_ = st.st_ino;
  size_ = st.st_size;
  mtime_ = st.st_mtim;
  ctime_ = st.st_ctim;
  loaded_ = true;
}

bool Hive::unchanged(const struct stat &st) const {
  return loaded_ && fd_ >= 0 && st.st_dev == dev_ && st.st_ino == ino_ && st.st_size == size_ &&
         sameTime(st.st_mtim, mtime_) && sameTime(st.st_ctim, ctime_);
}

LONG Hive::refreshLocked() {
  for (int attempt = 0; attempt < 8; ++attempt) {
    struct stat st;
    if (stat(path_.c_str(), &st) != 0) {
      if (errno != ENOENT) return ERROR_CANTREAD;
      if (!(loaded_ && fd_ < 0)) {  // absent: an empty hive
        forgetLocked();
        root_ = std::make_unique<KeyNode>();
        loaded_ = true;
      }
      return ERROR_SUCCESS;
    }
    if (unchanged(st)) return ERROR_SUCCESS;
    int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) continue;  // replaced or removed meanwhile
      return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_CANTREAD;
    }
    struct stat fst;
    std::vector<uint8_t> bytes;
    if (fstat(fd, &fst) != 0 || !readAll(fd, bytes)) {
      close(fd);
      return ERROR_CANTREAD;
    }
    std::string why;
    auto root = parseHive(bytes.data(), bytes.size(), why);
    if (!root) {
      close(fd);
      badDev_ = fst.st_dev;
      badIno_ = fst.st_ino;
      badWhy_ = why;
      return ERROR_REGISTRY_CORRUPT;
    }
    forgetLocked();
    root_ = std::move(root);
    remember(fd, fst);
    return ERROR_SUCCESS;
  }
  return ERROR_CANTREAD;
}

// Moves the damaged file (identified by device and inode, so that a good file
// written meanwhile by another process is never touched) out of the way.
LONG Hive::setAside(dev_t dev, ino_t ino, const std::string &why, bool haveFileLock) {
  std::unique_ptr<FileLock> lock;
  if (!haveFileLock) {
    lock = std::make_unique<FileLock>(path_);
    if (!lock->held()) {
      fprintf(stderr, "registry: hive %s is damaged (%s); it could not be set aside: %s\n", path_.c_str(),
              why.c_str(), strerror(lock->error()));
      return ERROR_REGISTRY_CORRUPT;
    }
  }
  struct stat st;
  if (stat(path_.c_str(), &st) != 0 || st.st_dev != dev || st.st_ino != ino)
    return ERROR_REGISTRY_CORRUPT;  // already dealt with elsewhere
  time_t now = time(nullptr);
  struct tm tm;
  gmtime_r(&now, &tm);
  char stamp[32];
  strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
  std::string target = path_ + ".damaged-" + stamp + "-" + std::to_string(getpid());
  for (int n = 1; access(target.c_str(), F_OK) == 0; ++n)
    target = path_ + ".damaged-" + stamp + "-" + std::to_string(getpid()) + "." + std::to_string(n);
  if (rename(path_.c_str(), target.c_str()) != 0) {
    fprintf(stderr, "registry: hive %s is damaged (%s); it could not be set aside: %s\n", path_.c_str(),
            why.c_str(), strerror(errno));
    return ERROR_REGISTRY_CORRUPT;
  }
  fprintf(stderr, "registry: hive %s is damaged (%s); kept aside as %s, a new hive is started\n",
          path_.c_str(), why.c_str(), target.c_str());
  std::lock_guard<std::mutex> g(mu_);
  aside_ = target;
  return ERROR_REGISTRY_CORRUPT;
}

LONG Hive::read(const std::function<LONG(const KeyNode &)> &fn) {
  dev_t dev;
  ino_t ino;
  std::string why;
  {
    std::lock_guard<std::mutex> g(mu_);
    LONG rc = refreshLocked();
    if (rc == ERROR_SUCCESS) return fn(*root_);
    if (rc != ERROR_REGISTRY_CORRUPT) return rc;
    dev = badDev_;
    ino = badIno_;
    why = badWhy_;
  }
  return setAside(dev, ino, why, false);
}

LONG Hive::commitLocked() {
  std::vector<uint8_t> bytes = serializeHive(*root_);
  std::string tmp = path_ + ".new";
  // A leftover (or a link planted there) is removed, never written through.
  int fd = -1;
  for (int attempt = 0; attempt < 4 && fd < 0; ++attempt) {
    if (unlink(tmp.c_str()) != 0 && errno != ENOENT) break;
    fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_CANTWRITE;
  struct stat st;
  if (!writeAll(fd, bytes.data(), bytes.size()) || fsync(fd) != 0 || rename(tmp.c_str(), path_.c_str()) != 0) {
    int e = errno;
    close(fd);
    unlink(tmp.c_str());
    return e == ENOSPC ? ERROR_DISK_FULL : ERROR_CANTWRITE;
  }
  int dfd = open(dirOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  if (fstat(fd, &st) != 0) {
    close(fd);
    forgetLocked();  // written; re-read on the next use
    return ERROR_SUCCESS;
  }
  remember(fd, st);
  return ERROR_SUCCESS;
}

LONG Hive::write(const std::function<LONG(KeyNode &, bool &)> &fn) {
  if (int e = makeDirs(dirOf(path_))) return LONG(kplat::errnoToWin(e));
  FileLock lock(path_);
  if (!lock.held()) return LONG(kplat::errnoToWin(lock.error()));
  dev_t dev;
  ino_t ino;
  std::string why;
  {
    std::lock_guard<std::mutex> g(mu_);
    LONG rc = refreshLocked();
    if (rc == ERROR_SUCCESS) {
      bool changed = false;
      rc = fn(*root_, changed);
      if (rc != ERROR_SUCCESS || !changed) {
        if (changed) forgetLocked();  // drop a half-applied change
        return rc;
      }
      rc = commitLocked();
      if (rc != ERROR_SUCCESS) forgetLocked();
      return rc;
    }
    if (rc != ERROR_REGISTRY_CORRUPT) return rc;
    dev = badDev_;
    ino = badIno_;
    why = badWhy_;
  }
  return setAside(dev, ino, why, true);
}

std::shared_ptr<Hive> hiveFor(const std::string &path) {
  static std::mutex mu;
  static std::map<std::string, std::shared_ptr<Hive>> hives;
  std::lock_guard<std::mutex> g(mu);
  auto &h = hives[path];
  if (!h) h = std::make_shared<Hive>(path);
  return h;
}

}  // namespace kreg
