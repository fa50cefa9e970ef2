// COleControl: a window that a container hosts by class identifier, with
// stock properties and events, persistence and property pages.
#include <afxctl.h>

#include <cstdio>

namespace {
int mulDiv(int a, int b, int c) { return c ? int((int64_t(a) * b + (c / 2)) / c) : -1; }
}  // namespace

IMPLEMENT_DYNAMIC(COleControl, CWnd)

BEGIN_MESSAGE_MAP(COleControl, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_MBUTTONDOWN()
  ON_WM_MBUTTONUP()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

BEGIN_DISPATCH_MAP(COleControl, CWnd)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(COleControl, CWnd)
  INTERFACE_PART(COleControl, IID_IAfxControl, Control)
END_INTERFACE_MAP()

const AFX_EVENTMAP *COleControl::GetThisEventMap() {
  static const AFX_EVENTMAP_ENTRY entries[] = {AFX_EVENTMAP_ENTRY{nullptr, 0, nullptr}};
  static const AFX_EVENTMAP map = {nullptr, &entries[0]};
  return &map;
}
const AFX_EVENTMAP *COleControl::GetEventMap() const { return GetThisEventMap(); }

COleControl::COleControl()
    : m_pSite(nullptr), m_piidPrimary(nullptr), m_piidEvents(nullptr), m_clrBackColor(0x80000000u | COLOR_WINDOW),
      m_clrForeColor(0x80000000u | COLOR_WINDOWTEXT), m_bEnabled(TRUE), m_bModified(FALSE), m_dwVersionLoaded(0),
      m_cxyExtent(2540, 2540), m_iButtonState(0), m_bClosing(FALSE) {
  m_xControl.m_pThis = this;
  EnableAutomation();
}

COleControl::~COleControl() {
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

void COleControl::OnFinalRelease() {
  m_bClosing = TRUE;
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  delete this;
}

void COleControl::PostNcDestroy() {}  // the object lives as long as its references

HINSTANCE COleControl::GetModule() const { return AfxModuleFromAddress(GetRuntimeClass()); }

LRESULT COleControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  AFX_MODULE_SCOPE scope(GetModule());
  // The object stays while it handles a message that may release it.
  InternalAddRef();
  LRESULT r = CWnd::WindowProc(message, wParam, lParam);
  InternalRelease();
  return r;
}

BOOL COleControl::PreCreateWindow(CREATESTRUCT &cs) {
  if (!cs.lpszClass) cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW));
  return CWnd::PreCreateWindow(cs);
}

LPCLSID COleControl::GetPropPageIDs(ULONG &count) {
  count = 0;
  return nullptr;
}

void COleControl::InitializeIIDs(const IID *dispatch, const IID *events) {
  m_piidPrimary = dispatch;
  m_piidEvents = events;
}

////////////////////////////////////////////////////////////////////////////
// Drawing

void COleControl::OnDraw(CDC *, const CRect &, const CRect &) {}
void COleControl::OnDrawMetafile(CDC *dc, const CRect &bounds) { OnDraw(dc, bounds, bounds); }

void COleControl::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  OnDraw(&dc, r, r);
}

BOOL COleControl::OnEraseBkgnd(CDC *) { return TRUE; }  // OnDraw paints all of it

void COleControl::InvalidateControl(LPCRECT rect, BOOL erase) {
  if (m_hWnd) InvalidateRect(rect, erase);
}

void COleControl::Refresh() {
  InvalidateControl();
  if (m_hWnd) UpdateWindow();
}

void COleControl::DoClick() { FireClick(); }

////////////////////////////////////////////////////////////////////////////
// Persistence

namespace {
bool hasStockProp(const COleControl *c, DISPID id) {
  for (const AFX_DISPMAP *m = c->GetDispatchMap(); m; m = m->pfnGetBaseMap ? m->pfnGetBaseMap() : nullptr)
    for (const AFX_DISPMAP_ENTRY *e = m->lpEntries; e->kind != afxDispEnd; ++e)
      if (e->lDispID == id && e->kind != afxDispDefValue) return true;
  return false;
}
}  // namespace

