// Document awareness, folders and pages, folder and page templates: close
// order and auto-delete, the document map and lookup strings, notifications
// of registered dialogs, frames per folder, and saving a folder without a
// template through the file dialog.
#include <afxdlgs.h>
#include <afxwin.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "basekit_fixture.h"
#include "docaware.h"
#include "docfolder.h"
#include "doctempl.h"
#include "kuser.h"

static ::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);

namespace {

enum { IDD_AWARE = 8300, IDR_FOLDER = 8301, IDR_PAGE = 8302, IDC_GO = 1200, ID_TEST_CMD = 32900 };

kuser::Resources g_res(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.dialogs.push_back({IDD_AWARE, "Aware", "MS Sans Serif", 8, WS_POPUP | WS_CAPTION, 0, 0, 120, 50,
                       {{IDC_GO, "BUTTON", "Go", BS_PUSHBUTTON, 10, 10, 40, 14}}});
  t.strings.push_back({IDR_FOLDER, "Folder\nFolder\nFolder"});
  t.strings.push_back({IDR_PAGE, "Page\nPage\nPage"});
  return t;
}());

std::vector<std::string> g_events;  // "close X", "delete X"

// Folders and pages that log their close and deletion and handle ID_TEST_CMD.
class CTestFolder : public CDocumentFolder {
  DECLARE_DYNCREATE(CTestFolder)
 public:
  CTestFolder() = default;
  explicit CTestFolder(const char *name) : m_name(name) {}
  ~CTestFolder() override { g_events.push_back("delete " + m_name); }
  void OnCloseDocument() override {
    g_events.push_back("close " + m_name);
    CDocumentFolder::OnCloseDocument();
  }
  CString GetTitleString() const override { return m_title; }
  CString GetTypeString() const override { return m_type; }
  afx_msg void OnTestCmd() {}

  using CDocumentWndAware::RegisterWnd;
  using CDocumentWndAware::RegisterWndClass;
  using CDocumentWndAware::UnRegisterWnd;
  using CDocumentWndAware::UnRegisterWndClass;

  std::string m_name;
  CString m_title, m_type;
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestFolder, CDocumentFolder)
BEGIN_MESSAGE_MAP(CTestFolder, CDocumentFolder)
  ON_COMMAND(ID_TEST_CMD, OnTestCmd)
END_MESSAGE_MAP()

class CTestPage : public CDocumentPage {
  DECLARE_DYNCREATE(CTestPage)
 public:
  CTestPage() = default;
  CTestPage(CDocumentFolder *folder, const char *name) : CDocumentPage(folder), m_name(name) {}
  ~CTestPage() override { g_events.push_back("delete " + m_name); }
  void OnCloseDocument() override {
    g_events.push_back("close " + m_name);
    CDocumentPage::OnCloseDocument();
  }
  afx_msg void OnTestCmd() {}
  std::string m_name;
  CString m_strKey;
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestPage, CDocumentPage)
BEGIN_MESSAGE_MAP(CTestPage, CDocumentPage)
  ON_COMMAND(ID_TEST_CMD, OnTestCmd)
END_MESSAGE_MAP()

class CPlainView : public CView {
  DECLARE_DYNCREATE(CPlainView)
};
IMPLEMENT_DYNCREATE(CPlainView, CView)

class CPageTemplate : public CDocPageTemplate {
  DECLARE_DYNAMIC(CPageTemplate)
 public:
  CPageTemplate()
      : CDocPageTemplate(IDR_PAGE, RUNTIME_CLASS(CTestPage), RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(CPlainView),
                         nullptr) {}
  using CDocFolderTemplate::CreateDocumentFolderFrame;
  using CDocFolderTemplate::DestroyDocumentFolderFrame;
  using CDocFolderTemplate::GetDocumentFolderFrame;
  using CDocPageTemplate::AddDocToMap;
  using CDocPageTemplate::FindDocInMap;
  using CDocPageTemplate::LookupDocumentPage;
  using CDocPageTemplate::RemoveDocFromMap;

 protected:
  CString GenerateLookupString(CDocumentPage *page) const override { return static_cast<CTestPage *>(page)->m_strKey; }
};
IMPLEMENT_DYNAMIC(CPageTemplate, CDocPageTemplate)

