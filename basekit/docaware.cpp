// Document and window awareness.
#include "docaware.h"

#include <new>

#include "eventlog.h"

IMPLEMENT_DYNCREATE(CDocumentWndAware, CDocument)
IMPLEMENT_DYNAMIC(CDialogDocAware, CDialog)

CMapPtrToWord CDocumentWndAware::m_WindowClassMap(10);

BEGIN_MESSAGE_MAP(CDocumentWndAware, CDocument)
END_MESSAGE_MAP()

CDocumentWndAware::CDocumentWndAware()
    : m_pWndUpdateObjectHint(nullptr), m_pWndUpdateSender(nullptr), m_lWndUpdate(0), m_WndMap(10) {}

CDocumentWndAware::~CDocumentWndAware() {
  if (int n = m_WndMap.GetCount(); n != 0)
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, __FILE__, __LINE__,
                                 "Destroying CDocumentWndAware With %d Open Windows!\n", n);
  // Windows still registered must not keep pointing here.
  for (POSITION pos = m_WndMap.GetStartPosition(); pos;) {
    void *key = nullptr;
    WORD count = 0;
    m_WndMap.GetNextAssoc(pos, key, count);
    auto *wnd = static_cast<CWnd *>(key);
    if (!IsValidObject(wnd)) continue;
    if (auto *aware = dynamic_cast<CDocAwareness *>(wnd); aware && aware->m_pDocument == this) {
      UnRegisterWndClass(aware->m_pRegisteredClass, nullptr);
      aware->m_pRegisteredClass = nullptr;
      aware->m_pDocument = nullptr;
    }
  }
  m_WndMap.RemoveAll();
}

void CDocumentWndAware::Serialize(CArchive &) {}

BOOL CDocumentWndAware::RegisterWndClass(CRuntimeClass *cls, WORD *count) {
  if (!cls) return FALSE;
  WORD n = 0;
  if (!m_WindowClassMap.Lookup(cls, n)) {
    if (!cls->IsDerivedFrom(RUNTIME_CLASS(CWnd)) || cls->IsDerivedFrom(RUNTIME_CLASS(CView))) return FALSE;
    n = 0;
  }
  try {
    m_WindowClassMap.SetAt(cls, WORD(n + 1));
  } catch (...) {
    return FALSE;
  }
  if (count) *count = WORD(n + 1);
  return TRUE;
}

BOOL CDocumentWndAware::UnRegisterWndClass(CRuntimeClass *cls, WORD *count) {
  WORD n = 0;
  if (!cls || !m_WindowClassMap.Lookup(cls, n) || n == 0) return FALSE;
  m_WindowClassMap.SetAt(cls, WORD(n - 1));  // a class stays in the map at 0
  if (count) *count = WORD(n - 1);
  return TRUE;
}

BOOL CDocumentWndAware::IsWindowClassRegistered(CRuntimeClass *cls, WORD *count) {
  WORD n = 0;
  if (!cls || !m_WindowClassMap.Lookup(cls, n)) return FALSE;
  if (count) *count = n;
  return TRUE;
}

BOOL CDocumentWndAware::RegisterWnd(CWnd *wnd, WORD *count) {
  if (!IsValidObject(wnd) || !wnd->IsKindOf(RUNTIME_CLASS(CWnd)) || wnd->IsKindOf(RUNTIME_CLASS(CView))) return FALSE;
  CRuntimeClass *cls = wnd->GetRuntimeClass();
  WORD classCount = 0;
  if (!cls || !m_WindowClassMap.Lookup(cls, classCount)) return FALSE;
  WORD n = 0;
  m_WndMap.Lookup(wnd, n);
  try {
    m_WndMap.SetAt(wnd, WORD(n + 1));
  } catch (...) {
    CKEventLog::PostEventMessage(EVT_EXCEPTION, nullptr, this, __FILE__, __LINE__, "Failed to enter pWnd into WndMap!");
    return FALSE;
  }
  if (count) *count = WORD(n + 1);
  return TRUE;
}