BOOL COleControl::ExchangeVersion(CPropExchange *px, DWORD versionDefault, BOOL convert) {
  return px->ExchangeVersion(m_dwVersionLoaded, versionDefault, convert);
}

BOOL COleControl::ExchangeExtent(CPropExchange *px) {
  LONG cx = m_cxyExtent.cx, cy = m_cxyExtent.cy;
  LONG dcx = cx, dcy = cy;
  BOOL ok = PX_Long(px, "_ExtentX", cx, dcx) & PX_Long(px, "_ExtentY", cy, dcy);
  if (px->IsLoading() && cx > 0 && cy > 0) m_cxyExtent = CSize(cx, cy);
  return ok;
}

void COleControl::ExchangeStockProps(CPropExchange *px) {
  if (hasStockProp(this, DISPID_BACKCOLOR)) PX_Color(px, "BackColor", m_clrBackColor, AmbientBackColor());
  if (hasStockProp(this, DISPID_FORECOLOR)) PX_Color(px, "ForeColor", m_clrForeColor, AmbientForeColor());
  if (hasStockProp(this, DISPID_ENABLED)) PX_Bool(px, "Enabled", m_bEnabled, TRUE);
  if (hasStockProp(this, DISPID_FONT)) {
    PX_Font(px, "Font", m_font, nullptr);
    if (px->IsLoading()) OnFontChanged();
  }
}

void COleControl::DoPropExchange(CPropExchange *px) {
  ExchangeExtent(px);
  ExchangeStockProps(px);
}

void COleControl::OnResetState() {
  CPropbagPropExchange px(nullptr, TRUE);
  DoPropExchange(&px);
  InvalidateControl();
}

HRESULT COleControl::LoadState(IPropertyBag *bag) {
  AFX_MODULE_SCOPE scope(GetModule());
  try {
    if (!bag) {
      OnResetState();
    } else {
      CPropbagPropExchange px(bag, TRUE);
      DoPropExchange(&px);
    }
  } catch (CException *e) {
    e->Delete();
    return E_FAIL;
  }
  m_bModified = FALSE;
  InvalidateControl();
  return S_OK;
}

HRESULT COleControl::SaveState(IPropertyBag *bag) {
  if (!bag) return E_POINTER;
  AFX_MODULE_SCOPE scope(GetModule());
  try {
    CPropbagPropExchange px(bag, FALSE);
    DoPropExchange(&px);
  } catch (CException *e) {
    e->Delete();
    return E_FAIL;
  }
  m_bModified = FALSE;
  return S_OK;
}

////////////////////////////////////////////////////////////////////////////
// Size

void COleControl::SetInitialSize(int cx, int cy) {
  // Pixels at 96 per inch to HIMETRIC.
  m_cxyExtent = CSize(mulDiv(cx, 2540, 96), mulDiv(cy, 2540, 96));
}

BOOL COleControl::GetControlSize(int *cx, int *cy) {
  if (m_hWnd) {
    CRect r;
    GetClientRect(&r);
    if (cx) *cx = r.Width();
    if (cy) *cy = r.Height();
    return TRUE;
  }
  if (cx) *cx = mulDiv(m_cxyExtent.cx, 96, 2540);
  if (cy) *cy = mulDiv(m_cxyExtent.cy, 96, 2540);
  return TRUE;
}

BOOL COleControl::SetControlSize(int cx, int cy) {
  SetInitialSize(cx, cy);
  if (m_hWnd) SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetModifiedFlag();
  return TRUE;
}

////////////////////////////////////////////////////////////////////////////
// Stock properties

