// "Choose a PC": the segment tree, the PC list, the background search for
// segment masters and a named machine, and the bar between tree and list.
#include <cstring>
#include <memory>

#include "eventlog.h"
#include "hostview.h"
#include "hvcdp.h"
#include "hvchpc.h"
#include "kcolors.h"
#include "kmisc.h"
#include "kuser.h"
#include "kzd.h"
#include "kzdgather.h"
#include "zdmsgnode.h"
#include "zdnode.h"

namespace {

const char kSource[] = "DLG_CHPC";
const UINT kSplitterReport = 2779;

// The status line's colours, taken in turn by every Choose a PC dialog.
int s_nBlinkIndex = 0;

kuser::Resources s_resources(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  t.dialogs.push_back(
      {IDD_CHOOSE_PC,
       "Choose a PC",
       "MS Sans Serif",
       8,
       WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME,
       0,
       0,
       400,
       214,
       {{IDC_CHPC_TREE_WAN, "SysTreeView32", "",
         TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7, 7, 120, 170},
        {IDC_CHPC_SPLITTER_PLACE, "STATIC", "", SS_LEFT, 128, 7, 3, 170, 0, true},
        {IDC_CHPC_LIST_PC, "SysListView32", "",
         LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 132, 7, 261, 155},
        {IDC_CHPC_CDP_LABEL, "STATIC", "Client Data Path:", SS_LEFT, 132, 169, 58, 8},
        {IDC_CHPC_CDP, "EDIT", "", ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP, 192, 163, 201, 14},
        {IDOK, "BUTTON", "OK", BS_OWNERDRAW | WS_TABSTOP | WS_DISABLED, 113, 184, 55, 14},
        {IDC_CHPC_CHANGE_CDP, "BUTTON", "Change CDP", BS_OWNERDRAW | WS_TABSTOP | WS_DISABLED, 173, 184, 55, 14, 0,
         true},
        {IDCANCEL, "BUTTON", "Cancel", BS_OWNERDRAW | WS_TABSTOP, 233, 184, 55, 14},
        {IDC_CHPC_GATHERING, "STATIC", "", SS_CENTER, 7, 203, 386, 8, 0, true}}});
  t.bitmaps.push_back({IDB_CHPC_SEGMENTS, "hvsegs.bmp"});
  t.bitmaps.push_back({IDB_CHPC_PCS, "hvpcs.bmp"});
  t.cursors.push_back({IDC_CHPC_SPLIT_CURSOR, "hvsplit.png", IDC_SIZEWE, 7, 7});
  return t;
}());

CRect childRect(CWnd *parent, CWnd &child) {
  CRect r;
  child.GetWindowRect(&r);
  parent->ScreenToClient(&r);
  return r;
}

void place(CWnd &w, const CRect &r) {
  w.MoveWindow(&r, TRUE);
  w.UpdateWindow();
}

// A message box preceded by the beep of its icon type.
int beepBox(CWnd *owner, const CString &text, LPCSTR caption, UINT type) {
  UINT icon = type & MB_ICONMASK;
  MessageBeep(icon);
  return owner->MessageBox(text, caption, type);
}

}  // namespace

////////////////////////////////////////////////////////////////////////////
// CBrixSplitter

BEGIN_MESSAGE_MAP(CBrixSplitter, CWnd)
  ON_WM_SETCURSOR()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_PAINT()
END_MESSAGE_MAP()

CBrixSplitter::CBrixSplitter()
    : m_hCursor(::LoadCursorA(kuser::thisModule(), MAKEINTRESOURCEA(IDC_CHPC_SPLIT_CURSOR))),
      m_bDragging(FALSE),
      m_nIndent(0) {}

CBrixSplitter::~CBrixSplitter() = default;