// A modeless dialog aware of its document; deletes itself when its window goes.
class CAwareDialog : public CDialogDocAware {
 public:
  CAwareDialog(CDocumentWndAware *doc, bool selfDelete = true)
      : CDialogDocAware(IDD_AWARE, nullptr, doc), m_bSelfDelete(selfDelete), m_pDoc(doc) {}
  void OnUpdate(CWnd *sender, long hint, CObject *) override {
    m_updates.push_back(hint);
    m_bSenderSeen = sender != nullptr;
  }
  void PostNcDestroy() override {
    if (m_bSelfDelete) delete this;
  }
  afx_msg void OnDestroy() {
    m_bDocAliveAtDestroy = IsValidObject(m_pDoc);
    if (CAwareDialog *v = m_pVictim) {
      m_pVictim = nullptr;
      v->m_pVictim = nullptr;
      if (::IsWindow(v->m_hWnd)) v->DestroyWindow();
    }
    if (m_pDestroyed) *m_pDestroyed = m_bDocAliveAtDestroy;
    CDialogDocAware::OnDestroy();
  }
  bool m_bSelfDelete;
  CDocumentWndAware *m_pDoc;
  std::vector<long> m_updates;
  bool m_bSenderSeen = false;
  bool m_bDocAliveAtDestroy = false;
  int *m_pDestroyed = nullptr;  // set to whether the document still lived
  CAwareDialog *m_pVictim = nullptr;  // destroyed as a side effect of this one's destruction
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CAwareDialog, CDialogDocAware)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

class FolderTest : public ::testing::Test {
 protected:
  ktest::LogCapture log;
  void SetUp() override { g_events.clear(); }
  void TearDown() override {
    kuser::setMessageBoxHook(nullptr);
    kuser::setFileDialogHook(nullptr);
  }
  bool logged(size_t from, const std::string &text) const { return log.since(from).find(text) != std::string::npos; }
};

WORD classCount() {
  WORD n = 0;
  CDocumentWndAware::IsWindowClassRegistered(RUNTIME_CLASS(CDialogDocAware), &n);
  return n;
}

}  // namespace

////////////////////////////////////////////////////////////////////////////
// Folders and pages

TEST_F(FolderTest, PagesCloseOldestFirstTheirOwnPagesBeforeThem) {
  auto *f = new CTestFolder("F");
  auto *a = new CTestPage(f, "A");
  auto *a1 = new CTestPage(a, "A1");
  new CTestPage(f, "B");
  EXPECT_EQ(f->GetDocPageCount(FALSE), 2);
  EXPECT_EQ(a->GetDocumentFolder(), f);
  EXPECT_EQ(a1->GetDocumentFolder(), a);
  f->OnCloseDocument();
  EXPECT_EQ(g_events, (std::vector<std::string>{"close F", "close A", "close A1", "delete A1", "delete A", "close B",
                                                 "delete B", "delete F"}));
}

TEST_F(FolderTest, AutoDeleteFlagIsPassedToPages) {
  auto *f = new CTestFolder("F");
  auto *a = new CTestPage(f, "A");
  auto *b = new CTestPage(f, "B");
  a->m_bAutoDelete = TRUE;  // the folder's flag wins
  f->m_bAutoDelete = FALSE;
  f->OnCloseDocument();
  EXPECT_EQ(std::count_if(g_events.begin(), g_events.end(), [](auto &e) { return e.rfind("delete", 0) == 0; }), 0);
  EXPECT_EQ(f->GetDocPageCount(FALSE), 0);
  EXPECT_EQ(a->GetDocumentFolder(), nullptr);
  EXPECT_FALSE(f->m_bAutoDelete);
  delete a;
  delete b;
  size_t at = log.size();
  delete f;
  EXPECT_FALSE(logged(at, "non-zero page count"));
}

