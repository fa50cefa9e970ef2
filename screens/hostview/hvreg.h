// The remote registry browser: the PC's keys in a tree, fetched key by key
// on demand, the selected key's values in a list, and a find over what was
// fetched.  Its window-free parts are functions of hostview.
#pragma once
#include <afxwin.h>

#include <functional>

#include "hostview.h"
#include "kmisc.h"
#include "palwnd.h"
#include "roundbtn.h"
#include "zdbase.h"
#include "zdregistry.h"
#include "zdwire.h"

#define IDD_REGISTRY 561
#define IDD_REGFIND 562
#define IDC_REG_KEYS 2072
#define IDC_REG_VALUES 2073
#define IDC_REG_REFRESH 2074
#define IDC_REG_FIND 2075
#define IDC_REG_PATH 2081
#define IDC_REG_SPLITTER_FRAME 2116
#define IDC_REG_SPLITTER 2106
#define IDC_REGFIND_WHAT 2083
#define IDC_REGFIND_KEYS 2084
#define IDC_REGFIND_VALUES 2085
#define IDC_REGFIND_DATA 2086
#define IDC_REGFIND_WHOLE 2087
#define IDC_REGFIND_CURRENT 2088
#define IDC_REGFIND_ENTIRE 2089

namespace hostview {

extern HOSTVIEW_API const char kRegUseRefresh[];   // "Use <Refresh> to retrieve"
extern HOSTVIEW_API const char kRegRetrieving[];   // "Retrieving..."
extern HOSTVIEW_API const char kRegFailed[];       // "Failed to retrieve!"

// One of the three placeholder texts (ignoring case).
HOSTVIEW_API BOOL IsRegistryPlaceholder(LPCSTR text);

// A value's text in the list and its image (3 text, 4 binary).
struct RegistryValueShown {
  CString text;
  int image = 4;
};
HOSTVIEW_API RegistryValueShown RegistryValueText(ULONG type, const BYTE *data, ULONG size);

// The request for a key below root key index root; FALSE (and nothing
// filled) when the path does not fit the request with its NUL.
HOSTVIEW_API BOOL RegistryRequest(ULONG root, LPCSTR path, ZDREGISTRYREQ &out);

// Whether a reply belongs to a request: a reply (type 2) of that data type
// with the request's message id, from the PC (stamped address and port).
HOSTVIEW_API BOOL ReplyAccepts(const ZDMSGHDR *first, BYTE dataType, USHORT msgId, ULONG pcIp, USHORT pcPort);

// A worker thread's reply to a dialog: posted only while the dialog takes
// replies (FALSE when it does not, or when the post fails).
HOSTVIEW_API BOOL PostReply(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// From the dialog's OnDestroy, before it takes what is queued: from here on
// PostReply to that window fails, so no reply is left in a dying queue.
HOSTVIEW_API void CloseReplies(HWND window);

// Whether pattern occurs in text, ignoring case; with whole, only where it
// is bounded by the text's ends, blanks or punctuation (C locale).
HOSTVIEW_API BOOL MatchText(LPCSTR text, LPCSTR pattern, BOOL whole);

// The tree's shape: a top item, under it the root key items.
// The texts of the items from the top item down to item, joined by "\".
HOSTVIEW_API CString RegistryFullPath(CTreeCtrl &tree, HTREEITEM item);
// The root key item on item's way up (item itself for a root key item);
// null for the top item or no item.
HOSTVIEW_API HTREEITEM RegistryRootKeyItem(CTreeCtrl &tree, HTREEITEM item);
// The texts of the items below the root key item down to item, joined by
// "\" ("" for the root key item itself).
HOSTVIEW_API CString RegistryKeyPath(CTreeCtrl &tree, HTREEITEM item);
// Depth first in display order from item (not testing item itself with
// skipFirst), on past its siblings to the rest of the tree below; never
// wraps.  The first item match accepts, or null.
HOSTVIEW_API HTREEITEM SearchTree(CTreeCtrl &tree, HTREEITEM item, BOOL skipFirst,
                                  const std::function<BOOL(HTREEITEM)> &match);

}  // namespace hostview

// The find settings, kept by the browser for its life.
struct CRegFindCriteria {
  int bData = 0;
  int bKeys = 1;
  int bValues = 1;
  int bWholeString = 0;
  CString strFindWhat;
  int nSearchFrom = 0;  // 0 current location, 1 entire registry
};

class CPcRegistryDialog;

// The reply to one fetch, on an endpoint worker thread: the decoded tree
// goes to the browser's window in a 12-byte block; without the window the
// handler removes and deletes itself.
class HOSTVIEW_API CRegistryMsgIO : public CZdMsgIO {
 public:
  CRegistryMsgIO(CPcRegistryDialog *pDialog, HWND hWnd, int nRoot, USHORT msgId, const tagZDNODEID &pc)
      : m_pDialog(pDialog), m_hWnd(hWnd), m_nRoot(nRoot), m_usMsgId(msgId), m_ulPcIp(pc.ipAddress),
        m_usPcPort(pc.port) {}
  short notify(CZdComms *comms, void *&connection, CZdCommsMsgs *msgs) override;
  USHORT msgId() const { return m_usMsgId; }

