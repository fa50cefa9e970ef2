// Tokens of the statement texts the run-time executes.
#pragma once

#include <cctype>
#include <string>
#include <vector>

namespace ksql {

struct Token {
  enum Kind { Ident, QIdent, String, Number, Host, Punct } kind;
  std::string text;  // identifier, literal value, host variable name or punctuation
  size_t offset;     // where it starts in the text
};

inline bool identStart(char c) { return isalpha(static_cast<unsigned char>(c)) || c == '_'; }
inline bool identChar(char c) {
  return isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#';
}

// Splits text into tokens; ":name:Iname" gives one Host token (the indicator
// travels in the descriptor).  Returns false on an unterminated literal.
inline bool tokenize(const std::string &s, std::vector<Token> &out) {
  size_t i = 0, n = s.size();
  while (i < n) {
    char c = s[i];
    if (isspace(static_cast<unsigned char>(c))) {
      i++;
      continue;
    }
    if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      while (i < n && s[i] != '\n') i++;
      continue;
    }
    if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      size_t e = s.find("*/", i + 2);
      if (e == std::string::npos) return false;
      i = e + 2;
      continue;
    }
    size_t start = i;
    if (c == '\'' || c == '"') {
      std::string v;
      i++;
      for (;;) {
        if (i >= n) return false;
        if (s[i] == c) {
          if (i + 1 < n && s[i + 1] == c) {
            v += c;
            i += 2;
            continue;
          }
          i++;
          break;
        }
        v += s[i++];
      }
      out.push_back({c == '\'' ? Token::String : Token::QIdent, v, start});
      continue;
    }
    if (c == ':' && i + 1 < n && s[i + 1] == '=') {
      out.push_back({Token::Punct, ":=", start});
      i += 2;
      continue;
    }
    if (c == ':' && i + 1 < n && identStart(s[i + 1])) {
      i++;
      while (i < n && identChar(s[i])) i++;
      std::string name = s.substr(start + 1, i - start - 1);
      if (i + 1 < n && s[i] == ':' && identStart(s[i + 1])) {
        i++;
        while (i < n && identChar(s[i])) i++;
      }
      out.push_back({Token::Host, name, start});
      continue;
    }
    if (identStart(c)) {
      while (i < n && identChar(s[i])) i++;
      out.push_back({Token::Ident, s.substr(start, i - start), start});
      continue;
    }
    if (isdigit(static_cast<unsigned char>(c)) || (c == '.' && i + 1 < n && isdigit(static_cast<unsigned char>(s[i + 1])))) {
      while (i < n && (isalnum(static_cast<unsigned char>(s[i])) || s[i] == '.')) i++;
      out.push_back({Token::Number, s.substr(start, i - start), start});
      continue;
    }
    static const char *two[] = {"||", "<=", ">=", "<>", "!=", "::"};
    bool done = false;
    for (const char *t : two) {
      if (i + 1 < n && s[i] == t[0] && s[i + 1] == t[1]) {
        out.push_back({Token::Punct, t, start});
        i += 2;
        done = true;
        break;
      }
    }
    if (done) continue;
    out.push_back({Token::Punct, std::string(1, c), start});
    i++;
  }
  return true;
}

}  // namespace ksql
