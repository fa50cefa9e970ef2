// Application framework: menus, command-UI updates and routing, control
// classes, dialogs with data exchange, property sheets (included by afxwin.h).
#pragma once
#include <afx.h>
#include <functional>
#include <memory>
#include <vector>
#include "kuser.h"

class CDataExchange;
class CDialog;

// The framework's own prompts (in the framework module's string table).
#define AFX_IDP_PARSE_INT 0xF110
#define AFX_IDP_PARSE_REAL 0xF111
#define AFX_IDP_PARSE_INT_RANGE 0xF112
#define AFX_IDP_PARSE_REAL_RANGE 0xF113
#define AFX_IDP_PARSE_STRING_SIZE 0xF114
#define AFX_IDP_PARSE_RADIO_BUTTON 0xF115
#define AFX_IDP_PARSE_BYTE 0xF116
#define AFX_IDP_PARSE_UINT 0xF117
#define AFX_IDS_PROPSHT_CAPTION 0xF118
#define ID_APPLY_NOW 0x3021

// Thrown to end an operation the user was already told about (a refused DDV).
class CUserException : public CException {
  DECLARE_DYNAMIC(CUserException)
 public:
  CUserException() = default;
};
[[noreturn]] void AFXAPI AfxThrowUserException();

////////////////////////////////////////////////////////////////////////////
// Menus

class CMenu : public CObject {
  DECLARE_DYNCREATE(CMenu)
 public:
  CMenu();
  ~CMenu() override;  // destroys a menu still attached

  HMENU m_hMenu;
  operator HMENU() const { return m_hMenu; }
  HMENU GetSafeHmenu() const { return this ? m_hMenu : nullptr; }
  BOOL operator==(const CMenu &m) const { return m_hMenu == m.m_hMenu; }

  // The object of a menu handle: its own, or a temporary one kept until DeleteTempMap.
  static CMenu *FromHandle(HMENU h);
  static void DeleteTempMap();
  BOOL Attach(HMENU h);
  HMENU Detach();

  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  BOOL LoadMenu(LPCSTR name);
  BOOL LoadMenu(UINT id) { return LoadMenu(MAKEINTRESOURCE(id)); }
  BOOL DestroyMenu();

  BOOL AppendMenu(UINT flags, UINT_PTR idNewItem = 0, LPCSTR text = nullptr);
  BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idNewItem = 0, LPCSTR text = nullptr);
  BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR idNewItem = 0, LPCSTR text = nullptr);
  BOOL RemoveMenu(UINT position, UINT flags);
  BOOL DeleteMenu(UINT position, UINT flags);
  UINT CheckMenuItem(UINT id, UINT check);
  BOOL CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags);
  UINT EnableMenuItem(UINT id, UINT enable);
  UINT GetMenuState(UINT id, UINT flags) const;
  int GetMenuItemCount() const;
  UINT GetMenuItemID(int position) const;
  int GetMenuString(UINT id, LPSTR text, int count, UINT flags) const;
  int GetMenuString(UINT id, CString &text, UINT flags) const;
  CMenu *GetSubMenu(int position) const;
  BOOL SetDefaultItem(UINT item, BOOL byPosition = FALSE);
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd *owner, LPCRECT rect = nullptr);
};

////////////////////////////////////////////////////////////////////////////
// Command-UI updates

// One command's user-interface item (a menu item, or another window such as a
// control) asked to show the command's state.
class CCmdUI {
 public:
  CCmdUI();
  virtual ~CCmdUI() = default;

  UINT m_nID;
  UINT m_nIndex;       // menu position
  CMenu *m_pMenu;      // the menu, or NULL
  CMenu *m_pSubMenu;   // the pop-up at that position, or NULL
  CWnd *m_pOther;      // the window, or NULL
  UINT m_nIndexMax;
  BOOL m_bEnableChanged;
  BOOL m_bContinueRouting;

  virtual void Enable(BOOL on = TRUE);
  virtual void SetCheck(int check = 1);  // 0 unchecked, 1 checked, 2 indeterminate
  virtual void SetRadio(BOOL on = TRUE);
  virtual void SetText(LPCSTR text);
  void ContinueRouting() { m_bContinueRouting = TRUE; }

