#include "hvfind.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "eventlog.h"
#include "hvreg.h"
#include "kplatform.h"
#include "kuser.h"
#include "kzd.h"
#include "zdcomms.h"
#include "zdmsgnode.h"
#include "zdnode.h"

namespace hostview {

namespace {

void putText(char *field, size_t size, LPCSTR text, size_t limit) {
  memset(field, 0, size);
  if (!text) return;
  size_t n = std::min(strlen(text), std::min(limit, size - 1));
  memcpy(field, text, n);
}

std::string fieldText(const char *field, size_t size) { return std::string(field, strnlen(field, size)); }

std::string lower(LPCSTR s) {
  std::string t = s ? s : "";
  for (char &c : t) c = char(tolower(static_cast<unsigned char>(c)));
  return t;
}

}  // namespace

ZDPCFILEFIND FileFindRequest(const std::vector<std::string> &chosenDrives, LPCSTR startDir, LPCSTR fileSpecs,
                             BOOL allowNet, BOOL allowCdRom, BOOL searchPath) {
  ZDPCFILEFIND r;
  memset(&r, 0, sizeof r);
  int n = 0;
  for (const std::string &entry : chosenDrives) {
    if (n >= kFindDrivesMax) break;
    if (!entry.empty()) r.request.drives[n++] = entry[0];
  }
  putText(r.request.folder, sizeof r.request.folder, startDir, kFindTextMax);
  putText(r.request.fileSpecs, sizeof r.request.fileSpecs, fileSpecs, kFindTextMax);
  r.includeNetwork = SHORT(allowNet ? 1 : 0);
  r.includeCdrom = SHORT(allowCdRom ? 1 : 0);
  r.searchPath = SHORT(searchPath ? 1 : 0);
  return r;
}

CString DriveEntryText(char letter, BOOL local) {
  CString text;
  text.Format("%c:%s", letter, local ? "" : " [net]");
  return text;
}

BOOL IsViewableFile(LPCSTR name) {
  std::string n = lower(name);
  if (n.empty()) return FALSE;
  size_t dot = n.rfind('.');
  if (dot == std::string::npos) return TRUE;
  static const char *const binary[] = {".exe", ".386", ".dll", ".ocx", ".vbx", ".sll",
                                       ".sys", ".bin", ".com", ".drv", ".vxd"};
  std::string ext = n.substr(dot);
  for (const char *b : binary)
    if (ext == b) return n.find("config.sys") != std::string::npos;
  return TRUE;
}

BOOL FitsViewRequest(LPCSTR folder, LPCSTR name) {
  size_t total = (folder ? strlen(folder) : 0) + (name ? strlen(name) : 0);
  return total + 1 <= sizeof(tagZDFILEVIEW::path) ? TRUE : FALSE;
}

BOOL FileFindAccepts(const ZDMSGHDR *first, USHORT msgId, ULONG pcIp, USHORT pcPort) {
  return ReplyAccepts(first, ZD_DT_PCFILEFIND, msgId, pcIp, pcPort);
}

std::vector<ZDPCFILEFIND> FileFindRecords(const ZDMSGHDR *chunk) {
  std::vector<ZDPCFILEFIND> out;
  if (!chunk || chunk->totalSize <= ZD_MSG_HDR_SIZE || chunk->recordSize == 0) return out;
  const size_t body = size_t(chunk->totalSize - ZD_MSG_HDR_SIZE), stride = chunk->recordSize;
  const size_t copy = std::min(stride, sizeof(ZDPCFILEFIND));
  const auto *base = reinterpret_cast<const unsigned char *>(chunk) + ZD_MSG_HDR_SIZE;
  for (size_t i = 0; i < chunk->recordCount && (i + 1) * stride <= body; ++i) {
    ZDPCFILEFIND r;
    memset(&r, 0, sizeof r);
    memcpy(&r, base + i * stride, copy);
    out.push_back(r);
  }
  return out;
}

LPCSTR FileFindPreset(UINT command) {
  switch (command) {
    case ID_FILEFIND_PRESET_ORACLE:
      return "core??*.dll,kg??.dll,??nt.dll,nlsrtl??.dll,nttnt.dll,oci*.dll,ora*.dll,pls*.dll,proc*.dll,sqllib*.dll";
    case ID_FILEFIND_PRESET_MICROSOFT: return "mfc*.dll,msvc*.dll,olepro*.dll";
    case ID_FILEFIND_PRESET_SYSTEM:
      return "advapi32.dll,kernel32.dll,netapi32.dll,nwnet32.dll,odbc*.dll,ole32.dll,sqlsrv.dll,wow32.dll,"
             "wsock32.dll,vb*.dll";
    default: return "";
  }
}

CString AppendPreset(const CString &specs, UINT command) {
  CString list = FileFindPreset(command);
  if (list.IsEmpty()) return specs;
  return specs.IsEmpty() ? list : specs + "," + list;
}

std::vector<CString> FileFindRowTexts(const ZDPCFILEFIND &record, int row) {
  std::vector<CString> t(6);
  t[0].Format("%d", row);
  t[1] = fieldText(record.result.name, sizeof record.result.name).c_str();
  t[2] = fieldText(record.result.path, sizeof record.result.path).c_str();
  time_t when = time_t(record.result.date);
  struct tm local {};
  char stamp[64] = "";
  if (localtime_r(&when, &local)) strftime(stamp, sizeof stamp, "%Y/%m/%d %I:%M:%S %p", &local);
  t[3] = stamp;
  t[4].Format("%ld", long(record.result.fileSize));
  t[5] = fieldText(record.result.fileVersion, sizeof record.result.fileVersion).c_str();
  return t;
}

}  // namespace hostview

