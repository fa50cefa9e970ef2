// The 16-bit "TOOLHELP.DLL": tasks and modules of the system (entries in
// their 32-bit layouts: handle fields are 32-bit numbers).  A task is a
// process, its handle the process identifier; its module is its executable.
#pragma once
#include <cstddef>

#include "windef.h"

#define MAX_MODULE_NAME 32

typedef struct tagTASKENTRY {
  DWORD dwSize;
  DWORD hTask;
  DWORD hTaskParent;
  DWORD hInst;
  DWORD hModule;
  WORD wSS;
  WORD wSP;
  WORD wStackTop;
  WORD wStackMinimum;
  WORD wStackBottom;
  WORD wcEvents;
  DWORD hQueue;
  char szModule[MAX_MODULE_NAME + 1];
  WORD wPSPOffset;
  DWORD hNext;
} TASKENTRY;
static_assert(sizeof(TASKENTRY) == 76);
static_assert(offsetof(TASKENTRY, szModule) == 36 && offsetof(TASKENTRY, hNext) == 72);

typedef struct tagMODULEENTRY {
  DWORD dwSize;
  char szModule[MAX_MODULE_NAME + 1];
  DWORD hModule;
  WORD wcUsage;
  char szExePath[MAX_PATH + 1];
  WORD wNext;
} MODULEENTRY;
static_assert(sizeof(MODULEENTRY) == 312);
static_assert(offsetof(MODULEENTRY, hModule) == 40 && offsetof(MODULEENTRY, szExePath) == 46 &&
              offsetof(MODULEENTRY, wNext) == 308);

// Entry points of the module, bound by name.
typedef BOOL (*TASKFIRSTPROC)(TASKENTRY *entry);
typedef BOOL (*TASKNEXTPROC)(TASKENTRY *entry);
typedef BOOL (*MODULEFIRSTPROC)(MODULEENTRY *entry);
typedef BOOL (*MODULENEXTPROC)(MODULEENTRY *entry);
typedef DWORD (*MODULEFINDHANDLEPROC)(MODULEENTRY *entry, DWORD hModule);
