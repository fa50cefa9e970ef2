#include "hvreg.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "docfolder.h"
#include "eventlog.h"
#include "kuser.h"
#include "kzd.h"
#include "zdcomms.h"
#include "zdmsgnode.h"
#include "zdnode.h"

namespace hostview {

const char kRegUseRefresh[] = "Use <Refresh> to retrieve";
const char kRegRetrieving[] = "Retrieving...";
const char kRegFailed[] = "Failed to retrieve!";

BOOL IsRegistryPlaceholder(LPCSTR text) {
  if (!text) return FALSE;
  for (LPCSTR p : {kRegUseRefresh, kRegRetrieving, kRegFailed})
    if (strcasecmp(text, p) == 0) return TRUE;
  return FALSE;
}

RegistryValueShown RegistryValueText(ULONG type, const BYTE *data, ULONG size) {
  RegistryValueShown shown;
  if (!data) size = 0;
  const char *text = reinterpret_cast<const char *>(data);
  if ((type == ZD_REG_DWORD || type == ZD_REG_DWORD_BE) && size >= 4) {
    unsigned long n = type == ZD_REG_DWORD
                          ? (ULONG(data[0]) | ULONG(data[1]) << 8 | ULONG(data[2]) << 16 | ULONG(data[3]) << 24)
                          : (ULONG(data[3]) | ULONG(data[2]) << 8 | ULONG(data[1]) << 16 | ULONG(data[0]) << 24);
    shown.text.Format("%lu (%02X %02X %02X %02X)", n, data[0], data[1], data[2], data[3]);
    shown.image = 4;
  } else if (type == ZD_REG_SZ || type == ZD_REG_EXPAND_SZ) {
    shown.text = CString(text, int(strnlen(text ? text : "", size)));
    shown.image = 3;
  } else if (type == ZD_REG_MULTI_SZ) {
    for (ULONG at = 0; at < size;) {
      size_t n = strnlen(text + at, size - at);
      if (n == 0) break;  // the list's end
      shown.text += CString(text + at, int(n)) + "; ";
      at += ULONG(n) + 1;
    }
    shown.image = 3;
  } else {
    for (ULONG i = 0; i < size && i < 16; ++i) {
      CString byte;
      byte.Format("%02X ", data[i]);
      shown.text += byte;
    }
    shown.image = 4;
  }
  return shown;
}

BOOL RegistryRequest(ULONG root, LPCSTR path, ZDREGISTRYREQ &out) {
  size_t n = path ? strlen(path) : 0;
  if (n + 1 > sizeof out.path) return FALSE;
  memset(&out, 0, sizeof out);
  out.root = root;
  if (n) memcpy(out.path, path, n);
  return TRUE;
}

BOOL ReplyAccepts(const ZDMSGHDR *first, BYTE dataType, USHORT msgId, ULONG pcIp, USHORT pcPort) {
  return first && first->msgType == ZD_MSG_REPLY && first->dataType == dataType && first->msgId == msgId &&
         first->sender.ipAddress == pcIp && first->sender.port == pcPort;
}

namespace {

// Windows that take no more replies; handles are not reused, and those no
// longer windows are dropped at the next close.  Never destroyed: a worker
// may still post while the program ends.
std::mutex &replyLock() {
  static auto *m = new std::mutex;
  return *m;
}
std::set<HWND> &closedToReplies() {
  static auto *s = new std::set<HWND>;
  return *s;
}

}  // namespace

BOOL PostReply(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::mutex> g(replyLock());
  if (closedToReplies().count(window) || !::IsWindow(window)) return FALSE;
  return ::PostMessage(window, message, wParam, lParam);
}

void CloseReplies(HWND window) {
  std::lock_guard<std::mutex> g(replyLock());
  std::set<HWND> &closed = closedToReplies();
  for (auto i = closed.begin(); i != closed.end();) i = ::IsWindow(*i) ? std::next(i) : closed.erase(i);
  closed.insert(window);
}

namespace {

bool boundary(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u < 0x80 && (isspace(u) || ispunct(u));
}

std::string upper(LPCSTR s) {
  std::string t = s ? s : "";
  for (char &c : t)
    if (static_cast<unsigned char>(c) < 0x80) c = char(toupper(static_cast<unsigned char>(c)));
  return t;
}

}  // namespace

BOOL MatchText(LPCSTR text, LPCSTR pattern, BOOL whole) {
  std::string t = upper(text), p = upper(pattern);
  if (!whole) return t.find(p) != std::string::npos;
  for (size_t from = 0; from <= t.size();) {
    size_t at = t.find(p, from);
    if (at == std::string::npos) return FALSE;
    bool before = at == 0 || boundary(t[at - 1]);
    bool after = at + p.size() >= t.size() || boundary(t[at + p.size()]);
    if (before && after) return TRUE;
    from = at + 1;
  }
  return FALSE;
}

CString RegistryFullPath(CTreeCtrl &tree, HTREEITEM item) {
  CString path;
  for (HTREEITEM i = item; i; i = tree.GetParentItem(i)) path = path.IsEmpty() ? tree.GetItemText(i) : tree.GetItemText(i) + "\\" + path;
  return path;
}

HTREEITEM RegistryRootKeyItem(CTreeCtrl &tree, HTREEITEM item) {
  if (!item || !tree.GetParentItem(item)) return nullptr;
  while (HTREEITEM parent = tree.GetParentItem(item)) {
    if (!tree.GetParentItem(parent)) return item;
    item = parent;
  }
  return nullptr;
}

CString RegistryKeyPath(CTreeCtrl &tree, HTREEITEM item) {
  HTREEITEM root = RegistryRootKeyItem(tree, item);
  CString path;
  for (HTREEITEM i = item; i && i != root; i = tree.GetParentItem(i))
    path = path.IsEmpty() ? tree.GetItemText(i) : tree.GetItemText(i) + "\\" + path;
  return path;
}

namespace {

BOOL searchLevel(CTreeCtrl &tree, HTREEITEM item, BOOL skipFirst, int depth,
                 const std::function<BOOL(HTREEITEM)> &match, HTREEITEM &found) {
  for (bool first = true; item; first = false) {
    if (!(first && skipFirst) && match(item)) {
      found = item;
      return TRUE;
    }
    if (HTREEITEM child = tree.GetChildItem(item))
      if (searchLevel(tree, child, FALSE, depth + 1, match, found)) return TRUE;
    HTREEITEM next = tree.GetNextSiblingItem(item);
    // Only the outermost level climbs on to the rest of the tree.
    if (!next && depth == 1)
      for (HTREEITEM up = tree.GetParentItem(item); up && !next; up = tree.GetParentItem(up))
        next = tree.GetNextSiblingItem(up);
    item = next;
  }
  return FALSE;
}

}  // namespace

HTREEITEM SearchTree(CTreeCtrl &tree, HTREEITEM item, BOOL skipFirst, const std::function<BOOL(HTREEITEM)> &match) {
  HTREEITEM found = nullptr;
  return searchLevel(tree, item, skipFirst, 1, match, found) ? found : nullptr;
}

}  // namespace hostview

