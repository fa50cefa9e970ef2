// The page document of live screens and its data views: the refresh fan-out
// to data views only, the forwarders with and without such a document, the
// base answers, and a page leaving its folder on close.
#include <afxwin.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "../../basekit/tests/basekit_fixture.h"
#include "kuser.h"
#include "kzddoc.h"

static ::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);

namespace {

enum { IDD_DATA = 8400, IDC_FIELD = 1300 };

kuser::Resources g_res(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.dialogs.push_back({IDD_DATA, "Data", "MS Sans Serif", 8, WS_CHILD, 0, 0, 120, 40,
                       {{IDC_FIELD, "EDIT", "", WS_BORDER, 4, 4, 60, 12}}});
  return t;
}());

CWinApp theApp("KZDDOCTEST");

// Fixed answers of the test, one distinct address per operation.
int g_db, g_context, g_nodeId, g_position, g_node;

class CTestDocKZD : public CDocumentKZD {
 public:
  // On the stack unless given a folder: the last view leaving must not delete it.
  explicit CTestDocKZD(CDocumentFolder *folder = nullptr) : CDocumentKZD(folder) { m_bAutoDelete = folder != nullptr; }
  CZdDb *GetZdDb() override { return reinterpret_cast<CZdDb *>(&g_db); }
  CKZdContext *GetConnectionContext() override { return reinterpret_cast<CKZdContext *>(&g_context); }
  CKZdNodeID *GetDestNodeID() override { return reinterpret_cast<CKZdNodeID *>(&g_nodeId); }
  void *GetInstancePosition() override { return &g_position; }
  BOOL IsConnected() override { return 7; }
  CZdNodeConsole *GetNode() override { return reinterpret_cast<CZdNodeConsole *>(&g_node); }
  using CDocumentKZD::RefreshAllContextDatasInViews;

 protected:
  int InitContext() override { return 0; }
  int RefreshContext(tagEnumUpdateFlags) override { return 0; }
  void ResetContext() override {}
};

std::vector<std::pair<std::string, int>> g_calls;  // (view, flags or -1 for OnUpdate)

// A data view that records its refreshes.
class CDataView : public CFormViewKZD {
  DECLARE_DYNCREATE(CDataView)
 public:
  CDataView() : CFormViewKZD(IDD_DATA) {}
  std::string m_name = "data";

 protected:
  void OnRefreshContextData(CDocumentKZD::tagEnumUpdateFlags flags) override {
    g_calls.emplace_back(m_name, int(flags));
  }
};
IMPLEMENT_DYNCREATE(CDataView, CFormViewKZD)

// A data view with the default refresh: it sees OnUpdate.
class CUpdateView : public CFormViewKZD {
  DECLARE_DYNCREATE(CUpdateView)
 public:
  CUpdateView() : CFormViewKZD(IDD_DATA) {}
  void OnUpdate(CView *sender, LPARAM hint, CObject *hintObject) override {
    g_calls.emplace_back(sender == nullptr && hintObject == nullptr ? "update" : "update?", int(hint));
  }
};
IMPLEMENT_DYNCREATE(CUpdateView, CFormViewKZD)

class CPlainView : public CView {
  DECLARE_DYNCREATE(CPlainView)
 public:
  void OnUpdate(CView *, LPARAM, CObject *) override { g_calls.emplace_back("plain", 0); }
};
IMPLEMENT_DYNCREATE(CPlainView, CView)

class CPlainDoc : public CDocument {
 public:
  CPlainDoc() { m_bAutoDelete = FALSE; }
};

class CTestFolder : public CDocumentFolder {
 public:
  CTestFolder() = default;
};

class KzdDocTest : public ::testing::Test {
 protected:
  CFrameWnd *frame = nullptr;
  void SetUp() override {
    g_calls.clear();
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
  }
  void TearDown() override {
    if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
  }
  template <class VIEW>
  VIEW *addView(CDocument *doc, CRuntimeClass *cls, UINT id) {
    CCreateContext ctx;
    ctx.m_pCurrentDoc = doc;
    ctx.m_pNewViewClass = cls;
    return static_cast<VIEW *>(frame->CreateView(&ctx, id));
  }
};

