// The SQL window and SQL area screens' public classes.
#pragma once
#include "dbwatch.h"

class CSqlWindowSplitterWnd;

class CSqlWindowDocument : public CInstanceOverviewDocumentPage {
  DECLARE_DYNCREATE(CSqlWindowDocument)
 protected:
  CSqlWindowDocument();

 public:
  ~CSqlWindowDocument() override;

  virtual void SetSqlStatement(const char *statement);
  virtual void SetExplainAsUser(const char *user);
  virtual void SetSqlHashAddr(double hashValue, const char *sqlAddress);
  // NULL when no pane is registered.
  virtual CSqlWindowSplitterWnd *GetRegisteredSqlWindowSplitter();
  BOOL OnNewDocument() override;
};

class CSqlAreaDocument : public CSqlWindowDocument {
  DECLARE_DYNCREATE(CSqlAreaDocument)
 protected:
  CSqlAreaDocument();

 public:
  ~CSqlAreaDocument() override;
  // Runs the first query, asking for the filter first when none is stored.
  virtual BOOL DoFirstQuery();
};

class CSqlWindowSplitterWnd : public CFixedPaneSplitterWnd {
  DECLARE_DYNCREATE(CSqlWindowSplitterWnd)
 public:
  CSqlWindowSplitterWnd();
  ~CSqlWindowSplitterWnd() override;
  virtual void ShowExplainPlanPane();
};

class CSqlAreaSplitterWnd : public CFixedPaneSplitterWnd {
  DECLARE_DYNCREATE(CSqlAreaSplitterWnd)
 public:
  CSqlAreaSplitterWnd();
  ~CSqlAreaSplitterWnd() override;
};
