// The connection document: base of every live screen document, with the
// refresh engine (timer step, refresh with its log line, passing a refresh
// down to dependent pages under two masks) and the first refresh.
#pragma once
#include <afxwin.h>

#include <functional>

#include "kzddoc.h"

class CKStandardDialogBar;
class CReplayDialogBar;

class CConnectionDocument : public CDocumentKZD {
  DECLARE_DYNAMIC(CConnectionDocument)
 public:
  explicit CConnectionDocument(CDocumentFolder *pFolder);
  ~CConnectionDocument() override;

  // Refresh kind names for the log, by flag value 0 to 4.
  static const char *const m_lpszRefreshTypes[5];

  BOOL IsConnected() override;
  CZdNodeConsole *GetNode() override;
  void Serialize(CArchive &ar) override;
  void DeleteContents() override;
  BOOL CanCloseFrame(CFrameWnd *frame) override;

  virtual BOOL IsInReplayMode();
  virtual BOOL IsReplayEnabled();
  virtual CTime GetLastRefreshTime();
  virtual BOOL OnInitDocument();
  virtual int GetRefreshOnActivate();
  virtual int GetAutoRefresh();
  virtual int GetDeltaMode();
  virtual BOOL HasDeltaMode();
  virtual int GetRefreshIntervalIndex();
  virtual void SetAutoRefresh(int value);
  virtual void SetRefreshOnActivate(int value);
  virtual void SetRefreshIntervalIndex(int value);

 protected:
  virtual void SetDeltaMode(int mode, int children, int views);

 public:
  virtual void SetDeltaMode(int mode);
  virtual BOOL IsEqualTo(CConnectionDocument &other);
  virtual int SortLexical(CConnectionDocument &other);
  virtual BOOL CanRefreshNow(tagEnumUpdateFlags flags);

 protected:
  afx_msg virtual void OnUpdateRefresh(CCmdUI *pCmdUI);
  afx_msg virtual void OnUpdateBroadcast(CCmdUI *pCmdUI);
  afx_msg virtual void OnBroadcast();

  int InitContext() override;
  int RefreshContext(tagEnumUpdateFlags flags) override;
  void ResetContext() override;

 public:
  // The timer step; the caller passes the screen's refresh interval.
  void OnUpdateTime(CTimeSpan interval);
  afx_msg void OnViewRefreshNow();
  // Asks first when dependent pages would close too.
  afx_msg void OnFileClose();
  // Enters replay mode when live, else leaves it.
  afx_msg void OnReplayMode();
  afx_msg void OnUpdateReplayMode(CCmdUI *pCmdUI);

  void SetParentUpdateMask(int mask) { m_nParentUpdateMask = (m_nParentUpdateMask & ~7) | (mask & 7); }
  void SetChildUpdateMask(int mask) { m_nChildUpdateMask = (m_nChildUpdateMask & ~7) | (mask & 7); }
  int GetParentUpdateMask() const { return m_nParentUpdateMask; }
  int GetChildUpdateMask() const { return m_nChildUpdateMask; }
  void SetAutoUpdate(int value) { m_bAutoUpdate = value; }
  int GetAutoUpdate() const { return m_bAutoUpdate; }
  int GetLastError() const { return m_nLastError; }
  BOOL IsReplayDialogUp() const { return m_pReplayDialogBar != nullptr; }
  CKStandardDialogBar *GetTopDialogBar() const { return m_pReplayDialogBar; }
  CTime &GetReplayStartTime() { return m_timeReplayStart; }
  CTimeSpan &GetReplayInterval() { return m_timeReplayInterval; }

 protected:
  int m_nParentUpdateMask;
  int m_nChildUpdateMask;
  int m_nLastError;
  int m_bAutoUpdate;
  CKStandardDialogBar *m_pReplayDialogBar;  // not owned
  CTime m_timeReplayStart;
  CTimeSpan m_timeReplayInterval;
  CTime m_timeLastRefresh;

  virtual void EnterReplay();
  virtual void ExitReplay();
  // The replay bar's window is going: server replay ends.
  void OnReplayDialogDestroying();

  DECLARE_MESSAGE_MAP()

 private:
  friend class CReplayDialogBar;
  CReplayDialogBar *replayBar() const;
  void endServerReplay();
  void OnRefresh(tagEnumUpdateFlags flags);
  void detachBar();
  // Visits the pages that are connection documents, in folder order; a
  // missing entry posts the warning and ends the walk.
  void forEachPage(int line, const char *warning, const std::function<void(CConnectionDocument *)> &visit);
};

BOOL operator==(CConnectionDocument &a, CConnectionDocument &b);
BOOL operator!=(CConnectionDocument &a, CConnectionDocument &b);
BOOL operator<(CConnectionDocument &a, CConnectionDocument &b);
BOOL operator>(CConnectionDocument &a, CConnectionDocument &b);
BOOL operator<=(CConnectionDocument &a, CConnectionDocument &b);
BOOL operator>=(CConnectionDocument &a, CConnectionDocument &b);
