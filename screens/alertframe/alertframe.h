// Event windows: a single-document template that keeps its one frame and
// opens or re-activates it as a page of a document folder, a frame that can
// carry a dialog bar along its bottom edge, and the alarm and benchmark
// screens built on them.
#pragma once
#include <afxwin.h>

#include "docfolder.h"
#include "kdlgframe.h"
#include "kstdapp.h"

#if defined(__GNUC__)
#define ALERTFRAME_API __attribute__((visibility("default")))
#else
#define ALERTFRAME_API
#endif

class CDocumentFolder;
class CZdNodeConsole;

class ALERTFRAME_API CEventDocTemplate : public CKSingleDocTemplate {
  DECLARE_DYNAMIC(CEventDocTemplate)
 public:
  CEventDocTemplate(UINT nIDResource, CZdNodeConsole *pNode, CRuntimeClass *pDocClass, CRuntimeClass *pFrameClass,
                    CRuntimeClass *pViewClass);
  ~CEventDocTemplate() override;

  void RemoveDocument(CDocument *pDoc) override;
  CFrameWnd *CreateNewFrame(CDocument *pDoc, CFrameWnd *pOther) override;

  CFrameWnd *GetFrame() const { return m_pFrame; }
  // Opens the window (owned by pOwner, its document a page of pFolder) or
  // brings the open one forward.
  void ActivateFrame(CWnd *pOwner, CDocumentFolder *pFolder);

 protected:
  CFrameWnd *m_pFrame;
};

class ALERTFRAME_API CEventFrame : public CDialogFrame {
  DECLARE_DYNCREATE(CEventFrame)
 protected:
  CEventFrame();

 public:
  ~CEventFrame() override;

  CDialogBar *m_pTopDialogBar;
  UINT m_nTopDialogBarID;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  DECLARE_MESSAGE_MAP()
};

// The alarm screen (resource 650).
class ALERTFRAME_API CAlarmDocTemplate : public CEventDocTemplate {
  DECLARE_DYNAMIC(CAlarmDocTemplate)
 public:
  explicit CAlarmDocTemplate(CZdNodeConsole *pNode);
};

// The benchmark screen (resource 651).
class ALERTFRAME_API CBenchmarkDocTemplate : public CEventDocTemplate {
  DECLARE_DYNAMIC(CBenchmarkDocTemplate)
 public:
  explicit CBenchmarkDocTemplate(CZdNodeConsole *pNode);
};

class ALERTFRAME_API CAlarmDocument : public CDocumentPage {
  DECLARE_DYNCREATE(CAlarmDocument)
 protected:
  CAlarmDocument();
};

class ALERTFRAME_API CBenchmarkDocument : public CDocumentPage {
  DECLARE_DYNCREATE(CBenchmarkDocument)
 protected:
  CBenchmarkDocument();
};

class ALERTFRAME_API CAlarmFrame : public CEventFrame {
  DECLARE_DYNCREATE(CAlarmFrame)
 protected:
  CAlarmFrame();
  afx_msg void OnAlarmClose();
  afx_msg void OnAlarmConfigure();
  DECLARE_MESSAGE_MAP()
};

class ALERTFRAME_API CBenchmarkFrame : public CEventFrame {
  DECLARE_DYNCREATE(CBenchmarkFrame)
 protected:
  CBenchmarkFrame();
  afx_msg void OnBenchmarkClose();
  DECLARE_MESSAGE_MAP()
};

class ALERTFRAME_API CAlarmView : public CFormView {
  DECLARE_DYNCREATE(CAlarmView)
 protected:
  CAlarmView();
};

class ALERTFRAME_API CBenchmarkView : public CFormView {
  DECLARE_DYNCREATE(CBenchmarkView)
 protected:
  CBenchmarkView();
};
