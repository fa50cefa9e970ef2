// The PC collectors: records, the operating-system readers of each platform
// and the facades that walk them.  A facade is its current record: after a
// successful first or next its record fields hold the current item.
#pragma once
#include <windows.h>

#include "pccache.h"

class CPcPerf;

// ---- records

class CPcProcessData {
 public:
  CPcProcessData();
  virtual ~CPcProcessData();
  const char *path() const { return m_pszPath; }
  const char *fileName() const { return m_pszFileName; }
  const char *version() const { return m_pszVersion; }
  LONG &date() { return m_lDate; }
  ULONG &size() { return m_ulSize; }
  ULONG &pid() { return m_ulPid; }
  LONG &timeStarted() { return m_lTimeStarted; }
  ULONG &priority() { return m_ulPriority; }
  void setPath(const char *s);
  void setFileName(const char *s);
  void setVersion(const char *s);
  void copyProcess(const CPcProcessData &o);

 protected:
  char *m_pszPath, *m_pszFileName, *m_pszVersion;
  LONG m_lDate;
  ULONG m_ulSize, m_ulPid;
  LONG m_lTimeStarted;
  ULONG m_ulPriority;

 private:
  CPcProcessData(const CPcProcessData &) = delete;
  CPcProcessData &operator=(const CPcProcessData &) = delete;
};

class CPcModuleData : public CPcProcessData {
 public:
  ULONG &mid() { return m_ulMid; }

 protected:
  ULONG m_ulMid = 0;
};

class CPcDiskData {
 public:
  CPcDiskData();
  virtual ~CPcDiskData();
  char &id() { return m_cId; }
  int &isLow() { return m_iIsLow; }
  ULONG &size() { return m_ulSize; }
  ULONG &used() { return m_ulUsed; }
  const char *userLogin() const { return m_pszUserLogin; }
  const char *uncPath() const { return m_pszUncPath; }
  void setUserLogin(const char *s);
  void setUncPath(const char *s);

 protected:
  char m_cId;
  int m_iIsLow;
  ULONG m_ulSize, m_ulUsed;
  char *m_pszUserLogin, *m_pszUncPath;

 private:
  CPcDiskData(const CPcDiskData &) = delete;
  CPcDiskData &operator=(const CPcDiskData &) = delete;
};

class CPcMachineInfoData {
 public:
  CPcMachineInfoData();
  virtual ~CPcMachineInfoData();
  LONG &osVersion() { return m_lOsVersion; }
  ULONG &osVersionMajor() { return m_ulMajor; }
  ULONG &osVersionMinor() { return m_ulMinor; }
  ULONG &osVersionBuild() { return m_ulBuild; }
  LONG &processor() { return m_lProcessor; }
  USHORT &processorLevel() { return m_usLevel; }
  USHORT &processorRevision() { return m_usRevision; }
  int envCount() const { return m_iEnvCount; }
  const char *envParm(int i) const { return i >= 0 && i < m_iEnvCount ? m_ppszEnvParm[i] : nullptr; }
  const char *envValue(int i) const { return i >= 0 && i < m_iEnvCount ? m_ppszEnvValue[i] : nullptr; }
  int &hasCdrom() { return m_iHasCdrom; }
  char &cdromID() { return m_cCdromID; }
  LONG &tmStarted() { return m_lTmStarted; }
  LONG &tmDuration() { return m_lTmDuration; }
  static short processorMhz() { return m_sProcessorMhz; }
  // The texts of the operating system and of the processor, cut to size - 1.
  const char *osVersion(char *out, unsigned size);
  const char *processor(char *out, unsigned size);

 protected:
  LONG m_lOsVersion;
  ULONG m_ulMajor, m_ulMinor, m_ulBuild;
  LONG m_lProcessor;
  USHORT m_usLevel, m_usRevision;
  char m_szScratch[1024];
  int m_iEnvCount;
  char **m_ppszEnvParm, **m_ppszEnvValue;
  int m_iHasCdrom;
  char m_cCdromID;
  LONG m_lTmStarted, m_lTmDuration;
  static short m_sProcessorMhz;

