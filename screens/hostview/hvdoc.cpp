#include <cstring>

#include "eventlog.h"
#include "hostview.h"
#include "hvcalc.h"
#include "hvcdp.h"
#include "hvlists.h"
#include "kbcastdlg.h"
#include "kframes.h"
#include "kmisc.h"
#include "kstdapp.h"
#include "zdbase.h"
#include "zdnode.h"

namespace {
const char kSourcePcc[] = "doc_pcc";
const char kSourcePcv[] = "doc_pcv";
CKStdApp *app() { return K_AfxGetApp(); }
CWnd *mainWnd() { return AfxGetMainWnd(); }

template <class C>
auto *firstRecord(C &container) {
  return container.data().GetSize() ? container.data()[0] : nullptr;
}
template <class C>
auto *lastRecord(C &container) {
  INT_PTR n = container.data().GetSize();
  return n ? container.data()[n - 1] : nullptr;
}
}  // namespace

////////////////////////////////////////////////////////////////////////////
// CPcConnectionDocument

IMPLEMENT_DYNCREATE(CPcConnectionDocument, CConnectionDocument)

CPcConnectionDocument::CPcConnectionDocument(CDocumentFolder *) : CConnectionDocument(nullptr) {}
CPcConnectionDocument::~CPcConnectionDocument() = default;

CZdDb *CPcConnectionDocument::GetZdDb() { return nullptr; }
CKZdContext *CPcConnectionDocument::GetConnectionContext() {
  CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, kSourcePcc, __LINE__,
                               "Must Override GetConnectionContext() in CConnectionDocument.");
  return nullptr;
}
CKZdNodeID *CPcConnectionDocument::GetDestNodeID() {
  CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, kSourcePcc, __LINE__,
                               "Must Override GetDestNodeID() in CConnectionDocument.");
  return nullptr;
}
void *CPcConnectionDocument::GetInstancePosition() {
  CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, kSourcePcc, __LINE__,
                               "GetInstancePosition() Not Used in Documents of type %s.",
                               GetRuntimeClass()->m_lpszClassName);
  return nullptr;
}
BOOL CPcConnectionDocument::IsConnected() { return CConnectionDocument::IsConnected(); }
BOOL CPcConnectionDocument::IsReplayEnabled() { return FALSE; }
BOOL CPcConnectionDocument::IsInReplayMode() { return FALSE; }

CKZdContextDataPcDisks *CPcConnectionDocument::GetContextDataPcDisks() { return nullptr; }
CKZdContextDataPcStatus *CPcConnectionDocument::GetContextDataPcStatus() { return nullptr; }
CKZdContextDataPcReboots *CPcConnectionDocument::GetContextDataPcReboots() { return nullptr; }
CKZdContextDataPcSegment *CPcConnectionDocument::GetContextDataPcSegment() { return nullptr; }

CString CPcConnectionDocument::GetHostName() {
  CKZdNodeID *node = GetDestNodeID();
  return node ? node->GetHostName() : CString();
}
CString CPcConnectionDocument::GetUserNameA() {
  CKZdNodeID *node = GetDestNodeID();
  return node ? node->GetUserNameA() : CString();
}

BOOL CPcConnectionDocument::IsEqualTo(CConnectionDocument &other) {
  if (!other.IsKindOf(RUNTIME_CLASS(CPcConnectionDocument)) || !CConnectionDocument::IsEqualTo(other)) return FALSE;
  auto &pc = static_cast<CPcConnectionDocument &>(other);
  return hostview::ComparePcNames(GetHostName(), GetUserNameA(), pc.GetHostName(), pc.GetUserNameA()) == 0;
}

int CPcConnectionDocument::SortLexical(CConnectionDocument &other) {
  if (!other.IsKindOf(RUNTIME_CLASS(CPcConnectionDocument))) return 0;
  if (int order = CConnectionDocument::SortLexical(other)) return order;
  auto &pc = static_cast<CPcConnectionDocument &>(other);
  return hostview::ComparePcNames(GetHostName(), GetUserNameA(), pc.GetHostName(), pc.GetUserNameA());
}

