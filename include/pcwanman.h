// The WAN segment manager of a segment master: the list of IP segments
// known across the network, kept in "segment.dat" in the Client Data Path,
// the installer's "instseg.dat", the merge of other masters' lists, the
// ping round every 15 minutes and the lookup of a segment's master.
#pragma once
#include <windows.h>

#include "objlist.h"
#include "pcfileio.h"
#include "zdcomms.h"
#include "zdmsgnode.h"

// The revision tag at the head of a segment list: 0xFFFF, major 2, minor 0.
#define PC_WAN_TAG 0xFFFF0200UL
#define PC_WAN_MAJOR 2
// Most segments a list holds.
#define PC_WAN_MAX_SEGMENTS 1024

// A segment's address: every host bit of the node's address set.
inline ULONG pcSegmentAddress(ULONG ip, ULONG mask) { return ip | ~mask; }
// Whether an address is a revision tag, and its major version byte.
inline bool pcIsWanTag(ULONG address) { return (address >> 16) == 0xFFFF; }
inline int pcWanTagMajor(ULONG address) { return int((address >> 8) & 0xFF); }

// One known segment (or the revision tag).
class CPcWanData {
 public:
  CPcWanData();
  CPcWanData(const CPcWanData &other);
  virtual ~CPcWanData();
  CPcWanData &operator=(const CPcWanData &other);

  ULONG ipAddress() const { return m_ulIp; }
  void setIpAddress(ULONG v) { m_ulIp = v; }
  ULONG revisionNumber() const { return m_ulRevision; }
  void setRevisionNumber(ULONG v) { m_ulRevision = v; }
  void incRevisionNumber() { ++m_ulRevision; }
  short noCDP() const { return m_sNoCDP; }
  void setNoCDP(short v) { m_sNoCDP = v; }
  short isActive() const { return m_sActive; }
  void setIsActive(short v) { m_sActive = v; }
  const BYTE *macAddress() const { return m_Mac; }
  int macLen() const { return 6; }
  void setMacAddress(const BYTE *mac, int length);
  bool hasMacAddress() const;
  const char *domainName() const { return m_pszDomain; }
  void setDomainName(const char *name);
  const char *hostName() const { return m_pszHost; }
  void setHostName(const char *name);
  USHORT port() const { return m_usPort; }
  void setPort(USHORT v) { m_usPort = v; }
  LONG lastConnectTime() const { return m_lLastConnect; }
  void setLastConnectTime(LONG v) { m_lLastConnect = v; }

  // Reference accessors for reading.
  ULONG &ipAddressRef() { return m_ulIp; }
  ULONG &revisionNumberRef() { return m_ulRevision; }
  short &noCDPRef() { return m_sNoCDP; }
  short &isActiveRef() { return m_sActive; }
  USHORT &portRef() { return m_usPort; }
  LONG &lastConnectTimeRef() { return m_lLastConnect; }

  // One record of "segment.dat"; 0 done, non-zero at the first failing item.
  int write(CPcFileIOBase &file) const;
  int read(CPcFileIOBase &file);

  // The same segment: equal addresses, and equal MAC addresses or either zero.
  bool sameSegment(ULONG address, const BYTE *mac) const;
  // The wire record of the segment list reply.
  void toRecord(tagZDWANSEGLIST &record) const;

 private:
  ULONG m_ulIp;
  ULONG m_ulRevision;
  short m_sNoCDP;
  short m_sActive;
  BYTE m_Mac[6];
  char *m_pszDomain;
  char *m_pszHost;
  USHORT m_usPort;
  LONG m_lLastConnect;
};

class CPcWanMan {
 public:
  // fileIO is the caller's stream for the node files; the manager makes
  // its own streams for its two files.
  CPcWanMan(const char *cdp, CPcFileIOBase *fileIO, CZdComms *comms);
  virtual ~CPcWanMan();

  // Builds the list and "segment.dat"; starts the thread when startThread is
  // non-zero.  0, or the status of reading the own MAC address.
  short init(const char *cdp, int startThread);

  CObjList &wanSegmentList() { return m_List; }
  CZdComms *comms() const { return m_pComms; }

  // Registers the segment of a node that asked for the list.
  short addSegment(const tagZDNODEID *node);
  // The master of a segment: 0 with its identity in master, else -19 or the
  // last failed exchange's status.
  short getSegmentMaster(ULONG segment, const BYTE *mac, int macLen, tagZDNODEID *master);
  short verifyNode(const tagZDNODEID *) { return 0; }
  void poll() {}

  // Merges another master's segment list (as its reply records came); a
  // list without a revision tag, or with a newer major version, is ignored.
  // Returns 1 when it was merged.
  int mergeSegmentList(const tagZDWANSEGLIST *records, int count, const tagZDNODEID &from);
  // One ping round over the known segments.
  short pingOurWorld();
  // The list as segment list reply records, under the lock.
  int segmentRecords(tagZDWANSEGLIST *records, int most);
  // The own revision (the own segment entry's revision number).
  ULONG ownRevision();

  static void startWanManager();
  static void stopWanManager();
  static LONG m_fWait;

 private:
  void clearList();
  CPcWanData *find(ULONG address, const BYTE *mac = nullptr);
  CPcWanData *ownEntry();
  bool append(CPcWanData *entry);
  void readInstSeg();
  int checkSegmentFile();
  void prepareSegmentFile();
  void readSegmentFile();
  void writeSegmentFile();
  CPcWanData *addReceived(const tagZDWANSEGLIST &record, const tagZDNODEID &from);
  short askForList(const tagZDNODEID &master, tagZDWANSEGLIST *&records, int &count);
  static DWORD threadMain(LPVOID param);

  CObjList m_List;
  char *m_pszSegmentPath;
  char *m_pszInstSegPath;
  CPcFileIOStream *m_pSegmentFile;
  CPcFileIOStream *m_pInstSegFile;
  CZdComms *m_pComms;
  volatile LONG m_fStop;
  volatile LONG m_fFinished;
};

// Shows the warning that a newer, incompatible agent is on the network.
void pcWarnNewerAgent();
