// The remote file finder's parts that need no window: the request record,
// drive entry texts, which found files can be viewed, which replies belong
// to a search, the records of a reply and the preset lists.
#pragma once
#include <afxwin.h>

#include <atomic>
#include <string>
#include <vector>

#include "hostview.h"
#include "kmisc.h"
#include "kzdpc.h"
#include "palwnd.h"
#include "roundbtn.h"
#include "zdmsgpc.h"
#include "zdbase.h"
#include "zdwire.h"

#define IDD_FILEFIND 558
#define IDR_FILEFIND_PRESETS 563
#define IDB_FILEFIND_MENU 2096
#define IDC_FILEFIND_SPECS 2030
#define IDC_FILEFIND_SEARCH_PATH 2031
#define IDC_FILEFIND_DRIVES_UNSEL 2032
#define IDC_FILEFIND_SELECT 2033
#define IDC_FILEFIND_DESELECT 2034
#define IDC_FILEFIND_SELECT_ALL 2035
#define IDC_FILEFIND_DESELECT_ALL 2036
#define IDC_FILEFIND_DRIVES_SEL 2037
#define IDC_FILEFIND_ALLOW_NET 2038
#define IDC_FILEFIND_ALLOW_CDROM 2039
#define IDC_FILEFIND_RESULTS_GROUP 2040
#define IDC_FILEFIND_START_DIR 2041
#define IDC_FILEFIND_RESULTS 2042
#define IDC_FILEFIND_ANIMATE 2049
#define IDC_FILEFIND_VIEW 2082
#define IDC_FILEFIND_PRESETS 2095
#define ID_FILEFIND_PRESET_ORACLE 36104
#define ID_FILEFIND_PRESET_MICROSOFT 36105
#define ID_FILEFIND_PRESET_SYSTEM 36106

namespace hostview {

static_assert(sizeof(ZDPCFILEFIND) == 560);

// Longest texts the request holds: 255 characters of folder and of
// specifications, 31 drive letters.
constexpr int kFindTextMax = 255;
constexpr int kFindDrivesMax = 31;

// The search request: size and version zero, the drive letters (the first
// character of each chosen entry), the folder, the specifications and the
// three flags.
HOSTVIEW_API ZDPCFILEFIND FileFindRequest(const std::vector<std::string> &chosenDrives, LPCSTR startDir,
                                          LPCSTR fileSpecs, BOOL allowNet, BOOL allowCdRom, BOOL searchPath);

// "C:" for a local drive, "F: [net]" for a network drive.
HOSTVIEW_API CString DriveEntryText(char letter, BOOL local);

// Whether a found file may be opened in the text viewer (by its name).
HOSTVIEW_API BOOL IsViewableFile(LPCSTR name);
// Whether folder + name fits the view request (256 bytes with its NUL).
HOSTVIEW_API BOOL FitsViewRequest(LPCSTR folder, LPCSTR name);

// Whether a reply is one of the search's: a reply (type 2) of data type 59
// with the search's message id, from the PC (the stamped sender's address
// and port).
HOSTVIEW_API BOOL FileFindAccepts(const ZDMSGHDR *first, USHORT msgId, ULONG pcIp, USHORT pcPort);

// The records of one reply chunk, each in a zeroed 560-byte block: records
// stride by the header's record size, are copied at the shorter of that
// and 560, and are read only inside the chunk.
HOSTVIEW_API std::vector<ZDPCFILEFIND> FileFindRecords(const ZDMSGHDR *chunk);

// The preset list of a command (empty for another command), and the
// specifications with it appended.
HOSTVIEW_API LPCSTR FileFindPreset(UINT command);
HOSTVIEW_API CString AppendPreset(const CString &specs, UINT command);

// The texts of one result row: row number (from 1), name, folder, local
// modification time, size and version.
HOSTVIEW_API std::vector<CString> FileFindRowTexts(const ZDPCFILEFIND &record, int row);

}  // namespace hostview

class CFileFindDialog;