////////////////////////////////////////////////////////////////////////////
// CPcViewerDocumentPage

IMPLEMENT_DYNCREATE(CPcViewerDocumentPage, CPcConnectionDocument)

CPcViewerDocumentPage::CPcViewerDocumentPage() = default;
CPcViewerDocumentPage::~CPcViewerDocumentPage() = default;
void CPcViewerDocumentPage::Serialize(CArchive &) {}

CPcViewerDocument *CPcViewerDocumentPage::GetDocumentFolder() const {
  CDocumentFolder *folder = CPcConnectionDocument::GetDocumentFolder();
  return folder && folder->IsKindOf(RUNTIME_CLASS(CPcViewerDocument)) ? static_cast<CPcViewerDocument *>(folder)
                                                                      : nullptr;
}

CPcViewerDocument *CPcViewerDocumentPage::GetPcViewerDocument() const {
  CDocumentFolder *folder = CPcConnectionDocument::GetDocumentFolder();
  for (int depth = 0; folder && depth < 64; ++depth) {
    if (folder->IsKindOf(RUNTIME_CLASS(CPcViewerDocument))) return static_cast<CPcViewerDocument *>(folder);
    if (!folder->IsKindOf(RUNTIME_CLASS(CPcViewerDocumentPage))) return nullptr;
    folder = static_cast<CPcViewerDocumentPage *>(folder)->CDocumentPage::GetDocumentFolder();
  }
  return nullptr;
}

void CPcViewerDocumentPage::ActivateAnotherDocument() {
  if (CPcViewerDocument *owner = GetPcViewerDocument())
    if (app()) app()->ActivateDocument(owner, 0);
}
CKZdNodeID *CPcViewerDocumentPage::GetDestNodeID() {
  CPcViewerDocument *owner = GetPcViewerDocument();
  return owner ? owner->GetDestNodeID() : nullptr;
}
BOOL CPcViewerDocumentPage::IsConnected() {
  CPcViewerDocument *owner = GetPcViewerDocument();
  return owner ? owner->IsConnected() : FALSE;
}
CKZdContext *CPcViewerDocumentPage::GetConnectionContext() {
  CPcViewerDocument *owner = GetPcViewerDocument();
  return owner ? owner->GetConnectionContext() : nullptr;
}

#define K_PAGE_FORWARD(TYPE, NAME)             \
  TYPE CPcViewerDocumentPage::NAME() {         \
    CPcViewerDocument *owner = GetPcViewerDocument(); \
    return owner ? owner->NAME() : nullptr;    \
  }
K_PAGE_FORWARD(CKZdContextDataPcDisks *, GetContextDataPcDisks)
K_PAGE_FORWARD(CKZdContextDataPcStatus *, GetContextDataPcStatus)
K_PAGE_FORWARD(CKZdContextDataPcReboots *, GetContextDataPcReboots)
K_PAGE_FORWARD(CKZdContextDataPcSegment *, GetContextDataPcSegment)
#undef K_PAGE_FORWARD

#define K_PAGE_SETTING(NAME)                                   \
  int CPcViewerDocumentPage::Get##NAME() {                     \
    if (CPcViewerDocument *owner = GetPcViewerDocument()) return owner->Get##NAME(); \
    return app() ? app()->Get##NAME() : 0;                     \
  }                                                            \
  void CPcViewerDocumentPage::Set##NAME(int value) {           \
    if (CPcViewerDocument *owner = GetPcViewerDocument()) owner->Set##NAME(value); \
  }
K_PAGE_SETTING(RefreshOnActivate)
K_PAGE_SETTING(AutoRefresh)
K_PAGE_SETTING(RefreshIntervalIndex)
K_PAGE_SETTING(DeltaMode)
#undef K_PAGE_SETTING

////////////////////////////////////////////////////////////////////////////
// CPcViewerDocument