////////////////////////////////////////////////////////////////////////////
// The reply handler

short CRegistryMsgIO::notify(CZdComms *comms, void *&, CZdCommsMsgs *msgs) {
  if (!msgs || msgs->count() == 0 || !(*msgs)[0]) return 0;
  const ZDMSGHDR *first = (*msgs)[0]->msgHdr();
  if (!hostview::ReplyAccepts(first, ZD_DT_REGISTRY, m_usMsgId, m_ulPcIp, m_usPcPort)) return 0;
  if (::IsWindow(m_hWnd)) {  // decoded only for a window that may take it
    tagZDNODEID sender = first->sender;
    CZdRegistryKey *tree = nullptr;
    {
      CZdMsgGetRegistry reply(comms, &sender, msgs);
      tree = reply.decode();
    }
    auto *block = static_cast<RegistryReplyBlock *>(malloc(sizeof(RegistryReplyBlock)));
    if (block) {
      block->handler = this;
      block->root = m_nRoot;
      block->tree = tree;
      if (hostview::PostReply(m_hWnd, WM_USER + 0x100, 2779, reinterpret_cast<LPARAM>(block)))
        return ZD_ERR_PROCESSED;
      free(block);
    }
    delete tree;
  }
  // Nobody is left to take the reply.
  if (comms) comms->remove(this);
  delete this;
  return ZD_ERR_PROCESSED;
}

////////////////////////////////////////////////////////////////////////////
// Resources

