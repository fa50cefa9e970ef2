// "TOOLHELP.DLL": the 16-bit task and module walks over /proc.  A walk
// belongs to its thread: TaskFirst and ModuleFirst take the list that the
// following Next calls of the same thread go through.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "procscan.h"
#include "toolhelp.h"

namespace {

struct Task {
  kth::ProcInfo info;
};
struct Module {
  kth::ModInfo mod;
  unsigned users = 0;
};

thread_local std::vector<Task> t_tasks;
thread_local size_t t_nextTask = 0;
thread_local std::vector<Module> t_modules;
thread_local size_t t_nextModule = 0;

void fillTask(const kth::ProcInfo &p, size_t next, TASKENTRY *e) {
  DWORD size = e->dwSize;
  memset(e, 0, sizeof *e);
  e->dwSize = size;
  e->hTask = p.pid;
  e->hTaskParent = p.ppid;
  e->hInst = p.pid;
  e->hModule = p.moduleId;
  snprintf(e->szModule, sizeof e->szModule, "%s", p.comm.c_str());
  e->hNext = DWORD(next);
}

void fillModule(const kth::ModInfo &m, unsigned users, size_t next, MODULEENTRY *e) {
  DWORD size = e->dwSize;
  memset(e, 0, sizeof *e);
  e->dwSize = size;
  snprintf(e->szModule, sizeof e->szModule, "%s", kth::baseName(m.path));
  e->hModule = m.id;
  e->wcUsage = WORD(std::min(users, 0xFFFFu));
  kth::platformName(m.path, e->szExePath, sizeof e->szExePath);
  e->wNext = WORD(std::min<size_t>(next, 0xFFFF));
}

bool nextTask(TASKENTRY *e) {
  while (t_nextTask < t_tasks.size()) {
    const Task &t = t_tasks[t_nextTask++];
    fillTask(t.info, t_nextTask, e);
    return true;
  }
  return false;
}

bool nextModule(MODULEENTRY *e) {
  if (t_nextModule >= t_modules.size()) return false;
  const Module &m = t_modules[t_nextModule++];
  fillModule(m.mod, m.users, t_nextModule, e);
  return true;
}

// Every file mapped by a process we may read, once, in the order found.
std::vector<Module> allModules() {
  std::vector<Module> out;
  std::vector<kth::ModInfo> mods;
  for (uint32_t pid : kth::listPids()) {
    if (!kth::readModules(pid, mods)) continue;
    for (const auto &m : mods) {
      auto it = std::find_if(out.begin(), out.end(), [&](const Module &x) { return x.mod.id == m.id; });
      if (it == out.end())
        out.push_back({m, 1});
      else
        ++it->users;
    }
  }
  return out;
}

}  // namespace

extern "C" {

BOOL TaskFirst(TASKENTRY *e) {
  if (!e || e->dwSize < sizeof(TASKENTRY)) return FALSE;
  t_tasks.clear();
  t_nextTask = 0;
  for (uint32_t pid : kth::listPids()) {
    Task t;
    if (kth::readProcess(pid, t.info)) t_tasks.push_back(std::move(t));
  }
  return nextTask(e);
}

BOOL TaskNext(TASKENTRY *e) {
  if (!e || e->dwSize < sizeof(TASKENTRY)) return FALSE;
  return nextTask(e);
}

BOOL ModuleFirst(MODULEENTRY *e) {
  if (!e || e->dwSize < sizeof(MODULEENTRY)) return FALSE;
  t_modules = allModules();
  t_nextModule = 0;
  return nextModule(e);
}

BOOL ModuleNext(MODULEENTRY *e) {
  if (!e || e->dwSize < sizeof(MODULEENTRY)) return FALSE;
  return nextModule(e);
}

// Fills the entry of the module with that handle; 0 when there is none.
DWORD ModuleFindHandle(MODULEENTRY *e, DWORD hModule) {
  if (!e || e->dwSize < sizeof(MODULEENTRY) || !hModule) return 0;
  // A task's executable is found through the task walk of this thread.
  for (const Task &t : t_tasks)
    if (t.info.moduleId == hModule && !t.info.exe.empty()) {
      kth::ProcInfo now;
      if (!kth::readProcess(t.info.pid, now) || now.moduleId != hModule) break;
      kth::ModInfo m;
      m.id = hModule;
      m.path = t.info.exe;
      fillModule(m, 1, 0, e);
      return hModule;
    }
  for (const Module &m : allModules())
    if (m.mod.id == hModule) {
      fillModule(m.mod, m.users, 0, e);
      return hModule;
    }
  return 0;
}

}  // extern "C"
