// Processes: started with an argument vector (never a shell) in their own
// working folder, waited on, their exit codes, priorities and times.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "kfile.h"
#include "kpath.h"
#include "kplatform.h"

extern char **environ;

namespace kplat {

std::vector<std::string> splitCommandLine(const std::string &line) {
  std::vector<std::string> out;
  size_t i = 0, n = line.size();
  while (true) {
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= n) break;
    std::string arg;
    bool quoted = false;
    while (i < n && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
      if (line[i] == '\\') {
        size_t k = 0;
        while (i < n && line[i] == '\\') ++k, ++i;
        if (i < n && line[i] == '"') {
          arg.append(k / 2, '\\');
          if (k % 2) {
            arg += '"';
            ++i;
          }
        } else {
          arg.append(k, '\\');
        }
      } else if (line[i] == '"') {
        if (quoted && i + 1 < n && line[i + 1] == '"') {
          arg += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg += line[i++];
      }
    }
    out.push_back(arg);
  }
  return out;
}

std::string joinCommandLine(const std::vector<std::string> &args) {
  std::string line;
  for (const auto &a : args) {
    if (!line.empty()) line += ' ';
    if (!a.empty() && a.find_first_of(" \t\"") == std::string::npos) {
      line += a;
      continue;
    }
    line += '"';
    size_t slashes = 0;
    for (char c : a) {
      if (c == '\\') {
        ++slashes;
        continue;
      }
      // Backslashes before a quote double, and the quote takes one more.
      line.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
      slashes = 0;
      line += c;
    }
    line.append(slashes * 2, '\\');
    line += '"';
  }
  return line;
}

}  // namespace kplat

using namespace kplat;

