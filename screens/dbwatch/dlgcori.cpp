// The "Connect to Oracle Instance" dialog with its alias profiles, the
// "Alias Name" dialog of its New button, and the base of the dialogs that
// work on an overview document's connection.
#include "dbwatch.h"

#include "eventlog.h"
#include "keyring.h"
#include "kregkeys.h"
#include "kuser.h"

namespace {

const char kSource[] = "DLG_CORI";
const int kMaxAliasChars = 30;

kuser::Resources s_resources(
    kuser::thisModule(),
    kuser::ResourceTable{
        .dialogs = {
            {IDD_CONNECT_ORACLE_INSTANCE,
             "Connect to Oracle Instance",
             "MS Sans Serif",
             8,
             WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
             0,
             0,
             220,
             118,
             {{-1, "STATIC", "&Alias Name", 0, 8, 10, 60, 9},
              {IDC_CORI_ALIAS_NAME, "COMBOBOX", "", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 72, 8,
               140, 12},
              {-1, "STATIC", "&User Name", 0, 8, 28, 60, 9},
              {IDC_CORI_USER_NAME, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 72, 26, 140, 12},
              {-1, "STATIC", "&Password", 0, 8, 46, 60, 9},
              {IDC_CORI_PASSWORD, "EDIT", "", ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 72, 44, 140, 12},
              {-1, "STATIC", "&Connect String", 0, 8, 64, 60, 9},
              {IDC_CORI_CONNECT_STRING, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 72, 62, 140, 12},
              {IDOK, "BUTTON", "&OK", BS_OWNERDRAW | WS_TABSTOP, 14, 90, 58, 18},
              {IDCANCEL, "BUTTON", "C&ancel", BS_OWNERDRAW | WS_TABSTOP, 81, 90, 58, 18},
              {IDC_CORI_NEW, "BUTTON", "&New ...", BS_OWNERDRAW | WS_TABSTOP, 148, 90, 58, 18}}},
            {IDD_ALIAS_NAME,
             "Alias Name",
             "MS Sans Serif",
             8,
             WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
             0,
             0,
             180,
             54,
             {{IDC_ALIAS_NAME_EDIT, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 8, 164, 12},
              {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 34, 30, 50, 14},
              {IDCANCEL, "BUTTON", "Cancel", WS_TABSTOP, 96, 30, 50, 14}}}}});

// The application's machine key, where the field defaults are configured.
CString machineAppKeyPath() { return "Software\\Orvane\\" + CKRegistryKeyRing::GetApplicationName(); }

// Marks a data exchange in progress for its scope.
struct ExchangeGuard {
  BOOL &flag;
  BOOL before;
  explicit ExchangeGuard(BOOL &f) : flag(f), before(f) { flag = TRUE; }
  ~ExchangeGuard() { flag = before; }
};

}  // namespace

////////////////////////////////////////////////////////////////////////////
// CAliasNameDialog

class CAliasNameDialog : public CKPaletteDialog {
  DECLARE_DYNAMIC(CAliasNameDialog)
 public:
  CAliasNameDialog(const char *title, CWnd *parent)
      : CKPaletteDialog(IDD_ALIAS_NAME, parent, nullptr), m_strTitle(title ? title : "") {}
  CString GetAliasName() const { return m_strAliasName; }

 protected:
  void DoDataExchange(CDataExchange *pDX) override {
    ExchangeGuard guard(m_bInExchange);
    CKPaletteDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ALIAS_NAME_EDIT, m_edit);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Text(pDX, IDC_ALIAS_NAME_EDIT, m_strAliasName);
    DDV_MaxChars(pDX, m_strAliasName, kMaxAliasChars);
    m_btnOK.EnableWindow(!m_strAliasName.IsEmpty());
  }
  BOOL OnInitDialog() override {
    CKPaletteDialog::OnInitDialog();
    SetWindowText(m_strTitle);
    m_edit.LimitText(kMaxAliasChars);
    GotoDlgCtrl(&m_edit);
    return FALSE;
  }
  afx_msg void OnChangeName() {
    if (!m_bInExchange) UpdateData(TRUE);
  }
  BOOL m_bInExchange = FALSE;

  CString m_strTitle;
  CCaretEdit m_edit;
  CButton m_btnOK;
  CString m_strAliasName;
  DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNAMIC(CAliasNameDialog, CKPaletteDialog)
BEGIN_MESSAGE_MAP(CAliasNameDialog, CKPaletteDialog)
  ON_EN_CHANGE(IDC_ALIAS_NAME_EDIT, OnChangeName)
END_MESSAGE_MAP()

////////////////////////////////////////////////////////////////////////////
// CConnectOracleInstanceDialog