namespace {

const char kSourceRegistry[] = "Registry";
const char kSourceRegFind[] = "RegFind";
const UINT WM_REGISTRY_NETWORK = WM_USER + 0x100;
const UINT WM_SPLITTER_MOVED = WM_USER;

kuser::Resources s_regResources(kuser::thisModule(), [] {
  kuser::ResourceTable t;
  const DWORD round = BS_OWNERDRAW | WS_TABSTOP;
  t.dialogs.push_back(
      {IDD_REGISTRY,
       "Registry for Remote PC",
       "MS Sans Serif",
       8,
       WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
       0,
       0,
       420,
       262,
       {{-1, "STATIC", "Registry &Entries:", SS_LEFT, 7, 7, 150, 9},
        {IDC_REG_KEYS, "SysTreeView32", "",
         TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP | WS_BORDER |
             WS_TABSTOP,
         7, 18, 150, 200},
        {IDC_REG_SPLITTER_FRAME, "STATIC", "", SS_LEFT, 158, 18, 4, 200, 0, true},
        {IDC_REG_VALUES, "SysListView32", "",
         LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
         163, 18, 250, 200},
        {IDC_REG_PATH, "EDIT", "", ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP, 7, 224, 406, 12},
        {IDOK, "BUTTON", "OK", round, 178, 242, 56, 14},
        {IDCANCEL, "BUTTON", "Cancel", round, 238, 242, 56, 14},
        {IDC_REG_REFRESH, "BUTTON", "&Refresh", round | WS_DISABLED, 298, 242, 56, 14},
        {IDC_REG_FIND, "BUTTON", "Button1", round | WS_DISABLED, 358, 242, 56, 14, 0, true}}});
  t.dialogs.push_back({IDD_REGFIND,
                       "Find in Registry",
                       "MS Sans Serif",
                       8,
                       WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                       0,
                       0,
                       250,
                       118,
                       {{-1, "BUTTON", "Look at", BS_GROUPBOX, 7, 26, 80, 56},
                        {-1, "BUTTON", "Criteria", BS_GROUPBOX, 93, 26, 150, 56},
                        {-1, "STATIC", "&Find What:", SS_LEFT, 7, 9, 40, 9},
                        {IDC_REGFIND_WHAT, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 7, 193, 12},
                        {IDC_REGFIND_KEYS, "BUTTON", "&Keys", BS_AUTOCHECKBOX | WS_TABSTOP, 14, 38, 60, 10},
                        {IDC_REGFIND_VALUES, "BUTTON", "&Values", BS_AUTOCHECKBOX | WS_TABSTOP, 14, 52, 60, 10},
                        {IDC_REGFIND_DATA, "BUTTON", "&Data", BS_AUTOCHECKBOX | WS_TABSTOP, 14, 66, 60, 10},
                        {IDC_REGFIND_WHOLE, "BUTTON", "Match &whole string only", BS_AUTOCHECKBOX | WS_TABSTOP, 100,
                         38, 136, 10},
                        {-1, "STATIC", "Search from:", SS_LEFT, 100, 52, 50, 9},
                        {IDC_REGFIND_CURRENT, "BUTTON", "&Current Location",
                         BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 150, 52, 90, 10},
                        {IDC_REGFIND_ENTIRE, "BUTTON", "&Entire registry", BS_AUTORADIOBUTTON, 150, 66, 90, 10},
                        {IDOK, "BUTTON", "OK", round | WS_DISABLED, 127, 96, 56, 14},
                        {IDCANCEL, "BUTTON", "Cancel", round, 187, 96, 56, 14}}});
  return t;
}());

void loadRoundBitmaps(std::initializer_list<CRoundBitmapButton *> buttons) {
  for (CRoundBitmapButton *b : buttons)
    b->LoadBitmaps("cigaru.bmp", "cigard.bmp", "cigarf.bmp", "cigarx.bmp", "cigarm.bmp");
}

}  // namespace

////////////////////////////////////////////////////////////////////////////
// CRegFindDialog

IMPLEMENT_DYNAMIC(CRegFindDialog, CKPaletteDialog)

BEGIN_MESSAGE_MAP(CRegFindDialog, CKPaletteDialog)
  ON_EN_CHANGE(IDC_REGFIND_WHAT, OnChangeFindWhat)
END_MESSAGE_MAP()

CRegFindDialog::CRegFindDialog(CWnd *pParent, CRegFindCriteria *pCriteria, CDocumentWndAware *pDocument)
    : CKPaletteDialog(IDD_REGFIND, pParent, pDocument),
      m_bData(0),
      m_bKeys(0),
      m_bValues(0),
      m_bWholeString(0),
      m_nSearchFrom(-1),
      m_pCriteria(pCriteria) {}

void CRegFindDialog::DoDataExchange(CDataExchange *pDX) {
  CKPaletteDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Check(pDX, IDC_REGFIND_DATA, m_bData);
  DDX_Check(pDX, IDC_REGFIND_KEYS, m_bKeys);
  DDX_Check(pDX, IDC_REGFIND_VALUES, m_bValues);
  DDX_Check(pDX, IDC_REGFIND_WHOLE, m_bWholeString);
  DDX_Radio(pDX, IDC_REGFIND_CURRENT, m_nSearchFrom);
  // Last: setting the text runs the change handler, which reads every control.
  DDX_Text(pDX, IDC_REGFIND_WHAT, m_strFindWhat);
}

