// Application framework, windows: message maps, GDI wrappers, CWnd, the
// thread and application objects with their message loop.
#pragma once
#include <afx.h>
#include <afxdisp.h>
#include <windows.h>
#include <winuser.h>
#include <wingdi.h>
#include <commdlg.h>

class CWnd;
class CDC;
class CCmdUI;
class CScrollBar;
class CWinThread;
class CWinApp;
class CDocument;
class CDocTemplate;
class CFrameWnd;
class CPtrList;
class CPrintDialog;
struct CCreateContext;

#define afx_msg

// Framework message numbers.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif
#define WM_REFLECT_BASE 0xBC00
#define WM_IDLEUPDATECMDUI 0x0363
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))
#define CN_NOTIFY_CODE(code) MAKELONG(code, WM_NOTIFY)

////////////////////////////////////////////////////////////////////////////
// Message maps
//
// Each entry binds a message (or a command id and code) to a small thunk that
// unpacks WPARAM/LPARAM and calls the class's handler with its own signature,
// so a handler of the wrong signature does not compile.

// One dispatch through an entry: the message and, for commands and
// notifications, the id, code and extra data.  The thunk sets result.
struct AFX_MSGCALL {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  UINT nID;
  UINT nCode;
  void *pExtra;
  LRESULT result;
};
// FALSE: the handler declined (the _EX forms, or a NULL reflected brush).
typedef BOOL (*AFX_PMSGTHUNK)(CCmdTarget *target, AFX_MSGCALL &call);

enum AfxSig : UINT_PTR {
  AfxSig_end = 0,
  AfxSig_msg,       // window message
  AfxSig_cmd,       // WM_COMMAND by id and code
  AfxSig_cmdui,     // command-UI update
  AfxSig_notify,    // WM_NOTIFY by id and code
  AfxSig_reflect,   // reflected back to the control
  AfxSig_registered // registered message; nID unused, nLastID unused
};

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // window message; WM_COMMAND, WM_NOTIFY, or WM_REFLECT_BASE + message
  UINT nCode;     // control or notification code
  UINT nID;       // first control id
  UINT nLastID;   // last control id of a range
  UINT_PTR nSig;  // AfxSig_...; 0 ends the map
  AFX_PMSGTHUNK pfn;
  const UINT *pRegistered = nullptr;  // ON_REGISTERED_MESSAGE: the message number's variable
};

struct AFX_MSGMAP {
  const AFX_MSGMAP *(*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY *lpEntries;
};

// What a command was sent with to a notification handler.
struct AFX_NOTIFY {
  LRESULT *pResult;
  NMHDR *pNMHDR;
};

// Filled instead of calling a handler when the caller only asks who would handle.
struct AFX_CMDHANDLERINFO {
  CCmdTarget *pTarget;
  const AFX_MSGMAP_ENTRY *pEntry;
};

// The map of a class, or NULL for a class without one (CCmdTarget, CObject).
template <class T>
const AFX_MSGMAP *AfxThisMessageMapOf() {
  if constexpr (requires { T::GetThisMessageMap(); })
    return T::GetThisMessageMap();
  else
    return nullptr;
}

// Looks up a window-message entry (not commands) in a map chain.
const AFX_MSGMAP_ENTRY *AFXAPI AfxFindMessageEntry(const AFX_MSGMAP *map, UINT message, UINT code);
// Command routing over one target's map chain: nCode is the control code,
// CN_UPDATE_COMMAND_UI, or MAKELONG(code, WM_NOTIFY).
BOOL AFXAPI AfxDispatchCmdMsg(CCmdTarget *target, const AFX_MSGMAP *map, UINT nID, int nCode, void *pExtra,
                              AFX_CMDHANDLERINFO *pHandlerInfo);

#define DECLARE_MESSAGE_MAP()                                  \
 public:                                                       \
  static const AFX_MSGMAP *GetThisMessageMap();                \
  virtual const AFX_MSGMAP *GetMessageMap() const;             \
                                                               \
 protected:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
  const AFX_MSGMAP *theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP *theClass::GetThisMessageMap() {                                 \
    typedef theClass ThisClass [[maybe_unused]];                                    \
    typedef baseClass TheBaseClass;                                                 \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                 \
  AFX_MSGMAP_ENTRY{0, 0, 0, 0, AfxSig_end, nullptr}};                                     \
  static const AFX_MSGMAP messageMap = {&AfxThisMessageMapOf<TheBaseClass>, &_messageEntries[0]}; \
  return &messageMap;                                                                     \
  }

// The thunk of an entry: `call` is the AFX_MSGCALL, `self` the object as ThisClass.
#define AFX_THUNK(body)                                                        \
  [](CCmdTarget *target_, AFX_MSGCALL &call) -> BOOL {                          \
    [[maybe_unused]] ThisClass *self = static_cast<ThisClass *>(target_);        \
    body;                                                                        \
  }
#define AFX_MSG_ENTRY(msg, body) AFX_MSGMAP_ENTRY{msg, 0, 0, 0, AfxSig_msg, AFX_THUNK(body)},
#define AFX_LP_X(lp) ((int)(short)LOWORD(lp))
#define AFX_LP_Y(lp) ((int)(short)HIWORD(lp))

// Window messages.
#define ON_WM_CREATE() \
  AFX_MSG_ENTRY(WM_CREATE, call.result = self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(call.lParam)); return TRUE)
#define ON_WM_NCCREATE() \
  AFX_MSG_ENTRY(WM_NCCREATE, call.result = self->OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(call.lParam)); return TRUE)
#define ON_WM_DESTROY() AFX_MSG_ENTRY(WM_DESTROY, self->OnDestroy(); return TRUE)
#define ON_WM_NCDESTROY() AFX_MSG_ENTRY(WM_NCDESTROY, self->OnNcDestroy(); return TRUE)
#define ON_WM_CLOSE() AFX_MSG_ENTRY(WM_CLOSE, self->OnClose(); return TRUE)
#define ON_WM_PAINT() AFX_MSG_ENTRY(WM_PAINT, self->OnPaint(); return TRUE)
#define ON_WM_ERASEBKGND() \
  AFX_MSG_ENTRY(WM_ERASEBKGND, call.result = self->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(call.wParam))); return TRUE)
#define ON_WM_SIZE() \
  AFX_MSG_ENTRY(WM_SIZE, self->OnSize(UINT(call.wParam), int(LOWORD(call.lParam)), int(HIWORD(call.lParam))); return TRUE)