 private:
  CPcMachineInfoData(const CPcMachineInfoData &) = delete;
  CPcMachineInfoData &operator=(const CPcMachineInfoData &) = delete;
};

class CPcMachineStatusData {
 public:
  CPcMachineStatusData();
  virtual ~CPcMachineStatusData();
  ULONG &cpuUsage() { return m_ulCpuUsage; }
  ULONG &memoryLoad() { return m_ulMemoryLoad; }
  ULONG &totalPhys() { return m_ulTotalPhys; }
  ULONG &availPhys() { return m_ulAvailPhys; }
  ULONG &totalPageFile() { return m_ulTotalPageFile; }
  ULONG &availPageFile() { return m_ulAvailPageFile; }
  ULONG &maxPageFile() { return m_ulMaxPageFile; }
  ULONG &availVirtual() { return m_ulAvailVirtual; }
  ULONG &sockets() { return m_ulSockets; }
  double &bytesRcvd() { return m_dBytesRcvd; }
  double &bytesSent() { return m_dBytesSent; }
  short &DNSEnabled() { return m_sDNSEnabled; }
  short &WINSEnabled() { return m_sWINSEnabled; }
  char &pageFileDrive() { return m_cPageFileDrive; }
  unsigned char &swapFileType() { return m_ucSwapFileType; }
  const char *swapFilePath() const { return m_pszSwapFilePath; }
  void setSwapFilePath(const char *s);
  void copyStatus(CPcMachineStatusData &o);

 protected:
  ULONG m_ulCpuUsage, m_ulMemoryLoad, m_ulTotalPhys, m_ulAvailPhys, m_ulTotalPageFile, m_ulAvailPageFile,
      m_ulMaxPageFile, m_ulAvailVirtual, m_ulSockets;
  double m_dBytesRcvd, m_dBytesSent;
  short m_sDNSEnabled, m_sWINSEnabled;
  char m_cPageFileDrive;
  unsigned char m_ucSwapFileType;
  char *m_pszSwapFilePath;

 private:
  CPcMachineStatusData(const CPcMachineStatusData &) = delete;
  CPcMachineStatusData &operator=(const CPcMachineStatusData &) = delete;
};

class CPcNetworkAdapterData {
 public:
  CPcNetworkAdapterData();
  virtual ~CPcNetworkAdapterData();
  const char *type() const { return m_psz[0]; }
  const char *driver() const { return m_psz[1]; }
  const char *version() const { return m_psz[2]; }
  const char *tcpipVendor() const { return m_psz[3]; }
  const char *tcpipPath() const { return m_psz[4]; }
  const char *tcpipVersion() const { return m_psz[5]; }
  void setType(const char *s);
  void setDriver(const char *s);
  void setVersion(const char *s);
  void setTcpipVendor(const char *s);
  void setTcpipPath(const char *s);
  void setTcpipVersion(const char *s);
  void copyAdapter(const CPcNetworkAdapterData &o);

 protected:
  char *m_psz[6];

 private:
  CPcNetworkAdapterData(const CPcNetworkAdapterData &) = delete;
  CPcNetworkAdapterData &operator=(const CPcNetworkAdapterData &) = delete;
};

class CPcTrendData {
 public:
  virtual ~CPcTrendData() {}
  LONG &startTime() { return m_lStartTime; }
  LONG &endTime() { return m_lEndTime; }
  short &cpuUsage() { return m_sCpuUsage; }
  double &bytesRcvd() { return m_dBytesRcvd; }
  double &bytesSent() { return m_dBytesSent; }

 protected:
  LONG m_lStartTime = 0, m_lEndTime = 0;
  short m_sCpuUsage = 0;
  double m_dBytesRcvd = 0, m_dBytesSent = 0;
};

// ---- operating-system readers

class CPcOSPerf {
 public:
  virtual ~CPcOSPerf() {}
  virtual int end() = 0;
  virtual int first() = 0;
  virtual int next() = 0;
  virtual void xfer(CPcPerf *perf) = 0;
};