BOOL CRegFindDialog::OnInitDialog() {
  CKPaletteDialog::OnInitDialog();
  loadRoundBitmaps({&m_btnCancel, &m_btnOK});
  if (m_pCriteria) {
    m_bData = m_pCriteria->bData;
    m_bKeys = m_pCriteria->bKeys;
    m_bValues = m_pCriteria->bValues;
    m_bWholeString = m_pCriteria->bWholeString;
    m_strFindWhat = m_pCriteria->strFindWhat;
    m_nSearchFrom = m_pCriteria->nSearchFrom;
  }
  m_btnOK.EnableWindow(!m_strFindWhat.IsEmpty());
  UpdateData(FALSE);
  return TRUE;
}

void CRegFindDialog::OnChangeFindWhat() {
  if (!m_btnOK.m_hWnd || !UpdateData(TRUE)) return;
  m_btnOK.EnableWindow(!m_strFindWhat.IsEmpty());
}

void CRegFindDialog::OnOK() {
  CKEventLog::PostUserEvent(this, "OnOK()", GetDocumentTitleString(), kSourceRegFind, __LINE__, "%s", "");
  if (!UpdateData(TRUE)) return;
  if (m_pCriteria) {
    m_pCriteria->bData = m_bData;
    m_pCriteria->bKeys = m_bKeys;
    m_pCriteria->bValues = m_bValues;
    m_pCriteria->bWholeString = m_bWholeString;
    m_pCriteria->strFindWhat = m_strFindWhat;
    m_pCriteria->nSearchFrom = m_nSearchFrom;
  }
  EndDialog(IDOK);
}

////////////////////////////////////////////////////////////////////////////
// CPcRegistryDialog

CStringList CPcRegistryDialog::s_headings(10);
int CPcRegistryDialog::s_nInstances = 0;
USHORT CPcRegistryDialog::s_nMsgId = 1;
int CPcRegistryDialog::s_nSearchDepth = 0;

IMPLEMENT_DYNAMIC(CPcRegistryDialog, CKPaletteDialog)

BEGIN_MESSAGE_MAP(CPcRegistryDialog, CKPaletteDialog)
  ON_MESSAGE(WM_REGISTRY_NETWORK, OnNetworkMsg)
  ON_MESSAGE(WM_SPLITTER_MOVED, OnSplitterMoved)
  ON_BN_CLICKED(IDC_REG_REFRESH, OnRefresh)
  ON_NOTIFY(TVN_SELCHANGED, IDC_REG_KEYS, OnSelchangedRegistryKeys)
  ON_NOTIFY(TVN_ITEMEXPANDING, IDC_REG_KEYS, OnItemexpandingRegistryKeys)
  ON_NOTIFY(NM_DBLCLK, IDC_REG_KEYS, OnDblclkRegistryKeys)
  ON_BN_CLICKED(IDC_REG_FIND, OnFind)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CPcRegistryDialog::CPcRegistryDialog(CZdNodeConsole *pNode, const tagZDNODEID *pNodeId, CWnd *pParent,
                                     CDocumentWndAware *pDocument)
    : CKPaletteDialog(IDD_REGISTRY, pParent, pDocument),
      m_pNode(pNode),
      m_icons{},
      m_hRootItem(nullptr),
      m_hKeyItems{},
      m_keys{},
      m_bRetrieving{},
      m_pendingParentKey{},
      m_pendingOldKey{},
      m_hPendingParent{},
      m_hPendingItem{},
      m_nSplitterIndent(0) {
  memset(&m_nodeId, 0, sizeof m_nodeId);
  if (pNodeId) m_nodeId = *pNodeId;
  if (s_nInstances == 0) {
    s_headings.AddTail("Name");
    s_headings.AddTail("Data");
  }
  ++s_nInstances;
}

CPcRegistryDialog::~CPcRegistryDialog() {
  for (CZdRegistryKey *&k : m_keys) {
    delete k;
    k = nullptr;
  }
  m_treeImages.DeleteImageList();
  for (HICON &i : m_icons)
    if (i) {
      ::DestroyIcon(i);
      i = nullptr;
    }
}

