// The PC viewer screens' public classes.
#pragma once
#include <afxwin.h>

#include "conndoc.h"
#include "kzdnodeid.h"
#include "ksplit.h"
#include "palwnd.h"

class CZdNodeConsole;
class CZdDb;
class CKZdContext;

class CPcConnectionDocument : public CConnectionDocument {
  DECLARE_DYNCREATE(CPcConnectionDocument)
 protected:
  explicit CPcConnectionDocument(CDocumentFolder *pFolder = nullptr);

 public:
  ~CPcConnectionDocument() override;

  CZdDb *GetZdDb() override;
  CKZdContext *GetConnectionContext() override;
  CKZdNodeID *GetDestNodeID() override;
  void *GetInstancePosition() override;
  BOOL IsConnected() override;
  BOOL IsReplayEnabled() override;
  BOOL IsInReplayMode() override;
};

class CPcViewerDocument : public CPcConnectionDocument {
  DECLARE_DYNCREATE(CPcViewerDocument)
 protected:
  CPcViewerDocument();

 public:
  ~CPcViewerDocument() override;

  // TRUE when the document is set up for that PC.
  virtual BOOL ChoosePC(tagZDNODEID &node);
  // Each opens one detail list screen of the PC.
  virtual void DisplayEnvList();
  virtual void DisplayPathList();
  virtual void DisplayProcessList();
  virtual void DisplaySessionList();

 protected:
  // File Finder, DB Connection, Registry and Chat: always enabled; without a
  // PC identity they show "Select an active PC!" instead of acting.
  afx_msg void OnUpdatePcCommand(CCmdUI *pCmdUI);
  afx_msg void OnPcFileFinder();
  afx_msg void OnPcDbConnection();
  afx_msg void OnPcRegistry();
  afx_msg void OnPcChat();
  DECLARE_MESSAGE_MAP()
};

class CPCViewerSplitterWnd : public CFixedPaneSplitterWnd {
  DECLARE_DYNCREATE(CPCViewerSplitterWnd)
 public:
  CPCViewerSplitterWnd();
  ~CPCViewerSplitterWnd() override;
};

// The modal "Choose a PC" dialog; after OK it holds the chosen identity.
class CChoosePCDialog : public CKPaletteDialog {
  DECLARE_DYNAMIC(CChoosePCDialog)
 public:
  CChoosePCDialog(CWnd *pParent, CZdNodeConsole *pNode, const char *machine, CConnectionDocument *pDoc);
  ~CChoosePCDialog() override;
  INT_PTR DoModal() override;

  tagZDNODEID m_NodeID;

 protected:
  CZdNodeConsole *m_pNode;
  CString m_strMachine;
  CConnectionDocument *m_pOwnerDoc;
};
