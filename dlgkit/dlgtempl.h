// The templates of the detail list screens: a page template that opens each
// page with its own view, document, resource and frame classes, in a
// top-level frame owned by the main window.
#pragma once
#include <afxwin.h>
#include <afxdocview.h>
#include <afxtempl.h>

#include "doctempl.h"

class CKStandardDialogDocTemplate : public CDocPageTemplate {
  DECLARE_DYNAMIC(CKStandardDialogDocTemplate)
 public:
  CKStandardDialogDocTemplate(UINT nIDResource, CRuntimeClass *pDocClass, CRuntimeClass *pFrameClass,
                              CRuntimeClass *pViewClass, CRuntimeClass *pParentDocClass);
  ~CKStandardDialogDocTemplate() override;

  using CDocPageTemplate::OpenDocumentPage;
  CDocumentPage *OpenDocumentPage(CDocumentFolder *pFolder, CRuntimeClass *pViewClass, CRuntimeClass *pDocClass,
                                  UINT nIDResource, CRuntimeClass *pFrameClass, BOOL bMakeVisible);
  using CDocPageTemplate::CreateNewFrame;
  CFrameWnd *CreateNewFrame(CDocument *pDoc, UINT nIDResource, CRuntimeClass *pFrameClass,
                            CRuntimeClass *pViewClass);
  CDocumentPage *CreateNewDocumentPage(CDocumentFolder *pFolder);
  BOOL GetResources(UINT nIDResource, HMENU &hMenu, HACCEL &hAccel);

  void LoadTemplate() override;
  void RemoveDocument(CDocument *pDoc) override;
  void InitialUpdateFrame(CFrameWnd *pFrame, CDocument *pDoc, BOOL bMakeVisible = TRUE) override;
  CString GenerateLookupString(CDocumentPage *pPage) const override;

  BOOL AddDocToMap(CDocumentPage *pPage);
  BOOL RemoveDocFromMap(CDocumentPage *pPage);
  CDocumentPage *LookupDocumentPage(const char *lpszLookup);

  CMap<UINT, UINT, HMENU, HMENU> m_mapMenus;
  CMap<UINT, UINT, HACCEL, HACCEL> m_mapAccelerators;
  CRuntimeClass *m_pParentDocClass;
  CMapStringToPtr m_mapDocuments;
};

class CVirtualDialogDocTemplate : public CKStandardDialogDocTemplate {
  DECLARE_DYNAMIC(CVirtualDialogDocTemplate)
 public:
  CVirtualDialogDocTemplate();
  CDocumentPage *CreateVirtualDialog(CDocumentFolder *pFolder, CRuntimeClass *pViewClass, CRuntimeClass *pDocClass,
                                     UINT nIDResource, CRuntimeClass *pFrameClass, BOOL bMakeVisible);
};