BOOL CBrixSplitter::OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message) {
  if (m_hCursor && message != 0) {
    ::SetCursor(m_hCursor);
    return TRUE;
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CBrixSplitter::OnLButtonDown(UINT, CPoint point) {
  CWnd *parent = GetParent();
  if (!parent) return;
  GetWindowRect(&m_rcStart);
  CPoint click = point;
  ClientToScreen(&click);
  ::SetCursorPos(m_rcStart.left, click.y);
  CRect r = m_rcStart;
  parent->ScreenToClient(&r);
  r.right += 5;
  place(*this, r);
  m_bDragging = TRUE;
  SetCapture();
}

void CBrixSplitter::OnMouseMove(UINT, CPoint point) {
  if (!m_bDragging) {
    if (m_hCursor) ::SetCursor(m_hCursor);
    return;
  }
  CWnd *parent = GetParent();
  if (!parent) return;
  CPoint p = point;
  ClientToScreen(&p);
  parent->ScreenToClient(&p);
  CRect client, now;
  parent->GetClientRect(&client);
  GetWindowRect(&now);
  parent->ScreenToClient(&now);
  if (!hostview::SplitterPlaceAllowed(p.x - client.left, client.Width(), m_nIndent)) return;
  place(*this, CRect(p.x, now.top, p.x + 5, now.top + m_rcStart.Height()));
}

void CBrixSplitter::OnLButtonUp(UINT, CPoint) {
  ReleaseCapture();
  // A release without a press of this bar has no place to report.
  if (!m_bDragging) return;
  m_bDragging = FALSE;
  CWnd *parent = GetParent();
  if (!parent) return;
  CRect r;
  GetWindowRect(&r);
  parent->ScreenToClient(&r);
  r.right = r.left + m_rcStart.Width();
  place(*this, r);
  parent->SendMessage(WM_USER, kSplitterReport, reinterpret_cast<LPARAM>(&r));
}

void CBrixSplitter::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  if (m_bDragging)
    dc.DrawFocusRect(&rc);
  else
    dc.FillSolidRect(&rc, RGB(128, 128, 128));
}

////////////////////////////////////////////////////////////////////////////
// CChoosePCDialog

IMPLEMENT_DYNAMIC(CChoosePCDialog, CKPaletteDialog)

BEGIN_MESSAGE_MAP(CChoosePCDialog, CKPaletteDialog)
  ON_NOTIFY(NM_DBLCLK, IDC_CHPC_LIST_PC, OnDblclkListCtrlPc)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_CHPC_LIST_PC, OnItemchangedChpcListPc)
  ON_NOTIFY(TVN_SELCHANGED, IDC_CHPC_TREE_WAN, OnSelchangedChpcTreeWan)
  ON_NOTIFY(NM_DBLCLK, IDC_CHPC_TREE_WAN, OnDblclkChpcTreeWan)
  ON_BN_CLICKED(IDC_CHPC_CHANGE_CDP, OnChpcChangeCdp)
  ON_WM_SIZE()
  ON_WM_TIMER()
  ON_WM_CTLCOLOR()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_USER, OnUser)
END_MESSAGE_MAP()

CChoosePCDialog::CChoosePCDialog(CWnd *pParent, CZdNodeConsole *pNode, const char *machine, CConnectionDocument *pDoc)
    : CKPaletteDialog(IDD_CHOOSE_PC, pParent, pDoc),
      m_strMachine(machine ? machine : ""),
      m_nSelectedPC(-1),
      m_headings(10),
      m_pConsole(pNode),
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
      m_bInactiveShown(FALSE) {
  memset(&m_nodeChosen, 0, sizeof m_nodeChosen);
  memset(&m_nodeMaster, 0, sizeof m_nodeMaster);
  for (const char *h : {"Host Name", "User Name", "Domain", "IP Address", "Port", "Status", "OS Type"})
    m_headings.AddTail(h);
}

CChoosePCDialog::~CChoosePCDialog() {
  // Normally freed with the window; a dialog that never opened frees here.
  delete m_pGatherer;
  while (!m_segments.IsEmpty()) delete static_cast<tagZDWANSEGLIST *>(m_segments.RemoveHead());
  delete m_pFoundNode;
}

void CChoosePCDialog::DoDataExchange(CDataExchange *pDX) {
  CKPaletteDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CHPC_GATHERING, m_staticGathering);
  DDX_Control(pDX, IDC_CHPC_CDP_LABEL, m_staticCdpLabel);
  DDX_Control(pDX, IDC_CHPC_CDP, m_editCdp);
  DDX_Control(pDX, IDC_CHPC_SPLITTER_PLACE, m_staticSplitter);
  DDX_Control(pDX, IDC_CHPC_CHANGE_CDP, m_btnChangeCdp);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDC_CHPC_TREE_WAN, m_treeWan);
  DDX_Control(pDX, IDC_CHPC_LIST_PC, m_listPc);
  DDX_Text(pDX, IDC_CHPC_CDP, m_strClientDataPath);
  DDX_Text(pDX, IDC_CHPC_GATHERING, m_strGathering);
}