TEST_F(FolderTest, PageCountsTitlesAndMoves) {
  auto *f = new CTestFolder("F");
  auto *other = new CTestFolder("O");
  auto *a = new CTestPage(f, "A");
  auto *b = new CTestPage(f, "B");
  new CTestPage(b, "B1");
  new CTestPage(b, "B2");
  auto *b3 = new CTestPage(b, "B3");
  new CTestPage(b3, "B31");  // two levels down: not counted
  EXPECT_EQ(f->GetDocPageCount(TRUE), 5);
  EXPECT_EQ(f->GetDocPageCount(FALSE), 2);

  struct Case {
    const char *type, *title, *expected;
  } cases[] = {{"Instances", "PROD", "Instances: PROD"}, {"", "PROD", "PROD"}, {"Instances", "", "Instances"}};
  for (const Case &c : cases) {
    f->m_type = c.type;
    f->m_title = c.title;
    EXPECT_EQ(f->GetTypeAndTitle(), c.expected) << c.type << "/" << c.title;
  }
  EXPECT_EQ(f->FormatPendingCloseMessage(),
            "Closing Document Folder \"Instances\" will also cause the following document sheets to close.  "
            "Override CDocumentFolder::FormatPendingCloseMessage to change this text.");

  EXPECT_EQ(a->SetDocumentFolder(f), f);  // the same folder: nothing changes
  EXPECT_EQ(f->GetDocPageCount(FALSE), 2);
  EXPECT_EQ(a->SetDocumentFolder(other), f);
  EXPECT_EQ(f->GetDocPageCount(FALSE), 1);
  EXPECT_EQ(other->GetDocPageCount(FALSE), 1);
  EXPECT_EQ(a->SetDocumentFolder(nullptr), other);
  EXPECT_EQ(other->GetDocPageCount(FALSE), 0);
  CStringList notAFolder;
  EXPECT_EQ(a->SetDocumentFolder(reinterpret_cast<CDocumentFolder *>(&notAFolder)), nullptr);
  EXPECT_EQ(a->GetDocumentFolder(), nullptr);
  delete a;

  // A page deleted without closing leaves its folder, so the folder never reaches it.
  delete b3;
  EXPECT_EQ(b->GetDocPageCount(FALSE), 2);
  g_events.clear();
  f->OnCloseDocument();
  EXPECT_EQ(g_events, (std::vector<std::string>{"close F", "close B", "close B1", "delete B1", "close B2", "delete B2",
                                                 "delete B", "delete F"}));
  delete other;
}

TEST_F(FolderTest, CommandBroadcastSkipsTheSender) {
  auto *f = new CTestFolder("F");
  auto *a = new CTestPage(f, "A");
  new CTestPage(a, "A1");
  auto *b = new CTestPage(f, "B");
  new CTestPage(b, "B1");
  EXPECT_EQ(f->SendDocumentCmdMsg(a, ID_TEST_CMD, CN_COMMAND, nullptr, nullptr, TRUE), 3);  // F, B, B1
  EXPECT_EQ(f->SendDocumentCmdMsg(a, ID_TEST_CMD, CN_COMMAND, nullptr, nullptr, FALSE), 1);
  EXPECT_EQ(f->SendDocumentCmdMsg(nullptr, ID_TEST_CMD, CN_COMMAND, nullptr, nullptr, TRUE), -1);
  EXPECT_EQ(f->SendDocumentCmdMsg(a, ID_TEST_CMD + 1, CN_COMMAND, nullptr, nullptr, TRUE), 0);
  f->OnCloseDocument();
}

TEST_F(FolderTest, MisuseIsWarnedAndRefused) {
  CTestFolder f("F");
  f.m_bAutoDelete = FALSE;
  size_t at = log.size();
  EXPECT_EQ(f.AddDocumentPage(nullptr), nullptr);
  EXPECT_TRUE(logged(at, "NULL or invalid CDocumentPage in CDocumentFolder::AddDocumentPage."));
  POSITION none = nullptr;
  EXPECT_EQ(f.GetNextDocumentPage(none), nullptr);
  EXPECT_TRUE(logged(at, "NULL POSITION parameter in CDocumentFolder::GetNextDocumentPage."));
  EXPECT_EQ(f.RemoveDocumentPageAt(nullptr), nullptr);
  EXPECT_TRUE(logged(at, "NULL POSITION parameter in CDocumentFolder::RemoveDocumentPage."));
  f.SetTypeString("x");
  EXPECT_TRUE(logged(at, "Must override in CDocumentFolder::SetTypeString in class CTestFolder!"));
  EXPECT_EQ(f.GetDocFolderTemplate(), nullptr);
  EXPECT_TRUE(logged(at, "GetDocFolderTemplate called for DocFolder with NULL or Non-DocFolder Template."));
  EXPECT_EQ(f.GetFrameFromTemplate(TRUE, FALSE), nullptr);
}