  // Asks the target's handlers; without one (and nothing else changed the
  // item) an item of a command nobody handles is disabled when asked to.
  BOOL DoUpdate(CCmdTarget *target, BOOL disableIfNoHandler);
};

// Command routing for any target: its OnCmdMsg (CWnd, CWinThread).
BOOL AFXAPI AfxRouteCmdMsg(CCmdTarget *target, UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo);
// Runs the command-UI update of every item of a pop-up through `target` (as on WM_INITMENUPOPUP).
void AFXAPI AfxUpdateMenuCmdUI(CCmdTarget *target, CMenu *popup, BOOL disableIfNoHandler = TRUE);
// Runs the command-UI update of each child control whose id is a command, through `target`.
void AFXAPI AfxUpdateDialogControls(CWnd *parent, CCmdTarget *target, BOOL disableIfNoHandler);

////////////////////////////////////////////////////////////////////////////
// Controls

class CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)
 public:
  BOOL Create(LPCSTR text, DWORD style, const RECT &rect, CWnd *parent, UINT id = 0xFFFF);
  HICON SetIcon(HICON icon) { return HICON(SendMessage(STM_SETICON, WPARAM(icon))); }
  HICON GetIcon() { return HICON(SendMessage(STM_GETICON)); }
  HBITMAP SetBitmap(HBITMAP bitmap) { return HBITMAP(SendMessage(STM_SETIMAGE, 0, LPARAM(bitmap))); }
  HBITMAP GetBitmap() { return HBITMAP(SendMessage(STM_GETIMAGE)); }
};

class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)
 public:
  BOOL Create(LPCSTR text, DWORD style, const RECT &rect, CWnd *parent, UINT id);
  int GetCheck() { return int(SendMessage(BM_GETCHECK)); }
  void SetCheck(int check) { SendMessage(BM_SETCHECK, WPARAM(check)); }
  UINT GetState() { return UINT(SendMessage(BM_GETSTATE)); }
  void SetState(BOOL highlight) { SendMessage(BM_SETSTATE, WPARAM(highlight)); }
  UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
  void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
  // Owner-drawn buttons draw themselves through the reflected WM_DRAWITEM.
  virtual void DrawItem(LPDRAWITEMSTRUCT dis);
};

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)
 public:
  BOOL Create(DWORD style, const RECT &rect, CWnd *parent, UINT id);
  void LimitText(int max = 0) { SendMessage(EM_LIMITTEXT, WPARAM(max)); }
  UINT GetLimitText() { return UINT(SendMessage(EM_GETLIMITTEXT)); }
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void GetSel(int &start, int &end);
  DWORD GetSel() { return DWORD(SendMessage(EM_GETSEL)); }
  void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE) { SendMessage(EM_REPLACESEL, canUndo, LPARAM(text)); }
  BOOL SetReadOnly(BOOL readOnly = TRUE) { return BOOL(SendMessage(EM_SETREADONLY, readOnly)); }
  int GetLineCount() { return int(SendMessage(EM_GETLINECOUNT)); }
  BOOL GetModify() { return BOOL(SendMessage(EM_GETMODIFY)); }
  void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, modified); }
  void Clear() { SendMessage(WM_CLEAR); }
  void Copy() { SendMessage(WM_COPY); }
  void Cut() { SendMessage(WM_CUT); }
  void Paste() { SendMessage(WM_PASTE); }
  BOOL Undo() { return BOOL(SendMessage(EM_UNDO)); }
};