namespace {
const DWORD kEndNoticeQuietMs = 500;
}  // namespace

short CFileFindMsgIO::notify(CZdComms *comms, void *&, CZdCommsMsgs *msgs) {
  if (!msgs || msgs->count() == 0 || !(*msgs)[0]) return 0;
  if (!hostview::FileFindAccepts((*msgs)[0]->msgHdr(), m_usMsgId, m_ulPcIp, m_usPcPort)) return 0;
  const UINT msg = WM_USER + 1;
  int records = 0;
  ++m_nDelivering;
  while (CZdCommsMsg *chunk = msgs->remove()) {
    for (const ZDPCFILEFIND &r : hostview::FileFindRecords(chunk->msgHdr())) {
      ++records;
      auto *block = static_cast<ZDPCFILEFIND *>(malloc(sizeof r));
      if (!block) continue;
      *block = r;
      if (!hostview::PostReply(m_hWnd, msg, 1, reinterpret_cast<LPARAM>(block))) free(block);
    }
    delete chunk;
  }
  --m_nDelivering;
  if (records > 0) return ZD_ERR_PROCESSED;
  // The end notice: records of this search still on their way go first.
  Sleep(kEndNoticeQuietMs);
  while (m_nDelivering > 0) Sleep(10);
  if (hostview::PostReply(m_hWnd, msg, 2, reinterpret_cast<LPARAM>(this))) return ZD_ERR_PROCESSED;
  // Nobody is left to take the end notice.
  if (comms) comms->remove(this);
  delete this;
  return ZD_ERR_PROCESSED;
}

////////////////////////////////////////////////////////////////////////////
// CFileFindDialog