void CPcRegistryDialog::DoDataExchange(CDataExchange *pDX) {
  CKPaletteDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_REG_SPLITTER_FRAME, m_frameSplitter);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  DDX_Control(pDX, IDC_REG_FIND, m_btnFind);
  DDX_Control(pDX, IDC_REG_VALUES, m_listValues);
  DDX_Control(pDX, IDC_REG_KEYS, m_treeKeys);
  DDX_Control(pDX, IDC_REG_REFRESH, m_btnRefresh);
  DDX_Text(pDX, IDC_REG_PATH, m_strPath);
}

void CPcRegistryDialog::userEvent(LPCSTR action, int line) {
  CKEventLog::PostUserEvent(this, action, GetDocumentTitleString(), kSourceRegistry, line, "%s", "");
}

BOOL CPcRegistryDialog::OnInitDialog() {
  CKPaletteDialog::OnInitDialog();
  loadRoundBitmaps({&m_btnOK, &m_btnCancel, &m_btnFind, &m_btnRefresh});

  // The bar between tree and list, over the hidden frame.
  CRect tree, frame;
  m_treeKeys.GetWindowRect(&tree);
  ScreenToClient(&tree);
  m_nSplitterIndent = tree.left;
  m_frameSplitter.GetWindowRect(&frame);
  ScreenToClient(&frame);
  m_splitter.Create(nullptr, "SPLITTER", WS_CHILD | WS_VISIBLE | WS_TABSTOP, frame, this, IDC_REG_SPLITTER);
  m_splitter.setIndent(m_nSplitterIndent);

  const int ids[5] = {2080, 2076, 2077, 2078, 2079};
  for (int i = 0; i < 5; ++i) {
    LPCSTR name = MAKEINTRESOURCE(ids[i]);
    HINSTANCE inst = AfxFindResourceHandle(name, RT_GROUP_ICON);
    m_icons[i] = inst ? ::LoadIcon(inst, name) : nullptr;
  }
  ICONINFO info{};
  int cx = 16, cy = 16;
  if (m_icons[0] && ::GetIconInfo(m_icons[0], &info)) {
    cx = int(info.xHotspot);
    cy = int(info.yHotspot);
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
  }
  if (m_treeImages.Create(cx, cy, ILC_COLOR24 | ILC_MASK, 5, 0))
    for (HICON icon : m_icons) m_treeImages.Add(icon);
  m_treeKeys.SetImageList(&m_treeImages, TVSIL_NORMAL);

  CString top;
  top.Format("%s, %s (%s)", LPCSTR(kzdText(m_nodeId.userName)), LPCSTR(kzdText(m_nodeId.hostName)),
             LPCSTR(kzdText(m_nodeId.domainName)));
  m_hRootItem = m_treeKeys.InsertItem(top, 0, 0, TVI_ROOT, TVI_LAST);
  for (int i = 0; i < 6; ++i) {
    m_hKeyItems[i] = m_treeKeys.InsertItem(CZdRegistryValue::registryType(ULONG(i)), 1, 2, m_hRootItem, TVI_LAST);
    m_treeKeys.InsertItem(hostview::kRegUseRefresh, 1, 2, m_hKeyItems[i], TVI_LAST);
    m_bRetrieving[i] = 0;
  }
  m_treeKeys.Expand(m_hRootItem, TVE_EXPAND);

  m_listValues.SetImageList(&m_treeImages, LVSIL_SMALL);
  int col = 0;
  for (POSITION pos = s_headings.GetHeadPosition(); pos; ++col)
    m_listValues.InsertColumn(col, s_headings.GetNext(pos), LVCFMT_LEFT, col == 0 ? 150 : 300, col);

  m_btnRefresh.EnableWindow(FALSE);
  m_btnFind.EnableWindow(FALSE);
  UpdateData(FALSE);
  return TRUE;
}

void CPcRegistryDialog::OnOK() {
  userEvent("OnOK()", __LINE__);
  EndDialog(IDOK);
}

void CPcRegistryDialog::OnCancel() {
  userEvent("OnCancel()", __LINE__);
  EndDialog(IDCANCEL);
}

LRESULT CPcRegistryDialog::OnSplitterMoved(WPARAM wParam, LPARAM lParam) {
  CKEventLog::PostUserEvent(this, "()", GetDocumentTitleString(), kSourceRegistry, __LINE__, "wParam %d, lParam %ld",
                            int(wParam), long(lParam));
  const auto *bar = reinterpret_cast<const RECT *>(lParam);
  if (wParam != 2779 || !bar || ::IsBadReadPtr(bar, sizeof(RECT))) return 0;
  CRect tree, list;
  m_treeKeys.GetWindowRect(&tree);
  ScreenToClient(&tree);
  m_listValues.GetWindowRect(&list);
  ScreenToClient(&list);
  tree.right = bar->left - 1;
  list.left = bar->right + 1;
  for (auto [w, r] : {std::pair<CWnd *, CRect>{&m_treeKeys, tree}, {&m_listValues, list}}) {
    w->MoveWindow(&r);
    w->Invalidate(TRUE);
    w->UpdateWindow();
  }
  return 0;
}

