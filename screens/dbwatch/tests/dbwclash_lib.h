// A library with list views named as DBWATCH's own, and a command opening one.
#pragma once
#include "dlglist.h"

class CViewLockList : public CInstOvwDlgView {
  DECLARE_DYNCREATE(CViewLockList)
 public:
  CViewLockList();
  CKZdContextData *GetListContextData() override { return nullptr; }
  void OnUpdate(CView *, LPARAM, CObject *) override {}
};

class CViewSessionList : public CInstOvwDlgView {
  DECLARE_DYNCREATE(CViewSessionList)
 public:
  CViewSessionList();
  CKZdContextData *GetListContextData() override { return nullptr; }
  void OnUpdate(CView *, LPARAM, CObject *) override {}
};

// Opens the library's own lock list (or session list) on the document.
CDocumentPage *clashOpenList(COracleInstanceDocument *doc, BOOL locks);
