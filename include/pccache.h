// The process-wide collector cache, the version-information reader, the
// process killer and the processor clock of the PC collectors.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "objlist.h"

class CPcDiskData;

// One file's version information, byte-packed.
#pragma pack(push, 1)
typedef struct tagZDFILEINFO {
  char version[33];       // "%hu.%hu.%hu.%hu" of the product version, or "<unknown>"
  char company[101];      // "CompanyName", at most 100 characters
  char description[101];  // "FileDescription", at most 100 characters
  int32_t time;           // last write, seconds since 1970; 0 when not found
  int32_t size;           // bytes; 0 when not found
} ZDFILEINFO, *PZDFILEINFO;
#pragma pack(pop)
static_assert(sizeof(ZDFILEINFO) == 243);
static_assert(offsetof(ZDFILEINFO, company) == 33 && offsetof(ZDFILEINFO, description) == 134 &&
              offsetof(ZDFILEINFO, time) == 235 && offsetof(ZDFILEINFO, size) == 239);

// The cache: `init` creates the platform cache object of the running
// system and, for the first user of the process, the collector lock and the
// file-information cache; the last `shutdown` releases them.
class CPcCache {
 public:
  CPcCache() : m_pCache(nullptr) {}
  virtual ~CPcCache();
  virtual int init();
  virtual int shutdown();

  // The collector lock (re-entrant); does nothing while no cache is initialised.
  static void enter();
  static void leave();
  // Entries of the file-information cache (at most kMaxFileInfos, oldest dropped).
  static int fileInfoCount();
  // The drive cache slot of a letter (created on first use; null while no
  // cache is initialised); read and filled under the collector lock.
  static CPcDiskData *driveSlot(char letter);
  static constexpr int kMaxFileInfos = 4096;

 protected:
  CPcCache *m_pCache;  // the platform cache object

 private:
  CPcCache(const CPcCache &) = delete;
  CPcCache &operator=(const CPcCache &) = delete;
};

// Windows NT: the NT collectors' lock.
class CPcOSNTCache : public CPcCache {
 public:
  int init() override;
  int shutdown() override;
  static void enter();
  static void leave();
};

// Windows 95: nothing of its own.
class CPcOS95Cache : public CPcCache {
 public:
  int init() override { return 0; }
  int shutdown() override { return 0; }
};

// Swap file and network settings of Win32s, read from "SYSTEM.INI".
#pragma pack(push, 1)
typedef struct tagSWAPFILE_DATA {
  unsigned char drive;  // swap drive letter, 0 when none
  unsigned char type;   // 0 none, 1 temporary, 2 permanent
  unsigned char domain; // 1 when a DNS domain is named
  unsigned char wins;   // never set
  uint32_t size;        // bytes
  char path[128];
} SWAPFILE_DATA;
#pragma pack(pop)
static_assert(sizeof(SWAPFILE_DATA) == 136);

// The IPX resident program's data (the three counters read).
typedef struct tagIPXTSR_DATA {
  uint32_t bytesSent;
  uint32_t bytesRcvd;
  uint32_t memoryKb;
} IPXTSR_DATA;

// Win32s: "TOOLHELP.DLL", the IPX resident program and "SYSTEM.INI".
class CPcOS16Cache : public CPcCache {
 public:
  ~CPcOS16Cache() override;
  int init() override;
  int shutdown() override;

  static HMODULE toolHelp() { return m_hToolHelp; }
  static IPXTSR_DATA *ipxtsrData() { return m_pIpxtsrData; }
  static const SWAPFILE_DATA &swapfileData() { return m_SwapFileData; }
  static const char *userName() { return m_lpszUserName; }
  static int DNSEnabled() { return m_bDNSEnabled; }
  static FARPROC wnetGetUser() { return m_fpWNetGetUser; }
  static FARPROC mnetGetResourceNet() { return m_fpMNetGetResourceNet; }
  static FARPROC mnetSetNextTarget() { return m_fpMNetSetNextTarget; }

 private:
  static HMODULE m_hToolHelp;
  static unsigned char m_byIpxID;
  static unsigned int m_uiSelector;
  static IPXTSR_DATA *m_pIpxtsrData;
  static SWAPFILE_DATA m_SwapFileData;
  static char *m_lpszUserName;
  static int m_bDNSEnabled;
  static FARPROC m_fpWNetGetUser, m_fpMNetGetResourceNet, m_fpMNetSetNextTarget;
};

// A real-mode interrupt with a 50-byte register block; there is none here,
// so it always fails (0).
short callRealModeInterrupt(void *registers, int interrupt);

// Fills the block for a file; looked up once per path (without case) while
// a cache is initialised.
void setFileInfo(const char *path, ZDFILEINFO *info);
// Ends a process the caller may end; non-zero on success.
int killProcess(unsigned long pid);
// The processor clock in MHz from the helper beside the program, measured
// once per process; -1 when unknown.
short processorClockMhz();