#define ON_WM_MOVE() AFX_MSG_ENTRY(WM_MOVE, self->OnMove(AFX_LP_X(call.lParam), AFX_LP_Y(call.lParam)); return TRUE)
#define AFX_MOUSE_ENTRY(msg, fn) \
  AFX_MSG_ENTRY(msg, self->fn(UINT(call.wParam), CPoint(AFX_LP_X(call.lParam), AFX_LP_Y(call.lParam))); return TRUE)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_MOUSE_ENTRY(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_MOUSE_ENTRY(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_MBUTTONDBLCLK, OnMButtonDblClk)
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_SETCURSOR()                                                                                     \
  AFX_MSG_ENTRY(WM_SETCURSOR, call.result = self->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)), \
                                                              UINT(LOWORD(call.lParam)), UINT(HIWORD(call.lParam))); \
                return TRUE)
#define ON_WM_MOUSEACTIVATE()                                                                                       \
  AFX_MSG_ENTRY(WM_MOUSEACTIVATE, call.result = self->OnMouseActivate(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)), \
                                                                      UINT(LOWORD(call.lParam)), UINT(HIWORD(call.lParam))); \
                return TRUE)
#define AFX_KEY_ENTRY(msg, fn) \
  AFX_MSG_ENTRY(msg, self->fn(UINT(call.wParam), UINT(LOWORD(call.lParam)), UINT(HIWORD(call.lParam))); return TRUE)
#define ON_WM_KEYDOWN() AFX_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_KEY_ENTRY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() AFX_KEY_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() AFX_KEY_ENTRY(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_SETFOCUS() \
  AFX_MSG_ENTRY(WM_SETFOCUS, self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam))); return TRUE)
#define ON_WM_KILLFOCUS() \
  AFX_MSG_ENTRY(WM_KILLFOCUS, self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam))); return TRUE)
#define ON_WM_CAPTURECHANGED() \
  AFX_MSG_ENTRY(WM_CAPTURECHANGED, self->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam))); return TRUE)
#define ON_WM_TIMER() AFX_MSG_ENTRY(WM_TIMER, self->OnTimer(UINT_PTR(call.wParam)); return TRUE)
#define ON_WM_CTLCOLOR()                                                                              \
  AFX_MSG_ENTRY(WM_CTLCOLOR, call.result = reinterpret_cast<LRESULT>(self->OnCtlColor(               \
                                 CDC::FromHandle(reinterpret_cast<HDC>(call.wParam)),                \
                                 CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam)), call.nCode)); \
                return TRUE)
#define ON_WM_DRAWITEM() \
  AFX_MSG_ENTRY(WM_DRAWITEM, self->OnDrawItem(int(call.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(call.lParam)); call.result = TRUE; return TRUE)
#define ON_WM_MEASUREITEM() \
  AFX_MSG_ENTRY(WM_MEASUREITEM, self->OnMeasureItem(int(call.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(call.lParam)); call.result = TRUE; return TRUE)
#define ON_WM_PALETTECHANGED() \
  AFX_MSG_ENTRY(WM_PALETTECHANGED, self->OnPaletteChanged(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam))); return TRUE)
#define ON_WM_PALETTEISCHANGING() \
  AFX_MSG_ENTRY(WM_PALETTEISCHANGING, self->OnPaletteIsChanging(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam))); return TRUE)
#define ON_WM_QUERYNEWPALETTE() AFX_MSG_ENTRY(WM_QUERYNEWPALETTE, call.result = self->OnQueryNewPalette(); return TRUE)
#define ON_WM_SHOWWINDOW() AFX_MSG_ENTRY(WM_SHOWWINDOW, self->OnShowWindow(BOOL(call.wParam), UINT(call.lParam)); return TRUE)
#define ON_WM_GETMINMAXINFO() \
  AFX_MSG_ENTRY(WM_GETMINMAXINFO, self->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO *>(call.lParam)); return TRUE)
#define ON_WM_WINDOWPOSCHANGING() \
  AFX_MSG_ENTRY(WM_WINDOWPOSCHANGING, self->OnWindowPosChanging(reinterpret_cast<WINDOWPOS *>(call.lParam)); return TRUE)
#define ON_WM_WINDOWPOSCHANGED() \
  AFX_MSG_ENTRY(WM_WINDOWPOSCHANGED, self->OnWindowPosChanged(reinterpret_cast<WINDOWPOS *>(call.lParam)); return TRUE)
#define ON_WM_ACTIVATE()                                                                                     \
  AFX_MSG_ENTRY(WM_ACTIVATE, self->OnActivate(UINT(LOWORD(call.wParam)),                                    \
                                              CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam)),         \
                                              BOOL(HIWORD(call.wParam))); return TRUE)
#define ON_WM_ACTIVATEAPP() AFX_MSG_ENTRY(WM_ACTIVATEAPP, self->OnActivateApp(BOOL(call.wParam), DWORD(call.lParam)); return TRUE)
#define ON_WM_ENABLE() AFX_MSG_ENTRY(WM_ENABLE, self->OnEnable(BOOL(call.wParam)); return TRUE)
#define ON_WM_SYSCOLORCHANGE() AFX_MSG_ENTRY(WM_SYSCOLORCHANGE, self->OnSysColorChange(); return TRUE)
#define ON_WM_NCHITTEST() \
  AFX_MSG_ENTRY(WM_NCHITTEST, call.result = LRESULT(self->OnNcHitTest(CPoint(AFX_LP_X(call.lParam), AFX_LP_Y(call.lParam)))); return TRUE)
#define ON_WM_GETDLGCODE() AFX_MSG_ENTRY(WM_GETDLGCODE, call.result = LRESULT(self->OnGetDlgCode()); return TRUE)
#define ON_WM_SYSCOMMAND() AFX_MSG_ENTRY(WM_SYSCOMMAND, self->OnSysCommand(UINT(call.wParam), call.lParam); return TRUE)
#define ON_WM_QUERYDRAGICON() AFX_MSG_ENTRY(WM_QUERYDRAGICON, call.result = LRESULT(self->OnQueryDragIcon()); return TRUE)
#define ON_WM_PARENTNOTIFY() AFX_MSG_ENTRY(WM_PARENTNOTIFY, self->OnParentNotify(UINT(call.wParam), call.lParam); return TRUE)
#define AFX_SCROLL_ENTRY(msg, fn)                                                                  \
  AFX_MSG_ENTRY(msg, self->fn(UINT(LOWORD(call.wParam)), UINT(HIWORD(call.wParam)),               \
                              reinterpret_cast<CScrollBar *>(CWnd::FromHandle(reinterpret_cast<HWND>(call.lParam)))); \
                return TRUE)