namespace {

const char kSourceFind[] = "FileFind";
const UINT WM_FILEFIND_NETWORK = WM_USER + 1;

kuser::Resources s_findResources(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  const DWORD round = BS_OWNERDRAW | WS_TABSTOP;
  t.dialogs.push_back(
      {IDD_FILEFIND,
       "File Find Dialog",
       "MS Sans Serif",
       8,
       WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
       0,
       0,
       400,
       318,
       // Group boxes first: they lie under the controls they frame.
       {{-1, "BUTTON", "&Drive Selection", BS_GROUPBOX, 7, 60, 200, 84},
        {IDC_FILEFIND_RESULTS_GROUP, "BUTTON", "Search &Results", BS_GROUPBOX | WS_DISABLED, 7, 196, 386, 116},
        {-1, "STATIC", "&File specs (comma separated):", SS_LEFT, 7, 7, 180, 9},
        {IDC_FILEFIND_SPECS, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_DISABLED, 7, 17, 185, 12},
        {IDC_FILEFIND_PRESETS, "BUTTON", "", BS_PUSHBUTTON | BS_BITMAP | WS_TABSTOP, 195, 17, 12, 12},
        {-1, "STATIC", "Starting &Directory:", SS_LEFT, 7, 33, 180, 9},
        {IDC_FILEFIND_START_DIR, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_DISABLED, 7, 43, 200,
         12},
        {IDC_FILEFIND_DRIVES_UNSEL, "LISTBOX", "",
         LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_DISABLED, 14, 72,
         55, 64},
        {IDC_FILEFIND_SELECT, "BUTTON", "Select >", round | WS_DISABLED, 76, 72, 56, 14},
        {IDC_FILEFIND_DESELECT, "BUTTON", "< Deselect", round | WS_DISABLED, 76, 88, 56, 14},
        {IDC_FILEFIND_SELECT_ALL, "BUTTON", "Select All >", round | WS_DISABLED, 76, 104, 56, 14},
        {IDC_FILEFIND_DESELECT_ALL, "BUTTON", "< Deselect All", round | WS_DISABLED, 76, 120, 56, 14},
        {IDC_FILEFIND_DRIVES_SEL, "LISTBOX", "",
         LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_DISABLED, 139, 72,
         60, 64},
        {IDC_FILEFIND_SEARCH_PATH, "BUTTON", "Search System Path", BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED, 14,
         150, 100, 10},
        {IDC_FILEFIND_ALLOW_NET, "BUTTON", "Allow Net Drives", BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED, 14, 163,
         100, 10},
        {IDC_FILEFIND_ALLOW_CDROM, "BUTTON", "Allow CD-ROM Drives", BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED, 14,
         176, 100, 10},
        {IDOK, "BUTTON", "Search", round | WS_DISABLED, 337, 7, 56, 14},
        {IDCANCEL, "BUTTON", "Close", round, 337, 25, 56, 14},
        {IDC_FILEFIND_VIEW, "BUTTON", "&View", round | WS_DISABLED, 337, 43, 56, 14},
        {IDC_FILEFIND_RESULTS, "SysListView32", "",
         LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | WS_DISABLED,
         14, 208, 372, 98},
        {IDC_FILEFIND_ANIMATE, "SysAnimate32", "", ACS_CENTER | ACS_TRANSPARENT, 214, 64, 116, 60, 0, true}}});
  t.menus.push_back({IDR_FILEFIND_PRESETS,
                     {{"Presets",
                       0,
                       0,
                       {{"&Oracle Files", ID_FILEFIND_PRESET_ORACLE},
                        {"&Microsoft Files", ID_FILEFIND_PRESET_MICROSOFT},
                        {"&System Files", ID_FILEFIND_PRESET_SYSTEM}}}}});
  t.strings = {{ID_FILEFIND_PRESET_ORACLE, "Common Oracle DLL's"},
               {ID_FILEFIND_PRESET_MICROSOFT, "Common Microsoft C++ DLL's"},
               {ID_FILEFIND_PRESET_SYSTEM, "Common system files (KERNEL32.DLL, etc.)"}};
  return t;
}());

// Copies given to the text viewer: kept while the program runs, deleted
// when it ends.
struct ViewedCopies {
  std::mutex lock;
  std::vector<std::string> paths;
  void add(const char *path) {
    std::lock_guard<std::mutex> g(lock);
    paths.push_back(path);
  }
  ~ViewedCopies() {
    for (const std::string &p : paths) ::DeleteFile(p.c_str());
  }
};
// Made on the first copy, after the file functions' own state, so it is
// gone before theirs at the program's end.
ViewedCopies &viewedCopies() {
  static ViewedCopies copies;
  return copies;
}

CString listText(CListBox &list, int i) {
  CString s;
  list.GetText(i, s);
  return s;
}

}  // namespace

CStringList CFileFindDialog::s_headings(10);
int CFileFindDialog::s_nInstances = 0;
USHORT CFileFindDialog::s_nMsgId = 0;

IMPLEMENT_DYNAMIC(CFileFindDialog, CKPaletteDialog)

