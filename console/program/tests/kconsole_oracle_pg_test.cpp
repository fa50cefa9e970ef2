// KCONSOLE driven end to end on the database road: the program among
// simulated PCs (agents on PC1 and PC2, the console on PC3), started as a
// person starts it, connected to the PostgreSQL fixture, every action a real
// click, key or command through its test driver, every figure checked
// against the server's own views on the real clock.  The cases run in order
// on one console, as one person's session.
#include <gtest/gtest.h>
#include <glob.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../kconsres.h"
#include "kconsole_steps.h"
#include "windows.h"

namespace {

using json = nlohmann::json;
using ktest::KConsoleFixture;
using ktest::UiDriver;

// Templates and controls of the console's frame.
const int kSplashTemplate = 725;
const int kTopBar = 105, kLeftBar = 106, kPcBar = 110, kServerBar = 111, kEmptyBar = 136;
const int kInstanceStart = 1003, kRefreshInterval = 1004;
const int kAliasCombo = 1989, kPassword = 1987;
const int kRampSessions = 1789, kRampValue = 4;
const int kFiltersButton = 36711;
const int kSqlAreaList = 3308, kSqlAreaWindowButton = 3313, kSqlStatement = 3302, kSqlExecute = 3304,
          kSqlResult = 3301;
const int kGotoTree = 1029;

const int g_inside = (setenv("TZ", "UTC", 1), tzset(), KConsoleFixture::enterHarness(), 0);

using ktest::PsqlChild;
using ktest::sql;

std::string timeText(long epoch, const char *format) {
  time_t t = epoch;
  struct tm tm {};
  localtime_r(&t, &tm);
  char buf[64];
  strftime(buf, sizeof buf, format, &tm);
  return buf;
}

size_t count(const std::string &text, const std::regex &re) {
  return size_t(std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}

class OracleRoad : public ktest::ConsoleRoad<OracleRoad> {
 protected:
  static void endSuite() {
    delete child;
    child = nullptr;
  }
  static std::vector<json> under(uintptr_t root, const json &windows) { return ktest::windowsUnder(root, windows); }
  static uintptr_t findUnder(uintptr_t root, const json &match) { return ktest::findUnder(d(), root, match); }
  static uintptr_t titled(const std::string &prefix, int seconds = 60) { return ktest::titled(d(), prefix, seconds); }
  static std::string pick(uintptr_t combo, int index) { return ktest::pick(d(), combo, index); }

  static inline uintptr_t frame = 0, overview = 0, sessionList = 0, detail = 0;
  static inline PsqlChild *child = nullptr;
  friend class ktest::ConsoleRoad<OracleRoad>;
};

// The splash first, then the frame with its five bars, then the Connect
// dialog; "local" and the password open the overview of that connection,
// whose top bar gives the server's start.
TEST_F(OracleRoad, StartUpAndConnect) {
  frame = d().waitFor({{"text", "K Watchdesk"}, {"parent", 0}}, 90);
  ASSERT_NE(frame, 0u) << f->errors() << d().boxes().dump();
  uintptr_t connect = d().waitFor({{"text", "Connect to Oracle Instance"}}, 60);
  ASSERT_NE(connect, 0u) << d().boxes().dump();

  json shown = d().shown();
  auto at = [&](const std::function<bool(const json &)> &is) {
    for (size_t i = 0; i < shown.size(); ++i)
      if (is(shown[i])) return int(i);
    return -1;
  };
  int splash = at([](const json &w) { return w.value("template", 0) == kSplashTemplate; });
  int main = at([](const json &w) { return w.value("text", "") == "K Watchdesk"; });
  int dialog = at([](const json &w) { return w.value("text", "") == "Connect to Oracle Instance"; });
  EXPECT_GE(splash, 0) << shown.dump();
  EXPECT_LT(splash, main);
  EXPECT_LT(main, dialog);
  EXPECT_FALSE(d().find({{"template", kSplashTemplate}, {"visibleOnly", false}})) << "the splash is gone";

  // Each bar is a dialog child of the frame with its template's number as id.
  std::set<int> bars;
  for (auto &w : under(frame, d().windows()))
    if (w.value("class", "") == "#32770" && w.value("parent", uintptr_t(0)) == frame) bars.insert(w.value("id", 0));
  for (int bar : {kTopBar, kLeftBar, kPcBar, kServerBar, kEmptyBar}) EXPECT_TRUE(bars.count(bar)) << bar;

  // The alias "local" fills user and connect string; the password typed.
  uintptr_t alias = d().child(connect, kAliasCombo);
  ASSERT_NE(alias, 0u);
  json items = d().state(alias).value("items", json::array());
  auto local = std::find(items.begin(), items.end(), KConsoleFixture::alias());
  ASSERT_NE(local, items.end()) << items.dump();
  if (d().state(alias).value("selected", json::array()) != json::array({int(local - items.begin())})) {
    ASSERT_EQ(pick(alias, int(local - items.begin())), "");
  }
  uintptr_t password = d().child(connect, kPassword);
  ASSERT_TRUE(d().type(password, KConsoleFixture::password()));
  ASSERT_TRUE(d().click(d().child(connect, IDOK)));

  std::string title = "Instance Overview: //" + KConsoleFixture::connectString() + "/" + KConsoleFixture::user();
  overview = d().waitFor({{"text", title}}, 90);
  ASSERT_NE(overview, 0u) << d().boxes().dump() << dump();
  EXPECT_EQ(d().boxes(), json::array());

  long started = atol(sql("select floor(extract(epoch from pg_postmaster_start_time()))::bigint").c_str());
  ASSERT_GT(started, 0);
  uintptr_t top = findUnder(frame, {{"class", "#32770"}, {"id", kTopBar}});
  ASSERT_NE(top, 0u);
  uintptr_t start = d().child(top, kInstanceStart);
  EXPECT_EQ(d().text(start), " " + timeText(started, "%x ") + timeText(started, "%I:%M %p"));
}

// "10 seconds" picked: two timed refreshes within 25 seconds.
TEST_F(OracleRoad, TimedRefresh) {
  ASSERT_NE(overview, 0u);
  uintptr_t top = findUnder(frame, {{"class", "#32770"}, {"id", kTopBar}});
  uintptr_t interval = d().child(top, kRefreshInterval);
  ASSERT_NE(interval, 0u);
  json items = d().state(interval).value("items", json::array());
  auto ten = std::find(items.begin(), items.end(), "10 seconds");
  ASSERT_NE(ten, items.end()) << items.dump();
  size_t mark = f->log().size();
  ASSERT_EQ(pick(interval, int(ten - items.begin())), "");
  EXPECT_EQ(d().state(interval).value("selected", json::array()), json::array({int(ten - items.begin())}));
  const std::regex timed("::OnRefresh, [^\\n]* by Timer");
  bool twice = UiDriver::until([&] { return count(f->log().substr(mark), timed) >= 2; }, 25);
  EXPECT_TRUE(twice) << f->log().substr(mark);
  // Back to manual refreshes for the rest.
  ASSERT_EQ(pick(interval, 0), "");
}

// With a psql session of its own open, a user refresh counts it and the
// console's backend on the Sessions ramp; the ramp's click lists it in the
// session list, whose double click opens its detail.
TEST_F(OracleRoad, SessionsRampListAndDetail) {
  ASSERT_NE(overview, 0u);
  child = new PsqlChild;
  child->run("select 'k_e2e_marker' as k_e2e_marker, count(*) from pg_class;");
  long pid = UiDriver::until([] { return child->pid(); }, 30);
  ASSERT_GT(pid, 0);
  // The console's own backend: the monitoring login's session.
  ASSERT_GE(atol(sql("select count(*) from pg_stat_activity where usename = '" + KConsoleFixture::user() + "'").c_str()),
            1);
  uintptr_t top = findUnder(frame, {{"class", "#32770"}, {"id", kTopBar}});
  uintptr_t ramp = findUnder(overview, {{"id", kRampSessions}});
  ASSERT_NE(ramp, 0u);
  size_t mark = f->log().size();
  ASSERT_TRUE(d().click(d().child(top, ID_VIEW_REFRESH_NOW)));
  EXPECT_TRUE(UiDriver::until([&] { return f->log().find(" by User", mark) != std::string::npos; }, 30))
      << f->log().substr(mark);
  // The ramp counts the server's sessions (background ones too): at least
  // the child and the console, at most what the server has now (this
  // reading's own session among them).
  auto value = [&] { return atof(d().property(ramp, kRampValue).value("value", "0").c_str()); };
  UiDriver::until([&] { return value() >= 2; }, 30);
  double counted = value();
  long all = atol(sql("select count(*) from pg_stat_activity where backend_start is not null").c_str());
  EXPECT_GE(counted, 2);
  EXPECT_LE(counted, all) << "the server's sessions";

  ASSERT_TRUE(d().click(ramp));
  sessionList = titled("Session List Details");
  ASSERT_NE(sessionList, 0u) << dump();
  uintptr_t rows = findUnder(sessionList, {{"class", "SysListView32"}});
  ASSERT_NE(rows, 0u);
  int row = -1;
  UiDriver::until(
      [&] {
        json items = d().state(rows).value("items", json::array());
        for (size_t i = 0; i < items.size(); ++i)
          if (items[i][0] == std::to_string(pid)) row = int(i);
        return row >= 0;
      },
      30);
  ASSERT_GE(row, 0) << d().state(rows).dump();
  json fields = d().state(rows)["items"][row];
  EXPECT_EQ(fields[1], netns::env("K_PG_ADMIN_USER")) << fields.dump();

  ASSERT_TRUE(d().clickItem(rows, row, true));
  detail = titled("Session Detail");
  ASSERT_NE(detail, 0u) << dump();
  EXPECT_NE(d().text(detail).find("/" + std::to_string(pid)), std::string::npos) << d().text(detail);
}

// Locks from the session detail open the session library's lock list,
// without filters; from the overview the instance library's, with them:
// two classes of one process.
TEST_F(OracleRoad, LockListsOfBothLibraries) {
  ASSERT_NE(detail, 0u);
  auto lockLists = [] {
    std::vector<json> out;
    for (auto &w : d().windows())
      if (w.value("visible", false) && w.value("parent", uintptr_t(1)) == 0 &&
          w.value("text", "").rfind("Lock List Details", 0) == 0)
        out.push_back(w);
    return out;
  };
  ASSERT_TRUE(lockLists().empty());
  ASSERT_TRUE(d().command(frame, ID_SERVER_ACTIVITY_LOCKS));
  ASSERT_TRUE(UiDriver::until([&] { return lockLists().size() == 1; }, 30)) << dump();
  json session = lockLists()[0];
  uintptr_t sessionFilters = findUnder(session.value("hwnd", uintptr_t(0)), {{"id", kFiltersButton}});
  ASSERT_NE(sessionFilters, 0u);
  EXPECT_FALSE(d().find({{"hwnd", sessionFilters}}));  // hidden
  EXPECT_EQ(session.value("text", ""), d().text(detail).substr(d().text(detail).find("//")).insert(0, "Lock List Details: ") + "/");

  // Back to the overview (the left bar's button), Locks again.
  uintptr_t left = findUnder(frame, {{"class", "#32770"}, {"id", kLeftBar}});
  ASSERT_TRUE(d().click(d().child(left, ID_ACTION_BACK)));
  ASSERT_TRUE(UiDriver::until([&] { return d().find({{"hwnd", overview}}) != 0; }, 30)) << dump();
  ASSERT_TRUE(d().command(frame, ID_SERVER_ACTIVITY_LOCKS));
  ASSERT_TRUE(UiDriver::until([&] { return lockLists().size() == 2; }, 30)) << dump();
  json instance;
  for (auto &w : lockLists())
    if (w.value("hwnd", uintptr_t(0)) != session.value("hwnd", uintptr_t(0))) instance = w;
  EXPECT_EQ(instance.value("text", ""),
            "Lock List Details: //" + KConsoleFixture::connectString() + "/" + KConsoleFixture::user() + "/");
  uintptr_t instanceFilters = findUnder(instance.value("hwnd", uintptr_t(0)), {{"id", kFiltersButton}});
  ASSERT_NE(instanceFilters, 0u);
  EXPECT_TRUE(d().find({{"hwnd", instanceFilters}}));  // shown
}

// The SQL area with zero thresholds lists what the child ran; the SQL
// Window loads it, and a statement executed there shows its rows.
TEST_F(OracleRoad, SqlAreaAndSqlWindow) {
  ASSERT_NE(overview, 0u);
  ASSERT_TRUE(d().find({{"hwnd", overview}}));
  uintptr_t server = findUnder(frame, {{"class", "#32770"}, {"id", kServerBar}});
  ASSERT_NE(server, 0u);
  ASSERT_TRUE(d().click(d().child(server, ID_ACTION_SERVER_SQL_AREA)));
  uintptr_t filter = titled("Query Filtering", 30);
  ASSERT_NE(filter, 0u) << dump();
  for (int edit : {3317, 3318, 3319, 3320, 3321, 3322, 3323, 3324, 3325, 3326})
    EXPECT_EQ(atoi(d().text(d().child(filter, edit)).c_str()), 0) << edit;
  ASSERT_TRUE(d().click(d().child(filter, IDOK)));

  uintptr_t area = titled("SQL Area", 60);
  ASSERT_NE(area, 0u) << dump() << d().boxes().dump();
  uintptr_t list = findUnder(area, {{"id", kSqlAreaList}});
  ASSERT_NE(list, 0u) << dump();
  int row = -1;
  UiDriver::until(
      [&] {
        json items = d().state(list).value("items", json::array());
        for (size_t i = 0; i < items.size(); ++i)
          for (auto &cell : items[i])
            if (cell.get<std::string>().find("k_e2e_marker") != std::string::npos) row = int(i);
        return row >= 0;
      },
      30);
  ASSERT_GE(row, 0) << d().state(list).dump();
  ASSERT_TRUE(d().clickItem(list, row));
  // Its SQL Window pane takes the statement.
  ASSERT_TRUE(d().click(findUnder(area, {{"id", kSqlAreaWindowButton}})));
  uintptr_t statement = findUnder(area, {{"id", kSqlStatement}});
  ASSERT_NE(statement, 0u) << dump();
  EXPECT_TRUE(UiDriver::until([&] { return d().text(statement).find("k_e2e_marker") != std::string::npos; }, 30))
      << d().state(list).value("selected", json()).dump() << d().state(list)["items"][row].dump()
      << d().boxes().dump();
  uintptr_t window = area;

  // A statement of its own typed over it and executed.
  ASSERT_TRUE(d().key(statement, VK_HOME, false, true));
  ASSERT_TRUE(d().key(statement, VK_END, true, true));
  ASSERT_TRUE(d().key(statement, VK_DELETE));
  EXPECT_EQ(d().text(statement), "");
  ASSERT_TRUE(d().type(statement, "select generate_series(1, 5) as n"));
  EXPECT_EQ(d().text(statement), "select generate_series(1, 5) as n");
  ASSERT_TRUE(d().click(findUnder(window, {{"id", kSqlExecute}})));
  uintptr_t result = findUnder(window, {{"id", kSqlResult}, {"visible", true}});
  ASSERT_NE(result, 0u) << dump();
  json rows;
  UiDriver::until(
      [&] {
        rows = d().state(result).value("items", json::array());
        return rows.size() >= 5;
      },
      30);
  EXPECT_EQ(rows, json::parse(R"([["1","1"],["2","2"],["3","3"],["4","4"],["5","5"]])")) << d().state(result).dump() << d().boxes().dump();
}

// The screen the frame shows: its caption's part in parentheses.
std::string activeScreen(UiDriver &d, uintptr_t frame) {
  std::string t = d.text(frame);
  size_t open = t.find(" ("), close = t.rfind(')');
  return open == std::string::npos || close == std::string::npos ? "" : t.substr(open + 2, close - open - 2);
}

// SQL Plus from the overview starts the tool "EXECUTE_SQL" names with
// user@connect string; the password is in none of its arguments, its
// environment, its standard input or the event log.
TEST_F(OracleRoad, SqlPlusGetsNoPassword) {
  ASSERT_NE(overview, 0u);
  uintptr_t left = findUnder(frame, {{"class", "#32770"}, {"id", kLeftBar}});
  ASSERT_NE(left, 0u);
  std::string title = d().text(overview);
  for (int i = 0; i < 5 && activeScreen(d(), frame) != title; ++i) {
    d().click(d().child(left, ID_ACTION_BACK));
    UiDriver::until([&] { return activeScreen(d(), frame) == title; }, 5);
  }
  ASSERT_EQ(activeScreen(d(), frame), title);
  unlink(f->recordFile().c_str());
  ASSERT_TRUE(d().click(d().child(left, ID_OPTIONS_SQLPLUS)));
  std::string record;
  ASSERT_TRUE(UiDriver::until([&] { return (record = netns::fileText(f->recordFile())).find("\nend\n") != std::string::npos; },
                              30))
      << d().boxes().dump();
  std::vector<std::string> args;
  std::string input;
  std::stringstream lines(record);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("arg ", 0) == 0) args.push_back(line.substr(4));
    if (line.rfind("stdin ", 0) == 0) input = line.substr(6);
  }
  ASSERT_EQ(args.size(), 2u) << record;
  EXPECT_EQ(args[0], KConsoleFixture::platformPath(f->machineDir() + "/tools/sqlplus"));
  EXPECT_EQ(args[1], KConsoleFixture::user() + "@" + KConsoleFixture::connectString());
  EXPECT_EQ(input, "");
  EXPECT_EQ(record.find(KConsoleFixture::password()), std::string::npos) << "arguments, environment or input";
  EXPECT_EQ(f->log().find(KConsoleFixture::password()), std::string::npos) << "event log";
  EXPECT_EQ(f->errors().find(KConsoleFixture::password()), std::string::npos);
}