#define ON_WM_HSCROLL() AFX_SCROLL_ENTRY(WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() AFX_SCROLL_ENTRY(WM_VSCROLL, OnVScroll)

// A message by number: LRESULT fn(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) \
  AFX_MSG_ENTRY(message, call.result = self->memberFxn(call.wParam, call.lParam); return TRUE)
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                               \
  AFX_MSGMAP_ENTRY{0xC000, 0, 0, 0, AfxSig_registered,                                                   \
                   AFX_THUNK(call.result = self->memberFxn(call.wParam, call.lParam); return TRUE),      \
                   &(nMessageVariable)},
// A thread message: void fn(WPARAM, LPARAM).
#define ON_THREAD_MESSAGE(message, memberFxn) \
  AFX_MSG_ENTRY(message, self->memberFxn(call.wParam, call.lParam); return TRUE)

// Commands and notifications.
#define ON_COMMAND(id, memberFxn) \
  AFX_MSGMAP_ENTRY{WM_COMMAND, CN_COMMAND, UINT(id), UINT(id), AfxSig_cmd, AFX_THUNK(self->memberFxn(); return TRUE)},
#define ON_COMMAND_EX(id, memberFxn) \
  AFX_MSGMAP_ENTRY{WM_COMMAND, CN_COMMAND, UINT(id), UINT(id), AfxSig_cmd, AFX_THUNK(return self->memberFxn(call.nID))},
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  AFX_MSGMAP_ENTRY{WM_COMMAND, CN_COMMAND, UINT(id), UINT(idLast), AfxSig_cmd, AFX_THUNK(self->memberFxn(call.nID); return TRUE)},
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                   \
  AFX_MSGMAP_ENTRY{WM_COMMAND, CN_UPDATE_COMMAND_UI, UINT(id), UINT(id), AfxSig_cmdui,         \
                   AFX_THUNK(self->memberFxn(static_cast<CCmdUI *>(call.pExtra)); return TRUE)},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                     \
  AFX_MSGMAP_ENTRY{WM_COMMAND, CN_UPDATE_COMMAND_UI, UINT(id), UINT(idLast), AfxSig_cmdui,     \
                   AFX_THUNK(self->memberFxn(static_cast<CCmdUI *>(call.pExtra)); return TRUE)},
#define ON_CONTROL(code, id, memberFxn) \
  AFX_MSGMAP_ENTRY{WM_COMMAND, UINT(WORD(code)), UINT(id), UINT(id), AfxSig_cmd, AFX_THUNK(self->memberFxn(); return TRUE)},
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn) \
  AFX_MSGMAP_ENTRY{WM_COMMAND, UINT(WORD(code)), UINT(id), UINT(idLast), AfxSig_cmd, AFX_THUNK(self->memberFxn(call.nID); return TRUE)},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define AFX_NOTIFY_CALL(memberFxn)                                   \
  AFX_NOTIFY *n_ = static_cast<AFX_NOTIFY *>(call.pExtra);          \
  self->memberFxn(n_->pNMHDR, n_->pResult)
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                  \
  AFX_MSGMAP_ENTRY{WM_NOTIFY, UINT(WORD(wNotifyCode)), UINT(id), UINT(id), AfxSig_notify,             \
                   AFX_THUNK(AFX_NOTIFY_CALL(memberFxn); return TRUE)},
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                      \
  AFX_MSGMAP_ENTRY{WM_NOTIFY, UINT(WORD(wNotifyCode)), UINT(id), UINT(idLast), AfxSig_notify,           \
                   AFX_THUNK(AFX_NOTIFY *n_ = static_cast<AFX_NOTIFY *>(call.pExtra);             \
                             self->memberFxn(call.nID, n_->pNMHDR, n_->pResult); return TRUE)},
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn)                                                 \
  AFX_MSGMAP_ENTRY{WM_NOTIFY, UINT(WORD(wNotifyCode)), UINT(id), UINT(id), AfxSig_notify,               \
                   AFX_THUNK(AFX_NOTIFY *n_ = static_cast<AFX_NOTIFY *>(call.pExtra);             \
                             return self->memberFxn(call.nID, n_->pNMHDR, n_->pResult))},

// Reflected to the control that sent them.
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                               \
  AFX_MSGMAP_ENTRY{WM_REFLECT_BASE + WM_NOTIFY, UINT(WORD(wNotifyCode)), 0, 0, AfxSig_reflect,       \
                   AFX_THUNK(AFX_NOTIFY_CALL(memberFxn); return TRUE)},
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                            \
  AFX_MSGMAP_ENTRY{WM_REFLECT_BASE + WM_NOTIFY, UINT(WORD(wNotifyCode)), 0, 0, AfxSig_reflect,       \
                   AFX_THUNK(AFX_NOTIFY *n_ = static_cast<AFX_NOTIFY *>(call.pExtra);          \
                             return self->memberFxn(n_->pNMHDR, n_->pResult))},
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                              \
  AFX_MSGMAP_ENTRY{WM_REFLECT_BASE + WM_COMMAND, UINT(WORD(wNotifyCode)), 0, 0, AfxSig_reflect,      \
                   AFX_THUNK(self->memberFxn(); return TRUE)},
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                                           \
  AFX_MSGMAP_ENTRY{WM_REFLECT_BASE + WM_COMMAND, UINT(WORD(wNotifyCode)), 0, 0, AfxSig_reflect,      \
                   AFX_THUNK(return self->memberFxn())},
#define ON_WM_CTLCOLOR_REFLECT()                                                                          \
  AFX_MSGMAP_ENTRY{WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, AfxSig_reflect,                               \
                   AFX_THUNK(HBRUSH b_ = self->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(call.wParam)), \
                                                        call.nCode);                                     \
                             call.result = reinterpret_cast<LRESULT>(b_); return b_ != nullptr)},
#define ON_WM_DRAWITEM_REFLECT()                                                                 \
  AFX_MSGMAP_ENTRY{WM_REFLECT_BASE + WM_DRAWITEM, 0, 0, 0, AfxSig_reflect,                      \
                   AFX_THUNK(self->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(call.lParam));   \
                             call.result = TRUE; return TRUE)},