BOOL CDocumentWndAware::UnRegisterWnd(CWnd *wnd, WORD *count) {
  WORD n = 0;
  if (!wnd || !m_WndMap.Lookup(wnd, n)) return FALSE;
  // The object may be in its destructor: its class is the one it registered with.
  if (IsValidObject(wnd)) {
    auto *aware = dynamic_cast<CDocAwareness *>(wnd);
    CRuntimeClass *cls = aware && aware->m_pRegisteredClass ? aware->m_pRegisteredClass : wnd->GetRuntimeClass();
    if (!IsWindowClassRegistered(cls, nullptr)) return FALSE;
  }
  if (n <= 1) m_WndMap.RemoveKey(wnd);
  else m_WndMap.SetAt(wnd, WORD(n - 1));
  if (count) *count = WORD(n > 0 ? n - 1 : 0);
  return TRUE;
}

BOOL CDocumentWndAware::IsWindowRegistered(CWnd *wnd, WORD *count) const {
  WORD n = 0;
  if (!wnd || !m_WndMap.Lookup(wnd, n)) return FALSE;
  if (count) *count = n;
  return TRUE;
}

POSITION CDocumentWndAware::GetFirstWndPosition() const { return m_WndMap.GetStartPosition(); }

CWnd *CDocumentWndAware::GetNextWnd(POSITION &pos) const {
  if (!pos) return nullptr;
  void *key = nullptr;
  WORD count = 0;
  m_WndMap.GetNextAssoc(pos, key, count);
  return static_cast<CWnd *>(key);
}

void CDocumentWndAware::notifyAll(UINT id, CWnd *skip) {
  // Copied first: a window may leave the map, or be destroyed, while another is told.
  CPtrList windows;
  for (POSITION pos = GetFirstWndPosition(); pos;) windows.AddTail(GetNextWnd(pos));
  for (POSITION pos = windows.GetHeadPosition(); pos;) {
    auto *wnd = static_cast<CWnd *>(windows.GetNext(pos));
    if (wnd == skip || !IsWindowRegistered(wnd, nullptr) || !IsValidObject(wnd)) continue;
    // An object whose window does not exist is registered too; it is told nothing.
    if (wnd->m_hWnd && ::IsWindow(wnd->m_hWnd)) wnd->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
  }
}

void CDocumentWndAware::UpdateAllWnds(CWnd *sender, long hint, CObject *hintObject) {
  m_pWndUpdateSender = sender;
  m_lWndUpdate = hint;
  m_pWndUpdateObjectHint = hintObject;
  notifyAll(ID_DOCAWARE_UPDATE, sender);
  m_pWndUpdateSender = nullptr;
  m_lWndUpdate = 0;
  m_pWndUpdateObjectHint = nullptr;
}

void CDocumentWndAware::SendInitialUpdate() {
  notifyAll(ID_DOCAWARE_INITIAL_UPDATE, nullptr);
  CDocument::SendInitialUpdate();
}

void CDocumentWndAware::OnCloseDocument() {
  notifyAll(ID_DOCAWARE_CLOSE, nullptr);
  CDocument::OnCloseDocument();
}

////////////////////////////////////////////////////////////////////////////
// CDocAwareness

CDocAwareness::CDocAwareness() : m_pWnd(nullptr), m_pDocument(nullptr) {}

CDocAwareness::~CDocAwareness() {
  if (m_pDocument || m_pWnd)
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, "CDocAwareness", __FILE__, __LINE__,
                                 "Deleting DocAwareness with live Document (%p) or Window (%p) Pointer!",
                                 static_cast<void *>(m_pDocument), static_cast<void *>(m_pWnd));
  m_pDocument = nullptr;
  m_pWnd = nullptr;
}

BOOL CDocAwareness::join(CDocumentWndAware *doc) {
  CRuntimeClass *cls = m_pWnd ? m_pWnd->GetRuntimeClass() : nullptr;
  if (!IsValidObject(doc) || !CDocumentWndAware::RegisterWndClass(cls, nullptr)) return FALSE;
  if (!doc->RegisterWnd(m_pWnd, nullptr)) {
    CDocumentWndAware::UnRegisterWndClass(cls, nullptr);
    return FALSE;
  }
  m_pDocument = doc;
  m_pRegisteredClass = cls;
  return TRUE;
}

