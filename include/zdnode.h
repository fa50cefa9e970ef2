// Node objects: what a host program creates to take part in the network
// (endpoint, Oracle connections, Client Data Path, computer name), and the
// console's node.
#pragma once
#include <windows.h>

#include "zdbase.h"
#include "zdcomms.h"
#include "zddb.h"
#include "zdlists.h"
#include "zdwire.h"

class CZdDbs : public CZdTypedList<CZdDb> {};

// createObject kinds.
#define ZD_OBJECT_COMMS 0
#define ZD_OBJECT_CACHE 1
#define ZD_OBJECT_FILEIO 2
#define ZD_OBJECT_TRENDS 4
#define ZD_OBJECT_WANMAN 5

// Longest network form of a path (NUL included).
#define ZD_NETWORK_PATH_SIZE 260

class CZdNodeBase {
 public:
  CZdNodeBase(const char *netPath, const char *computerName);
  // A copy shares the endpoint, connections, sink and MAC and frees none of them.
  CZdNodeBase(const CZdNodeBase &other);
  CZdNodeBase &operator=(const CZdNodeBase &other);
  virtual ~CZdNodeBase();

  virtual short init(CZdIO *sink, const char *macOverride);
  virtual short shutdown();
  virtual short poll(LONG microseconds);
  virtual void *createObject(int kind, void *arg);
  virtual short getMasterCDPs(CZdMasterCDPs *list);
  virtual CZdNodeBase *newObject(const CZdNodeBase &other) = 0;

  // Stored upper case, '/' turned into '\'.  0, or -41 without memory.
  short setNetPath(const char *path);
  // Stored upper case.  0, or -41 without memory.
  short setComputerName(const char *name);
  const char *netPath() const { return m_pszNetPath ? m_pszNetPath : ""; }
  const char *computerName() const { return m_pszComputerName ? m_pszComputerName : ""; }

  CZdComms *&comms() { return m_pComms; }
  CZdComms *comms() const { return m_pComms; }
  // The endpoint when it is still a live object, else null.
  CZdComms *safeComms() const;
  CZdDbs &dbs() { return m_Dbs; }
  CZdIO *&commsIO() { return m_pCommsIO; }
  CZdIO *safeCommsIO() const { return m_pCommsIO; }
  const BYTE *macAddress() const { return m_MacAddress; }
  int macLen() const { return 6; }
  void setMacAddress(const BYTE *mac, int length);
  int isCopy() const { return m_fIsCopy; }

  // Network form of a path: a new text (delete[] by the caller) of at most
  // ZD_NETWORK_PATH_SIZE bytes: the UNC form, "\\<computer>\<drive><rest>"
  // for a local drive, or "<error>".
  static char *networkPath(const char *path, const char *computerName);

 protected:
  void copyFrom(const CZdNodeBase &other);
  void freeTexts();

  char *m_pszNetPath;
  char *m_pszComputerName;
  CZdComms *m_pComms;
  CZdDbs m_Dbs;
  CZdIO *m_pCommsIO;
  BYTE m_MacAddress[6];
  int m_fIsCopy;
};

// The console's node: its endpoint starts on the first PC action.
class CZdNodeConsole : public CZdNodeBase {
 public:
  explicit CZdNodeConsole(const char *netPath);
  CZdNodeConsole(const CZdNodeConsole &other) : CZdNodeBase(other) {}
  virtual ~CZdNodeConsole();

  short init(CZdIO *sink, const char *macOverride) override;
  short shutdown() override;
  CZdNodeBase *newObject(const CZdNodeBase &other) override;

  // Starts the endpoint as a console.
  virtual short initComms();
  // The live master from the node files; 0 when found (node filled).
  virtual short discover(tagZDNODEID *node);
};