namespace {

// The state of one process, shared by every handle to it.
struct ProcState : KObject {
  pid_t pid = 0;
  bool done = false;
  bool terminated = false;
  DWORD exitCode = STILL_ACTIVE;
};

// A process or main-thread handle.
struct Process : KObject {
  ProcState *st;
  DWORD access;
  Process(ProcState *s, DWORD a) : st(s), access(a) { st->addRef(); }
  ~Process() override { st->release(); }
  bool signaled() const override { return st->done; }
};

std::mutex &childMutex() {
  static std::mutex m;
  return m;
}
// Our running children by pid, so that opening one shares its exit code.
std::map<pid_t, ProcState *> &children() {
  static auto *m = new std::map<pid_t, ProcState *>;
  return *m;
}

void finish(ProcState *p, DWORD code) {
  {
    std::lock_guard<std::mutex> g(waitMutex());
    if (!p->terminated) p->exitCode = code;
    p->done = true;
  }
  waitCond().notify_all();
  p->release();
}

// Reaps a child of ours; the thread holds its own reference.
void reap(ProcState *p) {
  p->addRef();
  {
    std::lock_guard<std::mutex> g(childMutex());
    children()[p->pid] = p;
    p->addRef();
  }
  std::thread([p] {
    int status = 0;
    while (waitpid(p->pid, &status, 0) < 0 && errno == EINTR) {
    }
    {
      std::lock_guard<std::mutex> g(childMutex());
      children().erase(p->pid);
    }
    p->release();
    finish(p, WIFEXITED(status) ? DWORD(WEXITSTATUS(status)) : DWORD(128 + WTERMSIG(status)));
  }).detach();
}

// Watches a process that is not ours until it ends, or until no handle to
// it is left (a collector opens every process of the machine and closes the
// handle at once: the watcher must not outlive it).
void watch(ProcState *p) {
  p->addRef();
  std::thread([p] {
    int fd = int(syscall(SYS_pidfd_open, p->pid, 0));
    bool ended = false;
    while (!ended && p->refs.load() > 1) {
      if (fd >= 0) {
        pollfd pf{fd, POLLIN, 0};
        int r = poll(&pf, 1, 100);
        ended = r > 0 || (r < 0 && errno != EINTR);
      } else {
        ended = !(kill(p->pid, 0) == 0 || errno == EPERM);
        if (!ended) usleep(50000);
      }
    }
    if (fd >= 0) close(fd);
    if (ended)
      finish(p, 0);
    else
      p->release();
  }).detach();
}

Process *processFrom(HANDLE h) {
  KObject *o = fromHandle(h);
  auto *p = dynamic_cast<Process *>(o);
  if (!p && o) o->release();
  if (!p) SetLastError(ERROR_INVALID_HANDLE);
  return p;
}

bool isFile(const std::string &p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A program "NAME.EXE" is the file of that name, or else NAME without the
// extension, in the folder (names without case).
std::string programIn(const std::string &folder, const std::string &name) {
  std::string base = folder == "/" ? "/" : folder + "/";
  std::string e = findEntry(folder, name);
  if (!e.empty() && isFile(base + e)) return base + e;
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && strcasecmp(name.c_str() + dot, ".exe") == 0) {
    e = findEntry(folder, name.substr(0, dot));
    if (!e.empty() && isFile(base + e)) return base + e;
  }
  return "";
}

std::string findProgram(const std::string &name, bool search) {
  const PathResolver &r = PathResolver::current();
  std::string n = name;
  size_t slash = n.find_last_of("\\/:");
  std::string last = slash == std::string::npos ? n : n.substr(slash + 1);
  if (last.find('.') == std::string::npos) n += ".exe";
  if (slash != std::string::npos || !search) {
    uint32_t err = 0;
    std::string host = r.hostPath(n, &err);
    if (host.empty()) return "";
    size_t s = host.rfind('/');
    return programIn(s == 0 ? "/" : host.substr(0, s), host.substr(s + 1));
  }
  char buf[PATH_MAX];
  std::vector<std::string> folders{programFolder(), getcwd(buf, sizeof buf) ? buf : "/"};
  for (auto f : {GetSystemDirectoryA, GetWindowsDirectoryA}) {
    char d[MAX_PATH];
    if (f(d, sizeof d) < sizeof d) {
      uint32_t err = 0;
      std::string host = r.hostPath(d, &err);
      if (!host.empty()) folders.push_back(host);
    }
  }
  const char *path = getenv("PATH");
  std::stringstream ss(path ? path : "");
  std::string f;
  while (std::getline(ss, f, ':'))
    if (!f.empty()) folders.push_back(normalHostPath(f));
  for (const auto &folder : folders) {
    std::string p = programIn(folder, n);
    if (!p.empty()) return p;
  }
  return "";
}

int niceOf(DWORD cls) {
  switch (cls) {
    case IDLE_PRIORITY_CLASS: return 19;
    case BELOW_NORMAL_PRIORITY_CLASS: return 10;
    case ABOVE_NORMAL_PRIORITY_CLASS: return -5;
    case HIGH_PRIORITY_CLASS: return -10;
    case REALTIME_PRIORITY_CLASS: return -20;
    default: return 0;
  }
}

DWORD classOf(int nice) {
  if (nice >= 15) return IDLE_PRIORITY_CLASS;
  if (nice >= 5) return BELOW_NORMAL_PRIORITY_CLASS;
  if (nice > -5) return NORMAL_PRIORITY_CLASS;
  if (nice > -10) return ABOVE_NORMAL_PRIORITY_CLASS;
  if (nice > -20) return HIGH_PRIORITY_CLASS;
  return REALTIME_PRIORITY_CLASS;
}

pid_t pidOf(HANDLE h, DWORD need) {
  if (h == GetCurrentProcess()) return getpid();
  Process *p = processFrom(h);
  if (!p) return -1;
  pid_t pid = (p->access & need) == need ? p->st->pid : 0;
  p->release();
  if (!pid) SetLastError(ERROR_ACCESS_DENIED);
  return pid ? pid : -1;
}

// Real user id and parent of a process from /proc.
bool procInfo(pid_t pid, uid_t *ruid, pid_t *ppid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  if (!in) return false;
  std::string key;
  bool haveUid = false, havePpid = false;
  while (in >> key) {
    if (key == "Uid:") in >> *ruid, haveUid = true;
    else if (key == "PPid:") in >> *ppid, havePpid = true;
    std::string rest;
    std::getline(in, rest);
  }
  return haveUid && havePpid;
}

}  // namespace

