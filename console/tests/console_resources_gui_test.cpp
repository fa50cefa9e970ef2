// The console's resources: the screens' menus, accelerators, document
// strings and command prompts.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "kconsres.h"

using namespace ktest;

static ::testing::Environment *const machineEnv = ::testing::AddGlobalTestEnvironment(new MachineEnvironment);
static ::testing::Environment *const appEnv = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

namespace {

CConsoleTestApp theApp;

}  // namespace

////////////////////////////////////////////////////////////////////////////
// Resources

namespace {
void walkMenu(HMENU menu, const std::string &path, std::vector<std::string> &out) {
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    char text[256] = {};
    ::GetMenuString(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
    if (HMENU sub = ::GetSubMenu(menu, i)) {
      walkMenu(sub, path + text + ">", out);
    } else {
      UINT id = ::GetMenuItemID(menu, i);
      out.push_back(path + (id == 0 && !*text ? std::string("-") : std::string(text) + "=" + std::to_string(id)));
    }
  }
}

std::vector<std::string> menuLines(UINT id) {
  HMENU menu = ::LoadMenu(AfxGetInstanceHandle(), MAKEINTRESOURCE(id));
  std::vector<std::string> out;
  if (menu) walkMenu(menu, "", out);
  if (menu) ::DestroyMenu(menu);
  return out;
}

const std::vector<std::string> kMenu129 = {
    "&File>Close\tCtrl+F4=57602", "&File>E&xit\tAlt+F4=57665", "&Edit>&Undo\tCtrl+Z=57643", "&Edit>-",
    "&Edit>Cu&t\tCtrl+X=57635", "&Edit>&Copy\tCtrl+C=57634", "&Edit>&Paste\tCtrl+V=57637",
    "&Edit>Paste &Special...=57639", "&Edit>-", "&Edit>Insert &New Object...=57856", "&Edit>Lin&ks...=57857",
    "&Edit>&Object=57872", "&Actions>&Back\tShift+Ctrl+Tab=33242", "&Actions>&Forward\tCtrl+Tab=33243",
    "&Actions>&Go To\tCtrl+G=33244", "&Actions>-", "&Actions>&Server>&Connect=33236", "&Actions>&Server>-",
    "&Actions>&Server>&Instance Overview=33230", "&Actions>&Server>Replay Mode=32776",
    "&Actions>&Server>Session &Detail=33201", "&Actions>&Server>SQL &Area=33203",
    "&Actions>&Server>S&QL Window=33204", "&Actions>&Server>-",
    "&Actions>&Server>&Sessions>Session &List=33220", "&Actions>&Server>&Sessions>Session &Wait=33218",
    "&Actions>&Server>&Sessions>&Hog Sessions=33219", "&Actions>&Server>&Activity>&Locks=33210",
    "&Actions>&Server>&Activity>&Rollback Segments=33211",
    "&Actions>&Server>&Activity>&Temporary Segments=33212", "&Actions>&Server>&Objects>&Segment List=33213",
    "&Actions>&Server>&Objects>Sy&nonym List=33214", "&Actions>&Server>&Objects>Datafile &I/O List=33216",
    "&Actions>&Server>&Objects>&Database Links=33215", "&Actions>&PC>PC &Viewer=33231", "&Actions>&PC>-",
    "&Actions>&PC>&File Finder=33234", "&Actions>&PC>&DB Connection=33246", "&Actions>&PC>Registry=33247",
    "&Actions>&PC>Chat=33248", "&Actions>&PC>-", "&Actions>&PC>&Client>&Environment=33255",
    "&Actions>&PC>&Client>&Path=33256", "&Actions>&PC>&Activity>&Processes=33258",
    "&Actions>&PC>&Activity>&Modules=33259", "&Actions>&PC>&Database>&Sessions=33261", "&Actions>-",
    "&Actions>&Broadcast=33241", "&Actions>-", "&Actions>&Alarms=32800", "&Actions>&Network=33000",
    "&View>&Top Toolbar=32769", "&View>&Left Toolbar=32770", "&View>&Bottom Toolbar=32771", "&View>-",
    "&View>&Delta Mode=33238", "&View>Refresh &On Activate=33240", "&View>-", "&View>&Refresh Now=33235",
    "&View>&Trend Type>&Past Hour, Current Day=33249", "&View>&Trend Type>Same Hour, &Yesterday=33250",
    "&View>&Trend Type>&Same Hour, Last 30 Days=33251",
    "&View>&Trend Type>Same Hour, Same &Day, Last 30 Days=33252", "&View>&Trend Type>&Last 24 Hours=33253",
    "&Options>Event Log ...=32772", "&Options>Probecore Settings ...=33262", "&Options>Telnet=1057",
    "&Options>SQL Script=33263", "&Options>SQL Plus=1053", "&Window>&Refresh=33235", "&Help>&Contents=32773",
    "&Help>&Index=57666", "&Help>Screen Overview\tF1=57670", "&Help>-", "&Help>&About K Watchdesk...=57664"};

std::vector<std::string> without(std::vector<std::string> lines, const std::string &prefix) {
  std::vector<std::string> out;
  for (auto &l : lines)
    if (l.rfind(prefix, 0) != 0) out.push_back(l);
  return out;
}
}  // namespace

