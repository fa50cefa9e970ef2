// A library loaded before DBWATCH defines list views of DBWATCH's names:
// DBWATCH's commands still open its own windows, and the library its own.
#include "dbwatch_fixture.h"
#include "dbwclash_lib.h"
#include "dbwlists.h"

#include <dlfcn.h>
#include <link.h>

namespace {

using dbwtest::app;
using dbwtest::CTestOverview;

class Clash : public dbwtest::ScreenTest {
 protected:
  static void SetUpTestSuite() { dbwtest::listSuiteSetUp(); }
  CTestOverview *doc = nullptr;
  void SetUp() override {
    ScreenTest::SetUp();
    doc = new CTestOverview;
  }
  void TearDown() override {
    CVirtualDialogDocTemplate *t = app().m_pListTemplate;
    for (POSITION pos = t->GetFirstDocPosition(); pos; pos = t->GetFirstDocPosition())
      t->GetNextDoc(pos)->OnCloseDocument();
    delete doc;
    ScreenTest::TearDown();
  }
  // The list documents open now.
  static std::vector<CDocument *> pages() {
    std::vector<CDocument *> out;
    CVirtualDialogDocTemplate *t = app().m_pListTemplate;
    for (POSITION pos = t->GetFirstDocPosition(); pos;) out.push_back(t->GetNextDoc(pos));
    return out;
  }
  // The view of the one document opened since `before`.
  static CView *openedSince(const std::vector<CDocument *> &before) {
    kuser::pumpMessages(20);
    CView *view = nullptr;
    int opened = 0;
    for (CDocument *d : pages())
      if (std::find(before.begin(), before.end(), d) == before.end()) {
        ++opened;
        POSITION pos = d->GetFirstViewPosition();
        view = pos ? d->GetNextView(pos) : nullptr;
      }
    return opened == 1 ? view : nullptr;
  }
};

// The library comes before DBWATCH in the program's search order, and its
// classes carry DBWATCH's class names.
TEST_F(Clash, TheTestLibraryIsLoadedBeforeDbwatch) {
  void *self = dlopen(nullptr, RTLD_NOW);
  ASSERT_NE(self, nullptr);
  link_map *map = nullptr;
  ASSERT_EQ(dlinfo(self, RTLD_DI_LINKMAP, &map), 0);
  int at = 0, clash = -1, own = -1;
  for (link_map *m = map; m; m = m->l_next, ++at) {
    std::string name = m->l_name ? m->l_name : "";
    if (name.size() >= 12 && name.compare(name.size() - 12, 12, "/DBWCLASH.so") == 0) clash = at;
    if (name.size() >= 11 && name.compare(name.size() - 11, 11, "/DBWATCH.so") == 0) own = at;
  }
  dlclose(self);
  ASSERT_GE(clash, 0);
  ASSERT_GE(own, 0);
  EXPECT_LT(clash, own);
  EXPECT_STREQ(RUNTIME_CLASS(CViewLockList)->m_lpszClassName, DBW_CLASS(CViewLockList)->m_lpszClassName);
  EXPECT_STREQ(RUNTIME_CLASS(CViewSessionList)->m_lpszClassName, DBW_CLASS(CViewSessionList)->m_lpszClassName);
  EXPECT_NE(RUNTIME_CLASS(CViewLockList), DBW_CLASS(CViewLockList));
}

TEST_F(Clash, EachLibraryOpensItsOwnWindows) {
  struct Case {
    const char *what;
    std::function<void()> open;
    CRuntimeClass *cls;
    const char *title;
  } cases[] = {
      {"DBWATCH's lock list", [&] { doc->DoActivityLocks(); },
       DBW_CLASS(CViewLockList), "Lock List Details"},
      {"DBWATCH's session list", [&] { doc->DoSessionList(); },
       DBW_CLASS(CViewSessionList), "Session List Details"},
      {"the library's lock list", [&] { clashOpenList(doc, TRUE); }, RUNTIME_CLASS(CViewLockList),
       "Clash Locks"},
      {"the library's session list", [&] { clashOpenList(doc, FALSE); }, RUNTIME_CLASS(CViewSessionList),
       "Clash Sessions"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    auto before = pages();
    c.open();
    CView *view = openedSince(before);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetRuntimeClass(), c.cls);
    auto *list = dynamic_cast<CStandardDialogView *>(view);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(std::string(list->m_strViewName), c.title);
    // DBWATCH's windows are its own classes through and through, the library's not.
    EXPECT_EQ(dynamic_cast<dbw::CViewLockList *>(view) != nullptr, c.cls == DBW_CLASS(CViewLockList));
    EXPECT_EQ(dynamic_cast<dbw::CViewSessionList *>(view) != nullptr, c.cls == DBW_CLASS(CViewSessionList));
    EXPECT_EQ(dynamic_cast<::CViewLockList *>(view) != nullptr, c.cls == RUNTIME_CLASS(CViewLockList));
  }
}

}  // namespace

dbwtest::CTestApp theApp;
const auto *g_machine = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);
const auto *g_app = ::testing::AddGlobalTestEnvironment(new dbwtest::AppEnvironment);