TEST_F(KzdDocTest, RefreshReachesDataViewsInViewOrderOnly) {
  CTestDocKZD doc;
  auto *first = addView<CDataView>(&doc, RUNTIME_CLASS(CDataView), AFX_IDW_PANE_FIRST);
  addView<CPlainView>(&doc, RUNTIME_CLASS(CPlainView), AFX_IDW_PANE_FIRST + 1);
  auto *second = addView<CDataView>(&doc, RUNTIME_CLASS(CDataView), AFX_IDW_PANE_FIRST + 2);
  ASSERT_TRUE(first && second);
  second->m_name = "second";
  for (int flags : {1, 2, 4, 8, 1 | 8}) {
    g_calls.clear();
    doc.RefreshAllContextDatasInViews(CDocumentKZD::tagEnumUpdateFlags(flags));
    EXPECT_EQ(g_calls, (std::vector<std::pair<std::string, int>>{{"data", flags}, {"second", flags}})) << flags;
  }
  frame->DestroyWindow();
  EXPECT_EQ(doc.GetFirstViewPosition(), nullptr);
  g_calls.clear();
  doc.RefreshAllContextDatasInViews(CDocumentKZD::updateTimer);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(KzdDocTest, DefaultRefreshIsAnUpdateWithoutSenderOrHint) {
  CTestDocKZD doc;
  ASSERT_NE(addView<CUpdateView>(&doc, RUNTIME_CLASS(CUpdateView), AFX_IDW_PANE_FIRST), nullptr);
  g_calls.clear();
  doc.RefreshAllContextDatasInViews(CDocumentKZD::updateInit);
  EXPECT_EQ(g_calls, (std::vector<std::pair<std::string, int>>{{"update", 0}}));
}

TEST_F(KzdDocTest, ForwardersAskTheDocumentOrAnswerNothing) {
  CTestDocKZD kzd;
  CPlainDoc plain;
  auto *inKzd = addView<CDataView>(&kzd, RUNTIME_CLASS(CDataView), AFX_IDW_PANE_FIRST);
  auto *inPlain = addView<CDataView>(&plain, RUNTIME_CLASS(CDataView), AFX_IDW_PANE_FIRST + 1);
  auto *alone = addView<CDataView>(nullptr, RUNTIME_CLASS(CDataView), AFX_IDW_PANE_FIRST + 2);
  ASSERT_TRUE(inKzd && inPlain && alone);
  EXPECT_EQ(inKzd->GetDocument(), &kzd);
  EXPECT_EQ(inPlain->GetDocument(), nullptr);
  EXPECT_EQ(alone->GetDocument(), nullptr);
  struct Row {
    const char *name;
    const void *(*ask)(CFormViewKZD *);
    const void *answer;
  };
  const Row rows[] = {
      {"GetZdDb", [](CFormViewKZD *v) -> const void * { return v->GetZdDb(); }, &g_db},
      {"GetConnectionContext", [](CFormViewKZD *v) -> const void * { return v->GetConnectionContext(); }, &g_context},
      {"GetDestNodeID", [](CFormViewKZD *v) -> const void * { return v->GetDestNodeID(); }, &g_nodeId},
      {"GetInstancePosition", [](CFormViewKZD *v) -> const void * { return v->GetInstancePosition(); }, &g_position},
      {"GetNode", [](CFormViewKZD *v) -> const void * { return v->GetNode(); }, &g_node},
  };
  for (const Row &r : rows) {
    EXPECT_EQ(r.ask(inKzd), r.answer) << r.name;
    EXPECT_EQ(r.ask(inPlain), nullptr) << r.name;
    EXPECT_EQ(r.ask(alone), nullptr) << r.name;
  }
  EXPECT_EQ(inKzd->IsConnected(), 7);
  EXPECT_EQ(inPlain->IsConnected(), 0);
  EXPECT_EQ(alone->IsConnected(), 0);
  frame->DestroyWindow();
}

TEST_F(KzdDocTest, BaseAnswers) {
  CTestDocKZD doc;
  EXPECT_EQ(doc.IsValidInstance(), 0);
  const std::pair<const char *, CString> texts[] = {
      {"GetAlias", doc.GetAlias()},
      {"GetUserID", doc.GetUserID()},
      {"GetPassword", doc.GetPassword()},
      {"GetDatabaseName", doc.GetDatabaseName()},
      {"GetConnectString", doc.GetConnectString()},
  };
  for (const auto &[name, text] : texts) EXPECT_EQ(text, "") << name;
  EXPECT_EQ(doc.GetStartTime().GetTime(), 0);
  EXPECT_EQ(doc.GetTotalSizeKB(), 0.0);
  EXPECT_EQ(doc.GetTotalFreeKB(), 0.0);
  EXPECT_TRUE(doc.IsKindOf(RUNTIME_CLASS(CDocumentPage)));
  EXPECT_TRUE(RUNTIME_CLASS(CFormViewKZD)->IsDerivedFrom(RUNTIME_CLASS(CKPaletteFormView)));
}

TEST_F(KzdDocTest, PageLeavesItsFolderOnCloseAndStoresNothing) {
  CTestFolder folder;
  folder.m_bAutoDelete = FALSE;
  auto *page = new CTestDocKZD(&folder);
  EXPECT_EQ(page->GetDocumentFolder(), &folder);
  EXPECT_EQ(folder.GetDocPageCount(FALSE), 1);

  std::string path = ktest::machineDir() + "/stored";
  {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    page->Serialize(ar);
    ar.Close();
  }
  EXPECT_EQ(std::filesystem::file_size(path), 0u);

  page->OnCloseDocument();  // deletes the page
  EXPECT_EQ(folder.GetDocPageCount(FALSE), 0);
  EXPECT_EQ(folder.GetFirstDocPagePosition(), nullptr);
}

}  // namespace