extern "C" {

BOOL CreateProcessA(LPCSTR application, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                    BOOL inheritHandles, DWORD flags, LPVOID environment, LPCSTR currentDirectory,
                    LPSTARTUPINFOA startup, LPPROCESS_INFORMATION info) {
  std::vector<std::string> args = splitCommandLine(commandLine ? commandLine : "");
  if (!application && args.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string program = application ? findProgram(application, false) : findProgram(args[0], true);
  if (program.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (args.empty()) args.push_back(application);
  std::string dir;
  if (currentDirectory && *currentDirectory) {
    uint32_t err = 0;
    dir = PathResolver::current().hostPath(currentDirectory, &err);
    struct stat st;
    if (dir.empty() || stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      SetLastError(ERROR_DIRECTORY);
      return FALSE;
    }
  }
  std::vector<std::string> env;
  if (environment) {
    for (const char *e = static_cast<const char *>(environment); *e; e += strlen(e) + 1) env.push_back(e);
  } else {
    for (char **e = environ; e && *e; ++e) env.push_back(*e);
  }
  // Standard handles for the child: descriptors of our file objects.
  int stdFds[3] = {0, 1, 2};
  std::vector<KObject *> held;
  if (startup && (startup->dwFlags & STARTF_USESTDHANDLES) && inheritHandles) {
    HANDLE hs[3] = {startup->hStdInput, startup->hStdOutput, startup->hStdError};
    for (int i = 0; i < 3; ++i) {
      if (!hs[i] || hs[i] == INVALID_HANDLE_VALUE) {
        stdFds[i] = -1;
        continue;
      }
      KObject *o = fromHandle(hs[i]);
      auto *f = dynamic_cast<File *>(o);
      if (!f) {
        if (o) o->release();
        for (auto *h : held) h->release();
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
      }
      held.push_back(f);
      stdFds[i] = f->fd;
    }
  }
  int nice = niceOf(flags & (IDLE_PRIORITY_CLASS | BELOW_NORMAL_PRIORITY_CLASS | NORMAL_PRIORITY_CLASS |
                             ABOVE_NORMAL_PRIORITY_CLASS | HIGH_PRIORITY_CLASS | REALTIME_PRIORITY_CLASS));
  std::vector<char *> argv, envp;
  for (auto &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto &e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    for (auto *h : held) h->release();
    SetLastError(errnoToWin(errno));
    return FALSE;
  }
  pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls from here on.
    // Every source is copied above the standard slots before any slot is
    // replaced, so one handle may serve several slots.
    int src[3];
    for (int i = 0; i < 3; ++i) {
      // Close-on-exec copies: only the standard slots reach the program.
      src[i] = stdFds[i] < 0 ? open("/dev/null", O_RDWR | O_CLOEXEC) : fcntl(stdFds[i], F_DUPFD_CLOEXEC, 3);
      if (src[i] < 0) goto fail;
    }
    for (int i = 0; i < 3; ++i)
      if (dup2(src[i], i) < 0) goto fail;
    if (flags & CREATE_NEW_PROCESS_GROUP) setpgid(0, 0);
    if (nice) setpriority(PRIO_PROCESS, 0, nice);
    if (!dir.empty() && chdir(dir.c_str()) != 0) goto fail;
    execve(program.c_str(), argv.data(), envp.data());
  fail:
    int e = errno;
    (void)!write(report[1], &e, sizeof e);
    _exit(127);
  }
  close(report[1]);
  for (auto *h : held) h->release();
  if (pid < 0) {
    close(report[0]);
    SetLastError(errnoToWin(errno));
    return FALSE;
  }
  int childErr = 0;
  ssize_t got;
  while ((got = read(report[0], &childErr, sizeof childErr)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  auto *p = new ProcState;
  p->pid = pid;
  reap(p);
  if (got > 0) {
    p->release();
    SetLastError(childErr == ENOEXEC ? ERROR_BAD_EXE_FORMAT
                 : childErr == ENOENT ? ERROR_FILE_NOT_FOUND
                                      : errnoToWin(childErr));
    return FALSE;
  }
  HANDLE hp = makeHandle(new Process(p, PROCESS_ALL_ACCESS));
  HANDLE ht = makeHandle(new Process(p, SYNCHRONIZE));  // the main thread ends with the process
  p->release();
  if (info) {
    info->hProcess = hp;
    info->hThread = ht;
    info->dwProcessId = DWORD(pid);
    info->dwThreadId = DWORD(pid);
  } else {
    closeHandle(hp);
    closeHandle(ht);
  }
  return TRUE;
}

HANDLE OpenProcess(DWORD access, BOOL, DWORD pid) {
  uid_t ruid = 0;
  pid_t ppid = 0;
  if (pid == 0 || !procInfo(pid_t(pid), &ruid, &ppid)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (access & PROCESS_TERMINATE) {
    // Ending is allowed only for processes of our own real user, never for
    // process 1, ourselves or an ancestor of ours.
    bool refused = pid == 1 || pid_t(pid) == getpid() || ruid != getuid();
    for (pid_t a = getppid(); !refused && a > 1;) {
      if (a == pid_t(pid)) refused = true;
      uid_t u;
      pid_t up = 0;
      if (!procInfo(a, &u, &up)) break;
      a = up;
    }
    if (refused) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
  }
  ProcState *st = nullptr;
  {
    std::lock_guard<std::mutex> g(childMutex());
    auto it = children().find(pid_t(pid));
    if (it != children().end()) {
      st = it->second;
      st->addRef();
    }
  }
  if (!st) {
    st = new ProcState;
    st->pid = pid_t(pid);
    watch(st);
  }
  HANDLE h = makeHandle(new Process(st, access | SYNCHRONIZE));
  st->release();
  return h;
}

BOOL TerminateProcess(HANDLE h, UINT code) {
  if (h == GetCurrentProcess()) _exit(int(code));
  Process *p = processFrom(h);
  if (!p) return FALSE;
  BOOL ok = FALSE;
  {
    std::lock_guard<std::mutex> g(waitMutex());
    if (!(p->access & PROCESS_TERMINATE) || p->st->done) {
      SetLastError(ERROR_ACCESS_DENIED);
    } else if (kill(p->st->pid, SIGKILL) == 0) {
      p->st->terminated = true;
      p->st->exitCode = code;
      ok = TRUE;
    } else {
      SetLastError(errnoToWin(errno));
    }
  }
  p->release();
  return ok;
}

BOOL GetExitCodeProcess(HANDLE h, LPDWORD code) {
  if (h == GetCurrentProcess()) {
    *code = STILL_ACTIVE;
    return TRUE;
  }
  Process *p = processFrom(h);
  if (!p) return FALSE;
  {
    std::lock_guard<std::mutex> g(waitMutex());
    *code = p->st->exitCode;
  }
  p->release();
  return TRUE;
}

void ExitProcess(UINT code) { exit(int(code)); }

DWORD GetPriorityClass(HANDLE h) {
  pid_t pid = pidOf(h, PROCESS_QUERY_INFORMATION);
  if (pid < 0) return 0;
  errno = 0;
  int n = getpriority(PRIO_PROCESS, id_t(pid));
  if (n == -1 && errno) {
    SetLastError(errnoToWin(errno));
    return 0;
  }
  return classOf(n);
}

BOOL SetPriorityClass(HANDLE h, DWORD cls) {
  pid_t pid = pidOf(h, PROCESS_QUERY_INFORMATION);
  if (pid < 0) return FALSE;
  // Raising needs privileges the process may lack; the class then stays.
  if (setpriority(PRIO_PROCESS, id_t(pid), niceOf(cls)) != 0 && errno != EACCES && errno != EPERM) {
    SetLastError(errnoToWin(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL GetProcessTimes(HANDLE h, LPFILETIME creation, LPFILETIME exitTime, LPFILETIME kernel, LPFILETIME user) {
  pid_t pid = pidOf(h, PROCESS_QUERY_INFORMATION);
  if (pid < 0) return FALSE;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close = text.rfind(')');
  if (close == std::string::npos) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::stringstream ss(text.substr(close + 2));
  std::vector<std::string> f;
  std::string w;
  while (ss >> w) f.push_back(w);
  // Fields after the name start at field 3 (state).
  if (f.size() < 20) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  double hz = double(sysconf(_SC_CLK_TCK));
  uint64_t utime = std::stoull(f[11]), stime = std::stoull(f[12]), start = std::stoull(f[19]);
  auto set = [](LPFILETIME ft, uint64_t v) {
    if (!ft) return;
    ft->dwLowDateTime = DWORD(v);
    ft->dwHighDateTime = DWORD(v >> 32);
  };
  // Creation: the real boot time plus the start offset (the clock scale does not apply).
  timespec rt, bt;
  clock_gettime(CLOCK_REALTIME, &rt);
  clock_gettime(CLOCK_BOOTTIME, &bt);
  double bootUnix = double(rt.tv_sec - bt.tv_sec) + double(rt.tv_nsec - bt.tv_nsec) / 1e9;
  double createdUnix = bootUnix + double(start) / hz;
  set(creation, uint64_t(createdUnix * 1e7) + 116444736000000000ULL);
  set(exitTime, 0);
  set(kernel, uint64_t(double(stime) / hz * 1e7));
  set(user, uint64_t(double(utime) / hz * 1e7));
  return TRUE;
}

HANDLE GetStdHandle(DWORD which) {
  static HANDLE handles[3] = {};
  static std::once_flag once;
  std::call_once(once, [] {
    for (int i = 0; i < 3; ++i) {
      auto *f = new File;
      f->fd = i;
      f->read = i == 0;
      f->write = i != 0;
      f->owned = false;
      handles[i] = makeHandle(f);
    }
  });
  int i = which == STD_INPUT_HANDLE ? 0 : which == STD_OUTPUT_HANDLE ? 1 : which == STD_ERROR_HANDLE ? 2 : -1;
  if (i < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  return handles[i];
}

}  // extern "C"

UINT WinExec(LPCSTR cmdLine, UINT) {
  if (!cmdLine || splitCommandLine(cmdLine).empty()) return ERROR_FILE_NOT_FOUND;
  std::string line = cmdLine;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    DWORD err = GetLastError();
    if (err == ERROR_FILE_NOT_FOUND) {
      // A named folder that does not exist is a missing path.
      std::vector<std::string> args = splitCommandLine(cmdLine);
      std::string program = args.empty() ? std::string() : args[0];
      size_t cut = program.find_last_of("\\/");
      if (cut != std::string::npos && cut > 0) {
        DWORD attrs = GetFileAttributesA(program.substr(0, cut).c_str());
        if (attrs == INVALID_FILE_ATTRIBUTES || !(attrs & FILE_ATTRIBUTE_DIRECTORY)) return ERROR_PATH_NOT_FOUND;
      }
    }
    switch (err) {
      case ERROR_FILE_NOT_FOUND: return ERROR_FILE_NOT_FOUND;
      case ERROR_PATH_NOT_FOUND:
      case ERROR_DIRECTORY: return ERROR_PATH_NOT_FOUND;
      case ERROR_BAD_EXE_FORMAT:
      case ERROR_BAD_FORMAT:
      case ERROR_ACCESS_DENIED: return ERROR_BAD_FORMAT;
      default: return 0;
    }
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return 33;
}