int CPcRegistryDialog::rootIndex(HTREEITEM rootKeyItem) const {
  for (int i = 0; i < 6; ++i)
    if (rootKeyItem && m_hKeyItems[i] == rootKeyItem) return i;
  return -1;
}

void CPcRegistryDialog::selectionChanged() {
  m_listValues.DeleteAllItems();
  m_btnRefresh.EnableWindow(FALSE);
  HTREEITEM item = m_treeKeys.GetSelectedItem();
  m_strPath = item ? hostview::RegistryFullPath(m_treeKeys, item) : CString();
  UpdateData(FALSE);
  if (!item || !m_treeKeys.GetParentItem(item)) return;
  int i = rootIndex(hostview::RegistryRootKeyItem(m_treeKeys, item));
  if (i < 0 || m_bRetrieving[i]) return;
  m_btnRefresh.EnableWindow(TRUE);
  if (!hostview::IsRegistryPlaceholder(m_treeKeys.GetItemText(item))) showValues(item);
}

void CPcRegistryDialog::OnSelchangedRegistryKeys(NMHDR *, LRESULT *pResult) {
  userEvent("OnSelchangedRegistryKeys()", __LINE__);
  selectionChanged();
  if (pResult) *pResult = 0;
}

void CPcRegistryDialog::OnItemexpandingRegistryKeys(NMHDR *, LRESULT *pResult) {
  if (pResult) *pResult = 0;
}

void CPcRegistryDialog::OnDblclkRegistryKeys(NMHDR *, LRESULT *pResult) {
  userEvent("OnDblclkRegistryKeys()", __LINE__);
  if (pResult) *pResult = 0;
}

void CPcRegistryDialog::showValues(HTREEITEM item) {
  m_listValues.SetRedraw(FALSE);
  m_listValues.DeleteAllItems();
  auto *key = item ? reinterpret_cast<CZdRegistryKey *>(m_treeKeys.GetItemData(item)) : nullptr;
  if (key) {
    CZdRegistryValues &values = key->values();
    for (void *pos = values.GetHeadPosition(); pos;) {
      CZdRegistryValue *v = values.GetNext(pos);
      hostview::RegistryValueShown shown = hostview::RegistryValueText(v->type(), v->data(), v->size());
      // The owner-drawn list keeps its texts itself, out of the control's
      // sight: the place sorted by name is found here.
      int at = 0;
      for (int n = m_listValues.GetItemCount(); at < n && strcasecmp(m_listValues.GetItemText(at, 0), v->name()) <= 0;)
        ++at;
      int row = m_listValues.InsertItem(at, v->name(), shown.image);
      if (row >= 0) m_listValues.SetItemText(row, 1, shown.text);
    }
  }
  m_listValues.SetRedraw(TRUE);
}

