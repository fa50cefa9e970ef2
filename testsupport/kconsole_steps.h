// Steps of the end-to-end tests of KCONSOLE (kconsole_fixture.h): the
// fixture's database read with psql, a psql session of the test's own, and
// what a person does on the console through its driver (finding windows
// below another, picking a drop-down entry, logging on with "local").
#pragma once
#include <glob.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "kconsole_fixture.h"
#include "windows.h"

namespace ktest {

inline std::string psqlPath() {
  std::string best = "psql";
  glob_t g{};
  if (glob("/usr/lib/postgresql/*/bin/psql", 0, nullptr, &g) == 0 && g.gl_pathc) best = g.gl_pathv[g.gl_pathc - 1];
  globfree(&g);
  return best;
}
inline std::string pgPort() {
  std::string c = netns::env("K_PG_CONNECT");
  return c.substr(c.find(':') + 1, c.find('/') - c.find(':') - 1);
}
inline std::string shellQuoted(const std::string &s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}
// The fixture administrator's psql command over the cluster's socket.
inline std::string psqlCommand(const std::string &appName) {
  return "PGPASSWORD=" + shellQuoted(netns::env("K_PG_ADMIN_PASSWORD")) + " PGAPPNAME=" + appName + " " +
         psqlPath() + " -X -q -At -h " + shellQuoted(netns::env("K_PG_SOCKET_DIR")) + " -p " + pgPort() + " -U " +
         shellQuoted(netns::env("K_PG_ADMIN_USER")) + " -d kwatch";
}
// One answer of the server (rows by line, fields by '|').
inline std::string sql(const std::string &query) {
  std::string out = netns::output(psqlCommand("k_e2e_reader") + " -c " + shellQuoted(query) + " 2>&1");
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// A psql session of the test's own, kept open while it lives.
class PsqlChild {
 public:
  explicit PsqlChild(std::string app = "k_e2e_child") : m_app(std::move(app)) {
    m_pipe = popen((psqlCommand(m_app) + " >/dev/null 2>&1").c_str(), "w");
  }
  ~PsqlChild() {
    if (m_pipe) {
      fputs("\\q\n", m_pipe);
      pclose(m_pipe);
    }
  }
  PsqlChild(const PsqlChild &) = delete;
  PsqlChild &operator=(const PsqlChild &) = delete;
  const std::string &app() const { return m_app; }
  void run(const std::string &statement) {
    fputs((statement + "\n").c_str(), m_pipe);
    fflush(m_pipe);
  }
  // Its backend's process id, once it is connected (0 before).
  long pid() const {
    return atol(sql("select pid from pg_stat_activity where application_name = '" + m_app + "'").c_str());
  }

 private:
  std::string m_app;
  FILE *m_pipe = nullptr;
};

// Windows below root (its children, theirs, ...), from one listing.
inline std::vector<nlohmann::json> windowsUnder(uintptr_t root, const nlohmann::json &windows) {
  std::map<uintptr_t, uintptr_t> parent;
  for (auto &w : windows) parent[w.value("hwnd", uintptr_t(0))] = w.value("parent", uintptr_t(0));
  std::vector<nlohmann::json> out;
  for (auto &w : windows) {
    for (uintptr_t p = w.value("parent", uintptr_t(0)); p; p = parent.count(p) ? parent[p] : 0)
      if (p == root) {
        out.push_back(w);
        break;
      }
  }
  return out;
}
// The first window below root whose fields match.
inline uintptr_t findUnder(UiDriver &d, uintptr_t root, const nlohmann::json &match) {
  for (auto &w : windowsUnder(root, d.windows())) {
    bool ok = true;
    for (auto &[k, v] : match.items())
      if (w.value(k, nlohmann::json()) != v) ok = false;
    if (ok) return w.value("hwnd", uintptr_t(0));
  }
  return 0;
}
// The first shown window whose text starts with prefix, waiting for it.
inline uintptr_t titled(UiDriver &d, const std::string &prefix, int seconds = 60) {
  return UiDriver::until(
      [&] {
        for (auto &w : d.windows())
          if (w.value("visible", false) && w.value("text", "").rfind(prefix, 0) == 0)
            return w.value("hwnd", uintptr_t(0));
        return uintptr_t(0);
      },
      seconds);
}
// Picks entry `index` of a drop-down list as a person does: a click on its
// field opens its list, a click on the row picks it; "" or why not.
inline std::string pick(UiDriver &d, uintptr_t combo, int index) {
  // Its field at the top: the window reaches down over its list's height.
  nlohmann::json w;
  for (auto &x : d.windows())
    if (x.value("hwnd", uintptr_t(0)) == combo) w = x;
  if (w.is_null()) return "no combo box";
  int width = w["rect"][2].get<int>() - w["rect"][0].get<int>();
  if (!d.clickAt(combo, width / 2, 6)) return "the click on the combo box failed";
  uintptr_t drop = d.waitFor({{"class", "ComboLBox"}}, 10);
  if (!drop) return "no list dropped";
  if (!d.clickItem(drop, index)) return "no row " + std::to_string(index) + " in " + d.state(drop).dump();
  return "";
}
// The cells of a list view's column, by its heading.
inline std::vector<std::string> columnOf(const nlohmann::json &listState, const std::string &heading) {
  std::vector<std::string> cells;
  auto cols = listState.value("columns", nlohmann::json::array());
  auto at = std::find(cols.begin(), cols.end(), heading);
  if (at == cols.end()) return cells;
  size_t c = size_t(at - cols.begin());
  for (auto &row : listState.value("items", nlohmann::json::array()))
    if (c < row.size()) cells.push_back(row[c]);
  return cells;
}

// A suite of cases run in order on one console: the fixture starts once for
// SUITE, whose static endSuite() lets go of what its cases kept.
template <class SUITE>
class ConsoleRoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!KConsoleFixture::havePg()) return;
    f = new KConsoleFixture;
    why = f->start();
  }
  static void TearDownTestSuite() {
    SUITE::endSuite();
    delete f;
    f = nullptr;
  }
  void SetUp() override {
    if (!KConsoleFixture::havePg()) GTEST_SKIP() << "no PostgreSQL fixture";
    ASSERT_EQ(why, "");
  }
  static void endSuite() {}
  static UiDriver &d() { return f->ui(); }
  static std::string dump() { return d().windows().dump(1); }

  static inline KConsoleFixture *f = nullptr;
  static inline std::string why;
};

