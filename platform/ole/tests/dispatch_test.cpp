// Variants, identifiers, property bags, and CCmdTarget's automation: the
// reference count, dispatch maps by identifier and name, interface maps.
#include <afxctl.h>
#include <afxwin.h>
#include <gtest/gtest.h>

#include <string>

namespace {

VARIANT var(LONG v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_I4;
  x.lVal = v;
  return x;
}
VARIANT var(double v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_R8;
  x.dblVal = v;
  return x;
}
VARIANT var(const char *s) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_BSTR;
  x.bstrVal = SysAllocString(s);
  return x;
}

TEST(Variant, ChangeTypeConvertsOrRefuses) {
  struct Case {
    VARIANT in;
    VARTYPE to;
    HRESULT hr;
    const char *text;  // the result as text, when it converts
  };
  Case cases[] = {
      {var("12"), VT_I4, S_OK, "12"},       {var(" 7"), VT_I2, S_OK, "7"},
      {var("x"), VT_I4, DISP_E_TYPEMISMATCH, nullptr}, {var(""), VT_R8, DISP_E_TYPEMISMATCH, nullptr},
      {var(LONG(70000)), VT_I2, DISP_E_OVERFLOW, nullptr}, {var(LONG(-1)), VT_UI1, DISP_E_OVERFLOW, nullptr},
      {var(2.5), VT_I4, S_OK, "2"},         {var(3.5), VT_I4, S_OK, "4"},
      {var(1e12), VT_I4, DISP_E_OVERFLOW, nullptr}, {var(LONG(-3)), VT_BOOL, S_OK, "True"},
      {var(LONG(0)), VT_BOOL, S_OK, "False"}, {var("true"), VT_BOOL, S_OK, "True"},
      {var(0.125), VT_BSTR, S_OK, "0.125"}, {var(LONG(-42)), VT_BSTR, S_OK, "-42"},
  };
  for (Case &c : cases) {
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(VariantChangeType(&out, &c.in, 0, c.to), c.hr) << (c.text ? c.text : "(refused)");
    if (c.hr == S_OK) {
      EXPECT_EQ(out.vt, c.to);
      VARIANT text;
      VariantInit(&text);
      ASSERT_EQ(VariantChangeType(&text, &out, 0, VT_BSTR), S_OK);
      EXPECT_STREQ(text.bstrVal, c.text);
      VariantClear(&text);
    } else {
      EXPECT_EQ(out.vt, VT_EMPTY);  // nothing half-written
    }
    VariantClear(&out);
    VariantClear(&c.in);
  }
}

TEST(Variant, ByReferenceSourcesAreReadThrough) {
  LONG target = 41;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_I4;
  ref.plVal = &target;
  VARIANT out;
  VariantInit(&out);
  ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_R8), S_OK);
  EXPECT_EQ(out.dblVal, 41.0);
}

TEST(Bstr, KeepsLengthAndEmbeddedNul) {
  BSTR b = SysAllocStringLen("a\0b", 3);
  EXPECT_EQ(SysStringLen(b), 3u);
  EXPECT_EQ(b[3], 0);
  SysFreeString(b);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
}

TEST(Guid, TextRoundTripAndRefusals) {
  const GUID g = {0x5A3E0003, 0x41C2, 0x4D7B, {0x8E, 0x19, 0x27, 0x50, 0xA4, 0x6C, 0x3D, 0x91}};
  char s[39];
  ASSERT_EQ(StringFromGUID2(g, s, 39), 39);
  EXPECT_STREQ(s, "{5A3E0003-41C2-4D7B-8E19-2750A46C3D91}");
  GUID back;
  ASSERT_EQ(CLSIDFromString("{5a3e0003-41c2-4d7b-8e19-2750a46c3d91}", &back), S_OK);
  EXPECT_TRUE(back == g);
  for (const char *bad : {"", "{5A3E0003-41C2-4D7B-8E19-2750A46C3D9}", "{5A3E0003-41C2-4D7B-8E19-2750A46C3D9G}",
                          "5A3E0003-41C2-4D7B-8E19-2750A46C3D91xx", "{5A3E0003+41C2-4D7B-8E19-2750A46C3D91}"})
    EXPECT_EQ(CLSIDFromString(bad, &back), CO_E_CLASSSTRING) << bad;
  EXPECT_EQ(StringFromGUID2(g, s, 38), 0);
}