void CChoosePCDialog::userEvent(LPCSTR action, int line) {
  CKEventLog::PostUserEvent(this, action, GetDocumentTitleString(), kSource, line, "%s", "");
}

void CChoosePCDialog::cancelSelf() { OnCancel(); }

BOOL CChoosePCDialog::OnInitDialog() {
  CKPaletteDialog::OnInitDialog();
  CKWaitCursor wait(AfxGetMainWnd());
  m_nTimer = SetTimer(1, 500, nullptr);
  for (CRoundBitmapButton *b : {&m_btnOK, &m_btnChangeCdp, &m_btnCancel})
    b->LoadBitmaps("cigaru.bmp", "cigard.bmp", "cigarf.bmp", "cigarx.bmp", "cigarm.bmp");

  // The image list of both strips.
  HINSTANCE module = kuser::thisModule();
  HBITMAP segs = ::LoadBitmapA(module, MAKEINTRESOURCEA(IDB_CHPC_SEGMENTS));
  HBITMAP pcs = ::LoadBitmapA(module, MAKEINTRESOURCEA(IDB_CHPC_PCS));
  if (segs) m_bitmaps[0].Attach(segs);
  if (pcs) m_bitmaps[1].Attach(pcs);
  BITMAP info{};
  bool images = segs && pcs && m_bitmaps[0].GetBitmap(&info) && info.bmWidth >= 3 &&
                m_images.Create(info.bmWidth / 3, info.bmHeight, ILC_MASK, 2, 0);
  for (CBitmap &b : m_bitmaps)
    if (images && m_images.Add(&b, RGB(0, 128, 128)) < 0) images = false;
  if (!images) {
    cancelSelf();
    return TRUE;
  }
  m_treeWan.SetImageList(&m_images, TVSIL_NORMAL);
  m_listPc.SetImageList(&m_images, LVSIL_SMALL);

  int col = 0;
  for (POSITION p = m_headings.GetHeadPosition(); p; ++col) {
    const CString &h = m_headings.GetNext(p);
    int w = m_listPc.GetStringWidth(h);
    if (m_listPc.InsertColumn(col, h, LVCFMT_LEFT, w + w / 2 + 3, col) < 0) {
      cancelSelf();
      return TRUE;
    }
  }

  // Layout measures from the template, and the bar over its placeholder.
  CRect client;
  GetClientRect(&client);
  hostview::ChoosePcRects r;
  r.tree = childRect(this, m_treeWan);
  r.ok = childRect(this, m_btnOK);
  r.cancel = childRect(this, m_btnCancel);
  hostview::ChoosePcMeasures m = hostview::MeasureChoosePc(r, client);
  m_cxButtonRow = m.cxButtonRow;
  m_cyButtonsToBottom = m.cyButtonsToBottom;
  m_cyGapAboveButtons = m.cyGapAboveButtons;
  m_xMargin = m.xMargin;
  m_splitter.Create(nullptr, "SPLITTER", WS_CHILD | WS_VISIBLE | WS_TABSTOP, childRect(this, m_staticSplitter), this,
                    IDC_CHPC_SPLITTER);
  m_splitter.setIndent(m_xMargin);

  CZdComms *comms = m_pConsole ? m_pConsole->comms() : nullptr;
  short found = m_pConsole ? m_pConsole->discover(&m_nodeMaster) : short(-1);
  if (comms) m_nodeMaster.subnetMask = comms->nodeInfo().subnetMask();
  if (found != 0 || !comms) {
    beepBox(this,
            "The PC agent program (HostWard) is not running on this PC.\nPlease start it from the K Watchdesk program "
            "group, then try this function again.",
            "K Communications Problem", MB_OK | MB_ICONEXCLAMATION);
    cancelSelf();
    return TRUE;
  }

  loadWans();
  HTREEITEM first = m_treeWan.GetRootItem();
  if (!first) {
    cancelSelf();
    return TRUE;
  }
  m_treeWan.SelectItem(first);
  m_treeWan.SetItemState(first, TVIS_SELECTED, TVIS_SELECTED);
  loadNodes();

  if (!m_strMachine.IsEmpty()) {
    int row = -1;
    for (int i = 0; i < m_listPc.GetItemCount() && row < 0; ++i)
      if (m_listPc.GetItemText(i, 0).CompareNoCase(m_strMachine) == 0) row = i;
    CString text;
    if (row >= 0 && m_listPc.GetItemText(row, 5) == "ACTIVE") {
      m_nSelectedPC = row;
      OnOK();
      return TRUE;
    }
    if (row >= 0) {
      text.Format("Machine '%s' is not active.\nCannot activate the HostLens!", LPCSTR(m_strMachine));
      beepBox(this, text, "HostLens Message", MB_OK | MB_ICONEXCLAMATION);
      cancelSelf();
      return TRUE;
    }
    text.Format(
        "Machine '%s' not found in local area.\nDo you want me to scan for it across the wide area network?\nSelect "
        "'NO' to choose from a list of known PC's.",
        LPCSTR(m_strMachine));
    if (beepBox(this, text, "HostLens Confirmation", MB_YESNO | MB_ICONQUESTION) == IDYES) m_bScanForMachine = TRUE;
  }

  m_pGatherer = new CPcGathererMgr(m_hWnd, comms);
  m_pGatherer->process(&m_segments, 0);
  m_bGathering = TRUE;
  m_strGathering = "Scanning for segment masters...";
  m_staticGathering.SetWindowText(m_strGathering);
  m_staticGathering.ShowWindow(SW_SHOW);
  UpdateData(FALSE);
  return TRUE;
}