TEST_F(FolderTest, DoSaveWithoutTemplateUsesTheFileDialog) {
  CTestFolder f("F");
  f.m_bAutoDelete = FALSE;
  f.SetTitle("My Sessions");
  std::string path = ktest::machineDir() + "/sessions.txt";
  kuser::FileDialogRequest seen{};
  kuser::setFileDialogHook([&](const kuser::FileDialogRequest &rq) {
    seen = rq;
    return path;
  });
  ASSERT_TRUE(f.DoSave(nullptr, TRUE));
  CString saveTitle, allFilter;
  saveTitle.LoadString(AFX_IDS_SAVEFILE);
  allFilter.LoadString(AFX_IDS_ALLFILTER);
  EXPECT_EQ(seen.title, std::string(LPCSTR(saveTitle)));
  EXPECT_EQ(saveTitle, "Save As");
  EXPECT_EQ(seen.fileName, "My.txt");  // the title cut at the blank, with the default extension
  EXPECT_NE(seen.filter.find("Text Files (*.txt)"), std::string::npos);
  EXPECT_NE(seen.filter.find("*.txt"), std::string::npos);
  EXPECT_NE(seen.filter.find(LPCSTR(allFilter)), std::string::npos);
  EXPECT_NE(seen.filter.find("*.*"), std::string::npos);
  EXPECT_TRUE(seen.flags & OFN_OVERWRITEPROMPT);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(f.GetTitle(), "sessions.txt");

  // Save a copy: the copy title, and the folder keeps its path.
  std::string copy = ktest::machineDir() + "/copy.txt";
  kuser::setFileDialogHook([&](const kuser::FileDialogRequest &rq) {
    seen = rq;
    return copy;
  });
  ASSERT_TRUE(f.DoSave(nullptr, FALSE));
  CString copyTitle;
  copyTitle.LoadString(AFX_IDS_SAVEFILECOPY);
  EXPECT_EQ(seen.title, std::string(LPCSTR(copyTitle)));
  EXPECT_TRUE(std::filesystem::exists(copy));
  EXPECT_EQ(f.GetPathName().Find("sessions.txt") >= 0, true);

  // A file that cannot be written fails and leaves nothing behind; Cancel saves nothing.
  std::string bad = ktest::machineDir() + "/no/such/folder/x.txt";
  kuser::setFileDialogHook([&](const kuser::FileDialogRequest &) { return bad; });
  kuser::setMessageBoxHook([](HWND, const std::string &, const std::string &, UINT) { return IDOK; });
  EXPECT_FALSE(f.DoSave(nullptr, TRUE));
  EXPECT_FALSE(std::filesystem::exists(bad));
  kuser::setFileDialogHook([](const kuser::FileDialogRequest &) { return std::string(); });
  EXPECT_FALSE(f.DoSave(nullptr, TRUE));
}

////////////////////////////////////////////////////////////////////////////
// Awareness

