#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "kfile.h"
#include "kpath.h"
#include "kplatform.h"
#include "share.h"

namespace kplat {
namespace {

// Lock bytes: a gate that serialises the check-and-mark of an open, then one
// byte per kind of access an open holds and per kind it denies.  Every mark
// is a shared lock, so marks of one kind never conflict with each other; a
// test for an exclusive lock on a byte tells whether any other open holds
// that mark.
constexpr off_t kLockBase = off_t(INT64_MAX - 16);
enum { kGate = 0, kAccessRead = 1, kAccessWrite = 2, kDenyRead = 3, kDenyWrite = 4 };

bool setLock(int fd, int byte, short type, bool wait) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = kLockBase + byte;
  fl.l_len = 1;
  while (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// True when another open holds a mark on the byte.
bool marked(int fd, int byte) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kLockBase + byte;
  fl.l_len = 1;
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

}  // namespace

uint32_t pathError(int err, const std::string &host) {
  if (err == ENOENT || err == ENOTDIR) {
    size_t s = host.rfind('/');
    std::string parent = s == 0 ? "/" : host.substr(0, s == std::string::npos ? 0 : s);
    struct stat st;
    if (parent.empty() || (stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) return ERROR_FILE_NOT_FOUND;
    return ERROR_PATH_NOT_FOUND;
  }
  return errnoToWin(err);
}

uint32_t copyOut(const std::string &text, char *buf, uint32_t size) {
  if (!buf || size < text.size() + 1) return uint32_t(text.size() + 1);
  memcpy(buf, text.c_str(), text.size() + 1);
  return uint32_t(text.size());
}

File::~File() {
  if (fd >= 0 && owned) {
    if (deleteOnClose) unlink(host.c_str());
    close(fd);
  }
}

int shareOpen(const std::string &host, bool read, bool write, unsigned share, int oflags, bool truncate,
              uint32_t *err) {
  // The descriptor is opened for reading and writing where the file allows,
  // so that it can take every lock; the handle keeps the access asked for.
  int fd = -1;
  bool readable = true;
  if (read || write) fd = open(host.c_str(), O_RDWR | O_CLOEXEC | oflags, 0666);
  if (fd < 0 && (!(read || write) || errno == EACCES || errno == EROFS || errno == ETXTBSY || errno == EISDIR ||
                 errno == EPERM)) {
    int mode = write ? (read ? O_RDWR : O_WRONLY) : O_RDONLY;
    fd = open(host.c_str(), mode | O_CLOEXEC | oflags, 0666);
    readable = mode != O_WRONLY;
  }
  if (fd < 0) {
    *err = pathError(errno, host);
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    *err = ERROR_ACCESS_DENIED;
    return -1;
  }
  int accmode = fcntl(fd, F_GETFL) & O_ACCMODE;
  bool writable = accmode != O_RDONLY;
  if ((read || write) && readable && S_ISREG(st.st_mode)) {
    // Read-only descriptors can only share the gate: they are serialised
    // against writers, not against each other.
    bool locked = setLock(fd, kGate, writable ? F_WRLCK : F_RDLCK, true);
    int e = errno;
    // A file system without record locks cannot hold sharing modes: the
    // file opens unshared rather than not at all.
    if (!locked && e != ENOLCK && e != EOPNOTSUPP && e != EINVAL) {
      close(fd);
      *err = errnoToWin(e);
      return -1;
    }
    if (locked) {
      bool ok = !((read && marked(fd, kDenyRead)) || (write && marked(fd, kDenyWrite)) ||
                  (!(share & 1) && marked(fd, kAccessRead)) || (!(share & 2) && marked(fd, kAccessWrite)));
      if (ok && read) ok = setLock(fd, kAccessRead, F_RDLCK, false);
      if (ok && write) ok = setLock(fd, kAccessWrite, F_RDLCK, false);
      if (ok && !(share & 1)) ok = setLock(fd, kDenyRead, F_RDLCK, false);
      if (ok && !(share & 2)) ok = setLock(fd, kDenyWrite, F_RDLCK, false);
      setLock(fd, kGate, F_UNLCK, false);
      if (!ok) {
        close(fd);
        *err = ERROR_SHARING_VIOLATION;
        return -1;
      }
    }
  }
  if (truncate && ftruncate(fd, 0) != 0) {
    int e = errno;
    close(fd);
    *err = errnoToWin(e);
    return -1;
  }
  *err = 0;
  return fd;
}

}  // namespace kplat

using namespace kplat;

extern "C" FILE *_fsopen(const char *path, const char *mode, int shflag) {
  if (!path || !mode || !*mode) {
    errno = EINVAL;
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  unsigned share;
  switch (shflag) {
    case _SH_DENYRW: share = 0; break;
    case _SH_DENYWR: share = FILE_SHARE_READ; break;
    case _SH_DENYRD: share = FILE_SHARE_WRITE; break;
    case _SH_DENYNO: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default:
      errno = EINVAL;
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
  bool plus = strchr(mode, '+') != nullptr;
  bool read = false, write = false, truncate = false;
  int oflags = 0;
  std::string fmode;
  switch (mode[0]) {
    case 'r': read = true; write = plus; fmode = plus ? "r+" : "r"; break;
    case 'w': write = true; read = plus; truncate = true; oflags = O_CREAT; fmode = plus ? "w+" : "w"; break;
    case 'a': write = true; read = plus; oflags = O_CREAT | O_APPEND; fmode = plus ? "a+" : "a"; break;
    default:
      errno = EINVAL;
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
  uint32_t err = 0;
  std::string host = PathResolver::current().hostPath(path, &err);
  if (host.empty()) {
    SetLastError(err);
    errno = ENOENT;
    return nullptr;
  }
  int fd = shareOpen(host, read, write, share, oflags, truncate, &err);
  if (fd < 0) {
    SetLastError(err);
    errno = err == ERROR_SHARING_VIOLATION || err == ERROR_ACCESS_DENIED ? EACCES
            : err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? ENOENT
                                                                         : EIO;
    return nullptr;
  }
  FILE *f = fdopen(fd, fmode.c_str());
  if (!f) {
    int e = errno;
    close(fd);
    errno = e;
    SetLastError(errnoToWin(e));
  }
  return f;
}

namespace {

File *fileFromHandle(HANDLE h) {
  KObject *o = fromHandle(h);
  auto *f = dynamic_cast<File *>(o);
  if (!f) {
    if (o) o->release();
    SetLastError(ERROR_INVALID_HANDLE);
  }
  return f;
}

void toFileTime(const timespec &ts, FILETIME *ft) {
  uint64_t v = uint64_t(int64_t(ts.tv_sec) * 10000000 + ts.tv_nsec / 100 + 116444736000000000LL);
  ft->dwLowDateTime = DWORD(v);
  ft->dwHighDateTime = DWORD(v >> 32);
}

std::string resolve(LPCSTR name, uint32_t *err) {
  if (!name) {
    *err = ERROR_INVALID_PARAMETER;
    return "";
  }
  return PathResolver::current().hostPath(name, err);
}

}  // namespace

extern "C" {

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES, DWORD creation, DWORD flags,
                   HANDLE) {
  uint32_t err = 0;
  std::string host = resolve(name, &err);
  if (host.empty()) {
    SetLastError(err);
    return INVALID_HANDLE_VALUE;
  }
  bool read = (access & (GENERIC_READ | GENERIC_ALL)) != 0;
  bool write = (access & (GENERIC_WRITE | GENERIC_ALL)) != 0;
  struct stat st;
  bool existed = stat(host.c_str(), &st) == 0;
  int oflags = 0;
  bool truncate = false;
  switch (creation) {
    case CREATE_NEW: oflags = O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: oflags = O_CREAT; truncate = true; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: oflags = O_CREAT; break;
    case TRUNCATE_EXISTING:
      if (!write) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      truncate = true;
      break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
  }
  int fd = shareOpen(host, read, write, share, oflags, truncate, &err);
  if (fd < 0) {
    SetLastError(err);
    return INVALID_HANDLE_VALUE;
  }
  auto *f = new File;
  f->fd = fd;
  f->read = read;
  f->write = write;
  f->host = host;
  f->deleteOnClose = (flags & FILE_FLAG_DELETE_ON_CLOSE) != 0;
  HANDLE h = makeHandle(f);
  SetLastError(existed && (creation == CREATE_ALWAYS || creation == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS : 0);
  return h;
}

namespace {

// Reads or writes n bytes at the file position (or at ov's offset), going on
// after short transfers; a read stops at the end of the file, a write that
// moves nothing fails as a full disk.
BOOL transfer(HANDLE h, char *buf, DWORD n, LPDWORD done, LPOVERLAPPED ov, bool writing) {
  if (done) *done = 0;
  File *f = fileFromHandle(h);
  if (!f) return FALSE;
  BOOL ok = TRUE;
  if (!(writing ? f->write : f->read)) {
    SetLastError(ERROR_ACCESS_DENIED);
    ok = FALSE;
  } else {
    // A write into a pipe whose reader went fails instead of raising SIGPIPE.
    sigset_t pipeSig, old;
    bool guard = writing && f->pipe;
    if (guard) {
      sigemptyset(&pipeSig);
      sigaddset(&pipeSig, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipeSig, &old);
    }
    DWORD total = 0;
    off_t at = ov ? off_t((uint64_t(ov->OffsetHigh) << 32) | ov->Offset) : 0;
    while (total < n) {
      char *p = buf + total;
      size_t left = n - total;
      ssize_t r = writing ? (ov ? pwrite(f->fd, p, left, at + total) : ::write(f->fd, p, left))
                          : (ov ? pread(f->fd, p, left, at + total) : ::read(f->fd, p, left));
      if (r < 0 && errno == EINTR) continue;
      if (r == 0 && !writing) break;
      if (r <= 0) {
        SetLastError(r < 0 && errno == EPIPE ? ERROR_NO_DATA : errnoToWin(r < 0 ? errno : ENOSPC));
        ok = FALSE;
        break;
      }
      total += DWORD(r);
    }
    if (guard) {
      sigset_t pending;
      sigpending(&pending);
      if (sigismember(&pending, SIGPIPE)) {
        timespec zero{0, 0};
        sigtimedwait(&pipeSig, nullptr, &zero);
      }
      pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }
    if (done) *done = total;
  }
  f->release();
  return ok;
}

}  // namespace

BOOL ReadFile(HANDLE h, LPVOID buf, DWORD n, LPDWORD done, LPOVERLAPPED ov) {
  return transfer(h, static_cast<char *>(buf), n, done, ov, false);
}

BOOL WriteFile(HANDLE h, LPCVOID buf, DWORD n, LPDWORD done, LPOVERLAPPED ov) {
  return transfer(h, const_cast<char *>(static_cast<const char *>(buf)), n, done, ov, true);
}

DWORD SetFilePointer(HANDLE h, LONG distance, PLONG distanceHigh, DWORD method) {
  File *f = fileFromHandle(h);
  if (!f) return INVALID_SET_FILE_POINTER;
  int64_t d = distanceHigh ? (int64_t(*distanceHigh) << 32) | uint32_t(distance) : int64_t(distance);
  int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
  DWORD result = INVALID_SET_FILE_POINTER;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
  } else {
    off_t pos = lseek(f->fd, off_t(d), whence);
    if (pos < 0) {
      SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : errnoToWin(errno));
    } else {
      if (distanceHigh) *distanceHigh = LONG(uint64_t(pos) >> 32);
      result = DWORD(uint64_t(pos));
      SetLastError(0);
    }
  }
  f->release();
  return result;
}

BOOL SetEndOfFile(HANDLE h) {
  File *f = fileFromHandle(h);
  if (!f) return FALSE;
  off_t pos = lseek(f->fd, 0, SEEK_CUR);
  BOOL ok = f->write && pos >= 0 && ftruncate(f->fd, pos) == 0;
  if (!ok) SetLastError(f->write ? errnoToWin(errno) : ERROR_ACCESS_DENIED);
  f->release();
  return ok;
}

BOOL FlushFileBuffers(HANDLE h) {
  File *f = fileFromHandle(h);
  if (!f) return FALSE;
  fsync(f->fd);
  f->release();
  return TRUE;
}

DWORD GetFileSize(HANDLE h, LPDWORD sizeHigh) {
  File *f = fileFromHandle(h);
  if (!f) return INVALID_FILE_SIZE;
  struct stat st;
  DWORD result = INVALID_FILE_SIZE;
  if (fstat(f->fd, &st) == 0) {
    if (sizeHigh) *sizeHigh = DWORD(uint64_t(st.st_size) >> 32);
    result = DWORD(uint64_t(st.st_size));
    SetLastError(0);
  } else {
    SetLastError(errnoToWin(errno));
  }
  f->release();
  return result;
}

BOOL GetFileTime(HANDLE h, LPFILETIME creation, LPFILETIME access, LPFILETIME write) {
  File *f = fileFromHandle(h);
  if (!f) return FALSE;
  struct stat st;
  BOOL ok = fstat(f->fd, &st) == 0;
  if (ok) {
    if (creation) toFileTime(st.st_mtim, creation);
    if (access) toFileTime(st.st_atim, access);
    if (write) toFileTime(st.st_mtim, write);
  } else {
    SetLastError(errnoToWin(errno));
  }
  f->release();
  return ok;
}

BOOL DeleteFileA(LPCSTR name) {
  uint32_t err = 0;
  std::string host = resolve(name, &err);
  struct stat st;
  if (host.empty() || lstat(host.c_str(), &st) != 0) {
    SetLastError(host.empty() ? err : pathError(errno, host));
    return FALSE;
  }
  if (S_ISDIR(st.st_mode) || unlink(host.c_str()) != 0) {
    SetLastError(S_ISDIR(st.st_mode) ? ERROR_ACCESS_DENIED : errnoToWin(errno));
    return FALSE;
  }
  return TRUE;
}

static bool copyContents(const std::string &from, const std::string &to, bool failIfExists, uint32_t *err) {
  int in = shareOpen(from, true, false, FILE_SHARE_READ, 0, false, err);
  if (in < 0) return false;
  struct stat st;
  fstat(in, &st);
  int out = shareOpen(to, false, true, 0, O_CREAT | (failIfExists ? O_EXCL : 0), true, err);
  if (out < 0) {
    if (*err == ERROR_FILE_EXISTS) *err = ERROR_FILE_EXISTS;
    close(in);
    return false;
  }
  char buf[65536];
  bool ok = true;
  for (;;) {
    ssize_t r = read(in, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      ok = r == 0;
      break;
    }
    for (ssize_t w = 0; w < r;) {
      ssize_t k = write(out, buf + w, size_t(r - w));
      if (k < 0 && errno == EINTR) continue;
      if (k <= 0) {
        ok = false;
        break;
      }
      w += k;
    }
    if (!ok) break;
  }
  if (!ok) *err = errnoToWin(errno ? errno : EIO);
  // The copy keeps the source's write time, as the platform's copy does.
  timespec times[2] = {st.st_atim, st.st_mtim};
  futimens(out, times);
  fchmod(out, st.st_mode & 07777);
  close(out);
  close(in);
  return ok;
}

BOOL MoveFileA(LPCSTR from, LPCSTR to) {
  uint32_t err = 0;
  std::string src = resolve(from, &err);
  if (src.empty()) {
    SetLastError(err);
    return FALSE;
  }
  std::string dst = resolve(to, &err);
  if (dst.empty()) {
    SetLastError(err);
    return FALSE;
  }
  struct stat ss, ds;
  if (lstat(src.c_str(), &ss) != 0) {
    SetLastError(pathError(errno, src));
    return FALSE;
  }
  if (lstat(dst.c_str(), &ds) == 0) {
    if (ds.st_dev != ss.st_dev || ds.st_ino != ss.st_ino) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    // Same file under another case: rename to the name as given.
    std::string given = to;
    size_t s = given.find_last_of("/\\");
    dst = dst.substr(0, dst.rfind('/') + 1) + (s == std::string::npos ? given : given.substr(s + 1));
    if (rename(src.c_str(), dst.c_str()) != 0) {
      SetLastError(errnoToWin(errno));
      return FALSE;
    }
    return TRUE;
  }
  if (renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0) return TRUE;
  if (errno == EXDEV && S_ISREG(ss.st_mode)) {
    if (copyContents(src, dst, true, &err) && unlink(src.c_str()) == 0) return TRUE;
    SetLastError(err ? err : errnoToWin(errno));
    return FALSE;
  }
  SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : pathError(errno, dst));
  return FALSE;
}

BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists) {
  uint32_t err = 0;
  std::string src = resolve(from, &err);
  std::string dst = src.empty() ? "" : resolve(to, &err);
  if (src.empty() || dst.empty()) {
    SetLastError(err);
    return FALSE;
  }
  if (!copyContents(src, dst, failIfExists != 0, &err)) {
    SetLastError(err);
    return FALSE;
  }
  return TRUE;
}

BOOL CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES) {
  uint32_t err = 0;
  std::string host = resolve(name, &err);
  if (host.empty() || mkdir(host.c_str(), 0777) != 0) {
    SetLastError(host.empty() ? err : errno == EEXIST ? ERROR_ALREADY_EXISTS : errno == ENOENT ? ERROR_PATH_NOT_FOUND
                                                                                               : errnoToWin(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR name) {
  uint32_t err = 0;
  std::string host = resolve(name, &err);
  if (host.empty() || rmdir(host.c_str()) != 0) {
    SetLastError(host.empty() ? err : errno == ENOTDIR ? ERROR_DIRECTORY : pathError(errno, host));
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileAttributesA(LPCSTR name) {
  uint32_t err = 0;
  std::string host = resolve(name, &err);
  struct stat st;
  if (host.empty() || (stat(host.c_str(), &st) != 0 && lstat(host.c_str(), &st) != 0)) {
    SetLastError(host.empty() ? err : pathError(errno, host));
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD a = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (access(host.c_str(), W_OK) != 0 && errno != ENOENT) a |= FILE_ATTRIBUTE_READONLY;
  return a;
}

BOOL CreatePipe(PHANDLE readPipe, PHANDLE writePipe, LPSECURITY_ATTRIBUTES, DWORD) {
  if (!readPipe || !writePipe) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    SetLastError(errnoToWin(errno));
    return FALSE;
  }
  auto *r = new File;
  r->fd = fds[0];
  r->read = true;
  auto *w = new File;
  w->fd = fds[1];
  w->write = true;
  w->pipe = true;
  *readPipe = makeHandle(r);
  *writePipe = makeHandle(w);
  SetLastError(0);
  return TRUE;
}

}  // extern "C"
