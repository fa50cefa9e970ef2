// ActiveX controls: stock identifiers, status bits, self-registration codes,
// property bags, and the in-process contract between a control and the
// container window that hosts it.
#pragma once
#include "objbase.h"

#include <string>
#include <utility>
#include <vector>

typedef DWORD OLE_COLOR;
typedef LONG OLE_XPOS_PIXELS;
typedef LONG OLE_YPOS_PIXELS;
typedef LONG OLE_XSIZE_PIXELS;
typedef LONG OLE_YSIZE_PIXELS;
typedef VARIANT_BOOL OLE_OPTEXCLUSIVE;
typedef BOOL OLE_CANCELBOOL;
typedef BOOL OLE_ENABLEDEFAULTBOOL;

#define SELFREG_E_FIRST MAKE_SCODE(1, 4, 0x0200)
#define SELFREG_E_TYPELIB ((HRESULT)0x80040200L)
#define SELFREG_E_CLASS ((HRESULT)0x80040201L)
#define CTL_E_ILLEGALFUNCTIONCALL ((HRESULT)0x800A0005L)
#define CTL_E_SETNOTSUPPORTED ((HRESULT)0x800A017FL)
#define CTL_E_GETNOTSUPPORTED ((HRESULT)0x800A018AL)

// Miscellaneous status bits of a class.
#define OLEMISC_RECOMPOSEONRESIZE 0x1
#define OLEMISC_ONLYICONIC 0x2
#define OLEMISC_INSERTNOTREPLACE 0x4
#define OLEMISC_STATIC 0x8
#define OLEMISC_CANTLINKINSIDE 0x10
#define OLEMISC_CANLINKBYOLE1 0x20
#define OLEMISC_ISLINKOBJECT 0x40
#define OLEMISC_INSIDEOUT 0x80
#define OLEMISC_ACTIVATEWHENVISIBLE 0x100
#define OLEMISC_RENDERINGISDEVICEINDEPENDENT 0x200
#define OLEMISC_INVISIBLEATRUNTIME 0x400
#define OLEMISC_ALWAYSRUN 0x800
#define OLEMISC_ACTSLIKEBUTTON 0x1000
#define OLEMISC_ACTSLIKELABEL 0x2000
#define OLEMISC_NOUIACTIVATE 0x4000
#define OLEMISC_ALIGNABLE 0x8000
#define OLEMISC_SIMPLEFRAME 0x10000
#define OLEMISC_SETCLIENTSITEFIRST 0x20000
#define OLEMISC_IMEMODE 0x40000

#define OLEIVERB_PRIMARY 0
#define OLEIVERB_SHOW (-1)
#define OLEIVERB_OPEN (-2)
#define OLEIVERB_HIDE (-3)
#define OLEIVERB_UIACTIVATE (-4)
#define OLEIVERB_INPLACEACTIVATE (-5)
#define OLEIVERB_PROPERTIES (-7)

// Stock properties, methods and events.
#define DISPID_AUTOSIZE (-500)
#define DISPID_BACKCOLOR (-501)
#define DISPID_BACKSTYLE (-502)
#define DISPID_BORDERCOLOR (-503)
#define DISPID_BORDERSTYLE (-504)
#define DISPID_BORDERWIDTH (-505)
#define DISPID_FONT (-512)
#define DISPID_FORECOLOR (-513)
#define DISPID_ENABLED (-514)
#define DISPID_HWND (-515)
#define DISPID_TABSTOP (-516)
#define DISPID_TEXT (-517)
#define DISPID_CAPTION (-518)
#define DISPID_REFRESH (-550)
#define DISPID_DOCLICK (-551)
#define DISPID_ABOUTBOX (-552)
#define DISPID_CLICK (-600)
#define DISPID_DBLCLICK (-601)
#define DISPID_KEYDOWN (-602)
#define DISPID_KEYPRESS (-603)
#define DISPID_KEYUP (-604)
#define DISPID_MOUSEDOWN (-605)
#define DISPID_MOUSEMOVE (-606)
#define DISPID_MOUSEUP (-607)
#define DISPID_ERROREVENT (-608)
// Ambient properties a container answers.
#define DISPID_AMBIENT_BACKCOLOR (-701)
#define DISPID_AMBIENT_DISPLAYNAME (-702)
#define DISPID_AMBIENT_FONT (-703)
#define DISPID_AMBIENT_FORECOLOR (-704)
#define DISPID_AMBIENT_LOCALEID (-705)
#define DISPID_AMBIENT_MESSAGEREFLECT (-706)
#define DISPID_AMBIENT_SCALEUNITS (-707)
#define DISPID_AMBIENT_TEXTALIGN (-708)
#define DISPID_AMBIENT_USERMODE (-709)
#define DISPID_AMBIENT_UIDEAD (-710)
#define DISPID_AMBIENT_SHOWGRABHANDLES (-711)
#define DISPID_AMBIENT_SHOWHATCHING (-712)

// Mouse buttons and shift keys of the stock mouse events.
#define LEFT_BUTTON 0x01
#define RIGHT_BUTTON 0x02
#define MIDDLE_BUTTON 0x04
#define SHIFT_MASK 0x01
#define CTRL_MASK 0x02
#define ALT_MASK 0x04

