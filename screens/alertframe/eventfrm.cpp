#include "alertframe.h"

#include "eventlog.h"

IMPLEMENT_DYNCREATE(CEventFrame, CDialogFrame)

BEGIN_MESSAGE_MAP(CEventFrame, CDialogFrame)
  ON_WM_CREATE()
END_MESSAGE_MAP()

CEventFrame::CEventFrame() : m_pTopDialogBar(nullptr), m_nTopDialogBarID(0) {}

CEventFrame::~CEventFrame() {
  delete m_pTopDialogBar;
  m_pTopDialogBar = nullptr;
}

int CEventFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CDialogFrame::OnCreate(lpCreateStruct) == -1) return -1;
  if (m_nTopDialogBarID == 0) return 0;
  m_pTopDialogBar = new CDialogBar;
  if (!m_pTopDialogBar->Create(this, m_nTopDialogBarID, CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP, m_nTopDialogBarID)) {
    CKEventLog::PostEventMessage(EVT_WARNING, nullptr, this, "EventFrm", __LINE__, "%s",
                                 "Failed to create top dialog bar.");
    return -1;
  }
  m_pTopDialogBar->SetBarStyle(m_pTopDialogBar->GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
  return 0;
}