#define ON_WM_MEASUREITEM_REFLECT()                                                                 \
  AFX_MSGMAP_ENTRY{WM_REFLECT_BASE + WM_MEASUREITEM, 0, 0, 0, AfxSig_reflect,                      \
                   AFX_THUNK(self->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(call.lParam)); \
                             call.result = TRUE; return TRUE)},

////////////////////////////////////////////////////////////////////////////
// GDI objects

class CGdiObject : public CObject {
  DECLARE_DYNCREATE(CGdiObject)
 public:
  CGdiObject();
  ~CGdiObject() override;  // deletes the object it holds

  HGDIOBJ m_hObject;
  operator HGDIOBJ() const { return m_hObject; }
  HGDIOBJ GetSafeHandle() const;  // NULL for a NULL object

  // The object attached to a handle, or a temporary one (freed at idle time).
  static CGdiObject *FromHandle(HGDIOBJ h);
  static void DeleteTempMap();
  BOOL Attach(HGDIOBJ h);
  HGDIOBJ Detach();
  BOOL DeleteObject();

  int GetObject(int count, LPVOID out) const;
  UINT GetObjectType() const;
  BOOL CreateStockObject(int index);
  BOOL UnrealizeObject();
  BOOL operator==(const CGdiObject &o) const { return m_hObject == o.m_hObject; }
  BOOL operator!=(const CGdiObject &o) const { return m_hObject != o.m_hObject; }
};

class CPen : public CGdiObject {
  DECLARE_DYNAMIC(CPen)
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF color);  // throws CResourceException* on failure
  static CPen *FromHandle(HPEN h);
  BOOL CreatePen(int style, int width, COLORREF color);
  BOOL CreatePenIndirect(LPLOGPEN pen);
  int GetLogPen(LOGPEN *out) const { return GetObject(sizeof(LOGPEN), out); }
  operator HPEN() const { return static_cast<HPEN>(GetSafeHandle()); }
};

class CBitmap;

class CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color);
  CBrush(int hatch, COLORREF color);
  explicit CBrush(CBitmap *bitmap);
  static CBrush *FromHandle(HBRUSH h);
  BOOL CreateSolidBrush(COLORREF color);
  BOOL CreateHatchBrush(int hatch, COLORREF color);
  BOOL CreateBrushIndirect(const LOGBRUSH *brush);
  BOOL CreatePatternBrush(CBitmap *bitmap);
  BOOL CreateSysColorBrush(int index);
  int GetLogBrush(LOGBRUSH *out) const { return GetObject(sizeof(LOGBRUSH), out); }
  operator HBRUSH() const { return static_cast<HBRUSH>(GetSafeHandle()); }
};

class CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)
 public:
  static CFont *FromHandle(HFONT h);
  BOOL CreateFontIndirect(const LOGFONT *font);
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                  BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                  BYTE pitchAndFamily, LPCSTR face);
  // Size in tenths of a point on the screen (or dc).
  BOOL CreatePointFont(int pointSize, LPCSTR face, CDC *dc = nullptr);
  int GetLogFont(LOGFONT *out) const { return GetObject(sizeof(LOGFONT), out); }
  operator HFONT() const { return static_cast<HFONT>(GetSafeHandle()); }
};

class CBitmap : public CGdiObject {
  DECLARE_DYNAMIC(CBitmap)
 public:
  static CBitmap *FromHandle(HBITMAP h);
  BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void *bits);
  BOOL CreateBitmapIndirect(LPBITMAP bitmap);
  BOOL CreateCompatibleBitmap(CDC *dc, int width, int height);
  BOOL CreateDiscardableBitmap(CDC *dc, int width, int height) { return CreateCompatibleBitmap(dc, width, height); }
  int GetBitmap(BITMAP *out) const { return GetObject(sizeof(BITMAP), out); }
  CSize GetBitmapDimension() const;
  operator HBITMAP() const { return static_cast<HBITMAP>(GetSafeHandle()); }
};

class CPalette : public CGdiObject {
  DECLARE_DYNAMIC(CPalette)
 public:
  static CPalette *FromHandle(HPALETTE h);
  BOOL CreatePalette(LPLOGPALETTE palette);
  int GetEntryCount() const;
  UINT GetPaletteEntries(UINT start, UINT count, LPPALETTEENTRY entries) const;
  UINT SetPaletteEntries(UINT start, UINT count, LPPALETTEENTRY entries);
  UINT GetNearestPaletteIndex(COLORREF color) const;
  operator HPALETTE() const { return static_cast<HPALETTE>(GetSafeHandle()); }
};

class CRgn : public CGdiObject {
  DECLARE_DYNAMIC(CRgn)
 public:
  static CRgn *FromHandle(HRGN h);
  BOOL CreateRectRgn(int l, int t, int r, int b);
  BOOL CreateRectRgnIndirect(LPCRECT rect);
  BOOL CreateEllipticRgn(int l, int t, int r, int b);
  BOOL CreateEllipticRgnIndirect(LPCRECT rect);
  BOOL CreatePolygonRgn(LPPOINT points, int count, int fillMode);
  BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h);
  void SetRectRgn(int l, int t, int r, int b);
  void SetRectRgn(LPCRECT rect);
  int CombineRgn(CRgn *a, CRgn *b, int mode);
  int CopyRgn(CRgn *src);
  BOOL EqualRgn(CRgn *other) const;
  int OffsetRgn(int x, int y);
  int OffsetRgn(POINT p) { return OffsetRgn(p.x, p.y); }
  int GetRgnBox(LPRECT rect) const;
  BOOL PtInRegion(int x, int y) const;
  BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
  BOOL RectInRegion(LPCRECT rect) const;
  operator HRGN() const { return static_cast<HRGN>(GetSafeHandle()); }
};

// Thrown when a GDI object or window resource cannot be made.
class CResourceException : public CException {
  DECLARE_DYNAMIC(CResourceException)
 public:
  CResourceException() = default;
  BOOL GetErrorMessage(LPSTR error, UINT maxError, PUINT helpContext = nullptr) override;
};
[[noreturn]] void AFXAPI AfxThrowResourceException();

////////////////////////////////////////////////////////////////////////////
// Device contexts

class CDC : public CObject {
  DECLARE_DYNCREATE(CDC)
 public:
  CDC();
  ~CDC() override;  // deletes a DC it created or attached

  HDC m_hDC;
  HDC m_hAttribDC;
  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const;  // NULL for a NULL object
  CWnd *GetWindow() const;