void CDocAwareness::LeaveDocument() {
  if (!m_pDocument) return;
  if (IsValidObject(m_pDocument)) m_pDocument->UnRegisterWnd(m_pWnd, nullptr);
  CDocumentWndAware::UnRegisterWndClass(m_pRegisteredClass, nullptr);
  m_pRegisteredClass = nullptr;
  m_pDocument = nullptr;
}

BOOL CDocAwareness::ConstructInternal(CWnd *wnd, CDocumentWndAware *doc) {
  m_pWnd = wnd;
  if (!doc) return TRUE;
  return join(doc);
}

BOOL CDocAwareness::OnDestructInternal() {
  LeaveDocument();
  m_pWnd = nullptr;
  return TRUE;
}

BOOL CDocAwareness::SetDocument(CDocumentWndAware *doc) {
  if (m_pDocument && (!IsValidObject(m_pDocument) || !m_pDocument->IsKindOf(RUNTIME_CLASS(CDocumentWndAware))))
    return FALSE;
  if (doc == m_pDocument) return TRUE;
  LeaveDocument();
  if (doc) join(doc);
  return m_pDocument == doc;
}

void CDocAwareness::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CDocAwareness::OnUpdate(CWnd *, long, CObject *) {
  if (m_pWnd && m_pWnd->m_hWnd) m_pWnd->Invalidate(TRUE);
}

void CDocAwareness::OnDocumentInitialUpdateNotify() { OnInitialUpdate(); }

void CDocAwareness::OnDocumentUpdateNotify() {
  if (m_pDocument)
    OnUpdate(m_pDocument->GetWndUpdateSender(), m_pDocument->GetWndUpdate(), m_pDocument->GetWndUpdateObjectHint());
}

void CDocAwareness::OnDocumentCloseNotify() {
  if (m_pWnd && m_pWnd->m_hWnd) m_pWnd->DestroyWindow();
}

LRESULT CDocAwareness::WindowProcInternal(UINT, WPARAM, LPARAM) { return 0; }

////////////////////////////////////////////////////////////////////////////
// CDialogDocAware

BEGIN_MESSAGE_MAP(CDialogDocAware, CDialog)
  ON_COMMAND(ID_DOCAWARE_INITIAL_UPDATE, OnDocumentInitialUpdateNotify)
  ON_COMMAND(ID_DOCAWARE_UPDATE, OnDocumentUpdateNotify)
  ON_COMMAND(ID_DOCAWARE_CLOSE, OnDocumentCloseNotify)
  ON_WM_CREATE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDialogDocAware::CDialogDocAware(UINT templateId, CWnd *parent, CDocumentWndAware *doc) : CDialog(templateId, parent) {
  ConstructInternal(this, doc);
}

CDialogDocAware::~CDialogDocAware() { OnDestructInternal(); }

LRESULT CDialogDocAware::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (LRESULT r = WindowProcInternal(message, wParam, lParam)) return r;
  return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CDialogDocAware::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) {
  return CDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDialogDocAware::DoDataExchange(CDataExchange *) {}

void CDialogDocAware::OnDocumentInitialUpdateNotify() { CDocAwareness::OnDocumentInitialUpdateNotify(); }
void CDialogDocAware::OnDocumentUpdateNotify() { CDocAwareness::OnDocumentUpdateNotify(); }

void CDialogDocAware::OnDocumentCloseNotify() {
  // The dialog object may outlive the document: it leaves now.
  LeaveDocument();
  CDocAwareness::OnDocumentCloseNotify();
}

int CDialogDocAware::OnCreate(LPCREATESTRUCT cs) { return CDialog::OnCreate(cs) == -1 ? -1 : 0; }
void CDialogDocAware::OnDestroy() { CDialog::OnDestroy(); }