IMPLEMENT_DYNCREATE(CPcViewerDocument, CPcConnectionDocument)

BEGIN_MESSAGE_MAP(CPcViewerDocument, CPcConnectionDocument)
  ON_COMMAND(33234, OnPcFileFinder)
  ON_COMMAND(33246, OnPcDbConnection)
  ON_COMMAND(33247, OnPcRegistry)
  ON_COMMAND(33248, OnPcChat)
  ON_UPDATE_COMMAND_UI_RANGE(33246, 33248, OnUpdatePcCommand)
  ON_UPDATE_COMMAND_UI(33234, OnUpdatePcCommand)
END_MESSAGE_MAP()

CString CPcViewerDocument::m_strType = "PC Viewer";

CPcViewerDocument::CPcViewerDocument()
    : m_pConnectionContext(nullptr),
      m_pChatTemplate(nullptr),
      m_bAutoRefresh(0),
      m_bRefreshOnActivate(0),
      m_bDeltaMode(0),
      m_nRefreshIntervalIndex(0) {}

CPcViewerDocument::~CPcViewerDocument() {
  if (m_pConnectionContext) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSourcePcv, __LINE__,
                                 "Deleting CPcViewerDocument with live m_pConnectionContext!");
    delete m_pConnectionContext;
    m_pConnectionContext = nullptr;
  }
  delete m_pChatTemplate;
}

BOOL CPcViewerDocument::ChoosePC(tagZDNODEID &node) {
  if (!OnNewDocument()) return FALSE;
  m_destNodeID = node;
  if (CKStdApp *a = app()) {
    m_bAutoRefresh = a->GetAutoRefresh();
    m_bRefreshOnActivate = a->GetRefreshOnActivate();
    m_bDeltaMode = a->GetDeltaMode();
    m_nRefreshIntervalIndex = a->GetRefreshIntervalIndex();
  }
  return OnInitDocument();
}

int CPcViewerDocument::InitContext() {
  if (!m_pConnectionContext) {
    try {
      m_pConnectionContext = new CKZdContext(GetNode());
    } catch (...) {
      m_pConnectionContext = nullptr;
      CKEventLog::PostEventMessage(EVT_EXCEPTION, nullptr, this, kSourcePcv, __LINE__,
                                   "Unable to InitContext in CPcViewerDocument.");
      DeleteContents();
    }
  }
  return IsConnected();
}

BOOL CPcViewerDocument::IsConnected() { return m_pConnectionContext != nullptr; }

CKZdContext *CPcViewerDocument::GetConnectionContext() {
  if (!m_pConnectionContext) InitContext();
  return m_pConnectionContext;
}

void CPcViewerDocument::ResetContext() {
  delete m_pConnectionContext;
  m_pConnectionContext = nullptr;
}

int CPcViewerDocument::RefreshContext(tagEnumUpdateFlags flags) {
  CKWaitCursor wait(mainWnd());
  CString errors;
  bool failed = false;
  tagZDNODEID *node = m_destNodeID.GetPZdNodeId();
  struct Fetch {
    CKZdContextData *data;
    const char *prefix;
  };
  const Fetch fetches[] = {{&m_dataHost, "Error getting host information: "},
                           {&m_dataPcDisks, "Error getting mapped drives information: "},
                           {&m_dataPcReboots, "Error getting PC Reboot information: "},
                           {&m_dataPcStatus, "Error getting PC Status information: "}};
  for (const Fetch &f : fetches)
    if (f.data->Get(m_pConnectionContext, node) != 0) {
      errors += f.prefix;
      errors += CZdIO::rc(-24);
      errors += "\n";
      failed = true;
    }
  if (failed) {
    if (GetAutoRefresh()) SetAutoRefresh(0);
    int style = MB_ICONEXCLAMATION;
    CKEventLog::PostEventMessage(EVT_ERROR, &style, this, kSourcePcv, __LINE__, "Failed to refresh HostLens screen.\n%s ",
                                 LPCSTR(errors));
  }
  m_dataPcSegment.Get(m_pConnectionContext, node);
  RefreshAllContextDatasInViews(flags);
  if (CKMDIFrameWnd *frame = K_AfxGetMainWnd()) frame->OnRefreshCurrentDocument(this);
  return 1;
}

