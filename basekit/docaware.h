// Documents that know the non-view windows showing their data (modeless
// dialogs and the like), the mix-in such a window carries, and a dialog made
// of the two.
#pragma once
#include <afxwin.h>

// Commands the document sends its registered windows.
#define ID_DOCAWARE_INITIAL_UPDATE 36300
#define ID_DOCAWARE_UPDATE 36301
#define ID_DOCAWARE_CLOSE 36302

class CDocAwareness;

class CDocumentWndAware : public CDocument {
  DECLARE_DYNCREATE(CDocumentWndAware)
 protected:
  CDocumentWndAware();

 public:
  ~CDocumentWndAware() override;

  CObject *m_pWndUpdateObjectHint;
  CWnd *m_pWndUpdateSender;
  long m_lWndUpdate;
  CMapPtrToWord m_WndMap;
  // Window classes whose objects may register, with their live counts.
  static CMapPtrToWord m_WindowClassMap;

  virtual POSITION GetFirstWndPosition() const;
  virtual CWnd *GetNextWnd(POSITION &pos) const;
  void Serialize(CArchive &ar) override;
  // Every registered window is told first; then the document closes.
  void OnCloseDocument() override;

  BOOL IsWindowRegistered(CWnd *wnd, WORD *count) const;
  static BOOL IsWindowClassRegistered(CRuntimeClass *cls, WORD *count);
  // Tells every registered window but the sender; the three members hold
  // sender, hint and object while it runs.
  void UpdateAllWnds(CWnd *sender, long hint, CObject *hintObject);
  void SendInitialUpdate();
  CWnd *GetWndUpdateSender() const { return m_pWndUpdateSender; }
  long GetWndUpdate() const { return m_lWndUpdate; }
  CObject *GetWndUpdateObjectHint() const { return m_pWndUpdateObjectHint; }

 protected:
  BOOL RegisterWnd(CWnd *wnd, WORD *count);
  BOOL UnRegisterWnd(CWnd *wnd, WORD *count);
  static BOOL RegisterWndClass(CRuntimeClass *cls, WORD *count);
  static BOOL UnRegisterWndClass(CRuntimeClass *cls, WORD *count);

  DECLARE_MESSAGE_MAP()
  friend class CDocAwareness;

 private:
  // Sends a command to each window registered now that is still registered when its turn comes.
  void notifyAll(UINT id, CWnd *skip);
};

class CDocAwareness {
 public:
  CDocAwareness();
  virtual void OnInitialUpdate();
  virtual ~CDocAwareness();
  virtual void OnUpdate(CWnd *sender, long hint, CObject *hintObject);
  CDocAwareness(const CDocAwareness &) = default;
  CDocAwareness &operator=(const CDocAwareness &) = default;

  // Moves the window to another document (NULL: none); TRUE when it is now there.
  BOOL SetDocument(CDocumentWndAware *doc);
  CDocumentWndAware *GetDocument() const { return m_pDocument; }

  void OnDocumentInitialUpdateNotify();
  void OnDocumentUpdateNotify();
  void OnDocumentCloseNotify();

 protected:
  BOOL ConstructInternal(CWnd *wnd, CDocumentWndAware *doc);
  BOOL OnDestructInternal();
  // Messages ahead of the window's own processing; 0: not handled.
  LRESULT WindowProcInternal(UINT message, WPARAM wParam, LPARAM lParam);
  // Leaves the document (window and class registration) without touching the window.
  void LeaveDocument();

  CWnd *m_pWnd;
  CDocumentWndAware *m_pDocument;

 private:
  CRuntimeClass *m_pRegisteredClass = nullptr;  // the class counted when the window joined
  BOOL join(CDocumentWndAware *doc);
  friend class CDocumentWndAware;
};

class CDialogDocAware : public CDialog, public CDocAwareness {
  DECLARE_DYNAMIC(CDialogDocAware)
 public:
  CDialogDocAware(UINT templateId, CWnd *parent, CDocumentWndAware *doc);
  ~CDialogDocAware() override;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) override;

 protected:
  void DoDataExchange(CDataExchange *dx) override;
  afx_msg void OnDocumentInitialUpdateNotify();
  afx_msg void OnDocumentUpdateNotify();
  // Leaves the document, then destroys the window.
  afx_msg void OnDocumentCloseNotify();
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};