// Go To lists every screen; Back walks them one way, Forward the other.
TEST_F(OracleRoad, BackForwardAndGoTo) {
  ASSERT_NE(overview, 0u);
  uintptr_t left = findUnder(frame, {{"class", "#32770"}, {"id", kLeftBar}});
  uintptr_t back = d().child(left, ID_ACTION_BACK), forward = d().child(left, ID_ACTION_FORWARD);
  auto enabled = [&](uintptr_t h) {
    for (auto &w : d().windows())
      if (w.value("hwnd", uintptr_t(0)) == h) return w.value("enabled", false);
    return false;
  };
  // To the first screen, then forward to the last, then back again.
  for (int i = 0; i < 10 && UiDriver::until([&] { return enabled(back); }, 2); ++i) {
    std::string before = activeScreen(d(), frame);
    ASSERT_TRUE(d().click(back));
    UiDriver::until([&] { return activeScreen(d(), frame) != before; }, 10);
  }
  std::vector<std::string> forwards = {activeScreen(d(), frame)};
  for (int i = 0; i < 10 && UiDriver::until([&] { return enabled(forward); }, 2); ++i) {
    ASSERT_TRUE(d().click(forward));
    UiDriver::until([&] { return activeScreen(d(), frame) != forwards.back(); }, 10);
    forwards.push_back(activeScreen(d(), frame));
  }
  std::vector<std::string> backs = {activeScreen(d(), frame)};
  for (int i = 0; i < 10 && UiDriver::until([&] { return enabled(back); }, 2); ++i) {
    ASSERT_TRUE(d().click(back));
    UiDriver::until([&] { return activeScreen(d(), frame) != backs.back(); }, 10);
    backs.push_back(activeScreen(d(), frame));
  }
  std::reverse(backs.begin(), backs.end());
  EXPECT_EQ(forwards, backs);
  std::set<std::string> screens(forwards.begin(), forwards.end());
  EXPECT_EQ(screens.size(), forwards.size()) << "each screen once";
  std::string user = "//" + KConsoleFixture::connectString() + "/" + KConsoleFixture::user();
  for (const std::string &kind : {"Instance Overview: ", "Session Detail: ", "SQL Area: "})
    EXPECT_TRUE(std::any_of(forwards.begin(), forwards.end(),
                            [&](const std::string &s) { return s.rfind(kind + user, 0) == 0; }))
        << kind;

  ASSERT_TRUE(d().click(d().child(left, ID_ACTION_GOTO)));
  uintptr_t go = titled("Go To", 30);
  ASSERT_NE(go, 0u) << dump();
  // Grouped by kind: "Kind" over each screen's title.
  std::vector<std::string> listed;
  for (auto &group : d().state(d().child(go, kGotoTree)).value("items", json::array()))
    for (auto &it : group.value("children", json::array()))
      listed.push_back(group.value("text", "") + ": " + it.value("text", ""));
  for (const std::string &s : forwards)
    EXPECT_NE(std::find(listed.begin(), listed.end(), s), listed.end()) << s << " in " << json(listed).dump();
  ASSERT_TRUE(d().click(d().child(go, IDCANCEL)));
  EXPECT_TRUE(UiDriver::until([&] { return d().find({{"hwnd", go}}) == 0; }, 30));
}

}  // namespace
