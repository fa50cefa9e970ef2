// The settings key ring.
#include "keyring.h"

#include <afxwin.h>

#include <cstdlib>

IMPLEMENT_DYNAMIC(CKRegistryKeyRing, CObject)
IMPLEMENT_DYNAMIC(CKReadOnlyKeyRing, CKRegistryKeyRing)
IMPLEMENT_DYNAMIC(CKWritableKeyRing, CKRegistryKeyRing)

CString CKRegistryKeyRing::GetApplicationName() {
  LPCSTR app = AfxGetAppName();
  if (app && *app) return CString(app);
  char module[MAX_PATH + 1] = {0};
  DWORD n = GetModuleFileNameA(nullptr, module, MAX_PATH);
  CString name(module, int(n > MAX_PATH ? MAX_PATH : n));
  int slash = name.ReverseFind('\\');
  if (slash >= 0) name = name.Mid(slash + 1);
  int dot = name.ReverseFind('.');
  if (dot > 0) name = name.Left(dot);
  return name;
}

CKRegistryKeyRing::CKRegistryKeyRing(BOOL bCreate, LPSTR lpszClass, DWORD dwOptions, REGSAM samDesired,
                                     LPSECURITY_ATTRIBUTES sa)
    : m_keyUserSoftware(HKEY_CURRENT_USER, "Software", bCreate, lpszClass, dwOptions, samDesired, sa),
      m_keyUserMaker(m_keyUserSoftware.GetKey(), "Orvane", bCreate, lpszClass, dwOptions, samDesired, sa),
      m_keyUserApp(m_keyUserMaker.GetKey(), GetApplicationName(), bCreate, lpszClass, dwOptions, samDesired, sa),
      m_keyUserQueryFilters(m_keyUserApp.GetKey(), "Query Filters", bCreate, lpszClass, dwOptions, samDesired, sa),
      m_keyMachineSoftware(HKEY_LOCAL_MACHINE, "Software", bCreate, lpszClass, dwOptions, samDesired, sa),
      m_keyMachineMaker(m_keyMachineSoftware.GetKey(), "Orvane", bCreate, lpszClass, dwOptions, samDesired, sa),
      m_keyMachineApp(m_keyMachineMaker.GetKey(), GetApplicationName(), bCreate, lpszClass, dwOptions, samDesired,
                      sa),
      m_keyMachineAliases(m_keyMachineMaker.GetKey(), "Aliases", bCreate, lpszClass, dwOptions, samDesired, sa) {}

CKRegistryKeyRing::~CKRegistryKeyRing() {
  m_keyMachineAliases.CloseKey();
  m_keyMachineApp.CloseKey();
  m_keyMachineMaker.CloseKey();
  m_keyMachineSoftware.CloseKey();
  m_keyUserQueryFilters.CloseKey();
  m_keyUserApp.CloseKey();
  m_keyUserMaker.CloseKey();
  m_keyUserSoftware.CloseKey();
}

void CKRegistryKeyRing::GetMainFramePos(CRect &rcResult, const CRect &rcDefault) {
  rcResult = rcDefault;
  CString text = m_keyUserApp.GetValue("Window Position", "");
  if (text.IsEmpty()) return;
  LONG v[4];
  LPCSTR p = text;
  for (int i = 0; i < 4; ++i) {
    char *end = nullptr;
    long n = strtol(p, &end, 10);
    if (end == p || (i < 3 && *end != ',') || (i == 3 && *end != '\0')) return;
    v[i] = LONG(n);
    p = end + (i < 3 ? 1 : 0);
  }
  rcResult.SetRect(v[0], v[1], v[2], v[3]);
}

void CKRegistryKeyRing::WriteMainFramePos(const CRect &rc) {
  CString text;
  text.Format("%d,%d,%d,%d", int(rc.left), int(rc.top), int(rc.right), int(rc.bottom));
  m_keyUserApp.WriteValue("Window Position", (LPCSTR)text);
}

CKReadOnlyKeyRing::CKReadOnlyKeyRing()
    : CKRegistryKeyRing(FALSE, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ, nullptr) {}
CKWritableKeyRing::CKWritableKeyRing()
    : CKRegistryKeyRing(TRUE, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr) {}