OLE_COLOR COleControl::GetBackColor() { return m_clrBackColor; }
void COleControl::SetBackColor(OLE_COLOR color) {
  m_clrBackColor = color;
  SetModifiedFlag();
  OnBackColorChanged();
}
OLE_COLOR COleControl::GetForeColor() { return m_clrForeColor; }
void COleControl::SetForeColor(OLE_COLOR color) {
  m_clrForeColor = color;
  SetModifiedFlag();
  OnForeColorChanged();
}
CString COleControl::GetFontText() { return m_font.GetDescription(); }
void COleControl::SetFontText(LPCSTR description) {
  if (!m_font.SetDescription(description)) ThrowError(CTL_E_ILLEGALFUNCTIONCALL, "Not a font description");
  SetModifiedFlag();
  OnFontChanged();
}
BOOL COleControl::GetEnabled() { return m_bEnabled; }
void COleControl::SetEnabled(BOOL enabled) {
  m_bEnabled = enabled ? TRUE : FALSE;
  SetModifiedFlag();
  if (m_hWnd) EnableWindow(m_bEnabled);
  OnEnabledChanged();
}
void COleControl::OnBackColorChanged() { InvalidateControl(); }
void COleControl::OnForeColorChanged() { InvalidateControl(); }
void COleControl::OnFontChanged() { InvalidateControl(); }
void COleControl::OnEnabledChanged() { InvalidateControl(); }

CFont *COleControl::SelectStockFont(CDC *dc) { return m_font.Select(dc); }
CFont *COleControl::SelectFontObject(CDC *dc, CFontHolder &font) { return font.Select(dc); }

COLORREF COleControl::TranslateColor(OLE_COLOR color, HPALETTE palette) {
  if (color & 0x80000000u) return ::GetSysColor(int(color & 0xFF));
  COLORREF c = color & 0x00FFFFFF;
  return palette ? PALETTERGB(GetRValue(c), GetGValue(c), GetBValue(c)) : c;
}

////////////////////////////////////////////////////////////////////////////
// Ambient properties

BOOL COleControl::GetAmbientProperty(DISPID id, VARTYPE vt, void *value) {
  if (!m_pSite || !value) return FALSE;
  VARIANT v;
  VariantInit(&v);
  if (!m_pSite->GetAmbientProperty(id, &v)) return FALSE;
  BOOL ok = SUCCEEDED(VariantChangeType(&v, &v, 0, vt));
  if (ok) {
    switch (vt) {
      case VT_BOOL: *static_cast<BOOL *>(value) = v.boolVal ? TRUE : FALSE; break;
      case VT_I2: *static_cast<short *>(value) = v.iVal; break;
      case VT_I4: *static_cast<LONG *>(value) = v.lVal; break;
      case VT_R8: *static_cast<double *>(value) = v.dblVal; break;
      case VT_BSTR: *static_cast<CString *>(value) = v.bstrVal ? v.bstrVal : ""; break;
      default: ok = FALSE; break;
    }
  }
  VariantClear(&v);
  return ok;
}

namespace {
BOOL ambientBool(COleControl *c, DISPID id, BOOL absent) {
  BOOL b;
  return c->GetAmbientProperty(id, VT_BOOL, &b) ? b : absent;
}
}  // namespace
BOOL COleControl::AmbientUserMode() { return ambientBool(this, DISPID_AMBIENT_USERMODE, TRUE); }
BOOL COleControl::AmbientUIDead() { return ambientBool(this, DISPID_AMBIENT_UIDEAD, FALSE); }
BOOL COleControl::AmbientShowHatching() { return ambientBool(this, DISPID_AMBIENT_SHOWHATCHING, FALSE); }
BOOL COleControl::AmbientShowGrabHandles() { return ambientBool(this, DISPID_AMBIENT_SHOWGRABHANDLES, FALSE); }
OLE_COLOR COleControl::AmbientBackColor() {
  LONG c;
  return GetAmbientProperty(DISPID_AMBIENT_BACKCOLOR, VT_I4, &c) ? OLE_COLOR(c) : 0x80000000u | COLOR_WINDOW;
}
OLE_COLOR COleControl::AmbientForeColor() {
  LONG c;
  return GetAmbientProperty(DISPID_AMBIENT_FORECOLOR, VT_I4, &c) ? OLE_COLOR(c) : 0x80000000u | COLOR_WINDOWTEXT;
}
CString COleControl::AmbientDisplayName() {
  CString s;
  return GetAmbientProperty(DISPID_AMBIENT_DISPLAYNAME, VT_BSTR, &s) ? s : CString();
}
void COleControl::OnAmbientPropertyChange(DISPID) {}
void COleControl::OnSetClientSite() {}