TEST_F(FolderTest, RegistrationCountsAndRefusals) {
  auto *doc = new CTestFolder("D");
  WORD before = classCount();
  {
    CAwareDialog dlg(doc, false);
    WORD n = 0;
    EXPECT_TRUE(doc->IsWindowRegistered(&dlg, &n));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(classCount(), before + 1);
    EXPECT_EQ(dlg.GetDocument(), doc);
    // Registered twice, unregistered once: still there with 1.
    EXPECT_TRUE(doc->RegisterWnd(&dlg, &n));
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(doc->UnRegisterWnd(&dlg, &n));
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(doc->IsWindowRegistered(&dlg, nullptr));
  }
  WORD n = 99;
  EXPECT_FALSE(doc->IsWindowRegistered(reinterpret_cast<CWnd *>(1), &n));
  EXPECT_EQ(classCount(), before);

  // Views and windows of classes that never registered are refused.
  CPlainView *view = static_cast<CPlainView *>(RUNTIME_CLASS(CPlainView)->CreateObject());
  EXPECT_FALSE(doc->RegisterWnd(view, nullptr));
  EXPECT_FALSE(CTestFolder::RegisterWndClass(RUNTIME_CLASS(CPlainView), nullptr));
  delete view;
  CWnd plain;
  EXPECT_FALSE(doc->RegisterWnd(&plain, nullptr));
  EXPECT_FALSE(doc->RegisterWnd(nullptr, nullptr));
  EXPECT_FALSE(CTestFolder::RegisterWndClass(nullptr, nullptr));
  // A class count never goes below 0.
  ASSERT_TRUE(CTestFolder::RegisterWndClass(RUNTIME_CLASS(CDialog), &n));
  WORD c = 0;
  while (CTestFolder::UnRegisterWndClass(RUNTIME_CLASS(CDialog), &c)) {
  }
  EXPECT_EQ(c, 0);
  EXPECT_TRUE(CDocumentWndAware::IsWindowClassRegistered(RUNTIME_CLASS(CDialog), &c));
  EXPECT_EQ(c, 0);
  EXPECT_FALSE(CTestFolder::UnRegisterWndClass(RUNTIME_CLASS(CDialog), &c));

  size_t at = log.size();
  doc->OnCloseDocument();
  EXPECT_FALSE(logged(at, "Open Windows"));
  EXPECT_FALSE(logged(at, "Deleting DocAwareness"));
}

TEST_F(FolderTest, UpdatesSkipTheSenderAndResetTheMembers) {
  CTestFolder doc("D");
  doc.m_bAutoDelete = FALSE;
  CAwareDialog one(&doc, false), two(&doc, false), three(&doc, false);
  ASSERT_TRUE(one.Create(IDD_AWARE));
  ASSERT_TRUE(two.Create(IDD_AWARE));
  ASSERT_TRUE(three.Create(IDD_AWARE));
  doc.RegisterWnd(&three, nullptr);  // twice: still one notification per pass
  CStringList hint;
  doc.UpdateAllWnds(&one, 7, &hint);
  EXPECT_TRUE(one.m_updates.empty());
  EXPECT_EQ(two.m_updates, (std::vector<long>{7}));
  EXPECT_EQ(three.m_updates, (std::vector<long>{7}));
  EXPECT_TRUE(two.m_bSenderSeen);
  EXPECT_EQ(doc.GetWndUpdateSender(), nullptr);
  EXPECT_EQ(doc.GetWndUpdate(), 0);
  EXPECT_EQ(doc.GetWndUpdateObjectHint(), nullptr);
  doc.SendInitialUpdate();
  EXPECT_EQ(one.m_updates, (std::vector<long>{0}));
  doc.UnRegisterWnd(&three, nullptr);
  // An object whose window was never made is registered and told nothing.
  CAwareDialog idle(&doc, false);
  EXPECT_TRUE(doc.IsWindowRegistered(&idle, nullptr));
  doc.UpdateAllWnds(nullptr, 1, nullptr);
  EXPECT_TRUE(idle.m_updates.empty());
  one.DestroyWindow();
  two.DestroyWindow();
  three.DestroyWindow();
}

TEST_F(FolderTest, ClosingTheDocumentDestroysItsDialogsFirst) {
  auto *doc = new CTestFolder("D");
  WORD before = classCount();
  int firstSawDoc = -1;
  auto *first = new CAwareDialog(doc);
  auto *second = new CAwareDialog(doc);
  ASSERT_TRUE(first->Create(IDD_AWARE));
  ASSERT_TRUE(second->Create(IDD_AWARE));
  first->m_pDestroyed = &firstSawDoc;
  // Whichever is told first takes the other down with it; that one is not told afterwards.
  first->m_pVictim = second;
  second->m_pVictim = first;
  // A dialog held elsewhere, outliving window and document.
  CAwareDialog held(doc, false);
  ASSERT_TRUE(held.Create(IDD_AWARE));
  size_t at = log.size();
  doc->OnCloseDocument();
  EXPECT_EQ(firstSawDoc, 1);
  EXPECT_EQ(g_events, (std::vector<std::string>{"close D", "delete D"}));
  EXPECT_EQ(held.m_hWnd, nullptr);
  EXPECT_EQ(held.GetDocument(), nullptr);  // left at the close command
  EXPECT_FALSE(logged(at, "Open Windows"));
  EXPECT_EQ(classCount(), before + 0);
}