struct IErrorLog;

// Named values that a control reads its state from and writes it to.
struct IPropertyBag : IUnknown {
  // E_INVALIDARG when the bag has no value of that name (the variant is left
  // empty); with a type asked for in var->vt the value is converted to it.
  virtual HRESULT Read(LPCOLESTR name, VARIANT *var, IErrorLog *log) = 0;
  virtual HRESULT Write(LPCOLESTR name, VARIANT *var) = 0;

 protected:
  ~IPropertyBag() = default;
};

extern "C" {
extern const IID IID_IPropertyBag;
extern const IID IID_IAfxControl;
extern const IID IID_IAfxControlSite;
}

namespace kole {

// A property bag held in memory: names (compared without case) in the order
// first written, each with its value.  It is also the persisted state of a
// control (Serialize/Deserialize) and the init data of a control on a dialog
// template.  Fonts are kept as text: "Face,points[,weight[,italic[,underline[,strikeout[,charset]]]]]".
class PropertyBag final : public IPropertyBag {
 public:
  PropertyBag() = default;
  PropertyBag(const PropertyBag &other);
  PropertyBag &operator=(const PropertyBag &other);
  ~PropertyBag();

  HRESULT QueryInterface(REFIID iid, void **object) override;
  ULONG AddRef() override { return 1; }   // owned by its holder
  ULONG Release() override { return 1; }
  HRESULT Read(LPCOLESTR name, VARIANT *var, IErrorLog *log) override;
  HRESULT Write(LPCOLESTR name, VARIANT *var) override;

  void SetLong(const char *name, LONG v);
  void SetDouble(const char *name, double v);
  void SetString(const char *name, const char *v);
  void SetBool(const char *name, bool v);
  const VARIANT *Find(const char *name) const;
  size_t Count() const { return m_items.size(); }
  const std::string &NameAt(size_t i) const { return m_items[i].first; }
  const VARIANT &ValueAt(size_t i) const { return m_items[i].second; }
  void Clear();

  // Stream form: "KPB1", count, then per value its name, type and data
  // (little-endian; texts with a 32-bit length).  Deserialize refuses a
  // damaged or cut stream (FALSE) and leaves the bag empty.
  std::string Serialize() const;
  BOOL Deserialize(const void *data, size_t size);

 private:
  std::vector<std::pair<std::string, VARIANT>> m_items;
};

// One value of a control's init data on a dialog template.
struct InitValue {
  const char *name;
  VARTYPE vt;
  LONG l = 0;
  double d = 0;
  const char *s = nullptr;
  InitValue(const char *n, int v) : name(n), vt(VT_I4), l(LONG(v)) {}
  InitValue(const char *n, double v) : name(n), vt(VT_R8), d(v) {}
  InitValue(const char *n, const char *v) : name(n), vt(VT_BSTR), s(v) {}
  InitValue(const char *n, bool v) : name(n), vt(VT_BOOL), l(v ? 1 : 0) {}
};
// The init data of one control (by its id) of a dialog template.
struct ControlInitData {
  int id;
  std::vector<InitValue> values;
};
// Registered as resources of type RT_DLGINIT under the dialog's id (or name):
//   static kole::DialogInit init(kuser::thisModule(), IDD_BAR, {{IDC_TOGGLE, {{"_ExtentX", 1191}, ...}}});
struct DialogInit {
  DialogInit(HINSTANCE module, int dialogId, std::vector<ControlInitData> controls);
  ~DialogInit();
  DialogInit(const DialogInit &) = delete;
  DialogInit &operator=(const DialogInit &) = delete;
  std::vector<ControlInitData> m_controls;
  void *m_raw;
};
// The init data of control `id` of a dialog, FALSE when there is none.
BOOL findDialogInit(HINSTANCE module, LPCSTR dialogName, int id, PropertyBag &out);

}  // namespace kole

#define RT_DLGINIT MAKEINTRESOURCE(240)

// What a container offers the control it hosts.
struct IAfxControlSite : IUnknown {
  // An event of the control, to the container's event sink map.
  virtual void OnControlEvent(DISPID id, DISPPARAMS *params) = 0;
  // An ambient property (DISPID_AMBIENT_...); FALSE when the container has none.
  virtual BOOL GetAmbientProperty(DISPID id, VARIANT *value) = 0;

 protected:
  ~IAfxControlSite() = default;
};

// What a control offers its container (besides IDispatch).
struct IAfxControl : IUnknown {
  virtual void SetControlSite(IAfxControlSite *site) = 0;
  virtual DWORD GetMiscStatus() = 0;
  // The control's state from a bag (NULL: the defaults).
  virtual HRESULT LoadState(IPropertyBag *bag) = 0;
  virtual HRESULT SaveState(IPropertyBag *bag) = 0;
  // The control's window as a child of `parent`; NULL when it cannot be made.
  virtual HWND CreateControlWindow(HWND parent, const RECT &rect, UINT id, DWORD style) = 0;
  virtual HWND GetControlWindow() = 0;
  // Shows the control's property pages modally, owned by `owner`.
  virtual HRESULT ShowPropertyPages(HWND owner) = 0;
  // Destroys the window and lets go of the site.
  virtual void CloseControl() = 0;

 protected:
  ~IAfxControl() = default;
};
