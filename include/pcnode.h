// Node files in the Client Data Path: one record per agent ("<CDP>/<MAC 0-1>/<MAC 2-5>"),
// held open for update by its running agent, and the scans over all of them.
#pragma once
#include <windows.h>

#include "objlist.h"
#include "pcfileio.h"

#define PC_NODEFILE_VERSION 257
// Longest name text kept from a node file (NUL included).
#define PC_NODEFILE_MAX_TEXT 260

class CPcFileNetData;
class CPcFileNet;
class CZdBase;

// 0 written / read, 1 failed.
int pcWriteNodeRecord(CPcFileIOBase &io, const CPcFileNetData &data);
int pcReadNodeRecord(CPcFileIOBase &io, CPcFileNetData &data);

class CPcFileNetData {
 public:
  CPcFileNetData();
  CPcFileNetData(const CPcFileNetData &other);
  CPcFileNetData &operator=(const CPcFileNetData &other);
  virtual ~CPcFileNetData();

  const char *userName() const { return m_pszUserName; }
  const char *hostName() const { return m_pszHostName; }
  const char *domainName() const { return m_pszDomainName; }
  const BYTE *macAddress() const { return m_MacAddress; }
  int macLen() const { return 6; }
  ULONG ipAddress() const { return m_ulIpAddress; }
  USHORT port() const { return m_usPort; }
  short isMaster() const { return m_sIsMaster; }
  short isActive() const { return m_sIsActive; }
  int isDirty() const { return m_fIsDirty; }
  LONG osVer() const { return m_lOsVer; }

  void setUserName(const char *name);
  void setHostName(const char *name);
  void setDomainName(const char *name);
  void setMacAddress(const BYTE *mac, int length);
  void setIpAddress(ULONG ip);
  void setPort(USHORT port);
  void setIsMaster(short isMaster);
  void setIsActive(short isActive);
  void setOsVer(LONG osVer);

 protected:
  char **userNameSlot() { return &m_pszUserName; }
  char **hostNameSlot() { return &m_pszHostName; }
  char **domainNameSlot() { return &m_pszDomainName; }
  BYTE *macAddressField() { return m_MacAddress; }
  ULONG *ipAddressField() { return &m_ulIpAddress; }
  USHORT *portField() { return &m_usPort; }
  short *isMasterField() { return &m_sIsMaster; }
  short *isActiveField() { return &m_sIsActive; }
  int *isDirtyField() { return &m_fIsDirty; }
  LONG *osVerField() { return &m_lOsVer; }

 private:
  friend int pcReadNodeRecord(CPcFileIOBase &io, CPcFileNetData &data);

  char *m_pszUserName;
  char *m_pszHostName;
  char *m_pszDomainName;
  BYTE m_MacAddress[6];
  ULONG m_ulIpAddress;
  USHORT m_usPort;
  short m_sIsMaster;
  short m_sIsActive;
  int m_fIsDirty;
  LONG m_lOsVer;
};

// Receives the path of every trend file; 0 goes on.
typedef int (*PCNETSTATSCB)(const char *path, void *user);

class CPcFileNet {
 public:
  // Member callback of the scans: non-zero goes on, 0 stops.
  typedef int (CPcFileNet::*ITERATECB)(const char *path, void *user);

  CPcFileNet(const char *netPath, const BYTE *mac, int macLen, CPcFileIOBase *io, int isAgent);
  virtual ~CPcFileNet();

  virtual short init(int create);
  virtual short nodeList(CObjList *list);
  virtual short locateMaster();
  virtual short netStats(PCNETSTATSCB callback, void *user);
  virtual short iterateFiles(const char *ext, ITERATECB callback, void *user);
  virtual short iterateFiles(const char *ext, const char *folder, ITERATECB callback, void *user);

  const char *netPath() const { return m_pszNetPath; }
  const char *macDir() const { return m_pszMacDir; }
  const char *macFile() const { return m_pszMacFile; }
  const char *macPath() const { return m_pszMacPath; }
  CPcFileIOBase *&io() { return m_pIO; }
  CPcFileNetData &data() { return m_Data; }
  CPcFileNetData &masterData() { return m_MasterData; }
  int isAgent() const { return m_fIsAgent; }
  // Object whose sink receives the traces of skipped files (null: the
  // debugger output).
  void setTracer(CZdBase *tracer) { m_pTracer = tracer; }

  // How long the agent retries opening its own node file (milliseconds).
  static DWORD m_dwOpenRetryMs;

 private:
  virtual int locateMasterCB(const char *path, void *user);
  virtual int netStatsCB(const char *path, void *user);
  virtual int nodeListCB(const char *path, void *user);

  bool isOwn(const CPcFileNetData &record) const;
  void trace(const char *format, ...) __attribute__((format(printf, 2, 3)));

  CPcFileNetData m_Data;
  CPcFileNetData m_MasterData;
  char *m_pszNetPath;
  CPcFileIOBase *m_pIO;
  int m_fIsAgent;
  char *m_pszMacDir;
  char *m_pszMacFile;
  char *m_pszMacPath;
  CZdBase *m_pTracer;

  CPcFileNet(const CPcFileNet &) = delete;
  CPcFileNet &operator=(const CPcFileNet &) = delete;
};
