// The main command (scripts/console) as a person runs it: as root, for an
// unprivileged user (SUDO_USER), in tmux so its password prompt reads a
// terminal, with the console's test driver. Offscreen: the password typed at
// the prompt connects "local", "Choose a PC" lists the command's agents, the
// password is in no process's arguments or environment and in no file of
// the command's folders or logs, and closing the console ends the command
// with 0 leaving no process, cluster or namespace. Under Xvfb: the main
// window is mapped, a screenshot of the display is kept, and the close
// leaves nothing. Without a display or without root it starts nothing.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kconsres.h"
#include "kuidriver.h"
#include "netns_agents.h"
#include "windows.h"

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;
using netns::output;

// The person the command runs the console for: "nobody", unless the output
// folder lies where that user cannot reach it (a tree below root's home);
// then root itself, as the command does when it is not started through sudo.
const std::string &person() {
  static const std::string name =
      std::system("setpriv --reuid=nobody --regid=nogroup --clear-groups test -x " K_OUT_DIR "/KCONSOLE") == 0
          ? "nobody"
          : "root";
  return name;
}

std::string readFile(const std::string &p) { return netns::fileText(p); }

bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

std::string shq(const std::string &s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The tests need root for the command's namespaces; without it they skip.
class NeedsRoot : public ::testing::Environment {
 public:
  void SetUp() override {
    if (geteuid() != 0 || std::system("command -v ip >/dev/null && command -v unshare >/dev/null") != 0) {
      fprintf(stderr, "the main command's tests need root, ip and unshare; skipping\n");
      exit(77);
    }
  }
};
const auto *g_root = ::testing::AddGlobalTestEnvironment(new NeedsRoot);

// ---- processes ---------------------------------------------------------------------------------

// A process by its id and start time, so a reused id is not taken for it.
struct Proc {
  pid_t pid;
  unsigned long long start;
  bool operator<(const Proc &o) const { return pid != o.pid ? pid < o.pid : start < o.start; }
};

struct ProcInfo {
  char state = 0;
  pid_t ppid = 0;
  unsigned long long start = 0;
};

bool statOf(pid_t pid, ProcInfo &info) {
  std::string s = readFile("/proc/" + std::to_string(pid) + "/stat");
  size_t close = s.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream in(s.substr(close + 2));
  std::string field;
  // After the name: state, ppid, ... start time is the 20th of these.
  for (int i = 1; i <= 20 && in >> field; ++i) {
    if (i == 1) info.state = field[0];
    if (i == 2) info.ppid = pid_t(std::stol(field));
    if (i == 20) info.start = std::stoull(field);
  }
  return info.start != 0;
}

std::vector<pid_t> allPids() {
  std::vector<pid_t> pids;
  for (auto &e : fs::directory_iterator("/proc")) {
    std::string n = e.path().filename();
    if (!n.empty() && n.find_first_not_of("0123456789") == std::string::npos) pids.push_back(pid_t(std::stol(n)));
  }
  return pids;
}

std::set<Proc> descendants(pid_t root) {
  std::map<pid_t, ProcInfo> table;
  for (pid_t p : allPids()) {
    ProcInfo info;
    if (statOf(p, info)) table[p] = info;
  }
  std::set<Proc> out;
  std::set<pid_t> in{root};
  for (bool grew = true; grew;) {
    grew = false;
    for (auto &[pid, info] : table)
      if (in.count(info.ppid) && !in.count(pid)) {
        in.insert(pid);
        out.insert({pid, info.start});
        grew = true;
      }
  }
  return out;
}

bool alive(const Proc &p) {
  ProcInfo info;
  // A zombie has ended; only its parent's reaping is left.
  return statOf(p.pid, info) && info.start == p.start && info.state != 'Z';
}

std::string exeName(pid_t pid) {
  std::error_code ec;
  return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).filename();
}

