// The thread and application objects: the message loop with idle
// processing, the program body, worker and user-interface threads.
#include <afxwin.h>

#include <atomic>
#include <cstring>
#include <future>

namespace {

CWinApp *g_app = nullptr;
thread_local CWinThread *t_thread = nullptr;

// Unwinds a framework thread to its entry (AfxEndThread).
struct ThreadEnd {
  UINT code;
};

struct StartInfo {
  CWinThread *thread;
  std::promise<DWORD> started;  // the thread's id, from the thread
  std::promise<void> go;        // the creator has filled in the object
};

DWORD threadEntry(LPVOID p) {
  auto *start = static_cast<StartInfo *>(p);
  CWinThread *thread = start->thread;
  std::future<void> go = start->go.get_future();
  start->started.set_value(::GetCurrentThreadId());
  go.wait();
  delete start;
  t_thread = thread;
  UINT code = 0;
  try {
    if (thread->m_pfnThreadProc) {
      code = thread->m_pfnThreadProc(thread->m_pThreadParams);
    } else if (thread->InitInstance()) {
      code = UINT(thread->Run());
    } else {
      code = UINT(thread->ExitInstance());
    }
  } catch (ThreadEnd &end) {
    code = end.code;
  }
  CWnd::DeleteTempMap();
  CDC::DeleteTempMap();
  CGdiObject::DeleteTempMap();
  t_thread = nullptr;
  if (thread->m_bAutoDelete) thread->Delete();
  return code;
}

}  // namespace

////////////////////////////////////////////////////////////////////////////
// CWinThread

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinThread, CCmdTarget)
END_MESSAGE_MAP()

CWinThread::CWinThread()
    : m_pMainWnd(nullptr),
      m_pActiveWnd(nullptr),
      m_bAutoDelete(TRUE),
      m_hThread(nullptr),
      m_nThreadID(0),
      m_msgCur{},
      m_pfnThreadProc(nullptr),
      m_pThreadParams(nullptr) {}

CWinThread::CWinThread(AFX_THREADPROC proc, LPVOID param) : CWinThread() {
  m_pfnThreadProc = proc;
  m_pThreadParams = param;
}

CWinThread::~CWinThread() {
  if (m_hThread) ::CloseHandle(m_hThread);
  if (t_thread == this) t_thread = nullptr;
}

BOOL CWinThread::CreateThread(DWORD, UINT stackSize, LPSECURITY_ATTRIBUTES sa) {
  if (m_hThread) return FALSE;
  auto *start = new StartInfo{this, {}, {}};
  std::future<DWORD> started = start->started.get_future();
  HANDLE h = ::CreateThread(sa, stackSize, threadEntry, start, 0, nullptr);
  if (!h) {
    delete start;
    return FALSE;
  }
  m_hThread = h;
  m_nThreadID = started.get();
  start->go.set_value();  // from here the thread may finish and delete this object
  return TRUE;
}

BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::Run() {
  BOOL idle = TRUE;
  LONG idleCount = 0;
  for (;;) {
    while (idle && !::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE))
      if (!OnIdle(idleCount++)) idle = FALSE;
    do {
      if (!PumpMessage()) return ExitInstance();
      if (IsIdleMessage(&m_msgCur)) {
        idle = TRUE;
        idleCount = 0;
      }
    } while (::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
  }
}

BOOL CWinThread::PumpMessage() {
  if (!::GetMessageA(&m_msgCur, nullptr, 0, 0)) return FALSE;
  if (!PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessageA(&m_msgCur);
  }
  return TRUE;
}

BOOL CWinThread::DispatchThreadMessage(MSG *msg) {
  const AFX_MSGMAP_ENTRY *e = AfxFindMessageEntry(GetMessageMap(), msg->message, 0);
  if (!e) return FALSE;
  AFX_MSGCALL call{msg->message, msg->wParam, msg->lParam, 0, 0, nullptr, 0};
  return e->pfn(this, call);
}

