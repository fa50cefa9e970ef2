// Shared opens of the C run-time: a FILE* whose open holds a sharing mode
// against every other open of the file, in this and other processes.
#pragma once
#include <cstdio>

#define _SH_DENYRW 0x10
#define _SH_DENYWR 0x20
#define _SH_DENYRD 0x30
#define _SH_DENYNO 0x40
#define SH_DENYRW _SH_DENYRW
#define SH_DENYWR _SH_DENYWR
#define SH_DENYRD _SH_DENYRD
#define SH_DENYNO _SH_DENYNO

extern "C" {
// Opens path (platform rules: drive letters, either separator, names without
// case) with fopen's mode and a sharing flag.  Fails with errno EACCES and
// last error ERROR_SHARING_VIOLATION when the mode conflicts with another open.
FILE *_fsopen(const char *path, const char *mode, int shflag);
}