BEGIN_MESSAGE_MAP(CFileFindDialog, CKPaletteDialog)
  ON_MESSAGE(WM_FILEFIND_NETWORK, OnNetworkMsg)
  ON_BN_CLICKED(IDC_FILEFIND_SELECT, OnFilefindSelect)
  ON_BN_CLICKED(IDC_FILEFIND_SELECT_ALL, OnFilefindSelectAll)
  ON_BN_CLICKED(IDC_FILEFIND_DESELECT, OnFilefindDeselect)
  ON_BN_CLICKED(IDC_FILEFIND_DESELECT_ALL, OnFilefindDeselectAll)
  ON_CONTROL(LBN_DBLCLK, IDC_FILEFIND_DRIVES_UNSEL, OnDblclkFilefindDrivesUnsel)
  ON_CONTROL(LBN_DBLCLK, IDC_FILEFIND_DRIVES_SEL, OnDblclkFilefindDrivesSel)
  ON_CONTROL(LBN_SELCHANGE, IDC_FILEFIND_DRIVES_UNSEL, OnSelchangeFilefindDrivesUnsel)
  ON_CONTROL(LBN_SELCHANGE, IDC_FILEFIND_DRIVES_SEL, OnSelchangeFilefindDrivesSel)
  ON_EN_CHANGE(IDC_FILEFIND_SPECS, OnChangeFilefindSpecs)
  ON_BN_CLICKED(IDC_FILEFIND_SEARCH_PATH, OnFilefindSearchPath)
  ON_BN_CLICKED(IDC_FILEFIND_ALLOW_NET, OnFilefindAllowNet)
  ON_BN_CLICKED(IDC_FILEFIND_VIEW, OnFilefindView)
  ON_NOTIFY(NM_CLICK, IDC_FILEFIND_RESULTS, OnClickFilefindResultsList)
  ON_NOTIFY(NM_DBLCLK, IDC_FILEFIND_RESULTS, OnDblclkFilefindResultsList)
  ON_BN_CLICKED(IDC_FILEFIND_PRESETS, OnFilefindPresets)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CFileFindDialog::CFileFindDialog(CZdNodeConsole *pNode, const tagZDNODEID *pNodeId, CWnd *pParent,
                                 CDocumentWndAware *pDocument)
    : CKPaletteDialog(IDD_FILEFIND, pParent, pDocument),
      m_pNode(pNode),
      m_bSearchPath(0),
      m_bAllowNet(0),
      m_bAllowCdRom(0),
      m_bSearching(0),
      m_bCancelRequested(0) {
  memset(&m_nodeId, 0, sizeof m_nodeId);
  if (pNodeId) m_nodeId = *pNodeId;
  LPCSTR bitmap = MAKEINTRESOURCE(IDB_FILEFIND_MENU);
  if (HINSTANCE inst = AfxFindResourceHandle(bitmap, RT_BITMAP)) m_bmpMenu.Attach(::LoadBitmap(inst, bitmap));
  if (s_nInstances == 0)
    for (LPCSTR h : {"Row #", "----------Name----------", "---------------Path---------------",
                     "------Modified Date------", "----Size----", "------Version------"})
      s_headings.AddTail(h);
  ++s_nInstances;
}

CFileFindDialog::~CFileFindDialog() = default;

void CFileFindDialog::DoDataExchange(CDataExchange *pDX) {
  CKPaletteDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  DDX_Control(pDX, IDC_FILEFIND_PRESETS, m_btnPresets);
  DDX_Control(pDX, IDC_FILEFIND_VIEW, m_btnView);
  DDX_Control(pDX, IDC_FILEFIND_ANIMATE, m_animate);
  DDX_Control(pDX, IDC_FILEFIND_RESULTS, m_listResults);
  DDX_Control(pDX, IDC_FILEFIND_RESULTS_GROUP, m_groupResults);
  DDX_Control(pDX, IDC_FILEFIND_START_DIR, m_editStartDir);
  DDX_Control(pDX, IDC_FILEFIND_SPECS, m_editSpecs);
  DDX_Control(pDX, IDC_FILEFIND_SEARCH_PATH, m_checkSearchPath);
  DDX_Control(pDX, IDC_FILEFIND_ALLOW_NET, m_checkAllowNet);
  DDX_Control(pDX, IDC_FILEFIND_ALLOW_CDROM, m_checkAllowCdRom);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDC_FILEFIND_SELECT_ALL, m_btnSelectAll);
  DDX_Control(pDX, IDC_FILEFIND_SELECT, m_btnSelect);
  DDX_Control(pDX, IDC_FILEFIND_DRIVES_UNSEL, m_listUnsel);
  DDX_Control(pDX, IDC_FILEFIND_DRIVES_SEL, m_listSel);
  DDX_Control(pDX, IDC_FILEFIND_DESELECT_ALL, m_btnDeselectAll);
  DDX_Control(pDX, IDC_FILEFIND_DESELECT, m_btnDeselect);
  DDX_Check(pDX, IDC_FILEFIND_ALLOW_CDROM, m_bAllowCdRom);
  DDX_Check(pDX, IDC_FILEFIND_ALLOW_NET, m_bAllowNet);
  DDX_Check(pDX, IDC_FILEFIND_SEARCH_PATH, m_bSearchPath);
  DDX_Text(pDX, IDC_FILEFIND_SPECS, m_strFileSpecs);
  DDX_Text(pDX, IDC_FILEFIND_START_DIR, m_strStartDir);
}