std::map<std::string, std::string> environOf(pid_t pid) {
  std::map<std::string, std::string> env;
  std::istringstream in(readFile("/proc/" + std::to_string(pid) + "/environ"));
  std::string kv;
  while (std::getline(in, kv, '\0'))
    if (auto eq = kv.find('='); eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
  return env;
}

// ---- the command in tmux -----------------------------------------------------------------------

class MainCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    passwd *pw = getpwnam(person().c_str());
    ASSERT_NE(pw, nullptr);
    uid = pw->pw_uid;
    gid = pw->pw_gid;
    char tmpl[] = "/tmp/kcommand.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    chmod(dir.c_str(), 0755);
    // The person's own folder holds the command's folder and the driver's socket.
    for (auto d : {dir + "/person", dir + "/person/ui"}) {
      fs::create_directories(d);
      ASSERT_EQ(chown(d.c_str(), uid, gid), 0);
      chmod(d.c_str(), 0700);
    }
    base = dir + "/person/console";
    socket = dir + "/person/ui/ui.sock";
    std::ifstream rnd("/dev/urandom", std::ios::binary);
    const char alnum[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    while (password.size() < 20) password += alnum[unsigned(rnd.get()) % (sizeof alnum - 1)];
  }

  void TearDown() override {
    if (started) {
      tmux("kill-server");
      ktest::UiDriver::until([&] { return fs::exists(dir + "/rc"); }, 60);
    }
    // Whatever a failed run left: its processes, cluster and namespaces.
    for (auto &p : tracked)
      if (alive(p)) kill(p.pid, SIGKILL);
    output("K_PG_STATE=" + shq(base + "/pg.state") + " bash " + K_SOURCE_DIR "/scripts/fixtures/pg down 2>&1");
    if (!netnsId.empty()) output("bash " K_SOURCE_DIR "/scripts/netns down " + netnsId + " 2>&1");
    if (!netnsDir.empty()) fs::remove_all(netnsDir);
    if (xvfb > 0) {
      kill(xvfb, SIGTERM);
      waitpid(xvfb, nullptr, 0);
    }
    fs::remove_all(dir);
  }

  std::string tmux(const std::string &args) { return output("tmux -S " + shq(dir + "/tmux.sock") + " " + args); }

  // Starts the command in a tmux pane as root for the person, the console
  // on `display` (empty: none in its environment).
  void start(const std::string &args, const std::string &display) {
    std::string buildDir = fs::relative(fs::path(K_OUT_DIR).parent_path(), K_SOURCE_DIR);
    std::ofstream run(dir + "/run.sh");
    run << "cd " << shq(K_SOURCE_DIR) << "\n"
        << "unset DISPLAY WAYLAND_DISPLAY XAUTHORITY K_PG_PASSWORD K_PG_ADMIN_PASSWORD\n"
        << "export SUDO_USER=" << person() << " K_CONSOLE_HOME=" << shq(base) << " K_UI_DRIVER="
        << shq(socket) << " K_BUILD_DIR=" << shq(buildDir) << "\n";
    if (!display.empty()) run << "export DISPLAY=" << display << "\n";
    run << "scripts/console " << args << "\necho $? >" << shq(dir + "/rc") << "\n";
    run.close();
    tmux("new-session -d -s console -x 200 -y 50 " + shq("bash " + dir + "/run.sh") +
         " \\; set-option -g remain-on-exit on");
    started = true;
    panePid = pid_t(atoi(tmux("display-message -p -t console '#{pane_pid}'").c_str()));
    ASSERT_GT(panePid, 0) << "tmux did not start";
  }

  std::string pane() { return tmux("capture-pane -p -J -t console -S -200"); }
  bool waitPane(const std::string &text, int seconds) {
    return ktest::UiDriver::until([&] { return has(pane(), text) || fs::exists(dir + "/rc"); }, seconds) &&
           has(pane(), text);
  }
  void typePassword() {
    ASSERT_TRUE(waitPane("Password for the monitoring login \"k_console\": ", 60)) << pane();
    tmux("send-keys -t console -l " + shq(password));
    tmux("send-keys -t console Enter");
  }
  // The command's code, or -1 while it runs after `seconds`.
  int exitCode(int seconds) {
    if (!ktest::UiDriver::until([&] { return fs::exists(dir + "/rc") && !readFile(dir + "/rc").empty(); }, seconds))
      return -1;
    return atoi(readFile(dir + "/rc").c_str());
  }

  // Adds the command's processes as they are now; learns its console, agents,
  // namespaces and cluster.
  void track() {
    for (auto &p : descendants(panePid)) {
      tracked.insert(p);
      std::string exe = exeName(p.pid);
      if (exe == "KCONSOLE") consolePid = p.pid;
      if (exe == "HOSTWARD") {
        agents.insert(p.pid);
        auto env = environOf(p.pid);
        netnsId = env["K_NETNS_ID"];
        netnsDir = env["K_NETNS_DIR"];
      }
    }
    std::string state = readFile(base + "/pg.state");
    while (!state.empty() && state.back() == '\n') state.pop_back();
    if (!state.empty()) clusterDir = state;
  }

  // The password in no process's arguments or environment, in no file below
  // the command's folders (machine folder, event log, Client Data Path), the
  // namespaces' folders or the cluster's folder (its server log too).
  void expectPasswordNowhere() {
    size_t procs = 0;
    for (pid_t p : allPids()) {
      std::string proc = "/proc/" + std::to_string(p);
      std::string cmdline = readFile(proc + "/cmdline"), environ = readFile(proc + "/environ");
      if (!cmdline.empty()) ++procs;
      EXPECT_FALSE(has(cmdline, password)) << "arguments of " << p << " " << exeName(p);
      EXPECT_FALSE(has(environ, password)) << "environment of " << p << " " << exeName(p);
    }
    EXPECT_FALSE(environOf(consolePid).empty()) << "the console's environment was not read";
    size_t files = 0;
    for (const std::string &root : {base, netnsDir, clusterDir}) {
      ASSERT_TRUE(fs::is_directory(root)) << root;
      for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied);
           it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file()) continue;
        ++files;
        EXPECT_FALSE(has(readFile(it->path()), password)) << it->path();
      }
    }
    EXPECT_TRUE(fs::exists(base + "/machine/hklm.hive"));
    EXPECT_TRUE(fs::exists(clusterDir + "/server.log"));
    EXPECT_GT(procs, 0u);
    EXPECT_GT(files, 0u);
  }

  // After the command ended: none of its processes, its cluster, its
  // namespaces or their folders is left.
  void expectNothingLeft() {
    ASSERT_FALSE(tracked.empty());
    ASSERT_FALSE(clusterDir.empty());
    ASSERT_FALSE(netnsId.empty());
    for (auto &p : tracked)
      EXPECT_FALSE(alive(p)) << "process " << p.pid << " is left: " << exeName(p.pid) << " "
                             << readFile("/proc/" + std::to_string(p.pid) + "/cmdline");
    EXPECT_FALSE(fs::exists(clusterDir)) << clusterDir;
    for (pid_t p : allPids())
      EXPECT_FALSE(has(readFile("/proc/" + std::to_string(p) + "/cmdline"), clusterDir))
          << "process " << p << " of the cluster is left";
    std::string spaces = output("ip netns list");
    EXPECT_FALSE(has(spaces, netnsId + "-")) << spaces;
    EXPECT_FALSE(fs::exists("/etc/netns/" + netnsId + "-pc1"));
    EXPECT_FALSE(fs::exists(netnsDir)) << netnsDir;
    EXPECT_FALSE(fs::exists(base + "/pg_service.conf"));
    EXPECT_FALSE(fs::exists(base + "/pg.state"));
  }

  // The console's main frame once its Connect dialog is up.
  uintptr_t frameWithConnect(ktest::UiDriver &d, uintptr_t &connect) {
    EXPECT_TRUE(d.connect(socket, 120)) << pane();
    uintptr_t frame = d.waitFor({{"text", "K Watchdesk"}, {"parent", 0}}, 60);
    connect = d.waitFor({{"text", "Connect to Oracle Instance"}}, 60);
    EXPECT_NE(connect, 0u) << d.boxes().dump();
    return frame;
  }

  uintptr_t childOfClass(ktest::UiDriver &d, uintptr_t parent, const char *cls, long style = 0) {
    for (auto &w : d.windows())
      if (w.value("parent", uintptr_t(0)) == parent && strcasecmp(w.value("class", "").c_str(), cls) == 0 &&
          (w.value("style", 0L) & style) == style)
        return w.value("hwnd", uintptr_t(0));
    return 0;
  }

  void closeConsole(ktest::UiDriver &d, uintptr_t frame) {
    d.closeWindow(frame);
    EXPECT_EQ(exitCode(120), 0) << pane() << d.boxes().dump();
    EXPECT_FALSE(fs::exists(socket));
  }

  std::string dir, base, socket, password;
  uid_t uid = 0;
  gid_t gid = 0;
  bool started = false;
  pid_t panePid = 0, consolePid = 0, xvfb = 0;
  std::set<Proc> tracked;
  std::set<pid_t> agents;
  std::string netnsId, netnsDir, clusterDir;
};