IMPLEMENT_DYNAMIC(CConnectOracleInstanceDialog, CKPaletteDialog)
BEGIN_MESSAGE_MAP(CConnectOracleInstanceDialog, CKPaletteDialog)
  ON_EN_CHANGE(IDC_CORI_USER_NAME, OnChangeField)
  ON_EN_CHANGE(IDC_CORI_PASSWORD, OnChangeField)
  ON_EN_CHANGE(IDC_CORI_CONNECT_STRING, OnChangeField)
  ON_EN_SETFOCUS(IDC_CORI_USER_NAME, OnSetfocusUserName)
  ON_CONTROL(CBN_SELCHANGE, IDC_CORI_ALIAS_NAME, OnSelchangeAlias)
  ON_BN_CLICKED(IDC_CORI_NEW, OnNew)
END_MESSAGE_MAP()

CConnectOracleInstanceDialog::CConnectOracleInstanceDialog(CWnd *pParent)
    : CKPaletteDialog(IDD_CONNECT_ORACLE_INSTANCE, pParent, nullptr),
      m_pAliasesKey(new CKWritableAliasesKey(HKEY_LOCAL_MACHINE)),
      m_bInExchange(FALSE) {}

CConnectOracleInstanceDialog::~CConnectOracleInstanceDialog() { delete m_pAliasesKey; }

INT_PTR CConnectOracleInstanceDialog::DoModal() { return CKPaletteDialog::DoModal(); }

CString CConnectOracleInstanceDialog::GetConnectString() const { return m_strConnect; }
CString CConnectOracleInstanceDialog::GetUserID() const { return m_strUserID; }
CString CConnectOracleInstanceDialog::GetPassword() const { return m_strPassword; }
CString CConnectOracleInstanceDialog::GetAliasName() const { return m_strAlias; }

CString CConnectOracleInstanceDialog::GetDefaultUserID() {
  CRegistryKey key(HKEY_LOCAL_MACHINE, machineAppKeyPath(), FALSE, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ);
  return key.IsKey() ? key.GetValue("Default User ID", "") : CString();
}

CString CConnectOracleInstanceDialog::GetDefaultPassword() {
  CRegistryKey key(HKEY_LOCAL_MACHINE, machineAppKeyPath(), FALSE, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ);
  return key.IsKey() ? KReadSealedValue(key, "Default Password", "") : CString();
}

void CConnectOracleInstanceDialog::DoDataExchange(CDataExchange *pDX) {
  // Showing the fields changes the edits: no exchange inside this one.
  ExchangeGuard guard(m_bInExchange);
  CKPaletteDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_CORI_ALIAS_NAME, m_comboAlias);
  DDX_Control(pDX, IDC_CORI_USER_NAME, m_editUserName);
  DDX_Control(pDX, IDC_CORI_PASSWORD, m_editPassword);
  DDX_Control(pDX, IDC_CORI_CONNECT_STRING, m_editConnect);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  DDX_Control(pDX, IDC_CORI_NEW, m_btnNew);
  DDX_CBString(pDX, IDC_CORI_ALIAS_NAME, m_strAlias);
  DDV_MaxChars(pDX, m_strAlias, kMaxAliasChars);
  DDX_Text(pDX, IDC_CORI_PASSWORD, m_strPassword);
  DDX_Text(pDX, IDC_CORI_USER_NAME, m_strUserID);
  DDX_Text(pDX, IDC_CORI_CONNECT_STRING, m_strConnect);
  m_btnOK.EnableWindow(!m_strUserID.IsEmpty() && !m_strConnect.IsEmpty());
}

void CConnectOracleInstanceDialog::ReadProfile(const CString &alias) {
  BOOL named = !alias.IsEmpty();
  m_strConnect = named ? m_pAliasesKey->GetSIDName(alias, "") : CString();
  m_strUserID = named ? m_pAliasesKey->GetUserID(alias, "") : CString();
  if (m_strUserID.IsEmpty()) m_strUserID = GetDefaultUserID();
  m_strPassword = named ? m_pAliasesKey->GetPassword(alias, "") : CString();
  if (m_strPassword.IsEmpty()) m_strPassword = GetDefaultPassword();
}

void CConnectOracleInstanceDialog::WriteProfile(const CString &alias) {
  if (alias.IsEmpty()) return;
  m_pAliasesKey->WriteSIDName(alias, m_strConnect);
  m_pAliasesKey->WriteUserID(alias, m_strUserID);
  m_pAliasesKey->WritePassword(alias, m_strPassword);
}

