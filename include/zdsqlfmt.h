// SQL text formatter: one clause keyword or clause item per line.
#pragma once

#include "zddb.h"

class CZdDbDataSqlFormat : public CZdDbDataBase {
 public:
  CZdDbDataSqlFormat(CZdDb *db, const char *text);
  virtual ~CZdDbDataSqlFormat();

  // Prepares the text; returns 0.
  virtual short run();
  // out is a char **: receives the next line (heap text, freed with free()).
  // -18 null out, -19 end of text, -47 no clause keyword where one must be.
  virtual short next(void *out);

  enum { MAX_NESTING = 15 };

 private:
  struct State {
    char *text;
    size_t pos;
    unsigned flags;
    int indent;
  };

  void prepare();
  void addQualifier(const char *word, size_t len);
  bool isQualifier(const char *token) const;
  bool insideLiteral(size_t at) const;
  bool insideParens(size_t from, size_t at) const;
  long findAndOr(size_t from) const;
  long findComma(size_t from) const;
  long findKeyword(const char *word, size_t from) const;
  char *respace(const char *line);

  char *m_pszText;
  size_t m_nPos;
  unsigned m_nFlags;
  int m_nIndent;
  char **m_pQualifiers;
  int m_nQualifiers;
  State m_Stack[MAX_NESTING];
  int m_nStack;
  int m_fDone;
};
