// A list procedure of a test database replaced, as the fixture's
// administrator, by one that opens its cursor over a table the test writes
// and records the arguments of every call.  Rows the server would never give
// reach the screens through the real run-time and kinds.  The original comes
// back when the object goes; grants stay as they are (CREATE OR REPLACE).
//
//   zdtest::ReplacedListProc p(db->env(), "\"k$cvar\".open_session_list2",
//                              "sid float8, serial float8, usr varchar");
//   p.setRows({{"7", "1", "'scott'"}});
//   ... p.calls() ...
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "../zd/tests/zddbsess_pg.h"

namespace zdtest {

class ReplacedListProc {
 public:
  // function: the procedure as SQL names it; columns: the cursor's columns
  // with their types, in the order the kind reads them.
  ReplacedListProc(const PgEnv &db, const std::string &function, const std::string &columns)
      : db_(db), function_(function) {
    std::string bare = function.substr(function.rfind('.') + 1);
    bare.erase(std::remove(bare.begin(), bare.end(), '"'), bare.end());
    table_ = "\"k$test\".\"" + bare + "_rows\"";
    original_ = adminValue(db_, "SELECT pg_get_functiondef(" + quote(function) + "::regproc)");
    if (original_.find("CREATE OR REPLACE FUNCTION") != 0) {
      error_ = "no such function: " + original_;
      return;
    }
    if (!run("CREATE SCHEMA IF NOT EXISTS \"k$test\"; "
             "CREATE TABLE IF NOT EXISTS \"k$test\".list_calls (seq bigserial, fn text, args text); "
             "DELETE FROM \"k$test\".list_calls WHERE fn = " + quote(function) + "; "
             "DROP TABLE IF EXISTS " + table_ + "; "
             "CREATE TABLE " + table_ + " (k_ord serial, " + columns + ")"))
      return;
    std::string selected = adminValue(db_, "SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) FROM "
                                           "pg_attribute WHERE attrelid = " + quote(table_) +
                                               "::regclass AND attnum > 1 AND NOT attisdropped");
    // The arguments by mode: IN ones are recorded, the refcursor opened, any
    // other OUT one answers 0.
    std::string modes = adminValue(
        db_, "SELECT string_agg(a.m || ' ' || quote_ident(a.n) || ' ' || format_type(a.t, NULL), ';' ORDER BY a.i) "
             "FROM pg_proc p, unnest(p.proargnames, COALESCE(p.proargmodes::text[], array_fill('i'::text, "
             "ARRAY[cardinality(p.proargnames)])), COALESCE(p.proallargtypes, p.proargtypes::oid[])) "
             "WITH ORDINALITY AS a(n, m, t, i) WHERE p.oid = " + quote(function) + "::regproc");
    std::string args = adminValue(db_, "SELECT pg_get_function_arguments(" + quote(function) + "::regproc)");
    std::string recorded, outs, cursor;
    for (size_t at = 0; at <= modes.size();) {
      size_t end = modes.find(';', at);
      if (end == std::string::npos) end = modes.size();
      std::string part = modes.substr(at, end - at);
      at = end + 1;
      size_t s1 = part.find(' '), s2 = part.find(' ', s1 + 1);
      if (s1 == std::string::npos || s2 == std::string::npos) continue;
      std::string mode = part.substr(0, s1), name = part.substr(s1 + 1, s2 - s1 - 1), type = part.substr(s2 + 1);
      if (mode == "i" || mode == "b")
        recorded += (recorded.empty() ? "" : ", ") + ("COALESCE(" + name + "::text, 'NULL')");
      else if (type == "refcursor")
        cursor = name;
      else
        outs += name + " := 0; ";
    }
    if (cursor.empty()) {
      error_ = "no cursor among the arguments: " + args;
      return;
    }
    run("CREATE OR REPLACE FUNCTION " + function + "(" + args +
        ") LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $k$\nBEGIN\n"
        "  INSERT INTO \"k$test\".list_calls (fn, args) VALUES (" + quote(function) + ", " +
        (recorded.empty() ? std::string("''") : "concat_ws(', ', " + recorded + ")") + ");\n  " + outs +
        "\n  OPEN " + cursor + " FOR SELECT " + selected + " FROM " + table_ + " ORDER BY k_ord;\nEND $k$");
    replaced_ = error_.empty();
  }
  ReplacedListProc(const ReplacedListProc &) = delete;
  ReplacedListProc &operator=(const ReplacedListProc &) = delete;
  ~ReplacedListProc() {
    if (replaced_) run(original_);
    run("DROP TABLE IF EXISTS " + table_);
  }

  bool ok() const { return replaced_; }
  const std::string &error() const { return error_; }

  // The rows the cursor gives from now on, each a list of SQL values
  // (literals or expressions: "'abc'", "NULL", "3.5").
  bool setRows(const std::vector<std::vector<std::string>> &rows) {
    std::string sql = "TRUNCATE " + table_ + "; ";
    if (!rows.empty()) {
      std::string cols = adminValue(db_, "SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) FROM "
                                         "pg_attribute WHERE attrelid = " + quote(table_) +
                                             "::regclass AND attnum > 1 AND NOT attisdropped");
      sql += "INSERT INTO " + table_ + " (" + cols + ") VALUES ";
      for (size_t r = 0; r < rows.size(); ++r) {
        sql += r ? ", (" : "(";
        for (size_t c = 0; c < rows[r].size(); ++c) sql += (c ? ", " : "") + rows[r][c];
        sql += ")";
      }
    }
    return run(sql);
  }

  // The arguments of each call since the replacement, in order: the server's
  // text of each IN argument ("NULL" for none) joined by ", ".
  std::vector<std::string> calls() const {
    // Each call as "<args>" on a line of its own: empty ones stay visible.
    std::string out = adminValue(db_, "SELECT string_agg('<' || args || '>', E'\\n' ORDER BY seq) FROM "
                                      "\"k$test\".list_calls WHERE fn = " + quote(function_));
    std::vector<std::string> list;
    for (size_t at = 0; at < out.size();) {
      size_t end = out.find(">\n<", at);
      if (end == std::string::npos) end = out.size() - 1;
      list.push_back(out.substr(at + 1, end - at - 1));
      at = end + 2;
    }
    return list;
  }

  // text as an SQL string literal.
  static std::string quote(const std::string &text) {
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("''") : std::string(1, c);
    return q + "'";
  }

 private:
  bool run(const std::string &sql) {
    std::string out;
    if (psqlAdmin(db_, sql, &out) == 0) return true;
    if (error_.empty()) error_ = out;
    return false;
  }

  PgEnv db_;
  std::string function_, table_, original_, error_;
  bool replaced_ = false;
};

}  // namespace zdtest