TEST(ConsoleResources, MenusAcceleratorsAndPrompts) {
  startApp(theApp);
  EXPECT_EQ(menuLines(IDR_KCONSOLE_IOV), kMenu129);
  // The page screens and the PC viewer: no Replay Mode, Data File List, no Probecore Settings, no Window menu.
  std::vector<std::string> page = without(without(without(kMenu129, "&Actions>&Server>Replay"), "&Options>Probe"),
                                          "&Window>");
  auto links = std::find(page.begin(), page.end(), "&Actions>&Server>&Objects>&Database Links=33215");
  page.insert(links + 1, "&Actions>&Server>&Objects>Data &File List=33217");
  EXPECT_EQ(menuLines(IDR_KCONSOLE_SSD), page);
  EXPECT_EQ(menuLines(IDR_KCONSOLE_PCV), page);
  std::vector<std::string> sql = without(page, "&Edit>&Object");
  EXPECT_EQ(menuLines(IDR_KCONSOLE_SQLA), sql);
  EXPECT_EQ(menuLines(IDR_KCONSOLE_SQLW), sql);

  for (UINT id = IDR_KCONSOLE_IOV; id <= IDR_KCONSOLE_SQLW; ++id) {
    SCOPED_TRACE(id);
    HACCEL accel = ::LoadAccelerators(AfxGetInstanceHandle(), MAKEINTRESOURCE(id));
    ASSERT_NE(accel, nullptr);
    ACCEL entries[16];
    int n = ::CopyAcceleratorTable(accel, entries, 16);
    std::vector<std::string> got;
    for (int i = 0; i < n; ++i)
      got.push_back(std::to_string(entries[i].fVirt & ~FNOINVERT) + "," + std::to_string(entries[i].key) + "=" +
                    std::to_string(entries[i].cmd));
    const int v = FVIRTKEY, c = FCONTROL, s = FSHIFT, a = FALT;
    auto e = [](int flags, int key, int cmd) {
      return std::to_string(flags) + "," + std::to_string(key) + "=" + std::to_string(cmd);
    };
    EXPECT_EQ(got, (std::vector<std::string>{e(v | c, 'G', 33244), e(v, VK_ESCAPE, 32768), e(v, VK_F1, 57670),
                                             e(v | s, VK_F1, 57669), e(v | c, VK_F4, 57602), e(v | a, VK_F4, 57665),
                                             e(v, VK_F6, 57680), e(v | s, VK_F6, 57681), e(v | c, VK_TAB, 33243),
                                             e(v | s | c, VK_TAB, 33242)}));
    CString doc;
    EXPECT_TRUE(doc.LoadString(id));
    EXPECT_EQ(doc, "\nKconsole\nKconsole\n\n\nKconsole.Document\nKconsole Document");
  }

  const std::pair<UINT, const char *> prompts[] = {
      {1053, "\nSQL Plus"}, {1054, "\nSQL script"}, {32772, "\nTurns event logging on/off"},
      {32776, "\nEnter Replay Mode for this Instance"}, {32800, "\nAlarms:  Fall, 1997"},
      {33000, "\nNetwork:  Winter, 1997-98"}, {33217, "\nIn progress"}, {33230, "\nReplay/Instance Overview"},
      {33237, "\nToggles Auto Refresh Mode On/Off."}, {33250, "\nSame Hour of Day, Yesterday"},
      {33261, "\nDatabase Sessions"}, {33267, "\nGoto Telnet"}};
  for (const auto &[id, text] : prompts) {
    CString s;
    EXPECT_TRUE(s.LoadString(id)) << id;
    EXPECT_EQ(s, text) << id;
  }
  // The framework's own commands keep the framework's prompts.
  for (UINT id : {ID_EDIT_UNDO, ID_EDIT_COPY, ID_HELP, ID_APP_ABOUT, ID_NEXT_PANE}) {
    CString s;
    EXPECT_TRUE(s.LoadString(id)) << id;
  }
  CString untitled;
  untitled.LoadString(AFX_IDS_UNTITLED);
  EXPECT_FALSE(untitled.IsEmpty());
}