void CFileFindDialog::userEvent(LPCSTR action, int line) {
  CKEventLog::PostUserEvent(this, action, GetDocumentTitleString(), kSourceFind, line, "%s", "");
}

BOOL CFileFindDialog::OnInitDialog() {
  CKWaitCursor wait(AfxGetMainWnd());
  CKPaletteDialog::OnInitDialog();
  CString caption;
  caption.Format("File Find -- Remote PC %s, %s (%s)", LPCSTR(kzdText(m_nodeId.userName)),
                 LPCSTR(kzdText(m_nodeId.hostName)), LPCSTR(kzdText(m_nodeId.domainName)));
  SetWindowText(caption);
  m_btnPresets.SendMessage(BM_SETIMAGE, IMAGE_BITMAP, LPARAM(HBITMAP(m_bmpMenu)));
  for (CRoundBitmapButton *b :
       {&m_btnCancel, &m_btnOK, &m_btnView, &m_btnSelect, &m_btnDeselect, &m_btnSelectAll, &m_btnDeselectAll})
    b->LoadBitmaps("cigaru.bmp", "cigard.bmp", "cigarf.bmp", "cigarx.bmp", "cigarm.bmp");
  m_animate.ShowWindow(SW_HIDE);
  int col = 0;
  for (POSITION pos = s_headings.GetHeadPosition(); pos; ++col) {
    const CString &h = s_headings.GetNext(pos);
    m_listResults.InsertColumn(col, h, LVCFMT_LEFT, m_listResults.GetStringWidth(h) + 15, col);
  }
  UpdateData(TRUE);

  CZdComms *comms = m_pNode ? m_pNode->comms() : nullptr;
  CZdMsgGetPcDisks *request = comms ? new CZdMsgGetPcDisks(comms, &m_nodeId, nullptr) : nullptr;
  if (request && request->run() == 0) {
    tagZDPCDISK disk;
    while (memset(&disk, 0, sizeof disk), request->next(&disk, 1) == 0) {
      CString entry = hostview::DriveEntryText(char(disk.id), disk.isLocal != 0);
      m_drives.Add(entry);
      if (entry.Find('[') < 0) m_listUnsel.AddString(entry);
    }
    m_listUnsel.SetCurSel(0);
    for (CWnd *w : {static_cast<CWnd *>(&m_editSpecs), static_cast<CWnd *>(&m_editStartDir),
                    static_cast<CWnd *>(&m_listUnsel), static_cast<CWnd *>(&m_listSel),
                    static_cast<CWnd *>(&m_btnSelectAll), static_cast<CWnd *>(&m_checkAllowNet),
                    static_cast<CWnd *>(&m_checkSearchPath)})
      w->EnableWindow(TRUE);
    m_bSearchPath = 1;
    UpdateData(FALSE);
  }
  delete request;
  // The request's text fields hold 255 characters.
  m_editSpecs.LimitText(hostview::kFindTextMax);
  m_editStartDir.LimitText(hostview::kFindTextMax);
  return TRUE;
}