void CPcRegistryDialog::OnRefresh() {
  userEvent("OnRefresh()", __LINE__);
  HTREEITEM item = m_treeKeys.GetSelectedItem();
  if (!item) return;
  CString text = m_treeKeys.GetItemText(item);
  auto inProgress = [] {
    ::MessageBeep(MB_ICONEXCLAMATION);
    AfxMessageBox("Retrieval in progress!", MB_ICONEXCLAMATION);
  };
  if (text.CompareNoCase(hostview::kRegRetrieving) == 0) {
    inProgress();
    return;
  }
  if (hostview::IsRegistryPlaceholder(text)) item = m_treeKeys.GetParentItem(item);
  if (!item || !m_treeKeys.GetParentItem(item)) return;
  CString path = hostview::RegistryKeyPath(m_treeKeys, item);
  int i = rootIndex(hostview::RegistryRootKeyItem(m_treeKeys, item));
  if (i < 0) return;
  if (m_bRetrieving[i]) {
    inProgress();
    return;
  }
  CKWaitCursor wait(AfxGetMainWnd());
  CZdComms *comms = m_pNode ? m_pNode->comms() : nullptr;
  ZDREGISTRYREQ request;
  // A path the request cannot hold is not sent.
  if (!comms || !hostview::RegistryRequest(ULONG(i), path, request)) {
    ::MessageBeep(MB_ICONEXCLAMATION);
    AfxMessageBox("Error getting registry from remote PC!", MB_OK);
    return;
  }
  auto *msg = new CZdMsgGetRegistry(comms, &m_nodeId, &request, nullptr);
  msg->setMsgID(s_nMsgId);
  comms->stopListen();
  // Registered before the request goes out: the answer may come at once.
  auto *handler = new CRegistryMsgIO(this, m_hWnd, i, s_nMsgId, m_nodeId);
  comms->add(handler);
  if (msg->run() != 0) {
    comms->remove(handler);
    delete handler;
    comms->startListen();
    ::MessageBeep(MB_ICONEXCLAMATION);
    AfxMessageBox("Error getting registry from remote PC!", MB_OK);
    delete msg;
    return;
  }
  HTREEITEM parent = m_treeKeys.GetParentItem(item);
  m_bRetrieving[i] = 1;
  m_hPendingParent[i] = parent;
  m_pendingParentKey[i] = parent == m_hRootItem ? nullptr : reinterpret_cast<CZdRegistryKey *>(m_treeKeys.GetItemData(parent));
  m_pendingOldKey[i] = reinterpret_cast<CZdRegistryKey *>(m_treeKeys.GetItemData(item));
  m_hPendingItem[i] = item;
  comms->startListen();
  m_btnFind.EnableWindow(FALSE);
  ++s_nMsgId;
  m_treeKeys.SetRedraw(FALSE);
  m_treeKeys.SelectItem(item);
  std::vector<HTREEITEM> children;
  for (HTREEITEM n = m_treeKeys.GetChildItem(item); n; n = m_treeKeys.GetNextSiblingItem(n)) children.push_back(n);
  for (auto last = children.rbegin(); last != children.rend(); ++last) m_treeKeys.DeleteItem(*last);
  m_treeKeys.InsertItem(hostview::kRegRetrieving, 1, 2, item, TVI_LAST);
  m_treeKeys.Expand(item, TVE_EXPAND);
  m_treeKeys.SetRedraw(TRUE);
  m_listValues.SetRedraw(FALSE);
  m_listValues.DeleteAllItems();
  m_listValues.SetRedraw(TRUE);
  delete msg;
}

void CPcRegistryDialog::takeReply(WPARAM wParam, LPARAM lParam) {
  auto *block = reinterpret_cast<RegistryReplyBlock *>(lParam);
  if (wParam != 2779) {
    CKEventLog::PostEventMessage(EVT_DEBUG, nullptr, this, kSourceRegistry, __LINE__,
                                 "Unexpected msg in CPcRegistryDialog::OnNetworkMsg");
    return;
  }
  if (!block) return;
  if (CZdComms *comms = m_pNode ? m_pNode->comms() : nullptr) comms->remove(block->handler);
  delete block->handler;
  int i = block->root;
  if (i >= 0 && i < 6) {
    m_bRetrieving[i] = 0;
    if (m_hWnd && m_treeKeys.m_hWnd && m_hPendingItem[i])
      applyRegistry(i, block->tree);
    else
      delete block->tree;
  } else {
    delete block->tree;
  }
  free(block);
}

LRESULT CPcRegistryDialog::OnNetworkMsg(WPARAM wParam, LPARAM lParam) {
  CKEventLog::PostUserEvent(this, "OnNetworkMsg()", GetDocumentTitleString(), kSourceRegistry, __LINE__,
                            ", wParam %ld, lParam %ld", long(wParam), long(lParam));
  takeReply(wParam, lParam);
  return 0;
}

void CPcRegistryDialog::applyRegistry(int i, CZdRegistryKey *tree) {
  CKWaitCursor wait(AfxGetMainWnd());
  m_treeKeys.SetRedraw(FALSE);
  HTREEITEM item = m_hPendingItem[i];
  m_hPendingItem[i] = nullptr;
  m_treeKeys.SelectItem(item);
  while (HTREEITEM child = m_treeKeys.GetChildItem(item)) m_treeKeys.DeleteItem(child);
  if (CZdRegistryKey *parentKey = m_pendingParentKey[i]) {
    if (parentKey->subkeys().Find(m_pendingOldKey[i])) {
      parentKey->updateSubkey(m_pendingOldKey[i], tree);
    } else {
      delete tree;  // its place is gone
      tree = nullptr;
    }
  } else {
    delete m_keys[i];
    m_keys[i] = tree;
  }
  m_pendingParentKey[i] = nullptr;
  m_pendingOldKey[i] = nullptr;
  m_hPendingParent[i] = nullptr;
  m_treeKeys.SetItemData(item, DWORD_PTR(tree));
  if (tree) {
    CZdRegistryKeys &subkeys = tree->subkeys();
    for (void *pos = subkeys.GetHeadPosition(); pos;) addKeyItems(item, subkeys.GetNext(pos));
  } else {
    m_treeKeys.InsertItem(hostview::kRegFailed, 1, 2, item, TVI_LAST);
  }
  m_treeKeys.Expand(item, TVE_EXPAND);
  m_treeKeys.SetRedraw(TRUE);
  selectionChanged();
}