  static CDC *FromHandle(HDC h);
  static void DeleteTempMap();
  BOOL Attach(HDC h);
  virtual HDC Detach();
  BOOL DeleteDC();
  BOOL CreateCompatibleDC(CDC *dc);
  BOOL CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void *init);

  virtual int SaveDC();
  virtual BOOL RestoreDC(int saved);
  int GetDeviceCaps(int index) const;

  // Selection: the previous object, as a (possibly temporary) framework object.
  CPen *SelectObject(CPen *pen);
  CBrush *SelectObject(CBrush *brush);
  virtual CFont *SelectObject(CFont *font);
  CBitmap *SelectObject(CBitmap *bitmap);
  int SelectObject(CRgn *rgn);
  CGdiObject *SelectObject(CGdiObject *obj);
  HGDIOBJ SelectObject(HGDIOBJ obj);
  virtual CGdiObject *SelectStockObject(int index);
  CPen *GetCurrentPen() const;
  CBrush *GetCurrentBrush() const;
  CFont *GetCurrentFont() const;
  CBitmap *GetCurrentBitmap() const;
  CPalette *GetCurrentPalette() const;
  CPalette *SelectPalette(CPalette *palette, BOOL forceBackground);
  UINT RealizePalette();

  // Attributes.
  virtual COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const;
  virtual COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const;
  int SetBkMode(int mode);
  int GetBkMode() const;
  int SetROP2(int mode);
  int GetROP2() const;
  UINT SetTextAlign(UINT flags);
  UINT GetTextAlign() const;
  int SetPolyFillMode(int mode);
  int SetStretchBltMode(int mode);
  virtual int SetMapMode(int mode);
  CPoint SetBrushOrg(int x, int y);
  CPoint SetBrushOrg(POINT p) { return SetBrushOrg(p.x, p.y); }
  virtual CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
  CPoint GetViewportOrg() const;
  virtual CPoint OffsetViewportOrg(int x, int y);
  CPoint SetWindowOrg(int x, int y);
  CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
  COLORREF GetNearestColor(COLORREF color) const;

  // Clipping.
  virtual int SelectClipRgn(CRgn *rgn);
  virtual int IntersectClipRect(int l, int t, int r, int b);
  int IntersectClipRect(LPCRECT rect) { return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom); }
  virtual int ExcludeClipRect(int l, int t, int r, int b);
  int ExcludeClipRect(LPCRECT rect) { return ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom); }
  virtual int GetClipBox(LPRECT rect) const;

  // Lines and shapes.
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
  BOOL Polyline(LPPOINT points, int count);
  BOOL Polygon(LPPOINT points, int count);
  BOOL Rectangle(int l, int t, int r, int b);
  BOOL Rectangle(LPCRECT rect) { return Rectangle(rect->left, rect->top, rect->right, rect->bottom); }
  BOOL RoundRect(int l, int t, int r, int b, int w, int h);
  BOOL RoundRect(LPCRECT rect, POINT p) { return RoundRect(rect->left, rect->top, rect->right, rect->bottom, p.x, p.y); }
  BOOL Ellipse(int l, int t, int r, int b);
  BOOL Ellipse(LPCRECT rect) { return Ellipse(rect->left, rect->top, rect->right, rect->bottom); }
  BOOL Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
  BOOL Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
  BOOL Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
  void FillRect(LPCRECT rect, CBrush *brush);
  void FrameRect(LPCRECT rect, CBrush *brush);
  void InvertRect(LPCRECT rect);
  void DrawFocusRect(LPCRECT rect);
  // Fills with a colour through the background colour (which stays set to it).
  void FillSolidRect(LPCRECT rect, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  BOOL FillRgn(CRgn *rgn, CBrush *brush);
  BOOL FrameRgn(CRgn *rgn, CBrush *brush, int w, int h);
  BOOL InvertRgn(CRgn *rgn);
  BOOL DrawIcon(int x, int y, HICON icon);
  BOOL DrawIcon(POINT p, HICON icon) { return DrawIcon(p.x, p.y, icon); }

  // Bitmaps and pixels.
  BOOL PatBlt(int x, int y, int w, int h, DWORD rop);
  BOOL BitBlt(int x, int y, int w, int h, CDC *src, int xSrc, int ySrc, DWORD rop);
  BOOL StretchBlt(int x, int y, int w, int h, CDC *src, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop);
  COLORREF GetPixel(int x, int y) const;
  COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }
  COLORREF SetPixel(int x, int y, COLORREF color);
  COLORREF SetPixel(POINT p, COLORREF color) { return SetPixel(p.x, p.y, color); }

  // Text.
  virtual BOOL TextOut(int x, int y, LPCSTR text, int count);
  BOOL TextOut(int x, int y, const CString &text) { return TextOut(x, y, text, text.GetLength()); }
  virtual BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count, int *dx);
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString &text, int *dx) {
    return ExtTextOut(x, y, options, rect, text, UINT(text.GetLength()), dx);
  }
  virtual int DrawText(LPCSTR text, int count, LPRECT rect, UINT format);
  int DrawText(const CString &text, LPRECT rect, UINT format) { return DrawText(text, text.GetLength(), rect, format); }
  CSize GetTextExtent(LPCSTR text, int count) const;
  CSize GetTextExtent(const CString &text) const { return GetTextExtent(text, text.GetLength()); }

  // Print jobs (printer DCs).
  int StartDoc(LPDOCINFO info) { return ::StartDocA(m_hDC, info); }
  int StartDoc(LPCSTR docName);
  int EndDoc() { return ::EndDoc(m_hDC); }
  int AbortDoc() { return ::AbortDoc(m_hDC); }
  int StartPage() { return ::StartPage(m_hDC); }
  int EndPage() { return ::EndPage(m_hDC); }
  BOOL IsPrinting() const { return m_bPrinting; }
  BOOL m_bPrinting = FALSE;
  CSize GetOutputTextExtent(LPCSTR text, int count) const { return GetTextExtent(text, count); }
  CSize GetOutputTextExtent(const CString &text) const { return GetTextExtent(text); }
  BOOL GetTextMetrics(LPTEXTMETRIC tm) const;
  int GetTextFace(int count, LPSTR face) const;
  int GetTextFace(CString &face) const;
};

// Painting a window between BeginPaint and EndPaint.
class CPaintDC : public CDC {
  DECLARE_DYNAMIC(CPaintDC)
 public:
  explicit CPaintDC(CWnd *wnd);  // throws CResourceException* when it cannot paint
  ~CPaintDC() override;
  PAINTSTRUCT m_ps;

