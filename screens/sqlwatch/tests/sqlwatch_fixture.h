// What the SQL screens' tests share: an overview connected to the test
// program's database, SQL window and SQL area pages of it shown in frames
// of their own, the panes reached through the splitters, and the file
// dialog answered with a path.
#pragma once
#include "dbwatch_fixture.h"
#include "kzdsqla.h"
#include "sqlwpriv.h"

namespace sqlwtest {

using namespace dbwtest;

// The database of the test program (each program its own: a program's start
// installs the packages anew).
const char *programDb();

// A page of the overview on its screen: the frame holds the splitter.
struct Screen {
  CFrameWnd *frame = nullptr;
  CFormViewSplitterWnd *splitter = nullptr;
};

class SqlScreenTest : public PgScreenTest {
 protected:
  void SetUp() override {
    openDb(programDb());
    if (IsSkipped() || HasFatalFailure()) return;
    overview = new CTestOverview;
    ASSERT_TRUE(overview->ChooseInstance(connect.c_str(), pg.user.c_str(), pg.password.c_str(), "", 1))
        << (boxes.empty() ? log() : boxes[0].text);
    CKWritableKeyRing().WriteReadOnly(FALSE);
  }
  void TearDown() override {
    kuser::setFileDialogHook(nullptr);
    for (Screen &s : screens)
      if (s.frame && AfxIsLiveObject(s.frame) && ::IsWindow(s.frame->m_hWnd)) s.frame->DestroyWindow();
    kuser::pumpMessages(20);
    for (CDocument *d : pages) delete d;
    pages.clear();
    delete overview;
    overview = nullptr;
    ScreenTest::TearDown();
  }

  // A page of class `cls` under `folder` (the overview by default), not
  // deleted by its views.
  template <class DOC>
  DOC *page(CRuntimeClass *cls, CDocumentFolder *folder = nullptr) {
    auto *doc = static_cast<DOC *>(cls->CreateObject());
    doc->m_bAutoDelete = FALSE;
    doc->SetDocumentFolder(folder ? folder : overview);
    pages.push_back(doc);
    return doc;
  }
  CSqlWindowDocument *window() { return page<CSqlWindowDocument>(RUNTIME_CLASS(CSqlWindowDocument)); }

  // The screen of a page: a frame whose client is the splitter of `cls`.
  Screen show(CDocument *doc, CRuntimeClass *cls) {
    CCreateContext context;
    context.m_pNewViewClass = cls;
    context.m_pCurrentDoc = doc;
    Screen s;
    s.frame = new CFrameWnd;
    EXPECT_TRUE(s.frame->Create(nullptr, "SQL", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 640), nullptr,
                                nullptr, 0, &context));
    s.frame->InitialUpdateFrame(doc, TRUE);
    kuser::pumpMessages(20);
    s.splitter = dynamic_cast<CFormViewSplitterWnd *>(s.frame->GetDlgItem(AFX_IDW_PANE_FIRST));
    screens.push_back(s);
    return s;
  }
  Screen showWindow(CSqlWindowDocument *doc) { return show(doc, RUNTIME_CLASS(CSqlWindowSplitterWnd)); }

  // Answers the next file dialogs with `path` (empty: Cancel).
  void saveAs(const std::string &path) {
    kuser::setFileDialogHook([this, path](const kuser::FileDialogRequest &r) {
      dialogs.push_back(r);
      return path;
    });
  }

  // An administrator's statement in the test database.
  std::string admin(const std::string &sql) { return db->value(sql); }

  CTestOverview *overview = nullptr;
  std::vector<CDocument *> pages;
  std::vector<Screen> screens;
  std::vector<kuser::FileDialogRequest> dialogs;
};

// The panes of a SQL window splitter.
inline CSqlStatementView *statementPane(CFormViewSplitterWnd *s) {
  return s ? dynamic_cast<CSqlStatementView *>(s->GetPane(0, 0)) : nullptr;
}
inline CWnd *lowerPane(CFormViewSplitterWnd *s) { return s ? s->GetPane(1, 0) : nullptr; }
inline CExplainPlanTreeView *treePane(CFormViewSplitterWnd *s) {
  auto *plan = dynamic_cast<CExplainPlanSplitterWnd *>(lowerPane(s));
  return plan ? dynamic_cast<CExplainPlanTreeView *>(plan->GetPane(0, 0)) : nullptr;
}
inline CExplainPlanListView *stepPane(CFormViewSplitterWnd *s) {
  auto *plan = dynamic_cast<CExplainPlanSplitterWnd *>(lowerPane(s));
  return plan ? dynamic_cast<CExplainPlanListView *>(plan->GetPane(0, 1)) : nullptr;
}
inline CExecuteSqlView *resultPane(CFormViewSplitterWnd *s) { return dynamic_cast<CExecuteSqlView *>(lowerPane(s)); }

inline std::string str(const CString &s) { return std::string(LPCSTR(s)); }

// Rows of a document's result, cells joined by "|".
inline std::vector<std::string> resultRows(const CSqlWindowDocument &doc) {
  std::vector<std::string> rows;
  const auto &data = doc.GetExecData();
  for (INT_PTR r = 0; r < data.GetSize(); ++r) {
    std::string row;
    for (INT_PTR c = 0; c < data[r]->GetSize(); ++c) row += (c ? "|" : "") + str((*data[r])[c]);
    rows.push_back(row);
  }
  return rows;
}

inline std::string headings(const CSqlWindowDocument &doc) {
  std::string h;
  for (INT_PTR c = 0; c < doc.GetExecHeadings().GetSize(); ++c)
    h += (c ? "|" : "") + str(ksqlw::TrimBlanks(doc.GetExecHeadings()[c]));
  return h;
}

}  // namespace sqlwtest
