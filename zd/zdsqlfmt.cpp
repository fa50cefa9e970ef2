// SQL text formatter for the SQL screens.
#include "zdsqlfmt.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include <string>
#include <vector>

namespace {

enum : unsigned {
  F_COMMA = 1,
  F_COND = 2,
  F_BLANK = 4,
  F_DISTINCT = 8,
  F_NOCLAUSE = 16,
  F_FIRST = 32,
  F_FROM1 = 64,
};

struct Clause {
  const char *keyword;
  unsigned flags;
};

const Clause kClauses[16] = {
    {"SELECT", F_COMMA | F_DISTINCT},
    {"FROM", F_COMMA},
    {"WHERE", F_COND | F_BLANK},
    {"GROUP BY", F_COMMA},
    {"ORDER BY", F_COMMA},
    {"UPDATE", F_COMMA},
    {"INSERT", F_COMMA},
    {"DELETE", F_COMMA},
    {"INTO", F_COMMA},
    {"CONNECT BY", F_COND | F_BLANK},
    {"START WITH", F_COND | F_BLANK},
    {"HAVING", F_COND | F_BLANK},
    {"UNION", F_COMMA | F_BLANK | F_DISTINCT},
    {"INTERSECT", F_COMMA | F_BLANK},
    {"MINUS", F_COMMA | F_BLANK},
    {"SET", F_COMMA},
};

const char *const kWords[] = {"AND", "AS", "COST", "DISTINCT", "EXISTS", "IN", "NOT", "OR"};

bool isBoundary(char c) { return c == '\t' || c == ' ' || c == '"' || c == '(' || c == ')'; }
bool isSpecial(char c) { return c && strchr("=<>()/*+-,.", c) != nullptr; }

std::string toUpper(std::string s) {
  for (char &c : s) c = (char)toupper((unsigned char)c);
  return s;
}

}  // namespace

CZdDbDataSqlFormat::CZdDbDataSqlFormat(CZdDb *db, const char *text)
    : CZdDbDataBase(db, nullptr, nullptr, nullptr, nullptr, 0),
      m_pszText(strdup(text ? text : "")),
      m_nPos(0),
      m_nFlags(0),
      m_nIndent(0),
      m_pQualifiers(nullptr),
      m_nQualifiers(0),
      m_nStack(0),
      m_fDone(0) {}

CZdDbDataSqlFormat::~CZdDbDataSqlFormat() {
  free(m_pszText);
  for (int i = 0; i < m_nStack; i++) free(m_Stack[i].text);
  for (int i = 0; i < m_nQualifiers; i++) free(m_pQualifiers[i]);
  free(m_pQualifiers);
}

short CZdDbDataSqlFormat::run() {
  prepare();
  return 0;
}

void CZdDbDataSqlFormat::prepare() {
  m_nPos = 0;
  m_nFlags = F_NOCLAUSE;
  char *t = m_pszText;
  for (char *p = t; *p; p++)
    if (*p == '\n' || *p == '\r' || *p == '\t') *p = ' ';
  // Single blanks, except inside literals.
  size_t w = 0;
  int quotes = 0;
  for (size_t r = 0; t[r]; r++) {
    if (t[r] == '\'') quotes++;
    if (t[r] == ' ' && w > 0 && t[w - 1] == ' ' && r > 0 && t[r - 1] == ' ' && (quotes % 2) == 0) continue;
    t[w++] = t[r];
  }
  t[w] = 0;
  // Qualifiers: words written in front of a ".".
  const char *skip = " \t\r\n=<>[]()*/-";
  size_t i = 0, n = strlen(t);
  const char *word = nullptr;
  size_t wordLen = 0;
  while (i < n) {
    if (strchr(skip, t[i])) {
      i++;
      continue;
    }
    size_t start = i;
    if (t[i] == '.') {
      while (i < n && t[i] == '.') i++;
      if (word) addQualifier(word, wordLen);
      word = nullptr;
      continue;
    }
    while (i < n && !strchr(skip, t[i]) && t[i] != '.') i++;
    word = t + start;
    wordLen = i - start;
  }
}

void CZdDbDataSqlFormat::addQualifier(const char *word, size_t len) {
  const char *dot = (const char *)memchr(word, '.', len);
  if (dot) len = size_t(dot - word);
  if (len == 0) return;
  for (int i = 0; i < m_nQualifiers; i++)
    if (strlen(m_pQualifiers[i]) == len && strncasecmp(m_pQualifiers[i], word, len) == 0) return;
  char **grown = (char **)realloc(m_pQualifiers, sizeof(char *) * size_t(m_nQualifiers + 1));
  if (!grown) return;
  m_pQualifiers = grown;
  char *copy = strndup(word, len);
  if (!copy) return;
  m_pQualifiers[m_nQualifiers++] = copy;
}