 protected:
  HWND m_hWnd;
};

// The client area of a window (or the screen for NULL).
class CClientDC : public CDC {
  DECLARE_DYNAMIC(CClientDC)
 public:
  explicit CClientDC(CWnd *wnd);
  ~CClientDC() override;

 protected:
  HWND m_hWnd;
};

// The whole window, frame included.
class CWindowDC : public CDC {
  DECLARE_DYNAMIC(CWindowDC)
 public:
  explicit CWindowDC(CWnd *wnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd;
};

////////////////////////////////////////////////////////////////////////////
// Windows

// Registers (once) a framework window class with these attributes; its name.
LPCSTR AFXAPI AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                                  HICON icon = nullptr);
// Registers a class for framework windows: a NULL or DefWindowProc procedure
// becomes the framework's, so the CWnd sees the window's first messages.
BOOL AFXAPI AfxRegisterClass(WNDCLASS *wc);
// The framework's window procedure: dispatches to the CWnd of the window.
LRESULT AfxWndProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure to give a class registered by the program for framework windows.
WNDPROC AFXAPI AfxGetAfxWndProc();
// Calls a window's WindowProc as the framework does (keeps the current message).
LRESULT AFXAPI AfxCallWndProc(CWnd *wnd, HWND h, UINT message, WPARAM wParam, LPARAM lParam);

// Window creation outside CWnd::CreateEx (dialogs from templates): the object
// is attached to the next window of this thread that reaches the framework
// procedure, or that a dialog procedure hands to AfxAttachPendingWindow.
void AFXAPI AfxHookWindowCreate(CWnd *wnd);
// TRUE when the hooked object was attached; the hook is removed either way.
BOOL AFXAPI AfxUnhookWindowCreate();
// Attaches the hooked object to a window without one and routes its messages
// through it; FALSE when nothing is hooked or the window already has an object.
BOOL AFXAPI AfxAttachPendingWindow(HWND wnd);

// The class name of the default framework window class.
#define AFX_WND_CLASS "AfxWnd"

