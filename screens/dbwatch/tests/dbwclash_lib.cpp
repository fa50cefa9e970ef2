#include "dbwclash_lib.h"

IMPLEMENT_DYNCREATE(CViewLockList, CInstOvwDlgView)
IMPLEMENT_DYNCREATE(CViewSessionList, CInstOvwDlgView)

namespace {
const KListColumn kColumn[] = {{"Name", FALSE, FALSE}};
}

CViewLockList::CViewLockList() {
  m_strViewName = "Clash Locks";
  klist::SetHeadings(this, kColumn, 1);
}
CViewSessionList::CViewSessionList() {
  m_strViewName = "Clash Sessions";
  klist::SetHeadings(this, kColumn, 1);
}

CDocumentPage *clashOpenList(COracleInstanceDocument *doc, BOOL locks) {
  return doc->OpenDetailList(locks ? RUNTIME_CLASS(CViewLockList) : RUNTIME_CLASS(CViewSessionList));
}
