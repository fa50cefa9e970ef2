// Application framework: documents, views, form views, document templates,
// frame windows, MDI frames and children, control bars and dialog bars
// (included by afxwin.h).
#pragma once
#include <afx.h>
#include <afxcoll.h>

class CView;
class CFrameWnd;
class CMDIFrameWnd;
class CMDIChildWnd;
class CControlBar;
class CToolTipCtrl;
class CPrintInfo;
class CPrintDialog;
class CPreviewView;

// Commands of the framework.
#define ID_FILE_NEW 0xE100
#define ID_FILE_OPEN 0xE101
#define ID_FILE_CLOSE 0xE102
#define ID_FILE_SAVE 0xE103
#define ID_FILE_SAVE_AS 0xE104
#define ID_WINDOW_NEW 0xE130
#define ID_WINDOW_ARRANGE 0xE131
#define ID_WINDOW_CASCADE 0xE132
#define ID_WINDOW_TILE_HORZ 0xE133
#define ID_WINDOW_TILE_VERT 0xE134
#define ID_NEXT_PANE 0xE150
#define ID_PREV_PANE 0xE151
#define ID_APP_EXIT 0xE141
#ifndef ID_FILE_PRINT
#define ID_FILE_PRINT_SETUP 0xE106
#define ID_FILE_PRINT 0xE107
#define ID_FILE_PRINT_DIRECT 0xE108
#define ID_FILE_PRINT_PREVIEW 0xE109
#endif
#ifndef ID_APP_ABOUT
#define ID_APP_ABOUT 0xE140
#define ID_HELP_FINDER 0xE143
#endif
#ifndef ID_HELP_INDEX
#define ID_HELP_INDEX 0xE142
#define ID_HELP_USING 0xE144
#define ID_CONTEXT_HELP 0xE145
#define ID_HELP 0xE146
#define ID_DEFAULT_HELP 0xE147
#endif
#ifndef ID_EDIT_UNDO
#define ID_EDIT_CLEAR 0xE120
#define ID_EDIT_COPY 0xE122
#define ID_EDIT_CUT 0xE123
#define ID_EDIT_PASTE 0xE125
#define ID_EDIT_PASTE_SPECIAL 0xE127
#define ID_EDIT_UNDO 0xE12B
#define ID_OLE_INSERT_NEW 0xE200
#define ID_OLE_EDIT_LINKS 0xE201
#define ID_OLE_VERB_FIRST 0xE210
#endif
#ifndef ID_VIEW_TOOLBAR
#define ID_VIEW_TOOLBAR 0xE800
#define ID_VIEW_STATUS_BAR 0xE801
#endif

// Child window ids of frames.
#define AFX_IDW_PANE_FIRST 0xE900
#define AFX_IDW_PANE_LAST 0xE9FF
#define AFX_IDW_CONTROLBAR_FIRST 0xE800
#define AFX_IDW_CONTROLBAR_LAST 0xE8FF
#define AFX_IDW_DIALOGBAR 0xE805
#define AFX_IDM_FIRST_MDICHILD 0xFF00

// The framework's texts (in the framework module's string table).
#define AFX_IDS_UNTITLED 0xF120
#define AFX_IDS_SAVEFILE 0xF121
#define AFX_IDS_SAVEFILECOPY 0xF122
#define AFX_IDS_ALLFILTER 0xF123
#define AFX_IDP_ASK_TO_SAVE 0xF124
#define AFX_IDP_FAILED_TO_CREATE_DOC 0xF125
#define AFX_IDP_FAILED_TO_OPEN_DOC 0xF126
#define AFX_IDP_FAILED_TO_SAVE_DOC 0xF127

// Frame styles.
#define FWS_ADDTOTITLE 0x00008000L
#define FWS_PREFIXTITLE 0x00004000L
#define FWS_SNAPTOBARS 0x00002000L

// Control bar styles.
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_FLOAT_MULTI 0x0040L
#define CBRS_BORDER_3D 0x0080L
#define CBRS_HIDE_INPLACE 0x0008L
#define CBRS_SIZE_DYNAMIC 0x0004L
#define CBRS_SIZE_FIXED 0x0002L
#define CBRS_FLOATING 0x0001L
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#define CBRS_NOALIGN 0x00000000L