TEST_F(MainCommand, OffscreenThePromptedPasswordConnectsAndChooseAPcListsTheAgents) {
  ASSERT_NO_FATAL_FAILURE(start("--offscreen", ""));
  ASSERT_NO_FATAL_FAILURE(typePassword());
  ASSERT_TRUE(waitPane("Log on with alias", 180)) << pane();
  std::string said = pane();
  EXPECT_TRUE(has(said, "alias \"local\", connect string \"kwatch\", user \"k_console\"")) << said;
  EXPECT_FALSE(has(said, password));

  ktest::UiDriver d;
  uintptr_t connect = 0;
  uintptr_t frame = frameWithConnect(d, connect);
  ASSERT_NE(frame, 0u) << pane();
  track();
  ASSERT_NE(consolePid, 0) << "no KCONSOLE below the command";
  EXPECT_EQ(agents.size(), 2u);
  struct stat st;
  ASSERT_EQ(stat(("/proc/" + std::to_string(consolePid)).c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, uid) << "the console runs as the person";

  // "local" is the profile chosen; the password typed here connects.
  uintptr_t alias = childOfClass(d, connect, "ComboBox");
  ASSERT_NE(alias, 0u);
  json aliasState = d.state(alias);
  EXPECT_EQ(aliasState.value("text", ""), "local") << aliasState.dump();
  uintptr_t secret = childOfClass(d, connect, "Edit", ES_PASSWORD);
  ASSERT_NE(secret, 0u);
  ASSERT_TRUE(d.type(secret, password));
  ASSERT_TRUE(d.click(d.child(connect, IDOK)));
  std::string overview;
  ktest::UiDriver::until([&] {
    for (auto &w : d.windows())
      if (w.value("visible", false) && has(w.value("text", ""), "Instance Overview: //kwatch/k_console"))
        overview = w.value("text", "");
    return !overview.empty();
  }, 90);
  ASSERT_FALSE(overview.empty()) << d.boxes().dump() << pane();
  EXPECT_EQ(d.boxes(), json::array());

  // "Choose a PC" lists the command's agents. Until the agents have chosen
  // their master (some 15 seconds) it says that no agent runs; a person
  // then tries again.
  uintptr_t choose = 0;
  ktest::UiDriver::until([&] {
    size_t shown = d.boxes().size();
    if (!d.command(frame, ID_ACTION_PC_VIEWER)) return true;
    ktest::UiDriver::until([&] {
      choose = d.find({{"text", "Choose a PC"}});
      return choose != 0 || d.boxes().size() > shown;
    }, 30);
    if (choose) return true;
    d.answerBox(IDOK);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    return false;
  }, 120);
  ASSERT_NE(choose, 0u) << d.boxes().dump();
  uintptr_t list = childOfClass(d, choose, "SysListView32");
  ASSERT_NE(list, 0u);
  std::set<std::string> hosts;
  ktest::UiDriver::until([&] {
    hosts.clear();
    for (auto &row : d.state(list).value("items", json::array()))
      if (row.is_array() && !row.empty()) hosts.insert(row[0].get<std::string>());
    return hosts.count("PC1") && hosts.count("PC2");
  }, 120);
  EXPECT_TRUE(hosts.count("PC1") && hosts.count("PC2")) << d.state(list).dump();
  ASSERT_TRUE(d.click(d.child(choose, IDCANCEL)));
  EXPECT_TRUE(ktest::UiDriver::until([&] { return d.find({{"text", "Choose a PC"}}) == 0; }, 30));

  track();
  ASSERT_NO_FATAL_FAILURE(expectPasswordNowhere());

  closeConsole(d, frame);
  expectNothingLeft();
}

// An interrupt (Ctrl+C at the terminal) while the console runs stops all
// the command started; the command ends with the interrupt's code.
TEST_F(MainCommand, AnInterruptStopsEverything) {
  ASSERT_NO_FATAL_FAILURE(start("--offscreen", ""));
  ASSERT_NO_FATAL_FAILURE(typePassword());
  ASSERT_TRUE(waitPane("Log on with alias", 180)) << pane();
  ktest::UiDriver d;
  uintptr_t connect = 0;
  ASSERT_NE(frameWithConnect(d, connect), 0u) << pane();
  track();
  ASSERT_NE(consolePid, 0);
  ASSERT_EQ(agents.size(), 2u);
  tmux("send-keys -t console C-c");
  EXPECT_EQ(exitCode(120), 130) << pane();
  expectNothingLeft();
}

// Xvfb on a display number of its choosing; its number, or -1.
int startXvfb(pid_t &pid) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid = fork();
  if (pid == 0) {
    dup2(fds[1], 3);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1280x1024x24", nullptr);
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  return number.empty() ? -1 : atoi(number.c_str());
}

TEST_F(MainCommand, OnADisplayTheMainWindowIsMappedAndShot) {
  int n = startXvfb(xvfb);
  ASSERT_GE(n, 0) << "Xvfb did not start (scripts/deps installs it)";
  std::string display = ":" + std::to_string(n);
  ASSERT_NO_FATAL_FAILURE(start("", display));
  ASSERT_NO_FATAL_FAILURE(typePassword());
  ASSERT_TRUE(waitPane("Log on with alias", 180)) << pane();
  ktest::UiDriver d;
  uintptr_t connect = 0;
  uintptr_t frame = frameWithConnect(d, connect);
  ASSERT_NE(frame, 0u) << pane();
  track();

  std::string info;
  ktest::UiDriver::until([&] {
    info = output("xwininfo -display " + display + " -name 'K Watchdesk' 2>&1");
    return has(info, "Map State: IsViewable");
  }, 60);
  EXPECT_TRUE(has(info, "Map State: IsViewable")) << info << output("xwininfo -display " + display + " -root -tree");

  fs::create_directories(std::string(K_OUT_DIR) + "/artefacts");
  std::string shot = std::string(K_OUT_DIR) + "/artefacts/kconsole_command_display.png";
  fs::remove(shot);
  ASSERT_EQ(std::system(("import -display " + display + " -window root " + shq(shot)).c_str()), 0);
  // The whole display, with more on it than the empty screen.
  EXPECT_EQ(output("identify -format '%wx%h' " + shq(shot)), "1280x1024");
  EXPECT_GT(atoi(output("identify -format '%k' " + shq(shot)).c_str()), 16);

  ASSERT_TRUE(d.click(d.child(connect, IDCANCEL)));
  EXPECT_TRUE(ktest::UiDriver::until([&] { return d.find({{"text", "Connect to Oracle Instance"}}) == 0; }, 30));
  closeConsole(d, frame);
  expectNothingLeft();
  EXPECT_FALSE(has(output("xwininfo -display " + display + " -root -tree"), "K Watchdesk"));
}

// Refused starts: the reason on standard error, a non-zero code, no prompt,
// and nothing made (not even the command's folder). Not as root, a copy of
// the command runs as "nobody", wherever the tree lies.
TEST_F(MainCommand, WithoutADisplayOrWithoutRootNothingStarts) {
  fs::create_directories(dir + "/copy/scripts");
  fs::copy_file(K_SOURCE_DIR "/scripts/console", dir + "/copy/scripts/console");
  chmod((dir + "/copy").c_str(), 0755);
  chmod((dir + "/copy/scripts").c_str(), 0755);
  chmod((dir + "/copy/scripts/console").c_str(), 0755);
  struct Case {
    const char *name;
    std::string command;
    std::string args;
    const char *reason;
  };
  const std::string asNobody = "setpriv --reuid=nobody --regid=nogroup --clear-groups bash " + dir + "/copy/scripts/console";
  const Case cases[] = {
      {"no display, no --offscreen", "bash scripts/console", "", "no display"},
      {"not root, offscreen", asNobody, "--offscreen", "need root"},
      {"not root, no display", asNobody, "", "need root"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string cmd = "cd " + shq(K_SOURCE_DIR) + " && env -u DISPLAY -u WAYLAND_DISPLAY K_CONSOLE_HOME=" +
                      shq(base) + " SUDO_USER=" + person() + " " + c.command + " " + c.args + " </dev/null 2>" +
                      shq(dir + "/err") + " >" + shq(dir + "/out") + "; echo $?";
    int rc = atoi(output(cmd).c_str());
    std::string err = readFile(dir + "/err");
    EXPECT_NE(rc, 0);
    EXPECT_TRUE(has(err, c.reason)) << err;
    EXPECT_TRUE(has(err, "nothing was started")) << err;
    EXPECT_FALSE(has(err, "Password")) << err;
    EXPECT_EQ(readFile(dir + "/out"), "");
    EXPECT_FALSE(fs::exists(base));
  }
}

}  // namespace