class CPcOSPerfBase : public CPcOSPerf {
 public:
  int end() override { return m_fFinished; }
  int &finished() { return m_fFinished; }

 protected:
  int m_fFinished = 0;
};

// Process and module readers: xfer fills the start time and priority.
class CPcOSProcessBase : public CPcOSPerfBase, public CPcProcessData {
 public:
  void xfer(CPcPerf *perf) override;
};

class CPcOSDiskBase : public CPcOSPerfBase, public CPcDiskData {
 public:
  int first(int kind);
  int next(int kind);
  // 1 for a fixed drive, 2 for a network drive, 0 otherwise (size 0 included).
  int diskInfo();
  void xfer(CPcPerf *perf) override;

 protected:
  char m_cLetter = 'C';
};

class CPcOSDiskLocal : public CPcOSDiskBase {
 public:
  int first() override { return CPcOSDiskBase::first(1); }
  int next() override { return CPcOSDiskBase::next(1); }
};

class CPcOSDiskRemote : public CPcOSDiskBase {
 public:
  int first() override { return CPcOSDiskBase::first(2); }
  int next() override { return CPcOSDiskBase::next(2); }
};

class CPcOSMachineStatus : public CPcOSPerfBase, public CPcMachineStatusData {
 public:
  int first() override;  // the figures every platform shares
  int next() override;
  void xfer(CPcPerf *perf) override;
};

class CPcOSNetworkAdapter : public CPcOSPerfBase, public CPcNetworkAdapterData {
 public:
  int next() override;
  void xfer(CPcPerf *perf) override;
};

class CPcOSTrend : public CPcOSPerfBase, public CPcTrendData {
 public:
  int first() override;
  int next() override;
  void xfer(CPcPerf *perf) override;
};

// ---- facades

class CPcPerf {
 public:
  CPcPerf();
  virtual ~CPcPerf();
  int first();
  int next();
  int end();
  int osType() const { return m_iOsType; }
  CPcOSPerf *&os() { return m_pOS; }

 protected:
  int m_iOsType;
  CPcOSPerf *m_pOS;

 private:
  CPcPerf(const CPcPerf &) = delete;
  CPcPerf &operator=(const CPcPerf &) = delete;
};

class CPcProcessBase : public CPcPerf {
 public:
  // Version, date, size and description (into fileName) of the file at path.
  static void setFileInfo(const char *path, CPcProcessData *data);
};

class CPcProcess : public CPcProcessBase, public CPcProcessData {
 public:
  CPcProcess();
};

class CPcModule : public CPcProcessBase, public CPcModuleData {
 public:
  explicit CPcModule(ULONG pid);
};

class CPcDiskBase : public CPcPerf, public CPcDiskData {};
class CPcDiskLocal : public CPcDiskBase {
 public:
  CPcDiskLocal();
};
class CPcDiskRemote : public CPcDiskBase {
 public:
  CPcDiskRemote();
};

class CPcMachineStatus : public CPcPerf, public CPcMachineStatusData {
 public:
  CPcMachineStatus();
};

class CPcNetworkAdapter : public CPcPerf, public CPcNetworkAdapterData {
 public:
  CPcNetworkAdapter();
};

class CPcTrend : public CPcPerf, public CPcTrendData {
 public:
  CPcTrend();
};

// Machine information, collected whole by the constructor.
class CPcMachineInfo : public CPcMachineInfoData {
 public:
  CPcMachineInfo();
};

// Splits "NAME=value" at the first "=" (the value without the white space
// after it); without "=" the value is null.  Both are heap copies.
void splitEnvEntry(const char *entry, char **name, char **value);

// The readers of each platform, created by the facades.
CPcOSPerf *pcNewProcessReader(int osType);
CPcOSPerf *pcNewModuleReader(int osType, ULONG pid);
CPcOSPerf *pcNewMachineStatusReader(int osType);
CPcOSPerf *pcNewAdapterReader(int osType);
CPcOSPerf *pcNewTrendReader(int osType);
