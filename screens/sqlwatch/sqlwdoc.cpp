// The SQL window document: one statement of an instance, run, explained,
// formatted and saved.
#include <afxdlgs.h>

#include <memory>
#include <optional>
#include <vector>

#include "eventlog.h"
#include "kbcastdlg.h"
#include "keyring.h"
#include "kframes.h"
#include "kstdapp.h"
#include "kzdsqla.h"
#include "sqlwpriv.h"
#include "zddb.h"
#include "zddbstmt.h"
#include "zdnode.h"
#include "zdsqlfmt.h"

namespace {

const char kSource[] = "DOC_SQLW";
const int kMaxRows = 1000;

bool isBlankLike(char c) { return c == ' ' || c == '\n' || c == '\r'; }

}  // namespace

namespace ksqlw {

CString TrimBlanks(const CString &text) {
  int n = text.GetLength();
  while (n > 0 && text[n - 1] == ' ') --n;
  return text.Left(n);
}

std::string CleanStatement(const char *text) {
  std::string out;
  if (!text) return out;
  size_t run = 0;  // blank-likes just written outside quotes and comments
  for (const char *p = text; *p;) {
    char c = *p;
    if (c == '\'' || c == '"') {
      // The run before a quote stays; the quoted text is copied as it is.
      run = 0;
      const char *end = strchr(p + 1, c);
      size_t n = end ? size_t(end - p) + 1 : strlen(p);
      out.append(p, n);
      p += n;
      continue;
    }
    if (isBlankLike(c)) {
      out += ' ';
      ++run;
      ++p;
      continue;
    }
    if (run >= 2) out.erase(out.size() - run + 1);
    run = 0;
    if (c == '-' && p[1] == '-') {
      // Up to and with the line break.
      const char *end = strchr(p, '\n');
      size_t n = end ? size_t(end - p) + 1 : strlen(p);
      out.append(p, n);
      p += n;
      continue;
    }
    if (c == '/' && p[1] == '*') {
      const char *end = strstr(p + 2, "*/");
      size_t n = end ? size_t(end - p) + 2 : strlen(p);
      out.append(p, n);
      p += n;
      continue;
    }
    out += c;
    ++p;
  }
  return out;
}

}  // namespace ksqlw

IMPLEMENT_DYNCREATE(CSqlWindowDocument, CInstanceOverviewDocumentPage)

// Save As and Broadcast come through the bases' maps to the overrides.
BEGIN_MESSAGE_MAP(CSqlWindowDocument, CInstanceOverviewDocumentPage)
END_MESSAGE_MAP()

CString CSqlWindowDocument::m_strType = "SQL Window";
int CSqlWindowDocument::m_nSaveWhatMask = 0;

CSqlWindowDocument::CSqlWindowDocument()
    : m_bIsResultSet(FALSE),
      m_pSqlWindowSplitter(nullptr),
      m_pExplainData(nullptr),
      m_dSqlHash(0),
      m_nLastDbRc(0),
      m_lLastDbExtError(0) {
  m_strDefaultExt = ".txt";
  m_strFilterName = "Text Files (*.txt)";
  SetAutoUpdate(FALSE);
}

CSqlWindowDocument::~CSqlWindowDocument() {
  if (m_pExplainData) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, 101, "%s",
                                 "Deleting SQL Window Document with live Data Context!");
    delete m_pExplainData;
    m_pExplainData = nullptr;
  }
  ClearResult();
}

void CSqlWindowDocument::ClearResult() {
  m_ExecHeadings.SetSize(0);
  for (INT_PTR i = 0; i < m_ExecData.GetSize(); ++i) delete m_ExecData[i];
  m_ExecData.SetSize(0);
}

BOOL CSqlWindowDocument::SetSqlStatement(const char *statement) {
  m_strSqlStatement = statement ? statement : "";
  return TRUE;
}
CString CSqlWindowDocument::GetSqlStatement() const { return m_strSqlStatement; }
BOOL CSqlWindowDocument::SetExplainAsUser(const char *user) {
  m_strExplainAsUser = user ? user : "";
  return TRUE;
}
const char *CSqlWindowDocument::GetExplainAsUser() const { return m_strExplainAsUser; }

