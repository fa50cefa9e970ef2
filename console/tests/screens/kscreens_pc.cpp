// The test PC classes' answers to the operations HOSTVIEW's classes add:
// each gives the framework base's answer, so the console tests see the
// behaviour the test classes always had.
#include "hostview.h"

#include <string>

#include "kscreens.h"
#include "kuser.h"

BOOL CPcConnectionDocument::IsEqualTo(CConnectionDocument &other) { return CConnectionDocument::IsEqualTo(other); }
int CPcConnectionDocument::SortLexical(CConnectionDocument &other) { return CConnectionDocument::SortLexical(other); }
CKZdContextDataPcDisks *CPcConnectionDocument::GetContextDataPcDisks() { return nullptr; }
CKZdContextDataPcStatus *CPcConnectionDocument::GetContextDataPcStatus() { return nullptr; }
CKZdContextDataPcReboots *CPcConnectionDocument::GetContextDataPcReboots() { return nullptr; }
CKZdContextDataPcSegment *CPcConnectionDocument::GetContextDataPcSegment() { return nullptr; }

void CPcViewerDocument::DeleteContents() { CPcConnectionDocument::DeleteContents(); }
void CPcViewerDocument::Serialize(CArchive &ar) { CPcConnectionDocument::Serialize(ar); }
CString CPcViewerDocument::GetTitleString() const { return CPcConnectionDocument::GetTitleString(); }
CString CPcViewerDocument::GetTypeString() const { return CPcConnectionDocument::GetTypeString(); }
CString CPcViewerDocument::FormatPendingCloseMessage() const {
  return CPcConnectionDocument::FormatPendingCloseMessage();
}
CKZdContext *CPcViewerDocument::GetConnectionContext() { return CPcConnectionDocument::GetConnectionContext(); }
CKZdNodeID *CPcViewerDocument::GetDestNodeID() { return CPcConnectionDocument::GetDestNodeID(); }
BOOL CPcViewerDocument::IsConnected() { return CPcConnectionDocument::IsConnected(); }
int CPcViewerDocument::GetRefreshOnActivate() { return CPcConnectionDocument::GetRefreshOnActivate(); }
int CPcViewerDocument::GetAutoRefresh() { return CPcConnectionDocument::GetAutoRefresh(); }
int CPcViewerDocument::GetDeltaMode() { return CPcConnectionDocument::GetDeltaMode(); }
int CPcViewerDocument::GetRefreshIntervalIndex() { return CPcConnectionDocument::GetRefreshIntervalIndex(); }
void CPcViewerDocument::SetAutoRefresh(int v) { CPcConnectionDocument::SetAutoRefresh(v); }
void CPcViewerDocument::SetRefreshOnActivate(int v) { CPcConnectionDocument::SetRefreshOnActivate(v); }
void CPcViewerDocument::SetRefreshIntervalIndex(int v) { CPcConnectionDocument::SetRefreshIntervalIndex(v); }
void CPcViewerDocument::SetDeltaMode(int mode) { CPcConnectionDocument::SetDeltaMode(mode); }
void CPcViewerDocument::SetDeltaMode(int mode, int children, int views) {
  CPcConnectionDocument::SetDeltaMode(mode, children, views);
}
CKZdContextDataPcDisks *CPcViewerDocument::GetContextDataPcDisks() { return nullptr; }
CKZdContextDataPcStatus *CPcViewerDocument::GetContextDataPcStatus() { return nullptr; }
CKZdContextDataPcReboots *CPcViewerDocument::GetContextDataPcReboots() { return nullptr; }
CKZdContextDataPcSegment *CPcViewerDocument::GetContextDataPcSegment() { return nullptr; }
int CPcViewerDocument::InitContext() { return CPcConnectionDocument::InitContext(); }
int CPcViewerDocument::RefreshContext(tagEnumUpdateFlags flags) { return CPcConnectionDocument::RefreshContext(flags); }
void CPcViewerDocument::ResetContext() { CPcConnectionDocument::ResetContext(); }
void CPcViewerDocument::OnUpdateBroadcast(CCmdUI *ui) { CPcConnectionDocument::OnUpdateBroadcast(ui); }
void CPcViewerDocument::OnBroadcast() { CPcConnectionDocument::OnBroadcast(); }

// The test splitter keeps the size its frame gives it (no parent tracking).
BEGIN_MESSAGE_MAP(CPCViewerSplitterWnd, CFixedPaneSplitterWnd)
END_MESSAGE_MAP()
BOOL CPCViewerSplitterWnd::Create(CWnd *, CCreateContext *) { return FALSE; }
BOOL CPCViewerSplitterWnd::Create(LPCSTR cls, LPCSTR name, DWORD style, const RECT &r, CWnd *parent, UINT id,
                                  CCreateContext *context) {
  return CParentTrackingFixedPaneSplitterWnd::Create(cls, name, style, r, parent, id, context);
}
BOOL CPCViewerSplitterWnd::PreCreateWindow(CREATESTRUCT &cs) {
  return CParentTrackingFixedPaneSplitterWnd::PreCreateWindow(cs);
}

// The test "Choose a PC": its start-up records the call and ends the dialog
// with the scripted answer and identity, so DoModal returns unshown.
namespace {
kuser::Resources s_chooseTemplate(kuser::thisModule(),
                                  kuser::ResourceTable{.dialogs = {{IDD_CHOOSE_PC, "Choose a PC", "", 8,
                                                                    WS_POPUP | WS_CAPTION, 0, 0, 100, 40, {}}}});
}

BEGIN_MESSAGE_MAP(CBrixSplitter, CWnd)
END_MESSAGE_MAP()
CBrixSplitter::CBrixSplitter() : m_hCursor(nullptr), m_bDragging(FALSE), m_nIndent(0) {}
CBrixSplitter::~CBrixSplitter() = default;

IMPLEMENT_DYNAMIC(CChoosePCDialog, CKPaletteDialog)
BEGIN_MESSAGE_MAP(CChoosePCDialog, CKPaletteDialog)
END_MESSAGE_MAP()
CChoosePCDialog::CChoosePCDialog(CWnd *parent, CZdNodeConsole *node, const char *machine, CConnectionDocument *doc)
    : CKPaletteDialog(IDD_CHOOSE_PC, parent, doc),
      m_strMachine(machine ? machine : ""),
      m_nSelectedPC(-1),
      m_pConsole(node),
      m_nodeChosen{},
      m_nodeMaster{},
      m_pGatherer(nullptr),
      m_bGathering(FALSE),
      m_bScanForMachine(FALSE),
      m_nTimer(0),
      m_posFoundSegment(nullptr),
      m_pFoundNode(nullptr),
      m_cxButtonRow(0),
      m_cyButtonsToBottom(0),
      m_cyGapAboveButtons(0),
      m_xMargin(0),
      m_bInactiveShown(FALSE) {}
CChoosePCDialog::~CChoosePCDialog() = default;
void CChoosePCDialog::DoDataExchange(CDataExchange *pDX) { CKPaletteDialog::DoDataExchange(pDX); }
BOOL CChoosePCDialog::OnInitDialog() {
  kscreens::script().calls.push_back("CChoosePCDialog " + std::string(LPCSTR(m_strMachine)));
  m_nodeChosen = kscreens::script().chosen;
  EndDialog(int(kscreens::script().choosePcAnswer));
  return TRUE;
}
void CChoosePCDialog::OnOK() {}