BOOL CWinThread::PreTranslateMessage(MSG *msg) {
  if (!msg->hwnd) return DispatchThreadMessage(msg);
  // From the target window up to its top-level window, each framework window may take the message.
  HWND stop = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  for (HWND h = msg->hwnd; h; h = ::GetParent(h)) {
    if (CWnd *w = CWnd::FromHandlePermanent(h); w && w->PreTranslateMessage(msg)) return TRUE;
    if (h == stop) break;
  }
  return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG *msg) {
  // Mouse moves that did not move and the caret's blink do not restart idle processing.
  static thread_local POINT lastPos{-1, -1};
  static thread_local UINT lastMsg = 0;
  if (msg->message == WM_MOUSEMOVE) {
    bool same = lastMsg == WM_MOUSEMOVE && msg->pt.x == lastPos.x && msg->pt.y == lastPos.y;
    lastPos = msg->pt;
    lastMsg = msg->message;
    return !same;
  }
  lastMsg = msg->message;
  return msg->message != WM_PAINT && msg->message != 0x0118;
}

BOOL CWinThread::OnIdle(LONG count) {
  if (count <= 0) {
    CWnd *main = m_pMainWnd;
    if (main && main->m_hWnd && ::IsWindowVisible(main->m_hWnd)) {
      AfxCallWndProc(main, main->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
      main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
    }
    return TRUE;
  }
  CWnd::DeleteTempMap();
  CDC::DeleteTempMap();
  CGdiObject::DeleteTempMap();
  return FALSE;
}

int CWinThread::ExitInstance() { return int(m_msgCur.wParam); }
void CWinThread::Delete() { delete this; }
CWnd *CWinThread::GetMainWnd() { return m_pMainWnd; }

BOOL CWinThread::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) {
  return AfxDispatchCmdMsg(this, GetMessageMap(), nID, nCode, pExtra, pHandlerInfo);
}

////////////////////////////////////////////////////////////////////////////
// CWinApp

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCSTR appName)
    : m_nWaitCursorCount(0),
      m_hcurWaitCursorRestore(nullptr),
      m_hInstance(nullptr),
      m_hPrevInstance(nullptr),
      m_lpCmdLine(nullptr),
      m_nCmdShow(SW_SHOWNORMAL),
      m_pszAppName(nullptr),
      m_pszExeName(nullptr) {
  if (appName) {
    m_strAppName = appName;
    m_pszAppName = m_strAppName;
  }
  m_bAutoDelete = FALSE;
  m_nThreadID = ::GetCurrentThreadId();
  g_app = this;
}

CString CWinApp::GetHelpFilePath() const {
  char path[MAX_PATH] = {};
  DWORD n = ::GetModuleFileNameA(nullptr, path, sizeof path);
  CString file(path, int(n));
  int dot = file.ReverseFind('.');
  if (dot > file.ReverseFind('\\')) file = file.Left(dot);
  return file + ".HLP";
}

void CWinApp::WinHelp(DWORD_PTR data, UINT command) {
  CWnd *main = AfxGetMainWnd();
  ::WinHelp(main ? main->m_hWnd : nullptr, GetHelpFilePath(), command, data);
}

CWinApp::~CWinApp() {
  if (m_pTemplates) {
    for (POSITION pos = m_pTemplates->GetHeadPosition(); pos;) delete static_cast<CDocTemplate *>(m_pTemplates->GetNext(pos));
    delete m_pTemplates;
  }
  PrintSettingsFree(m_hDevMode);
  PrintSettingsFree(m_hDevNames);
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
  if (!m_pMainWnd) ::PostQuitMessage(0);  // nothing to run for
  return CWinThread::Run();
}

BOOL CWinApp::OnIdle(LONG count) { return CWinThread::OnIdle(count); }
int CWinApp::ExitInstance() { return int(m_msgCur.wParam); }

HCURSOR CWinApp::LoadCursor(LPCSTR name) const { return ::LoadCursorA(AfxGetResourceHandle(), name); }
HCURSOR CWinApp::LoadCursor(UINT id) const { return LoadCursor(MAKEINTRESOURCE(id)); }
HCURSOR CWinApp::LoadStandardCursor(LPCSTR name) const { return ::LoadCursorA(nullptr, name); }
HICON CWinApp::LoadIcon(LPCSTR name) const { return ::LoadIconA(AfxGetResourceHandle(), name); }
HICON CWinApp::LoadIcon(UINT id) const { return LoadIcon(MAKEINTRESOURCE(id)); }
HICON CWinApp::LoadStandardIcon(LPCSTR name) const { return ::LoadIconA(nullptr, name); }