class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)
 public:
  CWnd();
  ~CWnd() override;  // destroys a window still attached

  HWND m_hWnd;
  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const;  // NULL for a NULL object
  BOOL operator==(const CWnd &w) const { return m_hWnd == w.m_hWnd; }
  BOOL operator!=(const CWnd &w) const { return m_hWnd != w.m_hWnd; }

  // Insert-after values for SetWindowPos.
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

  // Handle maps: the CWnd of a window; FromHandle makes a temporary one
  // (deleted at idle time) for a window without its own.
  static CWnd *FromHandle(HWND h);
  static CWnd *FromHandlePermanent(HWND h);
  static void DeleteTempMap();
  BOOL Attach(HWND h);
  HWND Detach();
  // Routes a window's messages through this object (and back on Unsubclass).
  BOOL SubclassWindow(HWND h);
  BOOL SubclassDlgItem(UINT id, CWnd *parent);
  HWND UnsubclassWindow();

  // Creation.  CreateEx takes HWND_MESSAGE as parent for a window that only
  // receives messages.  FALSE when the window could not be made (OnCreate -1).
  virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT &rect, CWnd *parent, UINT id,
                      CCreateContext *context = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT &rect, CWnd *parent,
                UINT id, LPVOID param = nullptr);
  virtual BOOL DestroyWindow();
  virtual BOOL PreCreateWindow(CREATESTRUCT &cs);
  virtual void PreSubclassWindow();
  virtual void PostNcDestroy();

  // State and geometry.
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags = 0);
  BOOL ShowWindow(int cmd);
  BOOL IsWindowVisible() const;
  BOOL IsWindowEnabled() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsIconic() const;
  BOOL IsZoomed() const;
  BOOL GetWindowPlacement(WINDOWPLACEMENT *placement) const { return ::GetWindowPlacement(m_hWnd, placement); }
  BOOL SetWindowPlacement(const WINDOWPLACEMENT *placement) { return ::SetWindowPlacement(m_hWnd, placement); }
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd *insertAfter, int x, int y, int cx, int cy, UINT flags);
  void BringWindowToTop();
  void CenterWindow(CWnd *alternateOwner = nullptr);
  void GetWindowRect(LPRECT rect) const;
  void GetClientRect(LPRECT rect) const;
  // Window rectangle for a client rectangle; adjustOutside counts the window scroll bars.
  enum AdjustType { adjustBorder = 0, adjustOutside = 1 };
  virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = adjustBorder);
  // The thread's caret, owned by this window.
  void CreateSolidCaret(int width, int height) { ::CreateCaret(m_hWnd, nullptr, width, height); }
  void ShowCaret() { ::ShowCaret(m_hWnd); }
  void HideCaret() { ::HideCaret(m_hWnd); }
  static CPoint GetCaretPos() {
    POINT p{0, 0};
    ::GetCaretPos(&p);
    return CPoint(p);
  }
  static void SetCaretPos(POINT p) { ::SetCaretPos(p.x, p.y); }
  void ClientToScreen(LPPOINT p) const;
  void ClientToScreen(LPRECT r) const;
  void ScreenToClient(LPPOINT p) const;
  void ScreenToClient(LPRECT r) const;
  void MapWindowPoints(CWnd *to, LPPOINT points, UINT count) const;
  void MapWindowPoints(CWnd *to, LPRECT rect) const;
  int SetWindowRgn(HRGN rgn, BOOL redraw);
  int GetWindowRgn(HRGN rgn) const;

  // Text and font.
  void SetWindowText(LPCSTR text);
  int GetWindowText(LPSTR text, int count) const;
  void GetWindowText(CString &text) const;
  int GetWindowTextLength() const;
  // The window's icons (WM_SETICON, WM_GETICON): big or small.
  HICON SetIcon(HICON icon, BOOL big);
  HICON GetIcon(BOOL big) const;
  void SetFont(CFont *font, BOOL redraw = TRUE);
  CFont *GetFont() const;

  // Relations.
  CWnd *GetParent() const;
  CWnd *SetParent(CWnd *newParent);
  CWnd *GetOwner() const;
  CWnd *GetTopLevelParent() const;
  CFrameWnd *GetParentFrame() const;  // the nearest frame window above this one
  CWnd *GetWindow(UINT cmd) const;
  CWnd *GetDlgItem(int id) const;
  int GetDlgCtrlID() const;
  int SetDlgCtrlID(int id);
  BOOL IsChild(const CWnd *wnd) const;
  static CWnd *GetFocus();
  CWnd *SetFocus();
  static CWnd *GetActiveWindow();
  CWnd *SetActiveWindow();
  BOOL SetForegroundWindow();
  static CWnd *GetForegroundWindow();
  static CWnd *GetDesktopWindow();
  static CWnd *FindWindow(LPCSTR className, LPCSTR windowName);
  static CWnd *GetCapture();
  CWnd *SetCapture();
  static CWnd *WindowFromPoint(POINT p);
  CWnd *ChildWindowFromPoint(POINT p) const;

  // Dialog items.
  void SetDlgItemText(int id, LPCSTR text);
  int GetDlgItemText(int id, LPSTR text, int count) const;
  int GetDlgItemText(int id, CString &text) const;
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
  UINT GetDlgItemInt(int id, BOOL *translated = nullptr, BOOL isSigned = TRUE) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  // Painting.
  CDC *GetDC();
  CDC *GetWindowDC();
  int ReleaseDC(CDC *dc);
  CDC *BeginPaint(LPPAINTSTRUCT ps);
  void EndPaint(LPPAINTSTRUCT ps);
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
  void InvalidateRgn(CRgn *rgn, BOOL erase = TRUE);
  void ValidateRect(LPCRECT rect);
  void ValidateRgn(CRgn *rgn);
  void UpdateWindow();
  BOOL RedrawWindow(LPCRECT rect = nullptr, CRgn *rgn = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  BOOL GetUpdateRect(LPRECT rect, BOOL erase = FALSE);
  // Turns the window's redrawing off or on (WM_SETREDRAW).
  void SetRedraw(BOOL redraw = TRUE) { ::SendMessageA(m_hWnd, WM_SETREDRAW, WPARAM(redraw), 0); }

  // Messages and timers.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr);
  BOOL KillTimer(UINT_PTR id);
  int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK);
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE);

  // Dispatch.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result);
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result);
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo);
  virtual BOOL PreTranslateMessage(MSG *msg);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result);
  // Hands the message being processed to the control that sent it.
  static BOOL ReflectLastMsg(HWND child, LRESULT *result = nullptr);
  BOOL SendChildNotifyLastMsg(LRESULT *result = nullptr);
  // The message being processed by this thread.
  static const MSG *GetCurrentMessage();
  // Default processing of the current message.
  LRESULT Default();
  WNDPROC *GetSuperWndProcAddr() { return &m_pfnSuper; }

  // Handlers of the framework's own map and the defaults derived classes call.
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg BOOL OnNcCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnNcDestroy();
  afx_msg void OnClose();
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC *dc);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnMove(int x, int y);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonUp(UINT flags, CPoint point);
  afx_msg void OnRButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnMButtonDown(UINT flags, CPoint point);
  afx_msg void OnMButtonUp(UINT flags, CPoint point);
  afx_msg void OnMButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd *wnd, UINT hitTest, UINT message);
  afx_msg int OnMouseActivate(CWnd *desktopWnd, UINT hitTest, UINT message);
  afx_msg void OnKeyDown(UINT ch, UINT repCnt, UINT flags);
  afx_msg void OnKeyUp(UINT ch, UINT repCnt, UINT flags);
  afx_msg void OnChar(UINT ch, UINT repCnt, UINT flags);
  afx_msg void OnSysKeyDown(UINT ch, UINT repCnt, UINT flags);
  afx_msg void OnSysKeyUp(UINT ch, UINT repCnt, UINT flags);
  afx_msg void OnSetFocus(CWnd *oldWnd);
  afx_msg void OnKillFocus(CWnd *newWnd);
  afx_msg void OnCaptureChanged(CWnd *wnd);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg HBRUSH OnCtlColor(CDC *dc, CWnd *wnd, UINT ctlColor);
  afx_msg void OnDrawItem(int idCtl, LPDRAWITEMSTRUCT dis);
  afx_msg void OnMeasureItem(int idCtl, LPMEASUREITEMSTRUCT mis);
  afx_msg void OnPaletteChanged(CWnd *focusWnd);
  afx_msg void OnPaletteIsChanging(CWnd *realizeWnd);
  afx_msg BOOL OnQueryNewPalette();
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO *mmi);
  afx_msg void OnWindowPosChanging(WINDOWPOS *wp);
  afx_msg void OnWindowPosChanged(WINDOWPOS *wp);
  afx_msg void OnActivate(UINT state, CWnd *other, BOOL minimized);
  afx_msg void OnActivateApp(BOOL active, DWORD thread);
  afx_msg void OnEnable(BOOL enable);
  afx_msg void OnSysColorChange();
  afx_msg UINT OnNcHitTest(CPoint point);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnSysCommand(UINT id, LPARAM lParam);
  afx_msg void OnParentNotify(UINT message, LPARAM lParam);
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar *bar);
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar *bar);

  // ActiveX controls (afxdisp.h).  This object becomes the host-side wrapper
  // of a control created by class identifier or ProgID in `parent`; FALSE
  // when the class is not registered or the control cannot be made.
  // `persist` holds a state saved by COleControlSite::SaveState (kole::PropertyBag stream).
  virtual BOOL CreateControl(REFCLSID clsid, LPCSTR windowName, DWORD style, const RECT &rect, CWnd *parent,
                             UINT id, CFile *persist = nullptr, BOOL storage = FALSE, BSTR licKey = nullptr);
  BOOL CreateControl(LPCSTR progId, LPCSTR windowName, DWORD style, const RECT &rect, CWnd *parent, UINT id,
                     CFile *persist = nullptr, BOOL storage = FALSE, BSTR licKey = nullptr);
  // Calls the control by dispatch identifier; `ret` points at the result's
  // type (VT_BSTR: a CString); throws COleException or COleDispatchException.
  template <class... A>
  void InvokeHelper(DISPID id, WORD flags, VARTYPE vtRet, void *ret, const void *params, A &&...args) {
    AFX_ARGPACK pack(params);
    (pack.add(std::forward<A>(args)), ...);
    InvokeHelperV(id, flags, vtRet, ret, pack);
  }
  void GetProperty(DISPID id, VARTYPE vtProp, void *value) const;
  template <class A>
  void SetProperty(DISPID id, VARTYPE vtProp, A &&value) {
    char vts[2] = {char(vtProp), 0};
    AFX_ARGPACK pack(vts);
    pack.add(std::forward<A>(value));
    InvokeHelperV(id, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, pack);
  }
  void InvokeHelperV(DISPID id, WORD flags, VARTYPE vtRet, void *ret, AFX_ARGPACK &args) const;
  IUnknown *GetControlUnknown();
  COleControlSite *GetControlSite() const { return m_pCtrlSite; }
  // An ambient property for a control this window hosts; FALSE: the default.
  virtual BOOL OnAmbientProperty(COleControlSite *site, DISPID id, VARIANT *value);

  COleControlSite *m_pCtrlSite = nullptr;       // the control this wrapper stands for
  COleControlContainer *m_pCtrlCont = nullptr;  // the controls this window hosts

 protected:
  WNDPROC m_pfnSuper;  // the procedure this object subclassed; NULL: DefWindowProc

  DECLARE_MESSAGE_MAP()

  friend LRESULT AfxCallWndProc(CWnd *, HWND, UINT, WPARAM, LPARAM);
  friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
  friend BOOL AfxAttachPendingWindow(HWND);

 private:
  explicit CWnd(HWND h);  // the insert-after constants
  void attachHook(HWND h);
  void finishNcDestroy();
};