BOOL CSqlWindowDocument::ExecuteSQL(const char *user) {
  ksqlw::MainWaitCursor wait;
  if (CSqlWindowSplitterWnd *pane = GetRegisteredSqlWindowSplitter()) pane->ShowExecuteSqlPane();
  ClearResult();
  std::string cleaned = ksqlw::CleanStatement(m_strSqlStatement);
  BOOL readOnly = CKReadOnlyKeyRing().GetReadOnly(FALSE);
  tagZDSQLEXEC desc{};
  auto exec = std::make_unique<CZdDbDataSqlExec>(GetZdDb(), cleaned.c_str(), &desc, user ? user : "", readOnly);
  cleaned.clear();
  m_bIsResultSet = TRUE;
  m_nLastDbRc = exec->run();
  CZdDb *db = GetZdDb();
  m_lLastDbExtError = db ? long(db->extError()) : 0;
  if (m_nLastDbRc != 0) return FALSE;
  if (!desc.fIsSelect) {
    m_ExecHeadings.Add("Execution Result");
    auto *row = new CStringArray;
    CString text;
    if (desc.fIsRollback) text = "Rollback successful!";
    else text.Format("%ld row(s) processed.", desc.nRowsProcessed);
    row->Add(text);
    m_ExecData.Add(row);
    return TRUE;
  }
  m_ExecHeadings.Add("Row #");
  for (int i = 0; i < desc.nColumns; ++i) m_ExecHeadings.Add(desc.ppszHeadings[i] ? desc.ppszHeadings[i] : "");
  while (m_ExecData.GetSize() < kMaxRows && exec->next(nullptr) == 0) {
    auto *row = new CStringArray;
    CString number;
    number.Format("%d", int(m_ExecData.GetSize()) + 1);
    row->Add(number);
    for (int i = 0; i < desc.nColumns; ++i) {
      row->Add(ksqlw::TrimBlanks(desc.ppszValues[i] ? desc.ppszValues[i] : ""));
    }
    m_ExecData.Add(row);
  }
  return TRUE;
}

BOOL CSqlWindowDocument::ExplainPlan(const char *user) {
  ksqlw::MainWaitCursor wait;
  if (CSqlWindowSplitterWnd *pane = GetRegisteredSqlWindowSplitter()) pane->ShowExplainPlanPane();
  m_bIsResultSet = FALSE;
  delete m_pExplainData;
  m_pExplainData = new CKZdContextDataExplain(nullptr, "", 0, m_strSqlStatement, user ? user : "");
  short status = -1;
  try {
    status = m_pExplainData->Get(GetConnectionContext(), GetInstancePosition());
  } catch (...) {
    CKEventLog::PostEventMessage(EVT_EXCEPTION, nullptr, this, kSource, 529, "%s", "while trying to Explain Plan!");
  }
  // A failed fetch leaves no steps, and the views are told so too.
  if (status != 0) kzdDeleteRecords(m_pExplainData->data());
  UpdateAllViews(nullptr, 0, m_pExplainData);
  return status == 0;
}

BOOL CSqlWindowDocument::FormatSql() {
  ksqlw::MainWaitCursor wait;
  m_bIsResultSet = FALSE;
  CZdDbDataSqlFormat format(GetZdDb(), m_strSqlStatement);
  if (format.run() != 0) return FALSE;
  std::vector<CString> clauses;
  short rc;
  for (;;) {
    char *clause = nullptr;
    rc = format.next(&clause);
    if (rc != 0) break;
    clauses.push_back(clause ? clause : "");
    free(clause);
  }
  if (rc == -19 && !clauses.empty()) {
    CString joined;
    for (size_t i = 0; i < clauses.size(); ++i) {
      if (i) joined += "\r\n";
      joined += clauses[i];
    }
    m_strSqlStatement = joined;
  }
  UpdateAllViews(nullptr, 2, nullptr);
  return TRUE;
}

CSqlWindowSplitterWnd *CSqlWindowDocument::RegisterSqlWindowSplitter(CSqlWindowSplitterWnd *pSplitter) {
  CSqlWindowSplitterWnd *old = m_pSqlWindowSplitter;
  if (pSplitter && !(AfxIsLiveObject(pSplitter) && pSplitter->IsKindOf(RUNTIME_CLASS(CSqlWindowSplitterWnd)))) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, 118, "%s",
                                 "Invalid pSplitter in CSqlWindowDocument::RegisterSqlWindowSplitter!");
    pSplitter = nullptr;
  }
  m_pSqlWindowSplitter = pSplitter;
  return old;
}

CSqlWindowSplitterWnd *CSqlWindowDocument::GetRegisteredSqlWindowSplitter() {
  if (!m_pSqlWindowSplitter) return nullptr;
  if (AfxIsLiveObject(m_pSqlWindowSplitter) && m_pSqlWindowSplitter->IsKindOf(RUNTIME_CLASS(CSqlWindowSplitterWnd)))
    return m_pSqlWindowSplitter;
  CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, 136, "%s",
                               "Invalid m_pSqlWindowSplitter in CSqlWindowDocument::GetRegisteredSqlWindowSplitter!");
  return nullptr;
}

namespace {
void writeText(CArchive &ar, const CString &text) { ar.Write(LPCSTR(text), UINT(text.GetLength())); }
void writeCells(CArchive &ar, const CStringArray &cells) {
  CString line;
  for (INT_PTR i = 1; i < cells.GetSize(); ++i) {
    if (i > 1) line += ",";
    line += ksqlw::TrimBlanks(cells[i]);
  }
  writeText(ar, line + "\r\n");
}
// Set by Serialize when a write failed; read by DoSave.
bool s_bWriteFailed = false;
}  // namespace

