// The page document of every live screen and the form view base of every
// data view: the questions a view asks its document (connection, context,
// node) and the refresh fan-out from the document to its data views.
#pragma once
#include <afxwin.h>

#include "docfolder.h"
#include "palwnd.h"

class CZdDb;
class CKZdContext;
class CKZdNodeID;
class CZdNodeConsole;

class CDocumentKZD : public CDocumentPage {
  DECLARE_DYNAMIC(CDocumentKZD)
 public:
  // Why a refresh happens; bits that combine.
  enum tagEnumUpdateFlags { updateTimer = 1, updateUser = 2, updateInit = 4, updateReplay = 8 };

 protected:
  explicit CDocumentKZD(CDocumentFolder *folder);

 public:
  ~CDocumentKZD() override;

  virtual CZdDb *GetZdDb() = 0;
  virtual CKZdContext *GetConnectionContext() = 0;
  virtual CKZdNodeID *GetDestNodeID() = 0;
  virtual void *GetInstancePosition() = 0;
  virtual BOOL IsConnected() = 0;
  virtual CZdNodeConsole *GetNode() = 0;
  virtual int IsValidInstance();
  virtual CString GetAlias() const;
  virtual CString GetUserID() const;
  virtual CString GetPassword() const;
  virtual CString GetDatabaseName() const;
  virtual CString GetConnectString() const;
  virtual CTime GetStartTime();
  virtual double GetTotalSizeKB();
  virtual double GetTotalFreeKB();

 protected:
  virtual void FlushRealtimeContexts(int);
  virtual void FlushReplayContexts(int);
  virtual int InitContext() = 0;
  virtual int RefreshContext(tagEnumUpdateFlags flags) = 0;
  virtual void ResetContext() = 0;

 public:
  void Serialize(CArchive &ar) override;  // stores nothing
  void OnCloseDocument() override;

 protected:
  // Hands the flags to every data view, in view order.
  void RefreshAllContextDatasInViews(tagEnumUpdateFlags flags);
  DECLARE_MESSAGE_MAP()
};

class CFormViewKZD : public CKPaletteFormView {
  DECLARE_DYNAMIC(CFormViewKZD)
 protected:
  explicit CFormViewKZD(UINT nIDTemplate);

 public:
  ~CFormViewKZD() override;

  // The document when it is a CDocumentKZD, else NULL; the forwarders ask it
  // on every call and answer NULL or 0 without one.
  CDocumentKZD *GetDocument() const;
  CZdDb *GetZdDb() const;
  CKZdContext *GetConnectionContext() const;
  CKZdNodeID *GetDestNodeID() const;
  void *GetInstancePosition() const;
  BOOL IsConnected() const;
  CZdNodeConsole *GetNode() const;

  void DoDataExchange(CDataExchange *pDX) override;

 protected:
  virtual void OnRefreshContextData(CDocumentKZD::tagEnumUpdateFlags flags);
  DECLARE_MESSAGE_MAP()
  friend class CDocumentKZD;
};