void CFileFindDialog::updateControls() {
  if (!UpdateData(TRUE)) return;
  if (!m_bSearching) {
    m_btnSelect.EnableWindow(m_listUnsel.GetCurSel() >= 0);
    m_btnSelectAll.EnableWindow(m_listUnsel.GetCount() > 0);
    m_btnDeselect.EnableWindow(m_listSel.GetCurSel() >= 0);
    m_btnDeselectAll.EnableWindow(m_listSel.GetCount() > 0);
  }
  m_btnOK.EnableWindow(!m_strFileSpecs.IsEmpty() && (m_listSel.GetCount() > 0 || m_bSearchPath) && !m_bSearching);
}

void CFileFindDialog::moveSelectedDrive(CListBox &from, CListBox &to) {
  if (!UpdateData(TRUE)) return;
  int i = from.GetCurSel();
  if (i >= 0) {
    to.AddString(listText(from, i));
    from.DeleteString(UINT(i));
    if (to.GetCount() == 1) to.SetCurSel(0);
    int n = from.GetCount();
    if (n > 0) from.SetCurSel(i < n ? i : n - 1);
  }
  UpdateData(FALSE);
  updateControls();
}

void CFileFindDialog::moveAllDrives(CListBox &from, CListBox &to) {
  if (!UpdateData(TRUE)) return;
  bool hadSelection = to.GetCurSel() >= 0;
  while (from.GetCount() > 0) {
    to.AddString(listText(from, 0));
    from.DeleteString(0);
  }
  if (!hadSelection) to.SetCurSel(0);
  UpdateData(FALSE);
  updateControls();
}

void CFileFindDialog::OnFilefindSelect() {
  userEvent("OnFilefindSelect()", __LINE__);
  moveSelectedDrive(m_listUnsel, m_listSel);
}
void CFileFindDialog::OnFilefindSelectAll() {
  userEvent("OnFilefindSelectAll()", __LINE__);
  moveAllDrives(m_listUnsel, m_listSel);
}
void CFileFindDialog::OnFilefindDeselect() {
  userEvent("OnFilefindDeselect()", __LINE__);
  moveSelectedDrive(m_listSel, m_listUnsel);
}
void CFileFindDialog::OnFilefindDeselectAll() {
  userEvent("OnFilefindDeselectAll()", __LINE__);
  moveAllDrives(m_listSel, m_listUnsel);
}
void CFileFindDialog::OnDblclkFilefindDrivesUnsel() {
  userEvent("OnDblclkFilefindDrivesUnsel()", __LINE__);
  OnFilefindSelect();
}
void CFileFindDialog::OnDblclkFilefindDrivesSel() { OnFilefindDeselect(); }
void CFileFindDialog::OnSelchangeFilefindDrivesUnsel() {
  userEvent("OnSelchangeFilefindDrivesUnsel()", __LINE__);
  updateControls();
}
void CFileFindDialog::OnSelchangeFilefindDrivesSel() {
  userEvent("OnSelchangeFilefindDrivesSel()", __LINE__);
  updateControls();
}
void CFileFindDialog::OnChangeFilefindSpecs() { updateControls(); }
void CFileFindDialog::OnFilefindSearchPath() { updateControls(); }

void CFileFindDialog::OnFilefindAllowNet() {
  if (!UpdateData(TRUE)) return;
  m_listUnsel.ResetContent();
  m_listSel.ResetContent();
  for (INT_PTR i = 0; i < m_drives.GetSize(); ++i)
    if (m_drives[i].Find('[') < 0 || m_bAllowNet) m_listUnsel.AddString(m_drives[i]);
  m_listUnsel.SetCurSel(0);
  updateControls();
}