BOOL CConnectOracleInstanceDialog::OnInitDialog() {
  CKPaletteDialog::OnInitDialog();
  for (CRoundBitmapButton *b : {&m_btnOK, &m_btnCancel, &m_btnNew})
    b->LoadBitmaps("cigaru.bmp", "cigard.bmp", "cigarf.bmp", "cigarx.bmp", "cigarm.bmp");
  int count = 0;
  for (POSITION pos = m_pAliasesKey->GetAliasListHeadPosition(); pos;) {
    m_comboAlias.AddString(m_pAliasesKey->GetAliasListNext(pos));
    ++count;
  }
  if (count > 0) {
    int last = CKReadOnlyKeyRing().GetLastAliasUsed(0);
    if (last < 0 || last >= count) last = 0;
    m_comboAlias.SetCurSel(last);
    OnSelchangeAlias();
    return TRUE;
  }
  m_strUserID = GetDefaultUserID();
  m_strPassword = GetDefaultPassword();
  UpdateData(FALSE);
  GotoDlgCtrl(&m_editConnect);
  return FALSE;
}

void CConnectOracleInstanceDialog::OnChangeField() {
  if (!m_bInExchange) UpdateData(TRUE);
}

void CConnectOracleInstanceDialog::OnSetfocusUserName() {}

void CConnectOracleInstanceDialog::OnSelchangeAlias() {
  CString old = m_strAlias;
  UpdateData(TRUE);
  if (m_strAlias == old) return;
  CString alias = m_strAlias;
  m_strAlias = old;
  WriteProfile(old);
  m_strAlias = alias;
  ReadProfile(alias);
  UpdateData(FALSE);
}

void CConnectOracleInstanceDialog::OnNew() {
  CString old = m_strAlias;
  CAliasNameDialog dlg("New Alias", this);
  if (dlg.DoModal() != IDOK) return;
  CString name = dlg.GetAliasName();
  if (m_pAliasesKey->IsAlias(name)) {
    CString text;
    text.Format("Alias \"%s\" exists.  Do you want to overwrite this profile?", LPCSTR(name));
    if (AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return;
    m_pAliasesKey->DeleteAlias(name);
  }
  WriteProfile(old);
  ReadProfile(name);
  int index = m_comboAlias.FindStringExact(-1, name);
  if (index == CB_ERR) index = m_comboAlias.AddString(name);
  m_comboAlias.SetCurSel(index);
  m_strAlias = name;
  UpdateData(FALSE);
  GotoDlgCtrl(&m_editConnect);
  UpdateData(TRUE);
}

void CConnectOracleInstanceDialog::OnOK() {
  CKEventLog::PostUserEvent(this, "OnOK()", GetDocumentTitleString(), kSource, __LINE__, "//%s/%s (Alias %s)",
                            LPCSTR(m_strConnect), LPCSTR(m_strUserID), LPCSTR(m_strAlias));
  // Nothing is stored from fields that do not validate.
  if (!UpdateData(TRUE)) return;
  CKWritableKeyRing().WriteLastAliasUsed(m_comboAlias.GetCurSel());
  WriteProfile(m_strAlias);
  CKPaletteDialog::OnOK();
}

////////////////////////////////////////////////////////////////////////////
// COracleInstanceDialog

IMPLEMENT_DYNAMIC(COracleInstanceDialog, CKPaletteDialog)
BEGIN_MESSAGE_MAP(COracleInstanceDialog, CKPaletteDialog)
END_MESSAGE_MAP()

COracleInstanceDialog::COracleInstanceDialog(UINT nIDTemplate, CWnd *pParent, CDocumentWndAware *pDocument)
    : CKPaletteDialog(nIDTemplate, pParent, pDocument) {}
COracleInstanceDialog::~COracleInstanceDialog() = default;

COracleInstanceDocument *COracleInstanceDialog::GetOracleInstanceDocument() const {
  CDocumentWndAware *doc = CDocAwareness::GetDocument();
  if (!doc || !IsValidObject(doc) || !doc->IsKindOf(RUNTIME_CLASS(COracleInstanceDocument))) return nullptr;
  return static_cast<COracleInstanceDocument *>(doc);
}

#define K_ORI_DLG_FORWARD(type, name, fallback)                     \
  type COracleInstanceDialog::name() const {                        \
    COracleInstanceDocument *doc = GetOracleInstanceDocument();     \
    return doc ? doc->name() : fallback;                            \
  }
K_ORI_DLG_FORWARD(BOOL, IsConnected, FALSE)
K_ORI_DLG_FORWARD(CZdDb *, GetZdDb, nullptr)
K_ORI_DLG_FORWARD(void *, GetInstancePosition, nullptr)
K_ORI_DLG_FORWARD(CKZdContext *, GetConnectionContext, nullptr)
K_ORI_DLG_FORWARD(CKZdContextDataInstanceOverview *, GetContextDataIOV, nullptr)
#undef K_ORI_DLG_FORWARD

void COracleInstanceDialog::FitControl(CWnd *pControl, int width, int bottom) {
  if (!pControl || !::IsWindow(pControl->m_hWnd)) return;
  CRect rect;
  pControl->GetWindowRect(&rect);
  ScreenToClient(&rect);
  pControl->MoveWindow(0, rect.top, width, bottom - rect.top, TRUE);
}
