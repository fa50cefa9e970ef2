// ToolHelp32 snapshots, part of the kernel module (bound by name from
// "KERNEL32.DLL").  A snapshot is taken whole when it is created.
#include <unistd.h>

#include <cstring>
#include <vector>

#include "kobject.h"
#include "procscan.h"
#include "tlhelp32.h"

using namespace kplat;

namespace {

struct Snapshot : KObject {
  std::vector<PROCESSENTRY32> processes;
  std::vector<MODULEENTRY32> modules;
  std::vector<THREADENTRY32> threads;
  size_t nextProcess = 0, nextModule = 0, nextThread = 0;
};

PROCESSENTRY32 processEntry(const kth::ProcInfo &p) {
  PROCESSENTRY32 e{};
  e.dwSize = sizeof e;
  e.th32ProcessID = p.pid;
  e.th32ModuleID = p.moduleId;
  e.cntThreads = p.threads;
  e.th32ParentProcessID = p.ppid;
  e.pcPriClassBase = p.priorityBase;
  if (!p.exe.empty())
    kth::platformName(p.exe, e.szExeFile, sizeof e.szExeFile);
  else
    snprintf(e.szExeFile, sizeof e.szExeFile, "%s", p.comm.c_str());
  return e;
}

MODULEENTRY32 moduleEntry(uint32_t pid, const kth::ModInfo &m) {
  MODULEENTRY32 e{};
  e.dwSize = sizeof e;
  e.th32ModuleID = m.id;
  e.th32ProcessID = pid;
  e.GlblcntUsage = 1;
  e.ProccntUsage = 1;
  e.modBaseAddr = DWORD(m.base);
  e.modBaseSize = DWORD(m.size > 0xFFFFFFFFull ? 0xFFFFFFFFull : m.size);
  e.hModule = e.modBaseAddr;
  snprintf(e.szModule, sizeof e.szModule, "%s", kth::baseName(m.path));
  kth::platformName(m.path, e.szExePath, sizeof e.szExePath);
  return e;
}

Snapshot *snapshotOf(HANDLE h) {
  KObject *o = fromHandle(h);
  auto *s = dynamic_cast<Snapshot *>(o);
  if (!s) {
    if (o) o->release();
    SetLastError(ERROR_INVALID_HANDLE);
  }
  return s;
}

template <class Entry>
BOOL step(HANDLE h, Entry *out, bool first, std::vector<Entry> Snapshot::*list, size_t Snapshot::*next) {
  if (!out || out->dwSize < sizeof(Entry)) {
    SetLastError(ERROR_BAD_LENGTH);
    return FALSE;
  }
  Snapshot *s = snapshotOf(h);
  if (!s) return FALSE;
  BOOL ok = FALSE;
  {
    std::lock_guard<std::mutex> g(waitMutex());
    if (first) s->*next = 0;
    if (s->*next < (s->*list).size()) {
      *out = (s->*list)[(s->*next)++];
      ok = TRUE;
    }
  }
  if (!ok) SetLastError(ERROR_NO_MORE_FILES);
  s->release();
  return ok;
}

}  // namespace

extern "C" {

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD pid) {
  auto *s = new Snapshot;
  if (flags & (TH32CS_SNAPPROCESS | TH32CS_SNAPTHREAD)) {
    for (uint32_t p : kth::listPids()) {
      kth::ProcInfo info;
      if (!kth::readProcess(p, info)) continue;  // ended meanwhile
      if (flags & TH32CS_SNAPPROCESS) s->processes.push_back(processEntry(info));
      if (flags & TH32CS_SNAPTHREAD)
        for (uint32_t t : kth::listThreads(p)) {
          THREADENTRY32 e{};
          e.dwSize = sizeof e;
          e.th32ThreadID = t;
          e.th32OwnerProcessID = p;
          e.tpBasePri = info.priorityBase;
          s->threads.push_back(e);
        }
    }
  }
  if (flags & TH32CS_SNAPMODULE) {
    uint32_t target = pid ? pid : uint32_t(getpid());
    std::vector<kth::ModInfo> mods;
    if (!kth::readModules(target, mods)) {
      bool exists = access(("/proc/" + std::to_string(target)).c_str(), F_OK) == 0;
      delete s;
      SetLastError(exists ? ERROR_ACCESS_DENIED : ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
    }
    for (const auto &m : mods) s->modules.push_back(moduleEntry(target, m));
  }
  return makeHandle(s);
}

BOOL Process32First(HANDLE h, LPPROCESSENTRY32 e) { return step(h, e, true, &Snapshot::processes, &Snapshot::nextProcess); }
BOOL Process32Next(HANDLE h, LPPROCESSENTRY32 e) { return step(h, e, false, &Snapshot::processes, &Snapshot::nextProcess); }
BOOL Module32First(HANDLE h, LPMODULEENTRY32 e) { return step(h, e, true, &Snapshot::modules, &Snapshot::nextModule); }
BOOL Module32Next(HANDLE h, LPMODULEENTRY32 e) { return step(h, e, false, &Snapshot::modules, &Snapshot::nextModule); }
BOOL Thread32First(HANDLE h, LPTHREADENTRY32 e) { return step(h, e, true, &Snapshot::threads, &Snapshot::nextThread); }
BOOL Thread32Next(HANDLE h, LPTHREADENTRY32 e) { return step(h, e, false, &Snapshot::threads, &Snapshot::nextThread); }

}  // extern "C"