void CFileFindDialog::OnOK() {
  userEvent("OnOK()", __LINE__);
  if (!UpdateData(TRUE)) return;
  std::vector<std::string> chosen;
  for (int i = 0; i < m_listSel.GetCount(); ++i) chosen.push_back(LPCSTR(listText(m_listSel, i)));
  ZDPCFILEFIND record =
      hostview::FileFindRequest(chosen, m_strStartDir, m_strFileSpecs, m_bAllowNet, m_bAllowCdRom, m_bSearchPath);
  ++s_nMsgId;
  CZdComms *comms = m_pNode ? m_pNode->comms() : nullptr;
  if (!comms) {
    AfxMessageBox("Search failed!\n", MB_OK);
    return;
  }
  auto *request = new CZdMsgGetPcFileFind(comms, &m_nodeId, &record, nullptr);
  request->setMsgID(s_nMsgId);
  comms->stopListen();
  // Registered before the request goes out: the PC may answer at once, and
  // a connection may be taken while the listener is stopped.
  auto *handler = new CFileFindMsgIO(this, m_hWnd, s_nMsgId, m_nodeId);
  comms->add(handler);
  if (request->run() != 0) {
    comms->remove(handler);
    delete handler;
    AfxMessageBox("Search failed!\n", MB_OK);
  } else {
    m_listResults.DeleteAllItems();
    m_groupResults.SetWindowText("<waiting...>");
    m_results.clear();
    m_btnView.EnableWindow(FALSE);
    m_groupResults.EnableWindow(TRUE);
    m_listResults.EnableWindow(FALSE);
    m_bSearching = 1;
    m_bCancelRequested = 0;
    m_btnCancel.SetWindowText("Stop");
    updateControls();
    if (m_animate.Open("Search.Avi")) {
      m_checkSearchPath.ShowWindow(SW_HIDE);
      m_checkAllowNet.ShowWindow(SW_HIDE);
      m_checkAllowCdRom.ShowWindow(SW_HIDE);
      m_animate.ShowWindow(SW_SHOW);
      m_animate.Play(0, UINT(-1), UINT(-1));
    }
  }
  comms->startListen();
  delete request;
}

void CFileFindDialog::takeMessage(WPARAM wParam, LPARAM lParam) {
  if (wParam == 1) {
    auto *block = reinterpret_cast<ZDPCFILEFIND *>(lParam);
    if (block && m_hWnd && m_listResults.m_hWnd) {
      m_results.push_back(*block);
      showResults();
      m_listResults.EnableWindow(TRUE);
      std::vector<ZDPCFILEFIND>().swap(m_results);
    }
    free(block);
  } else if (wParam == 2) {
    auto *handler = reinterpret_cast<CFileFindMsgIO *>(lParam);
    if (handler) {
      if (CZdComms *comms = m_pNode ? m_pNode->comms() : nullptr) comms->remove(handler);
      delete handler;
    }
    if (m_hWnd && m_listResults.m_hWnd) showResults();
  } else {
    CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, kSourceFind, __LINE__, "%s",
                                 "Unexpected msg in CFileFindDialog::OnNetworkMsg");
  }
}

LRESULT CFileFindDialog::OnNetworkMsg(WPARAM wParam, LPARAM lParam) {
  takeMessage(wParam, lParam);
  return 0;
}

void CFileFindDialog::showResults() {
  CKWaitCursor wait(AfxGetMainWnd());
  m_listResults.SetRedraw(FALSE);
  int n = m_listResults.GetItemCount();
  for (const ZDPCFILEFIND &r : m_results) {
    std::vector<CString> texts = hostview::FileFindRowTexts(r, n + 1);
    int at = m_listResults.InsertItem(n, texts[0]);
    if (at < 0) continue;
    for (int c = 1; c < int(texts.size()); ++c) m_listResults.SetItemText(at, c, texts[size_t(c)]);
    ++n;
  }
  m_listResults.SetRedraw(TRUE);
  if (m_results.empty()) {
    endSearchState();
    m_bSearching = 0;
  }
  updateControls();
}

void CFileFindDialog::endSearchState() {
  m_bSearching = 0;
  m_animate.Stop();
  m_animate.ShowWindow(SW_HIDE);
  m_groupResults.SetWindowText("Search &Results");
  m_btnCancel.SetWindowText("Close");
  m_groupResults.EnableWindow(TRUE);
  m_listResults.EnableWindow(TRUE);
  m_checkAllowCdRom.ShowWindow(SW_SHOW);
  m_checkAllowNet.ShowWindow(SW_SHOW);
  m_checkSearchPath.ShowWindow(SW_SHOW);
}