// Replaces "%1" in string id's text with arg.
void AFXAPI AfxFormatString1(CString &out, UINT id, LPCSTR arg);
// The save or open dialog as the framework asks for a document's file:
// title from a string id, filter "Label|*.ext|...|" (the all-files filter is
// appended), the chosen path back in `name`; FALSE on Cancel.
BOOL AFXAPI AfxPromptFileName(CString &name, UINT titleId, DWORD flags, BOOL open, LPCSTR filter, LPCSTR defExt);

// The wait cursor while the object lives (the application's count when there is one).
class CWaitCursor {
 public:
  CWaitCursor() {
    if (CWinApp *app = AfxGetApp()) app->DoWaitCursor(1);
    else m_hOld = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
  }
  ~CWaitCursor() {
    if (CWinApp *app = AfxGetApp()) app->DoWaitCursor(-1);
    else ::SetCursor(m_hOld);
  }
  CWaitCursor(const CWaitCursor &) = delete;
  CWaitCursor &operator=(const CWaitCursor &) = delete;

 private:
  HCURSOR m_hOld = nullptr;
};

struct CCreateContext {
  CRuntimeClass *m_pNewViewClass = nullptr;
  CDocument *m_pCurrentDoc = nullptr;
  CDocTemplate *m_pNewDocTemplate = nullptr;
  CView *m_pLastView = nullptr;
  CFrameWnd *m_pCurrentFrame = nullptr;
};

////////////////////////////////////////////////////////////////////////////
// Documents

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)
 public:
  CDocument();
  ~CDocument() override;  // leaves its template

  const CString &GetTitle() const { return m_strTitle; }
  virtual void SetTitle(LPCSTR title);
  const CString &GetPathName() const { return m_strPathName; }
  virtual void SetPathName(LPCSTR path, BOOL addToMRU = TRUE);
  CDocTemplate *GetDocTemplate() const { return m_pDocTemplate; }
  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }
  BOOL m_bAutoDelete;
  BOOL m_bEmbedded;

  // Views.
  virtual POSITION GetFirstViewPosition() const;
  virtual CView *GetNextView(POSITION &pos) const;
  void AddView(CView *view);
  void RemoveView(CView *view);
  void UpdateAllViews(CView *sender, LPARAM hint = 0, CObject *hintObject = nullptr);
  void SendInitialUpdate();
  // Lets the views go without closing them (the session ends).
  void DisconnectViews();

  // Life cycle.
  virtual void DeleteContents();
  virtual BOOL OnNewDocument();
  virtual BOOL OnOpenDocument(LPCSTR path);
  virtual BOOL OnSaveDocument(LPCSTR path);
  // Closes every frame of the document, then deletes it when it auto-deletes.
  virtual void OnCloseDocument();
  virtual void ReportSaveLoadException(LPCSTR path, CException *e, BOOL saving, UINT defaultPromptId);
  virtual CFile *GetFile(LPCSTR path, UINT openFlags, CFileException *error);
  virtual void ReleaseFile(CFile *file, BOOL abort);
  // The last automation reference went: the document closes (and goes when it auto-deletes).
  void OnFinalRelease() override;
  virtual BOOL CanCloseFrame(CFrameWnd *frame);
  virtual void PreCloseFrame(CFrameWnd *frame);
  // Asks to save a modified document: FALSE when the user cancelled.
  virtual BOOL SaveModified();
  // Saves under path (NULL: asks for one); replace: the document takes the new name.
  virtual BOOL DoSave(LPCSTR path, BOOL replace = TRUE);
  virtual BOOL DoFileSave();
  virtual void OnChangedViewList();
  virtual void UpdateFrameCounts();
  void Serialize(CArchive &ar) override;
  // The document's own map, then its template's.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo);

  CString m_strTitle;
  CString m_strPathName;
  CDocTemplate *m_pDocTemplate;
  CPtrList m_viewList;
  BOOL m_bModified;

  afx_msg void OnFileClose();
  afx_msg void OnFileSave();
  afx_msg void OnFileSaveAs();

  DECLARE_MESSAGE_MAP()
  friend class CDocTemplate;
};

