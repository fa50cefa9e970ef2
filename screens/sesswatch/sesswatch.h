// The session detail screen's public classes.
#pragma once
#include "dbwatch.h"

class CSessionDetailDocument : public CInstanceOverviewDocumentPage {
  DECLARE_DYNCREATE(CSessionDetailDocument)
 protected:
  CSessionDetailDocument();

 public:
  ~CSessionDetailDocument() override;
  // TRUE when the page is set up for that session.
  virtual BOOL SetSID(UINT sessionId);
};

class CSessionDetailSplitterWnd : public CParentTrackingFixedPaneSplitterWnd {
  DECLARE_DYNCREATE(CSessionDetailSplitterWnd)
 public:
  CSessionDetailSplitterWnd();
  ~CSessionDetailSplitterWnd() override;
};