class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)
 public:
  BOOL Create(DWORD style, const RECT &rect, CWnd *parent, UINT id);
  int GetCount() { return int(SendMessage(LB_GETCOUNT)); }
  int GetCurSel() { return int(SendMessage(LB_GETCURSEL)); }
  int SetCurSel(int i) { return int(SendMessage(LB_SETCURSEL, WPARAM(i))); }
  int GetSel(int i) { return int(SendMessage(LB_GETSEL, WPARAM(i))); }
  int SetSel(int i, BOOL select = TRUE) { return int(SendMessage(LB_SETSEL, select, i)); }
  int GetSelCount() { return int(SendMessage(LB_GETSELCOUNT)); }
  int AddString(LPCSTR s) { return int(SendMessage(LB_ADDSTRING, 0, LPARAM(s))); }
  int InsertString(int i, LPCSTR s) { return int(SendMessage(LB_INSERTSTRING, WPARAM(i), LPARAM(s))); }
  int DeleteString(UINT i) { return int(SendMessage(LB_DELETESTRING, i)); }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  int GetText(int i, LPSTR buf) { return int(SendMessage(LB_GETTEXT, WPARAM(i), LPARAM(buf))); }
  void GetText(int i, CString &s);
  int GetTextLen(int i) { return int(SendMessage(LB_GETTEXTLEN, WPARAM(i))); }
  DWORD_PTR GetItemData(int i) { return DWORD_PTR(SendMessage(LB_GETITEMDATA, WPARAM(i))); }
  int SetItemData(int i, DWORD_PTR data) { return int(SendMessage(LB_SETITEMDATA, WPARAM(i), LPARAM(data))); }
  int FindString(int after, LPCSTR s) { return int(SendMessage(LB_FINDSTRING, WPARAM(after), LPARAM(s))); }
  int FindStringExact(int after, LPCSTR s) { return int(SendMessage(LB_FINDSTRINGEXACT, WPARAM(after), LPARAM(s))); }
  int SelectString(int after, LPCSTR s) { return int(SendMessage(LB_SELECTSTRING, WPARAM(after), LPARAM(s))); }
  int GetTopIndex() { return int(SendMessage(LB_GETTOPINDEX)); }
  int SetTopIndex(int i) { return int(SendMessage(LB_SETTOPINDEX, WPARAM(i))); }
  void SetHorizontalExtent(int cx) { SendMessage(LB_SETHORIZONTALEXTENT, WPARAM(cx)); }
  int GetHorizontalExtent() { return int(SendMessage(LB_GETHORIZONTALEXTENT)); }
  int GetItemRect(int i, LPRECT r) { return int(SendMessage(LB_GETITEMRECT, WPARAM(i), LPARAM(r))); }
};

class CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)
 public:
  BOOL Create(DWORD style, const RECT &rect, CWnd *parent, UINT id);
  int GetCount() { return int(SendMessage(CB_GETCOUNT)); }
  int GetCurSel() { return int(SendMessage(CB_GETCURSEL)); }
  int SetCurSel(int i) { return int(SendMessage(CB_SETCURSEL, WPARAM(i))); }
  int AddString(LPCSTR s) { return int(SendMessage(CB_ADDSTRING, 0, LPARAM(s))); }
  int InsertString(int i, LPCSTR s) { return int(SendMessage(CB_INSERTSTRING, WPARAM(i), LPARAM(s))); }
  int DeleteString(UINT i) { return int(SendMessage(CB_DELETESTRING, i)); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  int GetLBText(int i, LPSTR buf) { return int(SendMessage(CB_GETLBTEXT, WPARAM(i), LPARAM(buf))); }
  void GetLBText(int i, CString &s);
  int GetLBTextLen(int i) { return int(SendMessage(CB_GETLBTEXTLEN, WPARAM(i))); }
  DWORD_PTR GetItemData(int i) { return DWORD_PTR(SendMessage(CB_GETITEMDATA, WPARAM(i))); }
  int SetItemData(int i, DWORD_PTR data) { return int(SendMessage(CB_SETITEMDATA, WPARAM(i), LPARAM(data))); }
  int FindString(int after, LPCSTR s) { return int(SendMessage(CB_FINDSTRING, WPARAM(after), LPARAM(s))); }
  int FindStringExact(int after, LPCSTR s) { return int(SendMessage(CB_FINDSTRINGEXACT, WPARAM(after), LPARAM(s))); }
  int SelectString(int after, LPCSTR s) { return int(SendMessage(CB_SELECTSTRING, WPARAM(after), LPARAM(s))); }
  void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, show); }
  BOOL GetDroppedState() { return BOOL(SendMessage(CB_GETDROPPEDSTATE)); }
  BOOL LimitText(int max) { return BOOL(SendMessage(CB_LIMITTEXT, WPARAM(max))); }
};