////////////////////////////////////////////////////////////////////////////
// Views

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
 public:
  CView();
  ~CView() override;  // leaves its document

  CDocument *GetDocument() const { return m_pDocument; }
  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT &rect, CWnd *parent, UINT id,
              CCreateContext *context = nullptr) override;

  virtual void OnInitialUpdate();
  virtual void OnUpdate(CView *sender, LPARAM hint, CObject *hintObject);
  virtual void OnActivateView(BOOL activate, CView *activateView, CView *deactiveView);
  virtual void OnActivateFrame(UINT state, CFrameWnd *frame);
  virtual void OnDraw(CDC *dc);
  // Printing and print preview.
  virtual BOOL OnPreparePrinting(CPrintInfo *info);  // DoPreparePrinting
  virtual void OnBeginPrinting(CDC *dc, CPrintInfo *info);
  virtual void OnPrepareDC(CDC *dc, CPrintInfo *info = nullptr);
  virtual void OnPrint(CDC *dc, CPrintInfo *info);  // OnDraw
  virtual void OnEndPrinting(CDC *dc, CPrintInfo *info);
  // Ends the preview: OnEndPrinting, the view back in its frame, the preview window gone.
  virtual void OnEndPrintPreview(CDC *dc, CPrintInfo *info, POINT point, CPreviewView *preview);
  // The print dialog for Print, the last settings for direct printing and preview; FALSE: cancelled.
  BOOL DoPreparePrinting(CPrintInfo *info);
  // Print (the dialog) and ID_FILE_PRINT_DIRECT (no dialog): the page loop into the printer.
  afx_msg void OnFilePrint();
  // The pages as OnPrint draws them at the printer's metrics, in this view's frame.
  afx_msg void OnFilePrintPreview();
  BOOL PreCreateWindow(CREATESTRUCT &cs) override;
  void PostNcDestroy() override;  // views delete themselves
  // The view's own map, then its document's.
  BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) override;

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnPaint();
  afx_msg int OnMouseActivate(CWnd *desktopWnd, UINT hitTest, UINT message);
  afx_msg void OnDestroy();

  CDocument *m_pDocument;

  DECLARE_MESSAGE_MAP()
  friend class CDocument;
};

// What a print or preview job is doing: its dialog, its pages and the page being drawn.
class CPrintInfo {
 public:
  CPrintInfo();
  ~CPrintInfo();
  CPrintInfo(const CPrintInfo &) = delete;
  CPrintInfo &operator=(const CPrintInfo &) = delete;

  void SetMinPage(UINT page);
  void SetMaxPage(UINT page);
  UINT GetMinPage() const;
  UINT GetMaxPage() const;
  UINT GetFromPage() const;
  UINT GetToPage() const;

  CPrintDialog *m_pPD;
  BOOL m_bDirect = FALSE;   // printing without the dialog
  BOOL m_bPreview = FALSE;
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  UINT m_nNumPreviewPages = 1;
  CString m_strPageDesc;
  LPVOID m_lpUserData = nullptr;
  CRect m_rectDraw;
};

// A view larger than its window, scrolled with the window scroll bars.
class CScrollView : public CView {
  DECLARE_DYNAMIC(CScrollView)
 public:
  CScrollView();
  static const SIZE sizeDefault;  // 0 x 0: a tenth (line) or the whole client (page)
  // Sizes in the logical units of the mapping mode (MM_TEXT, or one of the fixed metric and English modes).
  void SetScrollSizes(int mapMode, SIZE sizeTotal, const SIZE &sizePage = sizeDefault,
                      const SIZE &sizeLine = sizeDefault);
  CSize GetTotalSize() const { return m_totalDev; }  // device units
  void GetDeviceScrollSizes(int &mapMode, SIZE &sizeTotal, SIZE &sizePage, SIZE &sizeLine) const;
  CPoint GetDeviceScrollPosition() const { return m_ptPos; }
  void ScrollToDevicePosition(POINT pt);
  int GetMapMode() const { return m_nMapMode; }

  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar *bar);
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar *bar);

 protected:
  void UpdateBars();
  void OnScroll(int bar, UINT code, UINT pos);
  int m_nMapMode;
  CSize m_totalLog, m_totalDev, m_pageDev, m_lineDev;
  CSize m_pageSet, m_lineSet;  // as given in device units; 0 for the defaults
  CPoint m_ptPos;
  DECLARE_MESSAGE_MAP()
};