bool CZdDbDataSqlFormat::isQualifier(const char *token) const {
  for (int i = 0; i < m_nQualifiers; i++)
    if (strcasecmp(m_pQualifiers[i], token) == 0) return true;
  return false;
}

bool CZdDbDataSqlFormat::insideLiteral(size_t at) const {
  int quotes = 0;
  for (size_t i = 0; i < at && m_pszText[i]; i++) quotes += m_pszText[i] == '\'';
  return quotes % 2 == 1;
}

bool CZdDbDataSqlFormat::insideParens(size_t from, size_t at) const {
  int open = 0, close = 0;
  for (size_t i = from; i < at && m_pszText[i]; i++) {
    open += m_pszText[i] == '(';
    close += m_pszText[i] == ')';
  }
  return open != close;
}

// Next comma after the current character, outside literals and parentheses.
long CZdDbDataSqlFormat::findComma(size_t from) const {
  for (size_t i = from + 1; m_pszText[i]; i++)
    if (m_pszText[i] == ',' && !insideLiteral(i) && !insideParens(from, i)) return long(i);
  return -1;
}

// AND, else and, else OR, else or: as a whole word outside literals and parentheses.
long CZdDbDataSqlFormat::findAndOr(size_t from) const {
  static const char *const order[4] = {"AND", "and", "OR", "or"};
  const char *text = m_pszText;
  size_t len = strlen(text);
  if (from + 1 > len) return -1;
  const char *base = text + from + 1;
  const char *word = nullptr;
  for (const char *w : order) {
    if (strstr(base, w)) {
      word = w;
      break;
    }
  }
  if (!word) return -1;
  size_t wl = strlen(word);
  for (const char *p = strstr(base, word); p; p = strstr(p + 1, word)) {
    size_t at = size_t(p - text);
    if (insideLiteral(at) || insideParens(from, at)) continue;
    bool before = at == 0 || isBoundary(text[at - 1]);
    bool after = text[at + wl] == 0 || isBoundary(text[at + wl]);
    return before && after ? long(at) : -1;
  }
  return -1;
}

// A clause keyword as a whole word outside parentheses opened since from.
long CZdDbDataSqlFormat::findKeyword(const char *word, size_t from) const {
  const char *text = m_pszText;
  size_t wl = strlen(word);
  if (from + 1 > strlen(text)) return -1;
  for (const char *p = strstr(text + from + 1, word); p; p = strstr(p + 1, word)) {
    size_t at = size_t(p - text);
    bool before = at == 0 || isBoundary(text[at - 1]);
    bool after = text[at + wl] == 0 || isBoundary(text[at + wl]);
    if (before && after && !insideParens(from, at)) return long(at);
  }
  return -1;
}

