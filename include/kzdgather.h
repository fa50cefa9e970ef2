// PC discovery threads: a gatherer finds the masters of one IP network, or
// reads one master's node list, on a thread of its own and hands its result
// list to its manager, which posts it to a window.
#pragma once
#include <windows.h>

#include "objlist.h"
#include "zdcomms.h"

class CPcGathererMgr;

// The result message: WM_USER with this wParam; lParam is a CZdMasterCDPs*
// the receiver deletes, or 0 once every gatherer of the manager reported.
#define PC_GATHER_WPARAM 6875

class CPcGatherer : public CZdComms {
 public:
  // A network scan of ip (host order).
  CPcGatherer(unsigned long ip, CZdComms *basedOn, CPcGathererMgr *mgr);
  // The node list of one master.
  CPcGatherer(tagZDNODEID *master, CZdComms *basedOn, CPcGathererMgr *mgr);
  virtual ~CPcGatherer();

  short process();
  CZdBase *newObject(CZdBase *source) override;
  void setMgr(CPcGathererMgr *mgr);

  // The class-wide section (the endpoint's enterCritical names the user
  // section of the base class, so the static forms carry the class name).
  static void enterGathererCritical();
  static void leaveGathererCritical();
  short enterCritical() override;
  short leaveCritical() override;

  unsigned long ipAddress() const { return m_ulIp; }
  const tagZDNODEID &master() const { return m_Master; }
  CZdComms *basedOn() const { return m_pBasedOn; }
  CPcGathererMgr *mgr() const { return m_pMgr; }

  // Gatherers alive in the process.
  static LONG volatile m_nRefCnt;

 private:
  struct MasterJob;
  static DWORD masterMacThread(LPVOID param);
  short scanNetwork(CZdMasterCDPs *list);
  short readNodeList(CZdMasterCDPs *list);

  unsigned long m_ulIp;
  tagZDNODEID m_Master;
  CZdComms *m_pBasedOn;
  CPcGathererMgr *m_pMgr;
  LONG volatile m_nMasterThreads;
};

class CPcGathererMgr {
 public:
  CPcGathererMgr(HWND wnd, CZdComms *base);
  virtual ~CPcGathererMgr();

  // segments: a list of tagZDWANSEGLIST*; type 0 scans each network for
  // its masters, type 1 reads each entry's node list.  0 once a thread
  // started, -19 when none did, -18 for bad arguments.
  short process(CObjList *segments, int type);
  int type() const { return m_nType; }
  void notify(CPcGatherer *gatherer, CZdMasterCDPs *list);

 private:
  static DWORD gathererThread(LPVOID param);
  void freeSegments();

  HWND m_hWnd;
  CZdComms *m_pBase;
  CPcGatherer *m_pIdle;
  CObjList m_Running;
  CObjList m_Segments;
  int m_nType;
};