void CPcViewerDocument::DeleteContents() {
  delete m_pChatTemplate;
  m_pChatTemplate = nullptr;
  m_destNodeID.ResetContent();
  CPcConnectionDocument::DeleteContents();
}

void CPcViewerDocument::Serialize(CArchive &) {}
CKZdNodeID *CPcViewerDocument::GetDestNodeID() { return &m_destNodeID; }
CString CPcViewerDocument::GetTypeString() const { return m_strType; }
CString CPcViewerDocument::GetTitleString() const {
  return hostview::PcTitle(m_destNodeID.GetDomainName(), m_destNodeID.GetHostName(), m_destNodeID.GetUserNameA());
}
CString CPcViewerDocument::FormatPendingCloseMessage() const {
  CString text;
  text.Format("Closing this screen will disconnect you from the \"%s\" PC.  This will close the following screens, "
              "which depend on this connection.",
              LPCSTR(m_destNodeID.GetHostName()));
  return text;
}

int CPcViewerDocument::GetRefreshOnActivate() { return m_bRefreshOnActivate; }
int CPcViewerDocument::GetAutoRefresh() { return m_bAutoRefresh; }
int CPcViewerDocument::GetDeltaMode() { return m_bDeltaMode; }
int CPcViewerDocument::GetRefreshIntervalIndex() { return m_nRefreshIntervalIndex; }
void CPcViewerDocument::SetAutoRefresh(int value) {
  m_bAutoRefresh = value;
  CPcConnectionDocument::SetAutoRefresh(value);
}
void CPcViewerDocument::SetRefreshOnActivate(int value) {
  m_bRefreshOnActivate = value;
  CPcConnectionDocument::SetRefreshOnActivate(value);
}
void CPcViewerDocument::SetRefreshIntervalIndex(int value) {
  m_nRefreshIntervalIndex = value;
  CPcConnectionDocument::SetRefreshIntervalIndex(value);
}
void CPcViewerDocument::SetDeltaMode(int mode) {
  m_bDeltaMode = mode;
  if (app()) app()->SetDeltaMode(mode);
  SetDeltaMode(mode, 0, 1);
}
void CPcViewerDocument::SetDeltaMode(int mode, int children, int views) {
  if (m_pConnectionContext) m_pConnectionContext->setDelta(mode);
  for (CKZdContextData *d : std::initializer_list<CKZdContextData *>{&m_dataPcDisks, &m_dataHost, &m_dataProcess,
                                                                      &m_dataPcStatus, &m_dataPcReboots,
                                                                      &m_dataPcSegment})
    d->setDelta(mode);
  CPcConnectionDocument::SetDeltaMode(mode, children, views);
}

CKZdContextDataPcDisks *CPcViewerDocument::GetContextDataPcDisks() { return &m_dataPcDisks; }
CKZdContextDataPcStatus *CPcViewerDocument::GetContextDataPcStatus() { return &m_dataPcStatus; }
CKZdContextDataPcReboots *CPcViewerDocument::GetContextDataPcReboots() { return &m_dataPcReboots; }
CKZdContextDataPcSegment *CPcViewerDocument::GetContextDataPcSegment() { return &m_dataPcSegment; }

// Typed getters

#define K_HOST_TEXT(NAME, FIELD)                    \
  CString CPcViewerDocument::NAME() {               \
    auto *r = firstRecord(m_dataHost);              \
    return r ? r->FIELD() : CString();              \
  }