// A view made from a dialog template, as a child of its frame; its total
// scroll size is the template's size in pixels.
class CFormView : public CScrollView {
  DECLARE_DYNAMIC(CFormView)
 public:
  explicit CFormView(UINT templateId);
  explicit CFormView(LPCSTR templateName);

  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT &rect, CWnd *parent, UINT id,
              CCreateContext *context = nullptr) override;
  void OnInitialUpdate() override;  // members to controls
  void OnDraw(CDC *dc) override;
  virtual void DoDataExchange(CDataExchange *dx);
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  BOOL PreTranslateMessage(MSG *msg) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) override;

  LPCSTR m_lpszTemplateName;
  UINT m_nIDHelp;
  CSize m_sizeTemplate;  // the template's size in pixels

 protected:
  CString m_strTemplateName;
  DECLARE_MESSAGE_MAP()
};

// Creates a child window of `parent` from dialog template `name`, attached to
// `wnd` (which must have no window yet), with child style and the given id.
BOOL AFXAPI AfxCreateDlgChild(CWnd *wnd, LPCSTR name, CWnd *parent, UINT id, DWORD addStyle, CCreateContext *context);

////////////////////////////////////////////////////////////////////////////
// Document templates

class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)
 public:
  ~CDocTemplate() override;

  enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
  // The parts of the template's string (id = resource id), "\n"-separated.
  virtual BOOL GetDocString(CString &out, DocStringIndex index) const;

  virtual POSITION GetFirstDocPosition() const = 0;
  virtual CDocument *GetNextDoc(POSITION &pos) const = 0;
  virtual void AddDocument(CDocument *doc);
  virtual void RemoveDocument(CDocument *doc);
  virtual CDocument *CreateNewDocument();
  virtual CFrameWnd *CreateNewFrame(CDocument *doc, CFrameWnd *other);
  virtual void InitialUpdateFrame(CFrameWnd *frame, CDocument *doc, BOOL makeVisible = TRUE);
  // Loads what the template's frames share (menu, accelerators); the application calls it on adding the template.
  virtual void LoadTemplate();
  virtual CDocument *OpenDocumentFile(LPCSTR path, BOOL makeVisible = TRUE) = 0;
  virtual void SetDefaultTitle(CDocument *doc) = 0;
  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL endSession);
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo);

  UINT m_nIDResource;
  CRuntimeClass *m_pDocClass;
  CRuntimeClass *m_pFrameClass;
  CRuntimeClass *m_pViewClass;
  CString m_strDocStrings;

 protected:
  CDocTemplate(UINT resourceId, CRuntimeClass *docClass, CRuntimeClass *frameClass, CRuntimeClass *viewClass);
  DECLARE_MESSAGE_MAP()
};

class CMultiDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CMultiDocTemplate)
 public:
  CMultiDocTemplate(UINT resourceId, CRuntimeClass *docClass, CRuntimeClass *frameClass, CRuntimeClass *viewClass);
  ~CMultiDocTemplate() override;

  POSITION GetFirstDocPosition() const override;
  CDocument *GetNextDoc(POSITION &pos) const override;
  void AddDocument(CDocument *doc) override;
  void RemoveDocument(CDocument *doc) override;
  CDocument *OpenDocumentFile(LPCSTR path, BOOL makeVisible = TRUE) override;
  void SetDefaultTitle(CDocument *doc) override;
  // The menu and accelerator table of the resource id, when not loaded yet.
  void LoadTemplate() override;

  HMENU m_hMenuShared;
  HACCEL m_hAccelTable;
  CPtrList m_docList;
  UINT m_nUntitledCount;
};