class CScrollBar : public CWnd {
  DECLARE_DYNAMIC(CScrollBar)
 public:
  BOOL Create(DWORD style, const RECT &rect, CWnd *parent, UINT id);
  int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
  int SetScrollPos(int pos, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw); }
  void GetScrollRange(int *minPos, int *maxPos) const { ::GetScrollRange(m_hWnd, SB_CTL, minPos, maxPos); }
  void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE) { ::SetScrollRange(m_hWnd, SB_CTL, minPos, maxPos, redraw); }
  BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE) { return ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw) >= 0; }
  BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL);
  void ShowScrollBar(BOOL show = TRUE) { ::ShowScrollBar(m_hWnd, SB_CTL, show); }
};

////////////////////////////////////////////////////////////////////////////
// Dialogs

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog();
  explicit CDialog(UINT templateId, CWnd *parent = nullptr);
  explicit CDialog(LPCSTR templateName, CWnd *parent = nullptr);
  ~CDialog() override;

  // Modeless: the template from the resource module; FALSE when it is missing
  // or OnInitDialog's window went away.
  virtual BOOL Create(LPCSTR templateName, CWnd *parent = nullptr);
  virtual BOOL Create(UINT templateId, CWnd *parent = nullptr);
  // Modal: IDOK, IDCANCEL or EndDialog's value; -1 when it cannot be made.
  virtual INT_PTR DoModal();
  virtual BOOL ContinueModal();
  virtual void EndDialog(int result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange *dx);
  // Controls to members (TRUE, with validation) or members to controls.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd *ctl);
  void SetDefID(UINT id);
  DWORD GetDefID() const;
  void MapDialogRect(LPRECT rect) const;

  BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG *msg) override;

  LPCSTR m_lpszTemplateName;
  UINT m_nIDHelp;
  CWnd *m_pParentWnd;

 protected:
  afx_msg void OnInitMenuPopup(CMenu *popup, UINT index, BOOL sysMenu);
  INT_PTR m_nModalResult;
  BOOL m_bContinueModal;
  BOOL m_bModal;
  HINSTANCE m_hTemplateModule;  // set by Create/DoModal: where the template was found

  friend INT_PTR AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()
};

// The dialog procedure of framework dialogs.
INT_PTR AfxDlgProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);

#define ON_WM_INITMENUPOPUP()                                                                            \
  AFX_MSG_ENTRY(WM_INITMENUPOPUP, self->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(call.wParam)), \
                                                        UINT(LOWORD(call.lParam)), BOOL(HIWORD(call.lParam))); return TRUE)

////////////////////////////////////////////////////////////////////////////
// Dialog data exchange and validation

class CDataExchange {
 public:
  CDataExchange(CWnd *dlgWnd, BOOL saveAndValidate);

  BOOL m_bSaveAndValidate;
  CWnd *m_pDlgWnd;
  HWND m_hWndLastControl;
  BOOL m_bEditLastControl;

  HWND PrepareCtrl(int id);      // the control; throws when it is missing
  HWND PrepareEditCtrl(int id);  // the same, marked as an edit field for Fail
  // Puts the focus back on the last control (its text selected) and ends the exchange.
  [[noreturn]] void Fail();
};

// Runs one exchange over a window's controls; FALSE when a validation refused.
BOOL AFXAPI AfxRunDataExchange(CWnd *wnd, BOOL saveAndValidate, const std::function<void(CDataExchange *)> &exchange);
// The window whose control notifications are ignored on this thread (during
// its data exchange), or NULL.
HWND &AFXAPI AfxNotifyLockout();