// Searches one PC's drives for files by name patterns; a found text file
// can be copied here and shown in the text viewer.
class HOSTVIEW_API CFileFindDialog : public CKPaletteDialog {
  DECLARE_DYNAMIC(CFileFindDialog)
 public:
  CFileFindDialog(CZdNodeConsole *pNode, const tagZDNODEID *pNodeId, CWnd *pParent, CDocumentWndAware *pDocument);
  ~CFileFindDialog() override;

  CZdNodeConsole *m_pNode;
  tagZDNODEID m_nodeId;
  int m_bSearchPath, m_bAllowNet, m_bAllowCdRom;
  CString m_strFileSpecs, m_strStartDir;
  CStringArray m_drives;
  std::vector<ZDPCFILEFIND> m_results;
  CKZdContextDataFileRetrieve m_dataFileRetrieve;
  CBitmap m_bmpMenu;
  int m_bSearching;
  int m_bCancelRequested;

  CRoundBitmapButton m_btnCancel, m_btnOK, m_btnView, m_btnSelect, m_btnDeselect, m_btnSelectAll, m_btnDeselectAll;
  CButton m_btnPresets, m_groupResults, m_checkSearchPath, m_checkAllowNet, m_checkAllowCdRom;
  CEdit m_editSpecs, m_editStartDir;
  CListBox m_listUnsel, m_listSel;
  CKListCtrlEx m_listResults;
  CAnimateCtrl m_animate;

  // The message id of the newest search of the process.
  static USHORT lastMsgId() { return s_nMsgId; }
  static const CStringList &headings() { return s_headings; }

  void updateControls();
  void showResults();
  void endSearchState();

 protected:
  void DoDataExchange(CDataExchange *pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  afx_msg LRESULT OnNetworkMsg(WPARAM wParam, LPARAM lParam);
  afx_msg void OnFilefindSelect();
  afx_msg void OnFilefindSelectAll();
  afx_msg void OnFilefindDeselect();
  afx_msg void OnFilefindDeselectAll();
  afx_msg void OnDblclkFilefindDrivesUnsel();
  afx_msg void OnDblclkFilefindDrivesSel();
  afx_msg void OnSelchangeFilefindDrivesUnsel();
  afx_msg void OnSelchangeFilefindDrivesSel();
  afx_msg void OnChangeFilefindSpecs();
  afx_msg void OnFilefindSearchPath();
  afx_msg void OnFilefindAllowNet();
  afx_msg void OnFilefindView();
  afx_msg void OnClickFilefindResultsList(NMHDR *pNMHDR, LRESULT *pResult);
  afx_msg void OnDblclkFilefindResultsList(NMHDR *pNMHDR, LRESULT *pResult);
  afx_msg void OnFilefindPresets();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void userEvent(LPCSTR action, int line);
  void moveSelectedDrive(CListBox &from, CListBox &to);
  void moveAllDrives(CListBox &from, CListBox &to);
  void takeMessage(WPARAM wParam, LPARAM lParam);

  static CStringList s_headings;
  static int s_nInstances;
  static USHORT s_nMsgId;
};

// The replies of one search, on an endpoint worker thread: each record goes
// to the dialog window as a 560-byte heap block (WM_USER+1, wParam 1); the
// end notice (a reply without records) as the handler itself (wParam 2).
// Each reply comes on a connection of its own, read on a worker of its own,
// so the end notice can overtake the last records: it is passed on after a
// short quiet time and once no records are being handed on.
// When the window is gone, or a post fails, the records are freed here and
// at the end notice the handler removes and deletes itself.
class HOSTVIEW_API CFileFindMsgIO : public CZdMsgIO {
 public:
  CFileFindMsgIO(CFileFindDialog *pDialog, HWND hWnd, USHORT msgId, const tagZDNODEID &pc)
      : m_pDialog(pDialog), m_hWnd(hWnd), m_usMsgId(msgId), m_ulPcIp(pc.ipAddress), m_usPcPort(pc.port) {}
  short notify(CZdComms *comms, void *&connection, CZdCommsMsgs *msgs) override;
  USHORT msgId() const { return m_usMsgId; }

 private:
  CFileFindDialog *m_pDialog;  // not owned
  HWND m_hWnd;
  USHORT m_usMsgId;
  ULONG m_ulPcIp;
  USHORT m_usPcPort;
  std::atomic<int> m_nDelivering{0};  // record replies being handed on
};