TEST(PropertyBag, StreamRoundTripAndDamage) {
  kole::PropertyBag bag;
  bag.SetLong("_ExtentX", 1191);
  bag.SetDouble("Ratio", -0.25);
  bag.SetString("Caption", "two\nlines");
  bag.SetBool("Armed", true);
  bag.SetLong("count", 3);
  bag.SetLong("COUNT", 4);  // names compare without case: replaces
  std::string s = bag.Serialize();
  kole::PropertyBag back;
  ASSERT_TRUE(back.Deserialize(s.data(), s.size()));
  ASSERT_EQ(back.Count(), 5u);
  EXPECT_EQ(back.Find("_extentx")->lVal, 1191);
  EXPECT_EQ(back.Find("Ratio")->dblVal, -0.25);
  EXPECT_STREQ(back.Find("Caption")->bstrVal, "two\nlines");
  EXPECT_EQ(back.Find("Armed")->boolVal, VARIANT_TRUE);
  EXPECT_EQ(back.Find("Count")->lVal, 4);
  // Every cut, and trailing bytes, are refused and leave the bag empty.
  for (size_t n = 0; n < s.size(); ++n) {
    EXPECT_FALSE(back.Deserialize(s.data(), n)) << n;
    EXPECT_EQ(back.Count(), 0u);
  }
  std::string longer = s + "x";
  EXPECT_FALSE(back.Deserialize(longer.data(), longer.size()));
  // A text length past the end.
  std::string bad = s;
  bad[8] = char(0xFF);
  EXPECT_FALSE(back.Deserialize(bad.data(), bad.size()));
}

TEST(PropertyBag, ReadConvertsToTheTypeAsked) {
  kole::PropertyBag bag;
  bag.SetString("Count", "42");
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  ASSERT_EQ(bag.Read("count", &v, nullptr), S_OK);
  EXPECT_EQ(v.lVal, 42);
  v.vt = VT_I4;
  EXPECT_EQ(bag.Read("missing", &v, nullptr), E_INVALIDARG);
  EXPECT_EQ(v.vt, VT_EMPTY);
}

////////////////////////////////////////////////////////////////////////////
// CCmdTarget automation

int g_finalReleases = 0;

class CBaseAuto : public CCmdTarget {
 public:
  CBaseAuto() { EnableAutomation(); }
  ~CBaseAuto() override { ++g_finalReleases; }
  long m_base = 5;
  long BaseTwice(long v) { return 2 * v; }
  DECLARE_DISPATCH_MAP()
};
BEGIN_DISPATCH_MAP(CBaseAuto, CCmdTarget)
  DISP_PROPERTY(CBaseAuto, "BaseValue", m_base, VT_I4)
  DISP_FUNCTION(CBaseAuto, "BaseTwice", BaseTwice, VT_I4, VTS_I4)
END_DISPATCH_MAP()

class CAuto : public CBaseAuto {
 public:
  CString m_name = "n";
  double m_level = 1.5;
  short m_small = 0;
  int m_notified = 0;
  void OnLevel() { ++m_notified; }
  CString Join(LPCSTR a, const CString &b) { return CString(a) + "+" + b; }
  void Fail() { AfxThrowOleDispatchException(7, "it failed"); }
  DECLARE_DISPATCH_MAP()
  DECLARE_INTERFACE_MAP()
 public:
  struct XExtra : IUnknown {
    HRESULT QueryInterface(REFIID, void **) override { return E_NOTIMPL; }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
  } m_xExtra;
};
const IID IID_Extra = {0x11111111, 0x2222, 0x3333, {0, 1, 2, 3, 4, 5, 6, 7}};
BEGIN_DISPATCH_MAP(CAuto, CBaseAuto)
  DISP_PROPERTY(CAuto, "Name", m_name, VT_BSTR)
  DISP_PROPERTY_NOTIFY(CAuto, "Level", m_level, OnLevel, VT_R8)
  DISP_FUNCTION(CAuto, "Join", Join, VT_BSTR, VTS_BSTR VTS_BSTR)
  DISP_FUNCTION_ID(CAuto, "Fail", 77, Fail, VT_EMPTY, VTS_NONE)
  DISP_PROPERTY(CAuto, "Small", m_small, VT_I2)
  DISP_DEFVALUE(CAuto, "Level")
END_DISPATCH_MAP()
BEGIN_INTERFACE_MAP(CAuto, CBaseAuto)
  INTERFACE_PART(CAuto, IID_Extra, Extra)
END_INTERFACE_MAP()