void CPcRegistryDialog::addKeyItems(HTREEITEM parent, CZdRegistryKey *key) {
  if (!key) return;
  HTREEITEM item = m_treeKeys.InsertItem(key->name(), 1, 2, parent, TVI_SORT);
  if (!item) item = m_treeKeys.InsertItem(key->name(), 1, 2, parent, TVI_LAST);
  if (!item) return;
  m_treeKeys.SetItemData(item, DWORD_PTR(key));
  m_treeKeys.InsertItem(hostview::kRegUseRefresh, 1, 2, item, TVI_LAST);
  CZdRegistryKeys &subkeys = key->subkeys();
  for (void *pos = subkeys.GetHeadPosition(); pos;) addKeyItems(item, subkeys.GetNext(pos));
}

BOOL CPcRegistryDialog::matchItem(HTREEITEM item) {
  const CString &what = m_find.strFindWhat;
  if (m_find.bKeys && hostview::MatchText(m_treeKeys.GetItemText(item), what, m_find.bWholeString)) return TRUE;
  if (!m_find.bValues && !m_find.bData) return FALSE;
  auto *key = reinterpret_cast<CZdRegistryKey *>(m_treeKeys.GetItemData(item));
  if (!key) return FALSE;
  CZdRegistryValues &values = key->values();
  for (void *pos = values.GetHeadPosition(); pos;) {
    CZdRegistryValue *v = values.GetNext(pos);
    if (m_find.bValues && hostview::MatchText(v->name(), what, m_find.bWholeString)) return TRUE;
    if (m_find.bData && (v->type() == ZD_REG_SZ || v->type() == ZD_REG_EXPAND_SZ)) {
      CString data = hostview::RegistryValueText(v->type(), v->data(), v->size()).text;
      if (hostview::MatchText(data, what, m_find.bWholeString)) return TRUE;
    }
  }
  return FALSE;
}

void CPcRegistryDialog::OnFind() {
  userEvent("OnFind()", __LINE__);
  CDocumentFolder *folder = dynamic_cast<CDocumentFolder *>(GetDocument());
  CRegFindDialog dialog(this, &m_find, folder);
  if (dialog.DoModal() != IDOK) return;
  CKWaitCursor wait(AfxGetMainWnd());
  HTREEITEM start = m_find.nSearchFrom == 1 ? m_treeKeys.GetRootItem() : m_treeKeys.GetSelectedItem();
  s_nSearchDepth = 0;
  HTREEITEM found = start ? hostview::SearchTree(m_treeKeys, start, m_find.nSearchFrom != 1,
                                                 [this](HTREEITEM i) { return matchItem(i); })
                          : nullptr;
  if (found) {
    m_treeKeys.SelectItem(found);
    showValues(found);
  } else {
    ::MessageBeep(MB_ICONEXCLAMATION);
    AfxMessageBox("Unable to find information!", MB_ICONEXCLAMATION);
  }
}

void CPcRegistryDialog::OnDestroy() {
  // Replies still queued: their handlers go, their trees are freed; later
  // ones find no window.
  hostview::CloseReplies(m_hWnd);
  MSG msg;
  while (m_hWnd && ::PeekMessage(&msg, m_hWnd, WM_REGISTRY_NETWORK, WM_REGISTRY_NETWORK, PM_REMOVE)) {
    auto *block = reinterpret_cast<RegistryReplyBlock *>(msg.lParam);
    if (msg.wParam != 2779 || !block) continue;
    if (CZdComms *comms = m_pNode ? m_pNode->comms() : nullptr) comms->remove(block->handler);
    delete block->handler;
    delete block->tree;
    free(block);
  }
  if (m_splitter.m_hWnd) m_splitter.DestroyWindow();
  CKPaletteDialog::OnDestroy();
}

////////////////////////////////////////////////////////////////////////////
// CPcViewerDocument's registry command

void CPcViewerDocument::OnPcRegistry() {
  if (!pcCommandAllowed("OnRegistry()")) return;
  tagZDNODEID node = m_destNodeID.GetZdNodeID();
  CPcRegistryDialog dialog(GetNode(), &node, AfxGetMainWnd(), this);
  dialog.DoModal();
}