void CChoosePCDialog::freeTreeData() {
  if (!m_treeWan.m_hWnd) return;
  for (HTREEITEM i = m_treeWan.GetRootItem(); i; i = m_treeWan.GetNextSiblingItem(i)) {
    delete reinterpret_cast<tagZDWANSEGLIST *>(m_treeWan.GetItemData(i));
    m_treeWan.SetItemData(i, 0);
  }
}

void CChoosePCDialog::loadWans() {
  freeTreeData();
  m_treeWan.DeleteAllItems();
  m_btnChangeCdp.EnableWindow(FALSE);
  m_listPc.DeleteAllItems();
  m_strClientDataPath.Empty();
  UpdateData(FALSE);
  while (!m_segments.IsEmpty()) delete static_cast<tagZDWANSEGLIST *>(m_segments.RemoveHead());
  delete m_pGatherer;
  m_pGatherer = nullptr;
  m_bInactiveShown = FALSE;

  CZdComms *comms = m_pConsole->comms();
  CZdMsgGetWanSegList request(comms, &m_nodeMaster);
  short rc = request.run();
  if (rc != 0) {
    CString text;
    text.Format("Failure getting segment list from our local segment master.\nError returned was \"%s\" (%ld)",
                CZdIO::rc(rc), long(comms->extError()));
    beepBox(this, text, "Communications Failure", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  std::vector<tagZDWANSEGLIST> reply;
  tagZDWANSEGLIST r;
  while (request.next(&r, 1) == 0) reply.push_back(r);
  std::vector<tagZDWANSEGLIST> segments = hostview::SegmentsFromReply(reply, m_nodeMaster);
  for (size_t i = 0; i < segments.size(); ++i) {
    m_segments.AddTail(new tagZDWANSEGLIST(segments[i]));
    if (i == 0) addTreeEntry(&segments[i]);
  }
}

void CChoosePCDialog::addTreeEntry(const tagZDWANSEGLIST *segment) {
  int image = hostview::SegmentImage(*segment);
  auto *copy = new tagZDWANSEGLIST(*segment);
  HTREEITEM item = m_treeWan.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM,
                                        CZdNodeInfo::ipAddress(segment->ipAddress), image, image, 0, 0,
                                        reinterpret_cast<LPARAM>(copy), TVI_ROOT, TVI_LAST);
  if (!item) delete copy;
}

void CChoosePCDialog::loadNodes(tagZDWANSEGLIST *segment) {
  m_listPc.DeleteAllItems();
  m_nSelectedPC = -1;
  m_btnOK.EnableWindow(FALSE);
  m_strClientDataPath.Empty();
  UpdateData(FALSE);
  if (!segment) {
    HTREEITEM selected = m_treeWan.GetSelectedItem();
    if (selected) segment = reinterpret_cast<tagZDWANSEGLIST *>(m_treeWan.GetItemData(selected));
  }
  if (!segment || segment->isActive == hostview::kSegmentInactive) return;

  const int columns = int(m_headings.GetCount());
  std::vector<int> widths;
  for (POSITION p = m_headings.GetHeadPosition(); p;) widths.push_back(m_listPc.GetStringWidth(m_headings.GetNext(p)));
  widths[0] += 30;

  CZdComms *comms = m_pConsole->comms();
  tagZDNODEID dest;
  memset(&dest, 0, sizeof dest);
  dest.ipAddress = segment->ipAddress;
  dest.port = segment->port;
  auto request = std::make_unique<CZdMsgGetNodeList>(comms, &dest);
  short rc;
  {
    CKWaitCursor wait(AfxGetMainWnd());
    rc = request->run();
  }
  if (rc != 0) {
    LONG error = comms->extError();
    const char *text =
        "Error contacting the selected network segment.  K can try to automatically resolve this problem for you, "
        "but it can take up to 30 seconds.  Do you want to try and resolve it?";
    UINT type = MB_YESNO | MB_ICONINFORMATION;
    if (error == 10051 || error == 10065) {
      text =
          "The remote host is unreachable.  This indicates you may need to add an appropriate network router under "
          "your TCP/IP configuration screen.  Go to Control Panel and verify that your network settings are correct.";
      type = MB_OK | MB_ICONEXCLAMATION;
    } else if (error == 10064) {
      text =
          "The remote host is down (unresponsive).  Therefore communication with the selected network segment is "
          "unavailable.";
      type = MB_OK | MB_ICONEXCLAMATION;
    } else if (error == 11001) {
      text =
          "There is no offical host name or alias which corresponds to the selected network segment.  Verify that "
          "your host table and/or name server(s) are configured properly.";
      type = MB_OK | MB_ICONEXCLAMATION;
    } else if (error == 11002) {
      text =
          "An error occurred in contacting the selected network segment.  However, this error is temporary and the "
          "operation may work if you try again later.";
      type = MB_OK | MB_ICONEXCLAMATION;
    }
    if (beepBox(this, text, "Network Segment Error", type) != IDYES) return;

    // Auto-locate: the local master looks the segment's master up.
    CString failure;
    tagZDWANGETMASTER query;
    memset(&query, 0, sizeof query);
    query.ipAddress = segment->ipAddress;
    memcpy(query.macAddress, segment->macAddress, sizeof query.macAddress);
    m_nodeMaster.subnetMask = comms->nodeInfo().subnetMask();
    {
      CZdMsgGetWanMaster lookup(comms, &m_nodeMaster, &query);
      CKWaitCursor wait(AfxGetMainWnd());
      rc = lookup.run();
      if (rc == 0) rc = lookup.next(&query, 1);
    }
    if (rc != 0) {
      if (rc == -19)
        failure = "Cannot auto-locate remote segment master!";
      else
        failure.Format("Cannot auto-locate remote segment master!\nThe network error was \"%s\" (%ld).", CZdIO::rc(rc),
                       long(comms->extError()));
    } else {
      segment->ipAddress = query.master.ipAddress;
      segment->port = query.master.port;
      memset(&dest, 0, sizeof dest);
      dest.ipAddress = segment->ipAddress;
      dest.port = segment->port;
      request = std::make_unique<CZdMsgGetNodeList>(comms, &dest);
      CKWaitCursor wait(AfxGetMainWnd());
      rc = request->run();
      if (rc != 0)
        failure.Format("Cannot retrieve node list from remote segment master!\nThe network error was \"%s\" (%ld).",
                       CZdIO::rc(rc), long(comms->extError()));
    }
    if (rc != 0) {
      beepBox(this, failure, "Communications Error", MB_OK | MB_ICONEXCLAMATION);
      return;
    }
  }

  tagZDNODELIST record;
  while (request->next(&record, 1) == 0) {
    hostview::PcRow row = hostview::PcRowFromRecord(record);
    m_strClientDataPath = row.cdp;
    int at = m_listPc.InsertItem(0, row.cells[0], row.image);
    if (at < 0) break;
    for (int c = 0; c < columns; ++c) {
      if (c > 0) m_listPc.SetItemText(at, c, row.cells[c]);
      widths[size_t(c)] = std::max(widths[size_t(c)], m_listPc.GetStringWidth(row.cells[c]));
    }
  }
  request.reset();
  for (int c = 0; c < columns; ++c) m_listPc.SetColumnWidth(c, widths[size_t(c)] + 20);
  UpdateData(FALSE);
}

tagZDNODEID CChoosePCDialog::rowNode(int row) const {
  return hostview::NodeFromRow(m_listPc.GetItemText(row, 0), m_listPc.GetItemText(row, 1),
                               m_listPc.GetItemText(row, 2), m_listPc.GetItemText(row, 3),
                               m_listPc.GetItemText(row, 4));
}

void CChoosePCDialog::OnItemchangedChpcListPc(NMHDR *pNMHDR, LRESULT *pResult) {
  auto *nm = reinterpret_cast<NMLISTVIEW *>(pNMHDR);
  if (pResult) *pResult = 0;
  if (!(nm->uNewState & LVIS_SELECTED)) return;
  m_nSelectedPC = nm->iItem;
  if (m_listPc.GetItemText(m_nSelectedPC, 5).CompareNoCase("ACTIVE") == 0) {
    m_btnOK.EnableWindow(TRUE);
  } else {
    m_btnOK.EnableWindow(FALSE);
    m_nSelectedPC = -1;
  }
}

void CChoosePCDialog::OnDblclkListCtrlPc(NMHDR *, LRESULT *pResult) {
  if (pResult) *pResult = 0;
  if (UpdateData(TRUE) && m_nSelectedPC >= 0) OnOK();
}

void CChoosePCDialog::OnOK() {
  if (m_nSelectedPC < 0) return;
  userEvent("OnOK()", __LINE__);
  if (m_listPc.GetItemText(m_nSelectedPC, 5).CompareNoCase("INACTIVE") == 0) {
    beepBox(this, "Choose an active PC.", "Selection Error", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (!hostview::IsKnownOsText(m_listPc.GetItemText(m_nSelectedPC, 6))) return;
  m_nodeChosen = rowNode(m_nSelectedPC);
  EndDialog(IDOK);
}

void CChoosePCDialog::OnSelchangedChpcTreeWan(NMHDR *, LRESULT *pResult) {
  if (pResult) *pResult = 0;
  m_btnChangeCdp.EnableWindow(FALSE);
}

void CChoosePCDialog::OnDblclkChpcTreeWan(NMHDR *, LRESULT *pResult) {
  if (pResult) *pResult = 0;
  loadNodes();
}

void CChoosePCDialog::OnChpcChangeCdp() {
  userEvent("OnChpcChangeCdp()", __LINE__);
  if (m_nSelectedPC < 0) return;
  HTREEITEM selected = m_treeWan.GetSelectedItem();
  CString label = selected ? m_treeWan.GetItemText(selected) : CString();
  tagZDNODEID node = rowNode(m_nSelectedPC);
  CChangeCDPDialog dialog(m_pConsole, label, &node, this, nullptr);
  dialog.DoModal();
  if (!dialog.m_strCurrentPath.IsEmpty()) {
    m_strClientDataPath = dialog.m_strCurrentPath;
    UpdateData(FALSE);
  }
}

// --- background search

LRESULT CChoosePCDialog::OnUser(WPARAM wParam, LPARAM lParam) {
  if (wParam == kSplitterReport)
    handleSplitterMove(reinterpret_cast<const RECT *>(lParam));
  else if (wParam == PC_GATHER_WPARAM)
    handleGathererResponse(lParam);
  return 0;
}

void CChoosePCDialog::handleGathererResponse(LPARAM lParam) {
  auto *list = reinterpret_cast<CZdMasterCDPs *>(lParam);
  if (list && list->IsEmpty()) {
    delete list;
    return;
  }
  if (m_pGatherer) {
    if (m_pGatherer->type() == 0)
      handleGathererResponse1(list);
    else if (m_pGatherer->type() == 1)
      handleGathererResponse2(list);
  }
  delete list;
}

void CChoosePCDialog::addInactiveSegments() {
  if (m_bInactiveShown) return;
  m_bInactiveShown = TRUE;
  void *pos = m_segments.GetHeadPosition();
  if (pos) m_segments.GetNext(pos);  // the local segment is in the tree already
  while (pos) {
    auto *s = static_cast<tagZDWANSEGLIST *>(m_segments.GetNext(pos));
    if (s->isActive == hostview::kSegmentInactive) addTreeEntry(s);
  }
}

void CChoosePCDialog::handleGathererResponse1(CZdMasterCDPs *list) {
  if (list) {
    for (void *p = list->GetHeadPosition(); p;) {
      CZdMasterCDP *master = list->GetNext(p);
      for (void *q = m_segments.GetHeadPosition(); q;) {
        auto *s = static_cast<tagZDWANSEGLIST *>(m_segments.GetNext(q));
        if (memcmp(s->macAddress, master->master.macAddress, sizeof s->macAddress) != 0) continue;
        if (s->isActive == hostview::kSegmentPending) {
          s->isActive = hostview::kSegmentActive;
          s->ipAddress = master->master.ipAddress;
          s->port = master->master.port;
          addTreeEntry(s);
        }
        break;
      }
    }
    addInactiveSegments();
    return;
  }
  addInactiveSegments();
  for (void *q = m_segments.GetHeadPosition(); q;) {
    auto *s = static_cast<tagZDWANSEGLIST *>(m_segments.GetNext(q));
    if (s->isActive != hostview::kSegmentPending) continue;
    s->isActive = hostview::kSegmentInactive;
    addTreeEntry(s);
  }
  m_bGathering = m_bScanForMachine;
  m_staticGathering.ShowWindow(SW_HIDE);
  if (m_bScanForMachine) {
    m_strGathering.Format("Searching for '%s'...", LPCSTR(m_strMachine));
    m_staticGathering.SetWindowText(m_strGathering);
    m_staticGathering.ShowWindow(SW_SHOW);
    UpdateData(FALSE);
    m_pGatherer->process(&m_segments, 1);
  }
}

void CChoosePCDialog::handleGathererResponse2(CZdMasterCDPs *list) {
  if (list && !m_pFoundNode) {
    for (void *p = list->GetHeadPosition(); p && !m_pFoundNode;) {
      CZdMasterCDP *node = list->GetNext(p);
      if (kzdText(node->master.hostName).CompareNoCase(m_strMachine) == 0)
        m_pFoundNode = new tagZDNODEID(node->master);
    }
    if (m_pFoundNode) {
      for (void *p = list->GetHeadPosition(); p && !m_posFoundSegment;) {
        CZdMasterCDP *node = list->GetNext(p);
        for (void *q = m_segments.GetHeadPosition(); q;) {
          void *at = q;
          auto *s = static_cast<tagZDWANSEGLIST *>(m_segments.GetNext(q));
          if (s->ipAddress == node->master.ipAddress) {
            m_posFoundSegment = at;
            break;
          }
        }
      }
    }
    return;
  }
  reportMachineSearch();
}

void CChoosePCDialog::reportMachineSearch() {
  m_staticGathering.ShowWindow(SW_HIDE);
  bool found = false;
  if (m_pFoundNode && m_posFoundSegment) {
    void *pos = m_posFoundSegment;
    auto *segment = static_cast<tagZDWANSEGLIST *>(m_segments.GetNext(pos));
    for (HTREEITEM i = m_treeWan.GetRootItem(); i; i = m_treeWan.GetNextSiblingItem(i)) {
      auto *s = reinterpret_cast<tagZDWANSEGLIST *>(m_treeWan.GetItemData(i));
      if (!s || s->ipAddress != segment->ipAddress) continue;
      m_treeWan.SelectItem(i);
      m_treeWan.EnsureVisible(i);
      loadNodes();
      found = m_listPc.GetItemCount() > 0;
      break;
    }
  }
  CString text;
  text.Format(found ? "Found machine '%s'." : "Unable to locate machine '%s'.", LPCSTR(m_strMachine));
  beepBox(this, text, "HostLens Background Machine Search",
          MB_OK | (found ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
  if (!found) return;
  for (int i = 0; i < m_listPc.GetItemCount(); ++i) {
    if (m_listPc.GetItemText(i, 0).CompareNoCase(m_strMachine) != 0) continue;
    m_listPc.EnsureVisible(i, FALSE);
    m_listPc.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_listPc.Invalidate();
    m_listPc.UpdateWindow();
    m_listPc.SetFocus();
    break;
  }
}

// --- status line, layout

void CChoosePCDialog::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == m_nTimer && m_staticGathering.m_hWnd && m_staticGathering.IsWindowVisible()) {
    m_staticGathering.Invalidate();
    m_staticGathering.UpdateWindow();
  }
  CKPaletteDialog::OnTimer(nIDEvent);
}

HBRUSH CChoosePCDialog::OnCtlColor(CDC *pDC, CWnd *pWnd, UINT nCtlColor) {
  HBRUSH brush = CKPaletteDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  if (m_bGathering && pWnd && pWnd->GetDlgCtrlID() == IDC_CHPC_GATHERING) {
    static const COLORREF kBlink[2] = {RGB(255, 255, 0), RGB(0, 0, 0)};
    pDC->SetTextColor(kBlink[s_nBlinkIndex]);
    s_nBlinkIndex ^= 1;
  }
  return brush;
}

void CChoosePCDialog::OnSize(UINT nType, int cx, int cy) {
  CKPaletteDialog::OnSize(nType, cx, cy);
  if (!m_treeWan.m_hWnd || !m_listPc.m_hWnd || !m_btnOK.m_hWnd || !m_btnChangeCdp.m_hWnd || !m_btnCancel.m_hWnd)
    return;
  hostview::ChoosePcMeasures m;
  m.cxButtonRow = m_cxButtonRow;
  m.cyButtonsToBottom = m_cyButtonsToBottom;
  m.cyGapAboveButtons = m_cyGapAboveButtons;
  m.xMargin = m_xMargin;
  if (!m.ready()) return;
  hostview::ChoosePcRects now;
  now.tree = childRect(this, m_treeWan);
  if (m_splitter.m_hWnd) now.bar = childRect(this, m_splitter);
  now.list = childRect(this, m_listPc);
  now.label = childRect(this, m_staticCdpLabel);
  now.box = childRect(this, m_editCdp);
  now.ok = childRect(this, m_btnOK);
  now.change = childRect(this, m_btnChangeCdp);
  now.cancel = childRect(this, m_btnCancel);
  hostview::ChoosePcRects r = hostview::LayoutChoosePc(now, m, cx, cy);
  place(m_treeWan, r.tree);
  if (m_splitter.m_hWnd) place(m_splitter, r.bar);
  place(m_listPc, r.list);
  place(m_staticCdpLabel, r.label);
  place(m_editCdp, r.box);
  place(m_btnOK, r.ok);
  place(m_btnChangeCdp, r.change);
  place(m_btnCancel, r.cancel);
}

void CChoosePCDialog::handleSplitterMove(const RECT *bar) {
  if (!bar) return;
  hostview::ChoosePcRects now;
  now.tree = childRect(this, m_treeWan);
  now.list = childRect(this, m_listPc);
  now.label = childRect(this, m_staticCdpLabel);
  now.box = childRect(this, m_editCdp);
  hostview::ChoosePcRects r = hostview::SplitterMovedChoosePc(now, CRect(*bar));
  place(m_treeWan, r.tree);
  place(m_listPc, r.list);
  place(m_staticCdpLabel, r.label);
  place(m_editCdp, r.box);
}

void CChoosePCDialog::OnDestroy() {
  freeTreeData();
  // The manager detaches its searches; lists they posted already are freed.
  delete m_pGatherer;
  m_pGatherer = nullptr;
  MSG msg;
  while (::PeekMessage(&msg, m_hWnd, WM_USER, WM_USER, PM_REMOVE))
    if (msg.wParam == PC_GATHER_WPARAM && msg.lParam) delete reinterpret_cast<CZdMasterCDPs *>(msg.lParam);
  while (!m_segments.IsEmpty()) delete static_cast<tagZDWANSEGLIST *>(m_segments.RemoveHead());
  if (m_nTimer) {
    KillTimer(m_nTimer);
    m_nTimer = 0;
  }
  delete m_pFoundNode;
  m_pFoundNode = nullptr;
  m_posFoundSegment = nullptr;
  CKPaletteDialog::OnDestroy();
}