HRESULT call(CCmdTarget *t, DISPID id, WORD flags, std::initializer_list<VARIANT> args, VARIANT *result,
             EXCEPINFO *info = nullptr) {
  std::vector<VARIANT> v(args.begin(), args.end());
  std::reverse(v.begin(), v.end());
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS dp{v.data(), flags == DISPATCH_PROPERTYPUT ? &named : nullptr, UINT(v.size()),
                flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
  HRESULT hr = AfxDispatchInvoke(t, id, flags, &dp, result, info);
  for (VARIANT &x : v) VariantClear(&x);
  return hr;
}

TEST(Automation, ReferenceCountEndsInFinalRelease) {
  g_finalReleases = 0;
  auto *a = new CAuto;
  EXPECT_EQ(a->m_dwRef, 1);
  IDispatch *d = a->GetIDispatch(TRUE);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(CCmdTarget::FromIDispatch(d), a);
  void *extra = nullptr;
  EXPECT_EQ(d->QueryInterface(IID_Extra, &extra), S_OK);
  EXPECT_EQ(extra, static_cast<IUnknown *>(&a->m_xExtra));
  EXPECT_EQ(a->ExternalRelease(), 2u);  // the interface's reference stays
  void *none = nullptr;
  EXPECT_EQ(d->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  d->Release();
  EXPECT_EQ(g_finalReleases, 0);
  a->ExternalRelease();
  EXPECT_EQ(g_finalReleases, 1);
  CCmdTarget plain;
  EXPECT_EQ(plain.GetIDispatch(FALSE), nullptr);
}

TEST(Automation, IdentifiersByPositionDepthAndName) {
  CAuto a;
  EXPECT_EQ(AfxDispatchIdOfName(&a, "name"), 1);
  EXPECT_EQ(AfxDispatchIdOfName(&a, "Small"), 5);
  EXPECT_EQ(AfxDispatchIdOfName(&a, "FAIL"), 77);
  EXPECT_EQ(AfxDispatchIdOfName(&a, "BaseTwice"), MAKELONG(2, 1));
  EXPECT_EQ(AfxDispatchIdOfName(&a, "nothing"), DISPID_UNKNOWN);

  VARIANT r;
  VariantInit(&r);
  ASSERT_EQ(call(&a, MAKELONG(2, 1), DISPATCH_METHOD, {var(LONG(-21))}, &r), S_OK);
  EXPECT_EQ(r.vt, VT_I4);
  EXPECT_EQ(r.lVal, -42);
  ASSERT_EQ(call(&a, 3, DISPATCH_METHOD, {var("a"), var("b")}, &r), S_OK);
  EXPECT_STREQ(r.bstrVal, "a+b");
  VariantClear(&r);
  // The default value is the Level property, set through identifier 0 as well.
  ASSERT_EQ(call(&a, DISPID_VALUE, DISPATCH_PROPERTYPUT, {var(2.75)}, nullptr), S_OK);
  EXPECT_EQ(a.m_level, 2.75);
  EXPECT_EQ(a.m_notified, 1);
  ASSERT_EQ(call(&a, 2, DISPATCH_PROPERTYGET, {}, &r), S_OK);
  EXPECT_EQ(r.dblVal, 2.75);
  // A text that is a number converts to the property's type.
  ASSERT_EQ(call(&a, MAKELONG(1, 1), DISPATCH_PROPERTYPUT, {var("17")}, nullptr), S_OK);
  EXPECT_EQ(a.m_base, 17);
}

TEST(Automation, RefusalsLeaveTheObjectUnchanged) {
  CAuto a;
  VARIANT r;
  VariantInit(&r);
  EXPECT_EQ(call(&a, 6, DISPATCH_METHOD, {}, &r), DISP_E_MEMBERNOTFOUND);  // past the map
  EXPECT_EQ(call(&a, MAKELONG(1, 2), DISPATCH_PROPERTYGET, {}, &r), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(call(&a, 3, DISPATCH_METHOD, {var("only one")}, &r), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(call(&a, 5, DISPATCH_PROPERTYPUT, {var(LONG(40000))}, nullptr), DISP_E_OVERFLOW);
  EXPECT_EQ(a.m_small, 0);
  EXPECT_EQ(call(&a, 2, DISPATCH_PROPERTYPUT, {var("not a number")}, nullptr), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(a.m_level, 1.5);
  EXPECT_EQ(a.m_notified, 0);
  EXCEPINFO info{};
  EXPECT_EQ(call(&a, 77, DISPATCH_METHOD, {}, &r, &info), DISP_E_EXCEPTION);
  EXPECT_EQ(info.wCode, 7);
  EXPECT_STREQ(info.bstrDescription, "it failed");
  SysFreeString(info.bstrDescription);
}

}  // namespace

namespace {

TEST(FontHolder, DescriptionsReadOrAreRefusedWithoutChange) {
  struct Case {
    const char *text;
    bool ok;
    const char *after;
  } cases[] = {
      {"Arial", true, "Arial,8.25,400,0,0,0,1"},
      {"Arial,12", true, "Arial,12,400,0,0,0,1"},
      {"Courier New,8.25,700,1,1,1,0", true, "Courier New,8.25,700,1,1,1,0"},
      {"", false, nullptr},
      {",8", false, nullptr},
      {"Arial,x", false, nullptr},
      {"Arial,-1", false, nullptr},
      {"Arial,8,400,0,0,0,0,9", false, nullptr},
      {"Arial,8,400,,0", false, nullptr},
      {"A face name longer than thirty-one characters", false, nullptr},
  };
  for (const Case &c : cases) {
    CFontHolder f;
    ASSERT_TRUE(f.SetDescription("MS Sans Serif,9,400,0,0,0,1"));
    EXPECT_EQ(bool(f.SetDescription(c.text)), c.ok) << c.text;
    EXPECT_EQ(f.GetDescription(), CString(c.ok ? c.after : "MS Sans Serif,9,400,0,0,0,1")) << c.text;
  }
}

}  // namespace
