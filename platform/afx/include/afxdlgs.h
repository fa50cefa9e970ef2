// Application framework: the common dialogs.
#pragma once
#include <afxwin.h>
#include <commdlg.h>

#include <string>

// The open or save file dialog.  Tests answer it with kuser::setFileDialogHook.
class CFileDialog : public CDialog {
  DECLARE_DYNAMIC(CFileDialog)
 public:
  // filter: "Label|*.a;*.b|Label|*.c||"
  explicit CFileDialog(BOOL openFileDialog, LPCSTR defExt = nullptr, LPCSTR fileName = nullptr,
                       DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr,
                       CWnd *parent = nullptr);
  INT_PTR DoModal() override;  // IDOK or IDCANCEL

  CString GetPathName() const;   // the full path
  CString GetFileName() const;   // name with extension
  CString GetFileExt() const;    // extension without the dot
  CString GetFileTitle() const;  // name without extension
  BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }

  OPENFILENAME m_ofn;

 protected:
  BOOL m_bOpenFileDialog;
  std::string m_strFilter;  // NUL-separated pairs
  CString m_strDefExt;
  char m_szFileName[4096];
  char m_szFileTitle[260];
};