////////////////////////////////////////////////////////////////////////////
// Threads and the application

typedef UINT (*AFX_THREADPROC)(LPVOID);

class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)
 public:
  CWinThread();
  CWinThread(AFX_THREADPROC proc, LPVOID param);
  ~CWinThread() override;

  // Starts the thread (a suspended start is not kept: it runs at once).
  BOOL CreateThread(DWORD createFlags = 0, UINT stackSize = 0, LPSECURITY_ATTRIBUTES sa = nullptr);
  virtual BOOL InitInstance();
  virtual int Run();
  virtual BOOL PreTranslateMessage(MSG *msg);
  virtual BOOL PumpMessage();
  virtual BOOL OnIdle(LONG count);
  virtual BOOL IsIdleMessage(MSG *msg);
  virtual int ExitInstance();
  virtual void Delete();
  virtual CWnd *GetMainWnd();
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo);
  // Thread messages (no window) through the thread's map; TRUE when handled.
  BOOL DispatchThreadMessage(MSG *msg);

  CWnd *m_pMainWnd;
  CWnd *m_pActiveWnd;
  BOOL m_bAutoDelete;
  HANDLE m_hThread;
  DWORD m_nThreadID;
  MSG m_msgCur;

  AFX_THREADPROC m_pfnThreadProc;
  LPVOID m_pThreadParams;

  DECLARE_MESSAGE_MAP()
};

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)
 public:
  explicit CWinApp(LPCSTR appName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitApplication();
  BOOL InitInstance() override;
  int Run() override;
  BOOL OnIdle(LONG count) override;
  int ExitInstance() override;
  // Dialog controls always have the three-dimensional look here; TRUE.
  BOOL Enable3dControls() { return TRUE; }
  // No recent-file list is kept; the count is not used.
  void LoadStdProfileSettings(UINT maxMRU = 4) { (void)maxMRU; }
  // Help on the application's help file (the program's path with ".HLP"),
  // over the main window.
  virtual void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT);
  CString GetHelpFilePath() const;

  HCURSOR LoadCursor(LPCSTR name) const;
  HCURSOR LoadCursor(UINT id) const;
  HCURSOR LoadStandardCursor(LPCSTR name) const;
  HICON LoadIcon(LPCSTR name) const;
  HICON LoadIcon(UINT id) const;
  HICON LoadStandardIcon(LPCSTR name) const;

  // The application-wide wait cursor: 1 raises it, -1 lowers it, 0 shows
  // it again; it shows while the count is above 0.
  virtual void DoWaitCursor(int code);
  int m_nWaitCursorCount;
  HCURSOR m_hcurWaitCursorRestore;

  // Document templates (afxdocview.h): the application owns and deletes them.
  void AddDocTemplate(CDocTemplate *tmpl);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate *GetNextDocTemplate(POSITION &pos) const;
  virtual CDocument *OpenDocumentFile(LPCSTR fileName);
  virtual BOOL SaveAllModified();
  void CloseAllDocuments(BOOL endSession);
  afx_msg void OnFileNew();

  // Printing: the settings of the last print or print setup, for later jobs.
  afx_msg void OnFilePrintSetup();
  BOOL GetPrinterDeviceDefaults(PRINTDLG *pd);
  virtual INT_PTR DoPrintDialog(CPrintDialog *dlg);
  BOOL CreatePrinterDC(CDC &dc);
  HANDLE m_hDevMode = nullptr;
  HANDLE m_hDevNames = nullptr;

  HINSTANCE m_hInstance;
  HINSTANCE m_hPrevInstance;
  LPSTR m_lpCmdLine;
  int m_nCmdShow;
  LPCSTR m_pszAppName;
  LPCSTR m_pszExeName;

  DECLARE_MESSAGE_MAP()

 private:
  CString m_strAppName, m_strExeName;
  CPtrList *m_pTemplates = nullptr;
  friend BOOL AFXAPI AfxWinInit(HINSTANCE, HINSTANCE, LPSTR, int);
};

CWinApp *AFXAPI AfxGetApp();
CWinThread *AFXAPI AfxGetThread();
CWnd *AFXAPI AfxGetMainWnd();
LPCSTR AFXAPI AfxGetAppName();
void AFXAPI AfxPostQuitMessage(int exitCode);
BOOL AFXAPI AfxWinInit(HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int showCmd);
// The framework's program body: initialise, run the application's loop, return its exit code.
int AFXAPI AfxWinMain(HINSTANCE instance, HINSTANCE prevInstance, LPSTR cmdLine, int showCmd);
// A worker thread running proc(param), or a user-interface thread of a CWinThread class.
CWinThread *AFXAPI AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = 0, UINT stackSize = 0,
                                  DWORD createFlags = 0, LPSECURITY_ATTRIBUTES sa = nullptr);
CWinThread *AFXAPI AfxBeginThread(CRuntimeClass *threadClass, int priority = 0, UINT stackSize = 0,
                                  DWORD createFlags = 0, LPSECURITY_ATTRIBUTES sa = nullptr);
void AFXAPI AfxEndThread(UINT exitCode, BOOL deleteThread = TRUE);
int AFXAPI AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
int AFXAPI AfxMessageBox(UINT textId, UINT type = MB_OK, UINT helpId = UINT(-1));
#include "afxdlgcore.h"
#include "afxdocview.h"
#include "afxcmn.h"
