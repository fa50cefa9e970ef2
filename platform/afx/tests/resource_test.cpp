// Module string tables: registration per module, search order, unloading.
#include <afx.h>
#include <gtest/gtest.h>

#include "afxtest.h"

namespace {

const AFX_RESOURCE kProgramStrings[] = {
    AFX_STRING(100, "Program text"),
    AFX_STRING(101, "Instances"),
    AFX_STRING(102, "%s has %d sessions"),
    AFX_STRING(103, "%H:%M"),
};
AFX_MODULE_RESOURCES theProgramStrings(kProgramStrings);

// A second table of the same module: its entries win over earlier ones.
const AFX_RESOURCE kOverrides[] = {
    AFX_STRING(101, "Instances (override)"),
};
AFX_MODULE_RESOURCES theOverrides(kOverrides);

class ResourceTest : public ::testing::Test {
 protected:
  void TearDown() override { AfxSetResourceHandle(nullptr); }
};

TEST_F(ResourceTest, ProgramTableIsFiledUnderTheProgram) {
  EXPECT_EQ(theProgramStrings.m_hModule, GetModuleHandleA(nullptr));
  EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle());
  CString s;
  EXPECT_TRUE(s.LoadString(100));
  EXPECT_STREQ(s, "Program text");
  EXPECT_TRUE(s.LoadString(101));
  EXPECT_STREQ(s, "Instances (override)");
  s.Format(102u, "PROD", 3);
  EXPECT_STREQ(s, "PROD has 3 sessions");
  EXPECT_STREQ(CTime(0).FormatGmt(103u), "00:00");

  EXPECT_STREQ(CString(MAKEINTRESOURCE(100)), "Program text");

  s = "stale";
  EXPECT_FALSE(s.LoadString(999));
  EXPECT_TRUE(s.IsEmpty());

  char buf[8];
  EXPECT_EQ(AfxLoadString(100, buf, sizeof buf), 7);
  EXPECT_STREQ(buf, "Program");  // cut to the buffer
  EXPECT_EQ(AfxLoadString(999, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
}

TEST_F(ResourceTest, LibraryTableFoundByModuleAndSearchOrder) {
  HMODULE lib = LoadLibraryA("afxtestres.dll");
  ASSERT_NE(lib, nullptr);
  auto moduleOf = reinterpret_cast<HINSTANCE (*)()>(GetProcAddress(lib, "afxTestResModule"));
  ASSERT_NE(moduleOf, nullptr);
  EXPECT_EQ(moduleOf(), lib);

  const AFX_RESOURCE *r = AfxFindResource(lib, MAKEINTRESOURCE(100), RT_STRING);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(static_cast<const char *>(r->pData), "Library text");
  EXPECT_EQ(AfxFindResource(lib, MAKEINTRESOURCE(101), RT_STRING), nullptr);

  CString s;
  // The program is searched first; the library supplies what only it has.
  ASSERT_TRUE(s.LoadString(100));
  EXPECT_STREQ(s, "Program text");
  ASSERT_TRUE(s.LoadString(200));
  EXPECT_STREQ(s, "Only in the library");
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(200), RT_STRING), lib);

  // With the library as resource module it comes first.
  AfxSetResourceHandle(lib);
  ASSERT_TRUE(s.LoadString(100));
  EXPECT_STREQ(s, "Library text");
  ASSERT_TRUE(s.LoadString(101));
  EXPECT_STREQ(s, "Instances (override)");
  AfxSetResourceHandle(nullptr);

  // Unloading withdraws the library's table.
  ASSERT_TRUE(FreeLibrary(lib));
  EXPECT_FALSE(s.LoadString(200));
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(200), RT_STRING), nullptr);
}

TEST_F(ResourceTest, NamedEntriesCompareWithoutCase) {
  static const AFX_RESOURCE named[] = {
      AFX_RESOURCE{MAKEINTRESOURCE(2), "SPLASH", "splash.bmp", 10},
  };
  static AFX_MODULE_RESOURCES table(named);
  const AFX_RESOURCE *r = AfxFindResource(AfxGetInstanceHandle(), "Splash", MAKEINTRESOURCE(2));
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(static_cast<const char *>(r->pData), "splash.bmp");
  EXPECT_EQ(AfxFindResource(AfxGetInstanceHandle(), "Splash", RT_STRING), nullptr);
  EXPECT_EQ(AfxFindResource(nullptr, "Splash", MAKEINTRESOURCE(2)), nullptr);
}

// Taking entries out: typed templates and raw strings, every registration of
// the name, the rest kept; a library's own entries stay its own.
TEST_F(ResourceTest, RemovedEntriesAreGoneAndTheRestStays) {
  static const AFX_RESOURCE strings[] = {AFX_STRING(700, "Taken"), AFX_STRING(701, "Kept")};
  static AFX_MODULE_RESOURCES table(strings);
  static const AFX_RESOURCE again[] = {AFX_STRING(700, "Taken again")};
  static AFX_MODULE_RESOURCES later(again);
  kuser::ResourceTable t;
  t.dialogs.push_back(kuser::DialogTemplate{710, "Form", "Arial", 8, WS_CHILD, 0, 0, 100, 50, {}});
  t.dialogs.push_back(kuser::DialogTemplate{711, "Other", "Arial", 8, WS_CHILD, 0, 0, 100, 50, {}});
  t.strings.push_back({702, "Table text"});
  static kuser::Resources typed(kuser::programModule(), t);
  HINSTANCE me = AfxGetInstanceHandle();

  ASSERT_TRUE(kuser::hasResource(me, MAKEINTRESOURCE(710), RT_DIALOG));
  EXPECT_EQ(kuser::removeResource(me, MAKEINTRESOURCE(710), RT_DIALOG), 1);
  kuser::DialogTemplate d;
  EXPECT_FALSE(kuser::findDialog(me, MAKEINTRESOURCE(710), d));
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(710), RT_DIALOG), nullptr);
  ASSERT_TRUE(kuser::findDialog(me, MAKEINTRESOURCE(711), d));
  EXPECT_EQ(d.caption, "Other");

  EXPECT_EQ(kuser::removeResource(me, MAKEINTRESOURCE(700), RT_STRING), 2);  // both registrations
  CString s;
  EXPECT_FALSE(s.LoadString(700));
  EXPECT_EQ(AfxFindResource(me, MAKEINTRESOURCE(700), RT_STRING), nullptr);
  ASSERT_TRUE(s.LoadString(701));
  EXPECT_STREQ(s, "Kept");
  EXPECT_EQ(kuser::removeResource(me, MAKEINTRESOURCE(702), RT_STRING), 1);
  EXPECT_FALSE(s.LoadString(702));

  // What is not there takes nothing; bad arguments neither.
  EXPECT_EQ(kuser::removeResource(me, MAKEINTRESOURCE(710), RT_DIALOG), 0);
  EXPECT_EQ(kuser::removeResource(me, nullptr, RT_DIALOG), 0);
  EXPECT_EQ(kuser::removeResource(me, MAKEINTRESOURCE(711), nullptr), 0);

  // Another module's entries of the same name are not touched.
  HMODULE lib = LoadLibraryA("afxtestres.dll");
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(kuser::removeResource(me, MAKEINTRESOURCE(200), RT_STRING), 0);
  EXPECT_NE(AfxFindResource(lib, MAKEINTRESOURCE(200), RT_STRING), nullptr);
  ASSERT_TRUE(s.LoadString(200));
  EXPECT_STREQ(s, "Only in the library");
  ASSERT_TRUE(FreeLibrary(lib));
}

}  // namespace