K_HOST_TEXT(GetMacAddress, macAddress)
K_HOST_TEXT(GetIPAddress, ipAddress)
K_HOST_TEXT(GetHostName, hostName)
K_HOST_TEXT(GetProcessorChip, chip)
K_HOST_TEXT(GetOS, os)
K_HOST_TEXT(GetSubnetMask, subnetMask)
K_HOST_TEXT(GetIpVendor, ipVendor)
K_HOST_TEXT(GetIpVersion, ipVersion)
K_HOST_TEXT(GetAdapterType, AdapterType)
K_HOST_TEXT(GetDriverLoaded, AdapterDriver)
K_HOST_TEXT(GetDriverVersion, AdapterVersion)
#undef K_HOST_TEXT

short CPcViewerDocument::GetProcessorMhz() {
  auto *r = firstRecord(m_dataHost);
  return r ? r->mhz() : 0;
}

#define K_STATUS_VALUE(TYPE, NAME, EXPR)   \
  TYPE CPcViewerDocument::NAME() {         \
    auto *r = firstRecord(m_dataPcStatus); \
    return r ? static_cast<TYPE>(r->EXPR) : static_cast<TYPE>(0); \
  }
K_STATUS_VALUE(unsigned short, GetCpuUsed, cpuUsage())
K_STATUS_VALUE(long, GetTimeStarted, reboot().started())
K_STATUS_VALUE(long, GetDuration, reboot().Duration())
K_STATUS_VALUE(unsigned long, GetMemoryPhysicalTotal, memory().physTotal())
K_STATUS_VALUE(unsigned long, GetMemoryPhysicalFree, memory().physAvail())
K_STATUS_VALUE(unsigned long, GetMemoryPhysicalUsage, memory().physUsage())
K_STATUS_VALUE(unsigned long, GetMemorySwapToal, memory().pageTotal())
K_STATUS_VALUE(unsigned long, GetMemorySwapFree, memory().pageAvail())
K_STATUS_VALUE(unsigned long, GetMemorySwapUsage, memory().pageTotal() - r->memory().pageAvail())
K_STATUS_VALUE(unsigned long, GetCurrentSockets, network().sockets())
#undef K_STATUS_VALUE

unsigned long CPcViewerDocument::GetMemorySwapDriveFree() {
  auto *r = firstRecord(m_dataPcStatus);
  if (!r) return 0;
  const CKZdDataPcMemory &m = r->memory();
  bool hasSwap = m.swapFile().GetSize() > 0;
  return hostview::SwapDriveFree(m.pageMax(), m.pageTotal(), hasSwap, hasSwap ? m.swapFile()[0]->mbFree() : 0);
}
CString CPcViewerDocument::GetSwapFileType() {
  auto *r = firstRecord(m_dataPcStatus);
  return r ? r->memory().swapFileType() : CString();
}
CString CPcViewerDocument::GetSwapFilePath() {
  auto *r = firstRecord(m_dataPcStatus);
  return r ? r->memory().swapFilePath() : CString();
}

CString CPcViewerDocument::GetBytesReceived() {
  auto *r = firstRecord(m_dataPcStatus);
  return r ? hostview::MegabytesText(r->network().bytesRcvd()) : CString();
}
CString CPcViewerDocument::GetBytesSent() {
  auto *r = firstRecord(m_dataPcStatus);
  return r ? hostview::MegabytesText(r->network().bytesSent()) : CString();
}
CString CPcViewerDocument::GetBytesTotal() {
  auto *r = firstRecord(m_dataPcStatus);
  return r ? hostview::MegabytesText(r->network().bytesRcvd() + r->network().bytesSent()) : CString();
}

namespace {
// The last status record's first sample, when the first and the last record have one.
const CKZdDataPcNetworkRate *lastRate(CKZdContextDataPcStatus &status) {
  auto *first = firstRecord(status);
  auto *last = lastRecord(status);
  if (!first || !first->network().rate().GetSize() || !last->network().rate().GetSize()) return nullptr;
  return last->network().rate()[0];
}
CString perMinute(const CKZdDataPcNetworkRate *rate, double value) {
  CString s;
  if (rate) s.Format("%1.0f", value);
  return s;
}
}  // namespace

