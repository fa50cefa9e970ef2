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

// The print dialog, or the print-setup dialog.  Tests answer it with kuser::setPrintDialogHook.
class CPrintDialog : public CDialog {
  DECLARE_DYNAMIC(CPrintDialog)
 public:
  explicit CPrintDialog(BOOL printSetupOnly,
                        DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                      PD_NOSELECTION,
                        CWnd *parent = nullptr);
  ~CPrintDialog() override;  // frees the settings blocks and a DC not taken
  INT_PTR DoModal() override;  // IDOK or IDCANCEL
  BOOL GetDefaults();          // the settings without showing the dialog
  HDC GetPrinterDC() const { return m_pd.hDC; }
  HDC CreatePrinterDC();       // a DC of the settings, kept in m_pd.hDC
  BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
  BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
  BOOL PrintAll() const { return !PrintSelection() && !PrintRange(); }
  BOOL PrintToFile() const { return (m_pd.Flags & PD_PRINTTOFILE) != 0; }
  int GetFromPage() const { return m_pd.nFromPage; }
  int GetToPage() const { return m_pd.nToPage; }
  CString GetDeviceName() const;
  CString GetPortName() const;
  LPDEVMODE GetDevMode() const { return static_cast<LPDEVMODE>(m_pd.hDevMode); }

  PRINTDLG m_pd;
};
