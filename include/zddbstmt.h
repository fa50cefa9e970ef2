// SQL text, explain plan, user statements and session commands.
#pragma once

#include <stdint.h>

#include "zddb.h"
#include "zddbsql.h"

// Result description of a user statement.
struct tagZDSQLEXEC {
  char *pszStatement;     // the object's copy of the statement
  int fIsSelect;          // the statement describes result columns
  int fIsRollback;        // it begins with ROLLBACK
  long nRowsProcessed;    // -1 for a query
  int nColumns;           // 0 for a non-query
  char **ppszHeadings;    // one per column, owned by the object
  char **ppszValues;      // the current row, owned by the object
};

#pragma pack(push, 1)

// Record of CZdDbDataSqlText.
struct tagZDDBSQLTEXT {
  uint16_t len;  // as the server reported it
  char text[16384];
};
static_assert(sizeof(tagZDDBSQLTEXT) == 16386, "tagZDDBSQLTEXT layout");

// Record of CZdDbDataExplain.
struct tagZDDBEXPLAIN {
  double level;
  char query_plan[256];
  double id;
  double rows;
  double bytes;
  double cost;
  char optimizer[256];
  char object_node[129];
  char other_tag[256];
  char other[16384];
};
static_assert(sizeof(tagZDDBEXPLAIN) == 17321, "tagZDDBEXPLAIN layout");

#pragma pack(pop)

// ALTER SESSION statement that makes name the current schema, written as a
// quoted identifier; false when it does not fit in 99 characters.
bool zdSchemaSwitchText(char *out, size_t cap, const char *name);

class CZdDbDataSqlText : public CZdDbDataBase {
 public:
  CZdDbDataSqlText(CZdDb *db, const char *sqlAddress, double sqlHash);
  struct Params {
    char sqlAddr[17];
    double sqlHash;
    short IsqlAddr;
    short IsqlHash;
  };
  static const char statement[];
};

class CZdDbDataExplain : public CZdDbDataBase {
 public:
  CZdDbDataExplain(CZdDb *db, const char *sqlAddress, double sqlHash, const char *statement, const char *parseUser);
  ~CZdDbDataExplain() override;
  struct Params {
    char *statement;  // copy, or null: read by address and hash
    char sqlAddr[17];
    double sqlHash;
    char *parseUser;  // copy, or null: no schema switch
    int fSwitched;
    char currentUser[31];
    char stmtId[250];
  };
  static const char statementId[];
  static const char statementError[];
  static const char statementList[];
};

class CZdDbDataSqlExec : public CZdDbDataBase {
 public:
  // readOnly: the statement runs in a read-only transaction, so a write fails.
  CZdDbDataSqlExec(CZdDb *db, const char *statement, tagZDSQLEXEC *result, const char *schema,
                   int readOnly = 0);
  ~CZdDbDataSqlExec() override;
  short run() override;
  short next(void *record) override;

  struct Params;

 private:
  tagZDSQLEXEC *m_pResult;
};

class CZdDbDataKillSession : public CZdDbDataBase {
 public:
  CZdDbDataKillSession(CZdDb *db, int sessionId, int serial);
  short run() override;
  short next(void *record) override;
  const char *text() const { return m_szText; }

 private:
  char m_szText[101];
};

class CZdDbGetParseUser : public CZdDbDataBase {
 public:
  CZdDbGetParseUser(CZdDb *db, const char *sqlAddress, double sqlHash);
  short run() override;
  short next(void *) override { return ZD_ERR_UNSUPPORTED; }
  const char *parseUser() const { return m_szUser; }
  static const char statement[];

 private:
  char m_szAddr[17];
  double m_dHash;
  char m_szUser[256];
};

class CZdDbCurrParseUser : public CZdDbDataBase {
 public:
  CZdDbCurrParseUser(CZdDb *db, double sessionId);
  short run() override;
  short next(void *) override { return ZD_ERR_UNSUPPORTED; }
  const char *CurrParseUser() const { return m_szUser; }
  static const char statement[];

 private:
  double m_dSession;
  char m_szUser[31];
};

class CZdDbGetKOraMismatch : public CZdDbDataBase {
 public:
  explicit CZdDbGetKOraMismatch(CZdDb *db);
  short run() override;
  short next(void *) override { return ZD_ERR_UNSUPPORTED; }
  int KOraMismatch() const { return m_nCount; }
  static const char statement[];

 private:
  int m_nCount;
};