////////////////////////////////////////////////////////////////////////////
// Events

BOOL COleControl::HasEvent(DISPID id) const {
  for (const AFX_EVENTMAP *m = GetEventMap(); m; m = m->pfnGetBaseMap ? m->pfnGetBaseMap() : nullptr) {
    DISPID position = 1;
    for (const AFX_EVENTMAP_ENTRY *e = m->lpEntries; e->pszName; ++e, ++position)
      if ((e->dispid == DISPID_UNKNOWN ? position : e->dispid) == id) return TRUE;
  }
  return FALSE;
}

void COleControl::FireEventV(DISPID id, AFX_ARGPACK &args) {
  DISPPARAMS dp;
  if (FAILED(args.finish(dp)) || !m_pSite) return;
  // The container's handlers may release the control; it stays until they return.
  InternalAddRef();
  m_pSite->OnControlEvent(id, &dp);
  args.writeBack();
  InternalRelease();
}

void COleControl::FireClick() {
  if (HasEvent(DISPID_CLICK)) FireEvent(DISPID_CLICK, EVENT_PARAM(VTS_NONE));
}
void COleControl::FireDblClick() {
  if (HasEvent(DISPID_DBLCLICK)) FireEvent(DISPID_DBLCLICK, EVENT_PARAM(VTS_NONE));
}
namespace {
void fireMouse(COleControl *c, DISPID id, short button, short shift, OLE_XPOS_PIXELS x, OLE_YPOS_PIXELS y) {
  if (c->HasEvent(id)) c->FireEvent(id, EVENT_PARAM(VTS_I2 VTS_I2 VTS_XPOS_PIXELS VTS_YPOS_PIXELS), button, shift, x, y);
}
}  // namespace
void COleControl::FireMouseDown(short button, short shift, OLE_XPOS_PIXELS x, OLE_YPOS_PIXELS y) {
  fireMouse(this, DISPID_MOUSEDOWN, button, shift, x, y);
}
void COleControl::FireMouseMove(short button, short shift, OLE_XPOS_PIXELS x, OLE_YPOS_PIXELS y) {
  fireMouse(this, DISPID_MOUSEMOVE, button, shift, x, y);
}
void COleControl::FireMouseUp(short button, short shift, OLE_XPOS_PIXELS x, OLE_YPOS_PIXELS y) {
  fireMouse(this, DISPID_MOUSEUP, button, shift, x, y);
}

short COleControl::shiftState(UINT flags) const {
  short s = 0;
  if (flags & MK_SHIFT) s |= SHIFT_MASK;
  if (flags & MK_CONTROL) s |= CTRL_MASK;
  if (::GetKeyState(VK_MENU) < 0) s |= ALT_MASK;
  return s;
}

void COleControl::buttonDown(short button, UINT flags, CPoint p) {
  m_iButtonState |= button;
  FireMouseDown(button, shiftState(flags), p.x, p.y);
}

void COleControl::buttonUp(short button, UINT flags, CPoint p) {
  bool wasDown = (m_iButtonState & button) != 0;
  m_iButtonState &= short(~button);
  FireMouseUp(button, shiftState(flags), p.x, p.y);
  if (button == LEFT_BUTTON && wasDown && m_hWnd) {
    CRect r;
    GetClientRect(&r);
    if (r.PtInRect(p)) FireClick();
  }
}