////////////////////////////////////////////////////////////////////////////
// Templates

class TemplateTest : public FolderTest {
 protected:
  CPageTemplate *pages = nullptr;
  CDocFolderTemplate *folders = nullptr;
  void SetUp() override {
    FolderTest::SetUp();
    pages = new CPageTemplate;
    folders = new CDocFolderTemplate(IDR_FOLDER, RUNTIME_CLASS(CTestFolder), RUNTIME_CLASS(CFrameWnd),
                                     RUNTIME_CLASS(CPlainView));
  }
  void TearDown() override {
    pages->CloseAllDocuments(FALSE);
    folders->CloseAllDocuments(FALSE);
    delete pages;
    delete folders;
    FolderTest::TearDown();
  }
  CTestPage *newPage(CDocumentFolder *folder, const char *name, const char *key = "") {
    auto *p = static_cast<CTestPage *>(pages->CreateNewDocumentPage(folder));
    p->m_name = name;
    p->m_strKey = key;
    return p;
  }
};

TEST_F(TemplateTest, OneFramePerFolder) {
  auto *folder = static_cast<CTestFolder *>(folders->CreateNewDocument());
  folder->m_name = "F";
  size_t at = log.size();
  CFrameWnd *frame = folders->CreateNewFrame(folder, nullptr);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(folders->CreateNewFrame(folder, nullptr), nullptr);
  EXPECT_TRUE(logged(at, "Document Already Mapped to a frame in CDocFolderTemplate::CreateNewFrame!"));
  EXPECT_EQ(folder->GetFrameFromTemplate(FALSE, FALSE), frame);
  EXPECT_TRUE(folder->DestroyFrameFromTemplate());
  EXPECT_EQ(g_events, std::vector<std::string>{});  // the folder outlives its frame
  EXPECT_EQ(folder->GetFrameFromTemplate(FALSE, FALSE), nullptr);
  CFrameWnd *again = folder->CreateFrameFromTemplate(TRUE);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->IsWindowVisible());
  EXPECT_EQ(folders->CreateNewFrame(nullptr, nullptr), nullptr);
  EXPECT_TRUE(logged(at, "NULL Document NOT Permitted in CDocFolderTemplate::CreateNewFrame!"));

  // Hiding and showing all leaves every frame visible, also one hidden before.
  auto *second = static_cast<CTestFolder *>(folders->CreateNewDocument());
  second->m_name = "G";
  CFrameWnd *hidden = second->CreateFrameFromTemplate(FALSE);
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(hidden->IsWindowVisible());
  folder->HideAllDocuments(TRUE);
  EXPECT_FALSE(again->IsWindowVisible());
  folder->HideAllDocuments(FALSE);
  EXPECT_TRUE(again->IsWindowVisible());
  EXPECT_TRUE(hidden->IsWindowVisible());

  // A folder of another template, of the same class, is not one of ours.
  CDocFolderTemplate otherTemplate(IDR_FOLDER, RUNTIME_CLASS(CTestFolder), RUNTIME_CLASS(CFrameWnd),
                                   RUNTIME_CLASS(CPlainView));
  auto *foreign = static_cast<CTestFolder *>(otherTemplate.CreateNewDocument());
  foreign->m_name = "X";
  EXPECT_TRUE(folders->IsOneOfOurs(folder));
  EXPECT_FALSE(folders->IsOneOfOurs(foreign));
  EXPECT_TRUE(otherTemplate.IsOneOfOurs(foreign));
  delete foreign;
}