void CSqlWindowDocument::Serialize(CArchive &ar) {
  if (!ar.IsStoring()) return;
  try {
    if (m_nSaveWhatMask & 2) {
      CString statement = m_strSqlStatement;
      statement.TrimLeft();
      statement.TrimRight();
      writeText(ar, "<(A) SQL Statement>\r\n" + statement + "\r\n\r\n");
    }
    if ((m_nSaveWhatMask & 4) && m_bIsResultSet) {
      writeText(ar, "<(B) SQL Result>\r\n");
      writeCells(ar, m_ExecHeadings);
      for (INT_PTR r = 0; r < m_ExecData.GetSize(); ++r) writeCells(ar, *m_ExecData[r]);
    } else if ((m_nSaveWhatMask & 4) && m_pExplainData) {
      writeText(ar, "<(C) Explain Result>\r\n");
      auto &steps = m_pExplainData->data();
      for (INT_PTR i = 0; i < steps.GetSize(); ++i) {
        const CKZdDataExplain &s = *steps[i];
        CString line;
        line.Format("%s|%.0f|%.0f|%.0f|%.0f|%.0f|%s|%s|%s|%s\r\n", LPCSTR(s.query_plan()), s.level(), s.id(),
                    s.rows(), s.bytes(), s.cost(), LPCSTR(s.optimizer()), LPCSTR(s.object_node()),
                    LPCSTR(s.other_tag()), LPCSTR(s.other()));
        writeText(ar, line);
      }
    }
    ar.Flush();
  } catch (CException *e) {
    e->Delete();
    s_bWriteFailed = true;
    ar.Abort();
    CKEventLog::PostEventMessage(EVT_EXCEPTION, nullptr, this, kSource, 261, "%s",
                                 "writing to Archive in CSqlWindowDocument::Serialize() ... ");
  }
}

BOOL CSqlWindowDocument::DoSave(LPCSTR, BOOL) {
  CFileDialog dialog(FALSE, ".txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER,
                     "SQL Statement (*.sql)|*.sql|SQL Result (*.txt)|*.txt|SQL Statement/Result (*.log)|*.log||",
                     nullptr);
  if (dialog.DoModal() != IDOK) return FALSE;
  CString ext = dialog.GetFileExt();
  if (ext.CompareNoCase("sql") == 0) m_nSaveWhatMask = 2;
  else if (ext.CompareNoCase("txt") == 0) m_nSaveWhatMask = 4;
  else if (ext.CompareNoCase("log") == 0) m_nSaveWhatMask = 6;
  else m_nSaveWhatMask = 0;
  s_bWriteFailed = false;
  BOOL ok = OnSaveDocument(dialog.GetPathName());
  if (s_bWriteFailed) ok = FALSE;
  s_bWriteFailed = false;
  return ok;
}

void CSqlWindowDocument::OnUpdateFileSaveAs(CCmdUI *pCmdUI) { pCmdUI->Enable(!m_strSqlStatement.IsEmpty()); }

BOOL CSqlWindowDocument::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  return OnInitDocument();
}

int CSqlWindowDocument::InitContext() { return GetZdDb() && GetConnectionContext(); }

int CSqlWindowDocument::RefreshContext(tagEnumUpdateFlags) {
  UpdateAllViews(nullptr, 0, nullptr);
  if (CKMDIFrameWnd *main = K_AfxGetMainWnd()) main->OnRefreshCurrentDocument(this);
  return InitContext();
}

void CSqlWindowDocument::ResetContext() {
  delete m_pExplainData;
  m_pExplainData = nullptr;
  ClearResult();
}

BOOL CSqlWindowDocument::CanRefreshNow(tagEnumUpdateFlags flags) {
  if (!(flags & (updateUser | updateInit))) return FALSE;
  return CConnectionDocument::CanRefreshNow(flags);
}

BOOL CSqlWindowDocument::IsConnected() {
  CInstanceOverviewDocument *owner = GetInstanceOverviewDocument();
  return owner ? owner->IsConnected() : FALSE;
}

CString CSqlWindowDocument::GetTitleString() const {
  CInstanceOverviewDocument *owner = GetInstanceOverviewDocument();
  return owner ? owner->GetTitleString() : CString();
}

CString CSqlWindowDocument::GetTypeString() const { return m_strType; }
double CSqlWindowDocument::GetTotalSizeKB() { return 0.0; }
double CSqlWindowDocument::GetTotalFreeKB() { return 0.0; }
void CSqlWindowDocument::SetDeltaMode(int mode, int children, int views) {
  CInstanceOverviewDocumentPage::SetDeltaMode(mode, children, views);
}

void CSqlWindowDocument::OnUpdateBroadcast(CCmdUI *pCmdUI) { pCmdUI->Enable(TRUE); }

void CSqlWindowDocument::OnBroadcast() {
  CBroadcastDialog dialog(GetNode(), nullptr, AfxGetMainWnd(), this);
  dialog.DoModal();
}