// Controls of the Connect dialog.
constexpr int kConnectAlias = 1989, kConnectPassword = 1987;

// In the open "Connect to Oracle Instance" dialog: the fixture's alias
// picked, its password typed, OK; "" once the overview of that logon shows,
// else why not.
inline std::string logOn(UiDriver &d, uintptr_t connect) {
  uintptr_t alias = d.child(connect, kConnectAlias);
  if (!alias) return "no alias list";
  nlohmann::json items = d.state(alias).value("items", nlohmann::json::array());
  auto local = std::find(items.begin(), items.end(), KConsoleFixture::alias());
  if (local == items.end()) return "no alias \"" + KConsoleFixture::alias() + "\" in " + items.dump();
  int index = int(local - items.begin());
  if (d.state(alias).value("selected", nlohmann::json::array()) != nlohmann::json::array({index})) {
    std::string why = pick(d, alias, index);
    if (!why.empty()) return "the alias could not be picked: " + why;
  }
  if (!d.type(d.child(connect, kConnectPassword), KConsoleFixture::password())) return "the password was not typed";
  if (!d.click(d.child(connect, IDOK))) return "OK was not clicked";
  std::string title = "Instance Overview: //" + KConsoleFixture::connectString() + "/" + KConsoleFixture::user();
  if (!d.waitFor({{"text", title}}, 90)) return "no \"" + title + "\": " + d.boxes().dump();
  return "";
}

}  // namespace ktest