void AFXAPI DDX_Text(CDataExchange *dx, int id, CString &value);
void AFXAPI DDX_Text(CDataExchange *dx, int id, int &value);
void AFXAPI DDX_Text(CDataExchange *dx, int id, UINT &value);
void AFXAPI DDX_Text(CDataExchange *dx, int id, long &value);
void AFXAPI DDX_Text(CDataExchange *dx, int id, short &value);
void AFXAPI DDX_Text(CDataExchange *dx, int id, BYTE &value);
void AFXAPI DDX_Text(CDataExchange *dx, int id, double &value);
void AFXAPI DDX_Text(CDataExchange *dx, int id, float &value);
void AFXAPI DDX_Control(CDataExchange *dx, int id, CWnd &control);
void AFXAPI DDX_Check(CDataExchange *dx, int id, int &value);
void AFXAPI DDX_Radio(CDataExchange *dx, int id, int &value);  // id: the first button of the group
void AFXAPI DDX_CBIndex(CDataExchange *dx, int id, int &index);
void AFXAPI DDX_CBString(CDataExchange *dx, int id, CString &value);
void AFXAPI DDX_CBStringExact(CDataExchange *dx, int id, CString &value);
void AFXAPI DDX_LBIndex(CDataExchange *dx, int id, int &index);
void AFXAPI DDX_LBString(CDataExchange *dx, int id, CString &value);
void AFXAPI DDX_LBStringExact(CDataExchange *dx, int id, CString &value);
void AFXAPI DDX_Scroll(CDataExchange *dx, int id, int &value);

void AFXAPI DDV_MaxChars(CDataExchange *dx, const CString &value, int maxChars);
void AFXAPI DDV_MinMaxInt(CDataExchange *dx, int value, int minVal, int maxVal);
void AFXAPI DDV_MinMaxUInt(CDataExchange *dx, UINT value, UINT minVal, UINT maxVal);
void AFXAPI DDV_MinMaxLong(CDataExchange *dx, long value, long minVal, long maxVal);
void AFXAPI DDV_MinMaxDWord(CDataExchange *dx, DWORD value, DWORD minVal, DWORD maxVal);
void AFXAPI DDV_MinMaxShort(CDataExchange *dx, short value, short minVal, short maxVal);
void AFXAPI DDV_MinMaxByte(CDataExchange *dx, BYTE value, BYTE minVal, BYTE maxVal);
void AFXAPI DDV_MinMaxDouble(CDataExchange *dx, const double &value, double minVal, double maxVal);
void AFXAPI DDV_MinMaxFloat(CDataExchange *dx, const float &value, float minVal, float maxVal);

////////////////////////////////////////////////////////////////////////////
// Property sheets

class CPropertySheet;

// A page: a child dialog from its template (the template's style should be WS_CHILD).
class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)
 public:
  CPropertyPage();
  explicit CPropertyPage(UINT templateId, UINT captionId = 0);
  explicit CPropertyPage(LPCSTR templateName, UINT captionId = 0);

  virtual BOOL OnSetActive();   // before it is shown; FALSE keeps the previous page
  virtual BOOL OnKillActive();  // before another page or OK: validates (UpdateData)
  void OnOK() override;         // the sheet was closed with OK
  void OnCancel() override;
  virtual BOOL OnApply();
  void SetModified(BOOL changed = TRUE);
  BOOL PreTranslateMessage(MSG *msg) override;  // keys go to the sheet
  CString GetCaption() const;

  CPropertySheet *m_pSheet;
  CString m_strCaption;
  BOOL m_bModified;
};

class CPropertySheet : public CDialog {
  DECLARE_DYNAMIC(CPropertySheet)
 public:
  CPropertySheet();
  explicit CPropertySheet(LPCSTR caption, CWnd *parent = nullptr, UINT selectPage = 0);
  explicit CPropertySheet(UINT captionId, CWnd *parent = nullptr, UINT selectPage = 0);
  ~CPropertySheet() override;

  void AddPage(CPropertyPage *page);
  void RemovePage(CPropertyPage *page);
  int GetPageCount() const;
  CPropertyPage *GetPage(int index) const;
  CPropertyPage *GetActivePage() const;
  int GetActiveIndex() const;
  int GetPageIndex(CPropertyPage *page) const;
  BOOL SetActivePage(int index);
  BOOL SetActivePage(CPropertyPage *page) { return SetActivePage(GetPageIndex(page)); }
  void SetTitle(LPCSTR title);
  INT_PTR DoModal() override;

  // Ids of the sheet's page tabs: kTabFirst + page index.
  enum { kTabFirst = 0x3100 };

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  std::vector<CPropertyPage *> m_pages;
  CString m_strTemplate;
  std::unique_ptr<kuser::Resources> m_template;
  CString m_strCaption;
  int m_nActive;
  int m_nStartPage;
  CSize pageArea() const;
  BOOL showPage(int index);
};
