// The common file dialog.
#include <afxdlgs.h>

#include <cstring>

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

CFileDialog::CFileDialog(BOOL openFileDialog, LPCSTR defExt, LPCSTR fileName, DWORD flags, LPCSTR filter,
                         CWnd *parent)
    : CDialog(UINT(0), parent), m_ofn{}, m_bOpenFileDialog(openFileDialog), m_szFileName{}, m_szFileTitle{} {
  m_ofn.lStructSize = sizeof m_ofn;
  m_ofn.Flags = flags;
  m_ofn.lpstrFile = m_szFileName;
  m_ofn.nMaxFile = sizeof m_szFileName;
  m_ofn.lpstrFileTitle = m_szFileTitle;
  m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
  if (defExt) {
    m_strDefExt = defExt;
    m_ofn.lpstrDefExt = m_strDefExt;
  }
  if (fileName) std::strncpy(m_szFileName, fileName, sizeof m_szFileName - 1);
  if (filter) {
    // "a|b|c|d||" becomes "a\0b\0c\0d\0\0".
    std::string f(filter);
    while (!f.empty() && f.back() == '|') f.pop_back();
    f += "||";
    for (char &c : f)
      if (c == '|') c = '\0';
    m_strFilter = f;
    m_ofn.lpstrFilter = m_strFilter.c_str();
    m_ofn.nFilterIndex = 1;
  }
}

INT_PTR CFileDialog::DoModal() {
  CWnd *owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  m_ofn.hwndOwner = owner ? owner->GetSafeHwnd() : nullptr;
  BOOL ok = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
  return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const { return CString(m_szFileName); }

CString CFileDialog::GetFileName() const {
  const char *p = m_szFileName + (m_ofn.nFileOffset < std::strlen(m_szFileName) ? m_ofn.nFileOffset : 0);
  return CString(p);
}

CString CFileDialog::GetFileExt() const {
  size_t n = std::strlen(m_szFileName);
  return m_ofn.nFileExtension && m_ofn.nFileExtension < n ? CString(m_szFileName + m_ofn.nFileExtension) : CString();
}

CString CFileDialog::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot >= 0 ? name.Left(dot) : name;
}