TEST_F(TemplateTest, DocMapKeysAndLookups) {
  CTestPage *p1 = newPage(nullptr, "P1", "SID 17");
  CTestPage *p2 = newPage(nullptr, "P2", "SID 17");
  size_t at = log.size();
  EXPECT_TRUE(pages->AddDocToMap(p1));
  EXPECT_TRUE(logged(at, "\"SID 17\" to CPageTemplate DocMap."));
  EXPECT_FALSE(pages->AddDocToMap(p2));  // another page with that key
  EXPECT_TRUE(logged(at, "with the same key."));
  EXPECT_EQ(pages->LookupDocumentPage("SID 17"), p1);
  EXPECT_FALSE(pages->AddDocToMap(p1));  // the same page twice
  EXPECT_TRUE(logged(at, "DocMap twice."));
  EXPECT_EQ(pages->m_DocMap.GetCount(), 1);
  p2->m_strKey = "";
  EXPECT_FALSE(pages->AddDocToMap(p2));
  EXPECT_TRUE(logged(at, "with invalid key \"\""));
  EXPECT_FALSE(pages->AddDocToMap(nullptr));
  EXPECT_EQ(pages->LookupDocumentPage(""), nullptr);
  EXPECT_EQ(pages->LookupDocumentPage("SID 99"), nullptr);
  EXPECT_TRUE(logged(at, "Found no document for lookup string \"SID 99\" in CPageTemplate DocMap."));

  // The key changed: removing by key refuses, deleting the page still clears its entry.
  p1->m_strKey = "SID 18";
  EXPECT_FALSE(pages->RemoveDocFromMap(p1));
  EXPECT_EQ(pages->m_DocMap.GetCount(), 1);
  p1->OnCloseDocument();
  EXPECT_EQ(pages->m_DocMap.GetCount(), 0);
  EXPECT_EQ(pages->LookupDocumentPage("SID 17"), nullptr);
  p2->m_strKey = "SID 20";
  EXPECT_TRUE(pages->AddDocToMap(p2));
  EXPECT_TRUE(pages->RemoveDocFromMap(p2));
  EXPECT_EQ(pages->m_DocMap.GetCount(), 0);
}

TEST_F(TemplateTest, CloseAllDocumentsClosesAPageOnceThroughItsFolder) {
  CTestPage *folder = newPage(nullptr, "Top");
  CTestPage *page = newPage(folder, "Inner");
  EXPECT_EQ(page->GetDocumentFolder(), folder);
  pages->CloseAllDocuments(FALSE);
  EXPECT_EQ(g_events, (std::vector<std::string>{"close Top", "close Inner", "delete Inner", "delete Top"}));
  EXPECT_EQ(pages->GetFirstDocPosition(), nullptr);
}

TEST_F(TemplateTest, OpenedPagesJoinTheirFolderWithAFrame) {
  auto *folder = static_cast<CTestFolder *>(folders->CreateNewDocument());
  folder->m_name = "F";
  auto *page = static_cast<CTestPage *>(pages->OpenDocumentPage(folder, TRUE));
  ASSERT_NE(page, nullptr);
  page->m_name = "P";
  EXPECT_EQ(page->GetDocumentFolder(), folder);
  CFrameWnd *frame = page->GetFrameFromTemplate(FALSE, FALSE);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->IsWindowVisible());
  EXPECT_EQ(frame->GetActiveDocument(), page);
  // Closing the folder closes the page with its frame, then the folder.
  folder->OnCloseDocument();
  EXPECT_EQ(g_events, (std::vector<std::string>{"close F", "close P", "delete P", "delete F"}));
  EXPECT_EQ(pages->GetFirstDocPosition(), nullptr);
}

TEST_F(FolderTest, FinalReleaseOfAPageReleasesItsFolderFirst) {
  auto *f = new CTestFolder("F");
  auto *a = new CTestPage(f, "A");
  new CTestPage(f, "B");
  EXPECT_TRUE(a->IsAutomationEnabled());
  a->ExternalRelease();
  EXPECT_EQ(g_events, (std::vector<std::string>{"close F", "close A", "delete A", "close B", "delete B", "delete F"}));
  g_events.clear();
  auto *alone = new CTestPage(nullptr, "L");
  alone->ExternalRelease();
  EXPECT_EQ(g_events, (std::vector<std::string>{"close L", "delete L"}));
}
