// Performance data of HKEY_PERFORMANCE_DATA: the data block and its object,
// counter and instance definitions, in their 32-bit layouts (pointer fields
// are 32-bit numbers), little-endian.
#pragma once
#include <cstddef>

#include "windef.h"

#define PERF_NO_INSTANCES (-1)
#define PERF_DETAIL_NOVICE 100

// Counter types reported here.
#define PERF_SIZE_DWORD 0x00000000u
#define PERF_SIZE_LARGE 0x00000100u
#define PERF_COUNTER_RAWCOUNT 0x00010000u
#define PERF_COUNTER_LARGE_RAWCOUNT 0x00010100u
#define PERF_COUNTER_BULK_COUNT 0x10410500u
#define PERF_100NSEC_TIMER_INV 0x21550500u
#define PERF_RAW_FRACTION 0x20020400u
#define PERF_RAW_BASE 0x40030403u

typedef struct _PERF_DATA_BLOCK {
  WORD Signature[4];  // "PERF" in UTF-16
  DWORD LittleEndian;
  DWORD Version;
  DWORD Revision;
  DWORD TotalByteLength;
  DWORD HeaderLength;
  DWORD NumObjectTypes;
  LONG DefaultObject;
  SYSTEMTIME SystemTime;
  DWORD Reserved;
  LARGE_INTEGER PerfTime;
  LARGE_INTEGER PerfFreq;
  LARGE_INTEGER PerfTime100nSec;
  DWORD SystemNameLength;
  DWORD SystemNameOffset;
} PERF_DATA_BLOCK, *PPERF_DATA_BLOCK;
static_assert(sizeof(PERF_DATA_BLOCK) == 88);
static_assert(offsetof(PERF_DATA_BLOCK, SystemTime) == 36 && offsetof(PERF_DATA_BLOCK, PerfTime) == 56 &&
              offsetof(PERF_DATA_BLOCK, SystemNameOffset) == 84);

typedef struct _PERF_OBJECT_TYPE {
  DWORD TotalByteLength;
  DWORD DefinitionLength;
  DWORD HeaderLength;
  DWORD ObjectNameTitleIndex;
  DWORD ObjectNameTitle;
  DWORD ObjectHelpTitleIndex;
  DWORD ObjectHelpTitle;
  DWORD DetailLevel;
  DWORD NumCounters;
  LONG DefaultCounter;
  LONG NumInstances;
  DWORD CodePage;
  LARGE_INTEGER PerfTime;
  LARGE_INTEGER PerfFreq;
} PERF_OBJECT_TYPE, *PPERF_OBJECT_TYPE;
static_assert(sizeof(PERF_OBJECT_TYPE) == 64 && offsetof(PERF_OBJECT_TYPE, PerfTime) == 48);

typedef struct _PERF_COUNTER_DEFINITION {
  DWORD ByteLength;
  DWORD CounterNameTitleIndex;
  DWORD CounterNameTitle;
  DWORD CounterHelpTitleIndex;
  DWORD CounterHelpTitle;
  LONG DefaultScale;
  DWORD DetailLevel;
  DWORD CounterType;
  DWORD CounterSize;
  DWORD CounterOffset;
} PERF_COUNTER_DEFINITION, *PPERF_COUNTER_DEFINITION;
static_assert(sizeof(PERF_COUNTER_DEFINITION) == 40);

// Followed by the UTF-16 name (NameLength bytes with its NUL), padded to 8.
typedef struct _PERF_INSTANCE_DEFINITION {
  DWORD ByteLength;
  DWORD ParentObjectTitleIndex;
  DWORD ParentObjectInstance;
  LONG UniqueID;
  DWORD NameOffset;
  DWORD NameLength;
} PERF_INSTANCE_DEFINITION, *PPERF_INSTANCE_DEFINITION;
static_assert(sizeof(PERF_INSTANCE_DEFINITION) == 24);

// Followed by the counter data; ByteLength covers both, a multiple of 8.
typedef struct _PERF_COUNTER_BLOCK {
  DWORD ByteLength;
} PERF_COUNTER_BLOCK, *PPERF_COUNTER_BLOCK;
static_assert(sizeof(PERF_COUNTER_BLOCK) == 4);