void CFileFindDialog::OnCancel() {
  userEvent("OnCancel()", __LINE__);
  if (m_bCancelRequested) {
    m_bSearching = 0;
    showResults();
    updateControls();
    endSearchState();
  }
  if (!m_bSearching) {
    CKPaletteDialog::OnCancel();
    return;
  }
  CZdComms *comms = m_pNode ? m_pNode->comms() : nullptr;
  short rc = comms ? comms->sendAck(nullptr, &m_nodeId, ZD_MSG_CANCEL, ZD_DT_PCFILEFIND, 0, 0, 0, s_nMsgId)
                   : ZD_ERR_UNINITIALIZED;
  if (rc != 0) {
    int flags = MB_ICONEXCLAMATION;
    CKEventLog::PostEventMessage(EVT_ERROR, &flags, this, kSourceFind, __LINE__,
                                 "Unable to Cancel outstanding File Find!\nReturn code \"%s\" (%hd, %ld).\nPress "
                                 "'Close' to close this panel.",
                                 CZdIO::rc(rc), rc, comms ? long(comms->extError()) : 0L);
    m_bSearching = 0;
  } else {
    m_bCancelRequested = 1;
  }
  endSearchState();
}

BOOL CFileFindDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  if (lParam == 0 && *hostview::FileFindPreset(id)) {
    m_strFileSpecs = hostview::AppendPreset(m_strFileSpecs, id);
    UpdateData(FALSE);
    updateControls();
    return TRUE;
  }
  return CKPaletteDialog::OnCommand(wParam, lParam);
}

void CFileFindDialog::OnFilefindPresets() {
  CMenu menu;
  if (!menu.LoadMenu(IDR_FILEFIND_PRESETS)) return;
  CMenu *popup = menu.GetSubMenu(0);
  CRect r;
  m_btnPresets.GetWindowRect(&r);
  if (popup) popup->TrackPopupMenu(0, r.right + 2, r.top, this);
}

void CFileFindDialog::OnClickFilefindResultsList(NMHDR *, LRESULT *pResult) {
  userEvent("OnClickFilefindResultsList()", __LINE__);
  int row = m_listResults.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0) {
    m_btnView.EnableWindow(FALSE);
  } else {
    CString name = m_listResults.GetItemText(row, 1), folder = m_listResults.GetItemText(row, 2);
    m_btnView.EnableWindow(hostview::IsViewableFile(name) && hostview::FitsViewRequest(folder, name));
  }
  if (pResult) *pResult = 0;
}

void CFileFindDialog::OnDblclkFilefindResultsList(NMHDR *, LRESULT *pResult) {
  userEvent("OnDblclkFilefindResultsList()", __LINE__);
  if (m_btnView.IsWindowEnabled()) OnFilefindView();
  if (pResult) *pResult = 0;
}

void CFileFindDialog::OnFilefindView() {
  CKWaitCursor wait(AfxGetMainWnd());
  auto *context = new CKZdContext(m_pNode);
  int row = m_listResults.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0) {
    m_btnView.EnableWindow(FALSE);
  } else {
    CKZdContextConnector attach(&m_dataFileRetrieve, context);
    CString remote = m_listResults.GetItemText(row, 2) + m_listResults.GetItemText(row, 1);
    if (m_dataFileRetrieve.get(&m_nodeId, remote) == 0 && m_dataFileRetrieve.data().GetSize() > 0) {
      CString copy = m_dataFileRetrieve.data()[0]->szTmpFileName();
      std::string line = kplat::joinCommandLine({"notepad.exe", LPCSTR(copy)});
      if (::WinExec(line.c_str(), SW_SHOWNORMAL) < 32)
        ::DeleteFile(copy);
      else
        viewedCopies().add(copy);
    }
  }
  delete context;
}

void CFileFindDialog::OnDestroy() {
  // Messages still queued: free their blocks, let their handlers go; later
  // ones find no window.
  hostview::CloseReplies(m_hWnd);
  MSG msg;
  while (m_hWnd && ::PeekMessage(&msg, m_hWnd, WM_FILEFIND_NETWORK, WM_FILEFIND_NETWORK, PM_REMOVE))
    if (msg.wParam == 1)
      free(reinterpret_cast<void *>(msg.lParam));
    else if (msg.wParam == 2)
      takeMessage(msg.wParam, msg.lParam);
  CKPaletteDialog::OnDestroy();
}

////////////////////////////////////////////////////////////////////////////
// CPcViewerDocument's file finder command

void CPcViewerDocument::OnPcFileFinder() {
  if (!pcCommandAllowed("OnFileFind()")) return;
  tagZDNODEID node = m_destNodeID.GetZdNodeID();
  CFileFindDialog dialog(GetNode(), &node, AfxGetMainWnd(), this);
  dialog.DoModal();
}
