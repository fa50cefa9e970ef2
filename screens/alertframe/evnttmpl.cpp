#include "alertframe.h"

#include "docfolder.h"
#include "eventlog.h"

namespace {
const char kSource[] = "evnttmpl";
}

IMPLEMENT_DYNAMIC(CEventDocTemplate, CKSingleDocTemplate)

CEventDocTemplate::CEventDocTemplate(UINT nIDResource, CZdNodeConsole *pNode, CRuntimeClass *pDocClass,
                                     CRuntimeClass *pFrameClass, CRuntimeClass *pViewClass)
    : CKSingleDocTemplate(nIDResource, pNode, pDocClass, pFrameClass, pViewClass), m_pFrame(nullptr) {}

CEventDocTemplate::~CEventDocTemplate() {}

void CEventDocTemplate::RemoveDocument(CDocument *pDoc) {
  CKSingleDocTemplate::RemoveDocument(pDoc);
  m_pFrame = nullptr;
}

CFrameWnd *CEventDocTemplate::CreateNewFrame(CDocument *pDoc, CFrameWnd *pOther) {
  m_pFrame = CDocTemplate::CreateNewFrame(pDoc, pOther);
  return m_pFrame;
}

void CEventDocTemplate::ActivateFrame(CWnd *pOwner, CDocumentFolder *pFolder) {
  if (m_pFrame && m_pOnlyDoc) {
    m_pFrame->ActivateFrame(SW_SHOWNORMAL);
    return;
  }
  if (m_pFrame) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, __LINE__, "%s",
                                 "Found Frame but no Document in CEventDocTemplate::ActivateFrame.");
    return;
  }
  if (m_pOnlyDoc) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, __LINE__, "%s",
                                 "Found Document but no frame in CEventDocTemplate::ActivateFrame.");
    return;
  }
  OpenDocumentFile(nullptr, FALSE);
  if (!m_pFrame || !m_pOnlyDoc) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, kSource, __LINE__, "%s",
                                 "Could not create Frame Window or Document in CEventDocTemplate::ActivateFrame.");
    return;
  }
  ::SetWindowLongPtr(m_pFrame->GetSafeHwnd(), GWLP_HWNDPARENT,
                     reinterpret_cast<LONG_PTR>(pOwner ? pOwner->GetSafeHwnd() : nullptr));
  CDocumentFolder *folder = pFolder && pFolder->IsKindOf(RUNTIME_CLASS(CDocumentFolder)) ? pFolder : nullptr;
  if (folder && m_pOnlyDoc->IsKindOf(RUNTIME_CLASS(CDocumentPage)))
    static_cast<CDocumentPage *>(m_pOnlyDoc)->SetDocumentFolder(folder);
  m_pFrame->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
  m_pFrame->ActivateFrame(SW_SHOWNORMAL);
}