void CWinApp::DoWaitCursor(int code) {
  HCURSOR wait = ::LoadCursorA(nullptr, IDC_WAIT);
  int before = m_nWaitCursorCount;
  m_nWaitCursorCount += code;
  if (m_nWaitCursorCount > 0) {
    HCURSOR shown = ::SetCursor(wait);
    if (code > 0 && before <= 0) m_hcurWaitCursorRestore = shown;
  } else {
    m_nWaitCursorCount = 0;
    if (before > 0) ::SetCursor(m_hcurWaitCursorRestore);
  }
}

////////////////////////////////////////////////////////////////////////////
// Globals

CWinApp *AFXAPI AfxGetApp() { return g_app; }

CWinThread *AFXAPI AfxGetThread() {
  if (t_thread) return t_thread;
  if (g_app && g_app->m_nThreadID == ::GetCurrentThreadId()) return g_app;
  return nullptr;
}

CWnd *AFXAPI AfxGetMainWnd() {
  CWinThread *thread = AfxGetThread();
  if (thread && thread->m_pMainWnd) return thread->GetMainWnd();
  return g_app ? g_app->GetMainWnd() : nullptr;
}

LPCSTR AFXAPI AfxGetAppName() { return g_app && g_app->m_pszAppName ? g_app->m_pszAppName : ""; }

void AFXAPI AfxPostQuitMessage(int exitCode) { ::PostQuitMessage(exitCode); }

BOOL AFXAPI AfxWinInit(HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int showCmd) {
  CWinApp *app = g_app;
  if (!app) return FALSE;
  app->m_hInstance = instance ? instance : AfxGetInstanceHandle();
  app->m_hPrevInstance = prevInstance;
  app->m_lpCmdLine = cmdLine;
  app->m_nCmdShow = showCmd;
  app->m_nThreadID = ::GetCurrentThreadId();
  t_thread = app;
  char path[MAX_PATH] = "";
  ::GetModuleFileNameA(nullptr, path, sizeof path);
  CString exe(path);
  int slash = std::max(exe.ReverseFind('\\'), exe.ReverseFind('/'));
  exe = exe.Mid(slash + 1);
  if (int dot = exe.ReverseFind('.'); dot > 0) exe = exe.Left(dot);
  app->m_strExeName = exe;
  app->m_pszExeName = app->m_strExeName;
  if (!app->m_pszAppName) {
    app->m_strAppName = exe;
    app->m_pszAppName = app->m_strAppName;
  }
  return TRUE;
}

int AFXAPI AfxWinMain(HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int showCmd) {
  CWinApp *app = AfxGetApp();
  if (!app || !AfxWinInit(instance, prevInstance, cmdLine, showCmd) || !app->InitApplication()) return -1;
  if (!app->InitInstance()) {
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    return app->ExitInstance();
  }
  return app->Run();
}

int WinMain(HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int showCmd) {
  return AfxWinMain(instance, prevInstance, cmdLine, showCmd);
}

CWinThread *AFXAPI AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT stackSize,
                                  DWORD createFlags, LPSECURITY_ATTRIBUTES sa) {
  if (!proc) return nullptr;
  auto *thread = new CWinThread(proc, param);
  if (!thread->CreateThread(createFlags, stackSize, sa)) {
    delete thread;
    return nullptr;
  }
  (void)priority;
  return thread;
}

CWinThread *AFXAPI AfxBeginThread(CRuntimeClass *threadClass, int priority, UINT stackSize, DWORD createFlags,
                                  LPSECURITY_ATTRIBUTES sa) {
  if (!threadClass || !threadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread))) return nullptr;
  auto *thread = static_cast<CWinThread *>(threadClass->CreateObject());
  if (!thread) return nullptr;
  if (!thread->CreateThread(createFlags, stackSize, sa)) {
    delete thread;
    return nullptr;
  }
  (void)priority;
  return thread;
}

void AFXAPI AfxEndThread(UINT exitCode, BOOL deleteThread) {
  if (CWinThread *thread = t_thread) thread->m_bAutoDelete = deleteThread;
  throw ThreadEnd{exitCode};
}

int AFXAPI AfxMessageBox(LPCSTR text, UINT type, UINT) {
  CWnd *main = AfxGetMainWnd();
  return ::MessageBoxA(main ? main->GetSafeHwnd() : nullptr, text, AfxGetAppName(), type);
}

int AFXAPI AfxMessageBox(UINT textId, UINT type, UINT helpId) {
  CString text;
  text.LoadString(textId);
  return AfxMessageBox(text, type, helpId);
}