void COleControl::OnLButtonDown(UINT flags, CPoint p) { buttonDown(LEFT_BUTTON, flags, p); }
void COleControl::OnLButtonUp(UINT flags, CPoint p) { buttonUp(LEFT_BUTTON, flags, p); }
void COleControl::OnLButtonDblClk(UINT flags, CPoint p) {
  FireDblClick();
  buttonDown(LEFT_BUTTON, flags, p);
}
void COleControl::OnRButtonDown(UINT flags, CPoint p) { buttonDown(RIGHT_BUTTON, flags, p); }
void COleControl::OnRButtonUp(UINT flags, CPoint p) { buttonUp(RIGHT_BUTTON, flags, p); }
void COleControl::OnMButtonDown(UINT flags, CPoint p) { buttonDown(MIDDLE_BUTTON, flags, p); }
void COleControl::OnMButtonUp(UINT flags, CPoint p) { buttonUp(MIDDLE_BUTTON, flags, p); }
void COleControl::OnMouseMove(UINT flags, CPoint p) {
  short button = 0;
  if (flags & MK_LBUTTON) button |= LEFT_BUTTON;
  if (flags & MK_RBUTTON) button |= RIGHT_BUTTON;
  if (flags & MK_MBUTTON) button |= MIDDLE_BUTTON;
  FireMouseMove(button, shiftState(flags), p.x, p.y);
}

////////////////////////////////////////////////////////////////////////////
// Errors

void COleControl::ThrowError(SCODE sc, UINT descriptionId, UINT helpId) {
  CString text;
  text.LoadString(descriptionId);
  auto *e = new COleDispatchException(text, helpId == UINT(-1) ? 0 : helpId, WORD(SCODE_CODE(sc)));
  e->m_scError = sc;
  throw e;
}

void COleControl::ThrowError(SCODE sc, LPCSTR description, UINT helpId) {
  auto *e = new COleDispatchException(description, helpId, WORD(SCODE_CODE(sc)));
  e->m_scError = sc;
  throw e;
}

void COleControl::GetNotSupported() { ThrowError(CTL_E_GETNOTSUPPORTED, "The property cannot be read"); }
void COleControl::SetNotSupported() { ThrowError(CTL_E_SETNOTSUPPORTED, "The property cannot be set"); }

////////////////////////////////////////////////////////////////////////////
// The container contract

HRESULT COleControl::XControl::QueryInterface(REFIID iid, void **object) {
  return m_pThis->ExternalQueryInterface(&iid, object);
}
ULONG COleControl::XControl::AddRef() { return m_pThis->ExternalAddRef(); }
ULONG COleControl::XControl::Release() { return m_pThis->ExternalRelease(); }

void COleControl::XControl::SetControlSite(IAfxControlSite *site) {
  m_pThis->m_pSite = site;
  AFX_MODULE_SCOPE scope(m_pThis->GetModule());
  m_pThis->OnSetClientSite();
}

DWORD COleControl::XControl::GetMiscStatus() { return m_pThis->GetMiscStatus(); }
HRESULT COleControl::XControl::LoadState(IPropertyBag *bag) { return m_pThis->LoadState(bag); }
HRESULT COleControl::XControl::SaveState(IPropertyBag *bag) { return m_pThis->SaveState(bag); }

HWND COleControl::XControl::CreateControlWindow(HWND parent, const RECT &rect, UINT id, DWORD style) {
  COleControl *c = m_pThis;
  if (c->m_hWnd) return c->m_hWnd;
  AFX_MODULE_SCOPE scope(c->GetModule());
  CRect r(rect);
  if (r.IsRectEmpty()) {
    // No place given: the persisted extent.
    int cx = 0, cy = 0;
    c->GetControlSize(&cx, &cy);
    r = CRect(rect.left, rect.top, rect.left + cx, rect.top + cy);
  }
  CWnd *p = CWnd::FromHandle(parent);
  if (!c->CreateEx(0, nullptr, "", (style | WS_CHILD) & ~WS_POPUP, r, p, id)) return nullptr;
  if (!c->m_bEnabled) c->EnableWindow(FALSE);
  return c->m_hWnd;
}

HWND COleControl::XControl::GetControlWindow() { return m_pThis->m_hWnd; }

HRESULT COleControl::XControl::ShowPropertyPages(HWND owner) {
  AFX_MODULE_SCOPE scope(m_pThis->GetModule());
  return m_pThis->OnProperties(nullptr, owner, nullptr) ? S_OK : E_FAIL;
}

void COleControl::XControl::CloseControl() {
  COleControl *c = m_pThis;
  if (c->m_hWnd && ::IsWindow(c->m_hWnd)) ::DestroyWindow(c->m_hWnd);
  c->m_pSite = nullptr;
}
