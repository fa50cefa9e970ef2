// Oracle access: the connection (library binding, CONNECT, statement steps)
// and the base of every query and command object.
#pragma once

#include "zdbase.h"

class CZdDb;

// Block handed to the open, fetch and get steps.
struct tagZDFETCHDATA {
  void *pRowBuffer;     // null for the open step
  unsigned int nRowSize;  // bytes; 0 for the open step
  long *pRowsRead;      // null for the open step
  int fOpen;            // set by the open step when the cursor was opened
  void *pParams;        // the object's parameter block (may be null)
};

// Statement steps supplied by each query class.
typedef long (*ZDDB_OPEN)(const char *dbName, void *cursor, tagZDFETCHDATA *data);
typedef long (*ZDDB_FETCH)(void *cursor, tagZDFETCHDATA *data);
typedef long (*ZDDB_GET)(const char *dbName, tagZDFETCHDATA *data);
typedef long (*ZDDB_XLAT)(void *record, void *rowBuffer, int index);

class CZdDb : public CZdBase {
 public:
  CZdDb(CZdIO *sink, const char *libraryName);
  virtual ~CZdDb();

  short init(const char *user, const char *password, const char *dbName, const char *connect);
  using CZdBase::init;
  virtual short shutdown();
  virtual short poll(LONG microseconds);
  virtual CZdBase *newObject(CZdBase *other);

  const char *userName() const { return m_pszUser; }
  const char *password() const { return m_pszPassword; }
  const char *dbName() const { return m_pszDbName; }
  const char *connect() const { return m_pszConnect; }
  int isConnected() const { return m_fConnected; }
  int holdsLibrary() const { return m_fHoldsLibrary; }

  // Oracle message of the last failed statement (process-wide buffer).
  static const char *getLastError();

  // Statement steps of the query engine.
  short open(void *&cursor, ZDDB_OPEN step, tagZDFETCHDATA *data);
  short fetch(void *cursor, ZDDB_FETCH step, tagZDFETCHDATA *data);
  short get(ZDDB_GET step, tagZDFETCHDATA *data);
  short xlat(ZDDB_XLAT step, void *record, void *rowBuffer, int index);
  short close(void *&cursor, int isOpen);

  // Binding state, for tests and diagnostics.
  static int libraryRefCount();
  static const char *libraryLastTried();
  static int libraryIsOld();

 private:
  static int bindLibrary(CZdDb *receiver);
  static void releaseLibrary();
  void freeTexts();

  char *m_pszUser;
  char *m_pszPassword;
  char *m_pszDbName;
  char *m_pszConnect;
  int m_fConnected;
  int m_fHoldsLibrary;
  int m_fOwnsConnection;  // holds the process's connection slot
  char m_szLibraryName[256];
};

// Base of every server call: run once, then next once per row.
class CZdDbDataBase {
 public:
  virtual ~CZdDbDataBase();
  virtual short run();
  virtual short next(void *record);
  virtual short pre();
  virtual short process();
  virtual short post();

 protected:
  CZdDbDataBase(CZdDb *db, ZDDB_OPEN open, ZDDB_FETCH fetch, ZDDB_GET get, ZDDB_XLAT xlat,
                unsigned int size);

  CZdDb *&db() { return m_pDb; }
  ZDDB_OPEN &pOpen() { return m_pOpen; }
  ZDDB_FETCH &pFetch() { return m_pFetch; }
  ZDDB_GET &pGet() { return m_pGet; }
  ZDDB_XLAT &pXlat() { return m_pXlat; }
  void *&cursor() { return m_pCursor; }
  void *data() const { return m_pData; }
  unsigned int &size() { return m_nSize; }
  unsigned int dataSize() const { return m_nSize; }
  long &numRead() { return m_nNumRead; }
  long &lastRead() { return m_nLastRead; }
  int &curIndex() { return m_nCurIndex; }
  int &endFlag() { return m_fEnd; }
  void *&fetchData() { return m_pFetchData; }
  int &isOpen() { return m_fIsOpen; }

 private:
  short doFetch();

  CZdDb *m_pDb;
  ZDDB_OPEN m_pOpen;
  ZDDB_FETCH m_pFetch;
  ZDDB_GET m_pGet;
  ZDDB_XLAT m_pXlat;
  void *m_pCursor;
  void *m_pData;
  unsigned int m_nSize;
  long m_nNumRead;
  long m_nLastRead;
  int m_nCurIndex;
  int m_fEnd;

 protected:
  void *m_pFetchData;  // parameter block; freed with free()

 private:
  int m_fIsOpen;

  CZdDbDataBase(const CZdDbDataBase &) = delete;
  CZdDbDataBase &operator=(const CZdDbDataBase &) = delete;
};