// A template of one document at a time; opening another reuses it.
class CSingleDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CSingleDocTemplate)
 public:
  CSingleDocTemplate(UINT resourceId, CRuntimeClass *docClass, CRuntimeClass *frameClass, CRuntimeClass *viewClass);
  ~CSingleDocTemplate() override;

  POSITION GetFirstDocPosition() const override;
  CDocument *GetNextDoc(POSITION &pos) const override;
  void AddDocument(CDocument *doc) override;
  void RemoveDocument(CDocument *doc) override;
  CDocument *OpenDocumentFile(LPCSTR path, BOOL makeVisible = TRUE) override;
  void SetDefaultTitle(CDocument *doc) override;

  CDocument *m_pOnlyDoc;
};

////////////////////////////////////////////////////////////////////////////
// Frames

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
 public:
  CFrameWnd();
  ~CFrameWnd() override;

  BOOL Create(LPCSTR className, LPCSTR title, DWORD style = WS_OVERLAPPEDWINDOW, const RECT &rect = rectDefault,
              CWnd *parent = nullptr, LPCSTR menuName = nullptr, DWORD exStyle = 0,
              CCreateContext *context = nullptr);
  // Title from string id's first part, menu and accelerators of that id.
  virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd *parent = nullptr,
                         CCreateContext *context = nullptr);
  static const CRect rectDefault;

  virtual CDocument *GetActiveDocument();
  CView *GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CView *view, BOOL notify = TRUE);
  virtual CFrameWnd *GetActiveFrame() { return this; }
  // Views and bars.
  CWnd *CreateView(CCreateContext *context, UINT id = AFX_IDW_PANE_FIRST);
  virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext *context);
  virtual void InitialUpdateFrame(CDocument *doc, BOOL makeVisible);
  virtual void ActivateFrame(int cmdShow = -1);
  virtual void RecalcLayout(BOOL notify = TRUE);
  // Lays the visible control bars along the edges of `client`; the rest is left for the view.
  void RepositionBars(CRect &client);
  virtual void OnUpdateFrameTitle(BOOL addToTitle);
  void UpdateFrameTitleForDocument(LPCSTR docName);
  void SetTitle(LPCSTR title) { m_strTitle = title; }
  CString GetTitle() const { return m_strTitle; }
  virtual HACCEL GetDefaultAccelerator();
  BOOL PreTranslateMessage(MSG *msg) override;
  BOOL PreCreateWindow(CREATESTRUCT &cs) override;
  void PostNcDestroy() override;  // frames delete themselves
  // Active view, then the frame, then the application.
  BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) override;
  void AddControlBar(CControlBar *bar);
  void RemoveControlBar(CControlBar *bar);
  CControlBar *GetControlBar(UINT id);
  void ShowControlBar(CControlBar *bar, BOOL show, BOOL delay);

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnSetFocus(CWnd *oldWnd);
  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM);
  afx_msg void OnInitMenuPopup(CMenu *popup, UINT index, BOOL sysMenu);
  // Palette changes reach every window of the frame; the active view realises first.
  afx_msg void OnPaletteChanged(CWnd *focusWnd);
  afx_msg BOOL OnQueryNewPalette();

  CString m_strTitle;
  CView *m_pViewActive;
  HACCEL m_hAccelTable;
  HMENU m_hMenuDefault;
  UINT m_nIDHelp;
  BOOL m_bAutoMenuEnable;
  int m_nWindow;  // number shown after the title when the document has several frames; -1 none
  CPtrList m_listControlBars;

 protected:
  CCreateContext *m_pCreateContext = nullptr;
  DECLARE_MESSAGE_MAP()
};