short CZdDbDataSqlFormat::next(void *out) {
  if (!out) return ZD_ERR_INVALID_ARGS;
  char **result = static_cast<char **>(out);
  *result = nullptr;
  if (m_fDone) return ZD_ERR_NO_DATA;
  for (;;) {
    const char *t = m_pszText;
    while (t[m_nPos] == ' ' || t[m_nPos] == '\t') m_nPos++;
    std::string line;
    if (m_nFlags & F_NOCLAUSE) {
      int first = (m_nFlags & F_FROM1) ? 1 : 0;
      int found = -1;
      for (int i = first; i < 16 && found < 0; i++)
        if (strncasecmp(t + m_nPos, kClauses[i].keyword, strlen(kClauses[i].keyword)) == 0) found = i;
      if (found < 0) {
        if (t[m_nPos] == 0 && m_nStack > 0) {
          // nested text ended right where a clause was due
        } else {
          return ZD_ERR_SQL_FORMAT;
        }
      } else {
        line = kClauses[found].keyword;
        m_nPos += strlen(kClauses[found].keyword);
        m_nFlags = kClauses[found].flags | F_FIRST | F_FROM1;
        if (m_nFlags & F_DISTINCT) {
          size_t p = m_nPos;
          for (;;) {
            while (t[p] == ' ') p++;
            if (t[p] == '/' && t[p + 1] == '*') {
              const char *e = strstr(t + p + 2, "*/");
              p = e ? size_t(e - t) + 2 : strlen(t);
              continue;
            }
            break;
          }
          size_t e = p;
          while (t[e] && !isBoundary(t[e])) e++;
          std::string w = toUpper(std::string(t + p, e - p));
          if (w == "DISTINCT" || w == "ALL") {
            line.append(t + m_nPos, e - m_nPos);
            m_nPos = t[e] ? e + 1 : e;
          }
        }
        char *res = respace(line.c_str());
        if (!res) return ZD_ERR_MEMORY;
        *result = res;
        return 0;
      }
    } else if (t[m_nPos] != 0) {
      size_t len = strlen(t);
      long end;
      if (m_nFlags & F_COMMA) {
        end = findComma(m_nPos);
        if (end < 0) end = findAndOr(m_nPos);
      } else {
        end = findAndOr(m_nPos);
        if (end < 0) end = findComma(m_nPos);
      }
      if (end < 0) end = long(len);
      for (int i = 1; i < 16; i++) {
        long at = findKeyword(kClauses[i].keyword, m_nPos);
        if (at < 0) {
          std::string lower = kClauses[i].keyword;
          for (char &c : lower) c = (char)tolower((unsigned char)c);
          at = findKeyword(lower.c_str(), m_nPos);
        }
        // The nearest keyword ends the item.
        if (at >= 0 && at < end) {
          end = at;
          m_nFlags |= F_NOCLAUSE;
        }
      }
      line = "      ";
      if ((m_nFlags & F_COMMA) && !(m_nFlags & F_FIRST))
        line += ",";
      else if (m_nFlags & (F_COMMA | F_BLANK))
        line += " ";
      size_t s = m_nPos;
      while (s < size_t(end) && (t[s] == ' ' || t[s] == ',')) s++;
      line.append(t + s, size_t(end) - s);
      m_nPos = size_t(end);
      m_nFlags &= ~F_FIRST;
      char *res = respace(line.c_str());
      if (!res) return ZD_ERR_MEMORY;
      *result = res;
      return 0;
    }
    // End of this text: back to the enclosing statement, or done.
    if (m_nStack == 0) {
      m_fDone = 1;
      return ZD_ERR_NO_DATA;
    }
    State &st = m_Stack[--m_nStack];
    free(m_pszText);
    m_pszText = st.text;
    m_nPos = st.pos;
    m_nFlags = st.flags;
    m_nIndent = st.indent;
  }
}

// Indentation, upper-cased keywords and normalised blanks; a nested SELECT
// goes onto the stack and ends the line.
char *CZdDbDataSqlFormat::respace(const char *src) {
  size_t lead = 0;
  while (src[lead] == ' ') lead++;
  std::string out(lead + size_t(m_nIndent), ' ');
  const size_t base = out.size();
  // tokens with their offsets in src
  struct Tok {
    std::string text;
    size_t offset;
  };
  std::vector<Tok> toks;
  for (size_t i = lead; src[i];) {
    if (src[i] == ' ') {
      i++;
      continue;
    }
    size_t s = i;
    bool special = isSpecial(src[i]);
    while (src[i] && src[i] != ' ' && isSpecial(src[i]) == special) i++;
    toks.push_back({std::string(src + s, i - s), s});
  }
  bool comment = false, hint = false;
  for (size_t k = 0; k < toks.size(); k++) {
    std::string tok = toks[k].text;
    std::string up = toUpper(tok);
    if (!comment) {
      bool keyword = false;
      for (const Clause &c : kClauses) keyword |= up == c.keyword;
      for (const char *w : kWords) keyword |= up == w;
      if (keyword || isQualifier(tok.c_str())) tok = up;
    } else if (hint) {
      tok = up;
    }
    if (tok == "/*") comment = true;
    if (tok == "/*+") comment = hint = true;
    if (tok == "*/") comment = hint = false;
    bool onlyIndent = out.size() == base;
    char endTok = tok.back();
    char endLine = out.empty() ? 0 : out.back();
    bool onlyComma = out.size() == base + 1 && out[base] == ',';
    if (!(onlyIndent || endTok == ',' || endTok == ')' || endTok == '.' || endLine == '(' || endLine == '.' ||
          onlyComma))
      out += ' ';
    out += tok;
    if (k + 1 < toks.size() && strcasecmp(toks[k + 1].text.c_str(), "select") == 0 && m_nStack < MAX_NESTING) {
      char *nested = strdup(src + toks[k + 1].offset);
      if (!nested) break;
      State &st = m_Stack[m_nStack++];
      st.text = m_pszText;
      st.pos = m_nPos;
      st.flags = m_nFlags;
      st.indent = m_nIndent;
      m_pszText = nested;
      prepare();
      m_nIndent = int(base) + 4;
      break;
    }
  }
  return strdup(out.c_str());
}