CString CPcViewerDocument::GetBytesReceivedPerMinute() {
  auto *r = lastRate(m_dataPcStatus);
  return perMinute(r, r ? r->bytesRcvd() : 0);
}
CString CPcViewerDocument::GetBytesSentPerMinute() {
  auto *r = lastRate(m_dataPcStatus);
  return perMinute(r, r ? r->bytesSent() : 0);
}
CString CPcViewerDocument::GetBytesTotalPerMinute() {
  auto *r = lastRate(m_dataPcStatus);
  return perMinute(r, r ? r->bytesRcvd() + r->bytesSent() : 0);
}
char CPcViewerDocument::GetNetworkLoginID() {
  auto *r = firstRecord(m_dataPcDisks);
  return r ? r->chID() : 0;
}
long CPcViewerDocument::GetPcRebootTimeStarted(int index) {
  if (index < 0 || index >= m_dataPcReboots.data().GetSize()) return 0;
  return m_dataPcReboots.data()[index]->tmStart();
}

// Detail lists

CDocumentPage *CPcViewerDocument::openList(CRuntimeClass *viewClass) {
  CKStdApp *a = app();
  return a ? a->CreateVirtualDialog(this, viewClass, RUNTIME_CLASS(CKPCDlgDocument), 0, nullptr, TRUE) : nullptr;
}
void CPcViewerDocument::DisplayProcessList() { openList(RUNTIME_CLASS(CViewProcessList)); }
void CPcViewerDocument::DisplayEnvList() { openList(RUNTIME_CLASS(CViewEnvList)); }
void CPcViewerDocument::DisplayPathList() { openList(RUNTIME_CLASS(CViewPathList)); }
void CPcViewerDocument::DisplaySessionList() { openList(RUNTIME_CLASS(CViewSessionList)); }

BOOL CPcViewerDocument::DisplayModuleList(DWORD processId) {
  CDocumentPage *page = openList(RUNTIME_CLASS(CViewModuleList));
  if (!page) return FALSE;
  POSITION pos = page->GetFirstViewPosition();
  CView *view = pos ? page->GetNextView(pos) : nullptr;
  if (!view || !view->IsKindOf(RUNTIME_CLASS(CViewModuleList))) return FALSE;
  static_cast<CViewModuleList *>(view)->m_ulPID = processId;
  page->UpdateAllViews(nullptr, 0, nullptr);
  return TRUE;
}

// Commands

void CPcViewerDocument::OnUpdatePcCommand(CCmdUI *pCmdUI) { pCmdUI->Enable(TRUE); }

BOOL CPcViewerDocument::pcCommandAllowed(LPCSTR action) {
  CKEventLog::PostUserEvent(this, action, GetTitleString(), kSourcePcv, __LINE__, "%s", action);
  tagZDNODEID node;
  memset(&node, 0, sizeof node);
  static_assert(sizeof(tagZDNODEID) == 460);
  node = m_destNodeID.GetZdNodeID();
  if (kzdText(node.userName).IsEmpty()) {
    AfxMessageBox("Select an active PC!");
    return FALSE;
  }
  return TRUE;
}

void CPcViewerDocument::OnPcDbConnection() {
  if (!pcCommandAllowed("OnDBConnect()")) return;
  tagZDNODEID node = m_destNodeID.GetZdNodeID();
  CDBConnect dialog(GetNode(), &node, mainWnd(), nullptr);
  dialog.DoModal();
}
void CPcViewerDocument::OnPcChat() {
  if (pcCommandAllowed("OnChat()")) DoChat();
}

void CPcViewerDocument::OnUpdateBroadcast(CCmdUI *pCmdUI) { pCmdUI->Enable(TRUE); }
void CPcViewerDocument::OnBroadcast() {
  CKEventLog::PostUserEvent(this, "OnBroadcast()", GetTitleString(), kSourcePcv, __LINE__, "%s", "OnBroadcast()");
  CBroadcastDialog dialog(GetNode(), nullptr, mainWnd(), this);
  dialog.DoModal();
}