class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIFrameWnd)
 public:
  CMDIFrameWnd();

  HWND m_hWndMDIClient;
  BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd *parent = nullptr,
                 CCreateContext *context = nullptr) override;
  // Makes the MDI client window; called from OnCreateClient.
  virtual BOOL CreateClient(LPCREATESTRUCT cs, CMenu *windowMenu);
  BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext *context) override;
  void MDIActivate(CWnd *child);
  CMDIChildWnd *MDIGetActive(BOOL *maximized = nullptr) const;
  void MDINext();
  void MDICascade();
  void MDITile();
  void MDIMaximize(CWnd *child);
  void MDIRestore(CWnd *child);
  CFrameWnd *GetActiveFrame() override;
  CDocument *GetActiveDocument() override;
  void RecalcLayout(BOOL notify = TRUE) override;
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  // Shows the given menu in the menu bar; NULL for the frame's own.
  virtual void OnUpdateFrameMenu(HMENU menuAlt);
  BOOL PreTranslateMessage(MSG *msg) override;
  // The active child first, then the frame.
  BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  afx_msg void OnWindowCascade();
  afx_msg void OnWindowTile();
  afx_msg void OnWindowNext();
  afx_msg void OnClose();
  DECLARE_MESSAGE_MAP()
};

class CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)
 public:
  CMDIChildWnd();

  virtual BOOL Create(LPCSTR className, LPCSTR title, DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                      const RECT &rect = rectDefault, CMDIFrameWnd *parent = nullptr,
                      CCreateContext *context = nullptr);
  BOOL LoadFrame(UINT resourceId, DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd *parent = nullptr, CCreateContext *context = nullptr) override;
  CMDIFrameWnd *GetMDIFrame() const;
  void MDIDestroy();
  void MDIActivate();
  void MDIMaximize();
  void MDIRestore();
  void ActivateFrame(int cmdShow = -1) override;
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  BOOL PreCreateWindow(CREATESTRUCT &cs) override;
  BOOL DestroyWindow() override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  afx_msg void OnMDIActivate(BOOL activate, CWnd *activateWnd, CWnd *deactivateWnd);
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  // The menu of the child's document template, shown while it is active.
  HMENU m_hMenuShared = nullptr;
  DECLARE_MESSAGE_MAP()
};

#define ON_WM_MDIACTIVATE()                                                                           \
  AFX_MSG_ENTRY(WM_MDIACTIVATE, self->OnMDIActivate(reinterpret_cast<HWND>(call.lParam) == self->m_hWnd, \
                                                    CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam)), \
                                                    CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam))); \
                return TRUE)

// The frame that holds a window: the nearest CFrameWnd above it.
CFrameWnd *AFXAPI AfxParentFrameOf(const CWnd *wnd);

////////////////////////////////////////////////////////////////////////////
// Control bars

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)
 public:
  CControlBar();
  ~CControlBar() override;

  // The size the bar takes along its edge (stretch: the frame's length).
  virtual CSize CalcFixedLayout(BOOL stretch, BOOL horizontal);
  // Enables or disables the bar's controls through the command-UI of `target`.
  virtual void OnUpdateCmdUI(CFrameWnd *target, BOOL disableIfNoHandler);
  DWORD GetBarStyle() const { return m_dwStyle; }
  // CBRS_TOOLTIPS gives every child control whose id has a string with "\n" the text after it as its tip.
  void SetBarStyle(DWORD style);
  CToolTipCtrl *GetToolTips() const { return m_pToolTip; }
  BOOL IsVisible() const;
  CFrameWnd *GetDockingFrame() const { return m_pDockSite; }
  BOOL m_bAutoDelete;

  afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  void PostNcDestroy() override;

 protected:
  DWORD m_dwStyle;
  CFrameWnd *m_pDockSite;
  CSize m_sizeDefault;
  CToolTipCtrl *m_pToolTip = nullptr;
  void updateToolTips();
  friend class CFrameWnd;
  DECLARE_MESSAGE_MAP()
};

// A bar made from a dialog template; its controls' commands go to the frame.
class CDialogBar : public CControlBar {
  DECLARE_DYNAMIC(CDialogBar)
 public:
  CDialogBar();
  ~CDialogBar() override;

  virtual BOOL Create(CWnd *parent, LPCSTR templateName, UINT style, UINT id);
  virtual BOOL Create(CWnd *parent, UINT templateId, UINT style, UINT id);
  CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result) override;
  BOOL PreTranslateMessage(MSG *msg) override;
  virtual void DoDataExchange(CDataExchange *dx);
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  virtual BOOL OnInitDialog();

 protected:
  LPCSTR m_lpszTemplateName;
  CString m_strTemplateName;
};