 private:
  CPcRegistryDialog *m_pDialog;  // not owned
  HWND m_hWnd;
  int m_nRoot;
  USHORT m_usMsgId;
  ULONG m_ulPcIp;
  USHORT m_usPcPort;
};

// What a reply hands to the browser (a heap block the browser frees).
struct RegistryReplyBlock {
  CRegistryMsgIO *handler;
  int root;
  CZdRegistryKey *tree;
};

class HOSTVIEW_API CRegFindDialog : public CKPaletteDialog {
  DECLARE_DYNAMIC(CRegFindDialog)
 public:
  CRegFindDialog(CWnd *pParent, CRegFindCriteria *pCriteria, CDocumentWndAware *pDocument);

  int m_bData, m_bKeys, m_bValues, m_bWholeString;
  CString m_strFindWhat;
  int m_nSearchFrom;
  CRegFindCriteria *m_pCriteria;
  CRoundBitmapButton m_btnCancel, m_btnOK;

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnChangeFindWhat();
  DECLARE_MESSAGE_MAP()
};

class HOSTVIEW_API CPcRegistryDialog : public CKPaletteDialog {
  DECLARE_DYNAMIC(CPcRegistryDialog)
 public:
  CPcRegistryDialog(CZdNodeConsole *pNode, const tagZDNODEID *pNodeId, CWnd *pParent, CDocumentWndAware *pDocument);
  ~CPcRegistryDialog() override;

  CZdNodeConsole *m_pNode;
  tagZDNODEID m_nodeId;
  CString m_strPath;
  HICON m_icons[5];
  CImageList m_treeImages;
  HTREEITEM m_hRootItem;
  HTREEITEM m_hKeyItems[6];
  CZdRegistryKey *m_keys[6];
  int m_bRetrieving[6];
  CZdRegistryKey *m_pendingParentKey[6], *m_pendingOldKey[6];
  HTREEITEM m_hPendingParent[6], m_hPendingItem[6];
  CRegFindCriteria m_find;
  int m_nSplitterIndent;
  CBrixSplitter m_splitter;

  CTreeCtrl m_treeKeys;
  CKListCtrlEx m_listValues;
  CRoundBitmapButton m_btnOK, m_btnCancel, m_btnRefresh, m_btnFind;
  CStatic m_frameSplitter;

  static USHORT nextMsgId() { return s_nMsgId; }

  // Puts a fetched tree in the place of root key i's pending item.
  void applyRegistry(int i, CZdRegistryKey *tree);
  void showValues(HTREEITEM item);
  BOOL matchItem(HTREEITEM item);

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  afx_msg LRESULT OnNetworkMsg(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSplitterMoved(WPARAM wParam, LPARAM lParam);
  afx_msg void OnRefresh();
  afx_msg void OnSelchangedRegistryKeys(NMHDR *pNMHDR, LRESULT *pResult);
  afx_msg void OnItemexpandingRegistryKeys(NMHDR *pNMHDR, LRESULT *pResult);
  afx_msg void OnDblclkRegistryKeys(NMHDR *pNMHDR, LRESULT *pResult);
  afx_msg void OnFind();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void userEvent(LPCSTR action, int line);
  void selectionChanged();
  void addKeyItems(HTREEITEM parent, CZdRegistryKey *key);
  void takeReply(WPARAM wParam, LPARAM lParam);
  int rootIndex(HTREEITEM rootKeyItem) const;

  static CStringList s_headings;
  static int s_nInstances;
  static USHORT s_nMsgId;
  static int s_nSearchDepth;
};
