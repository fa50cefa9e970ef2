// GAUGEDEMO as a program, driven through the test driver as a user would:
// the thirteen tabs, a tab change showing that page's gauge, whose property
// agrees with the page, and Cancel ending the program with 0.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "demores.h"
#include "kgaugefixture.h"
#include "ktanklevel.h"
#include "kuidriver.h"

namespace {

using json = nlohmann::json;

std::string readFile(const std::string &p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(GaugeDemoProgram, TabsGaugesAndCancel) {
  ASSERT_EQ(kgaugetest::registerModules({"LOADSTRIP.OCX", "DIZOZEV.OCX", "TANKLEVEL.OCX", "VERIRA.OCX", "TRENDLINE.OCX",
                                         "ZEZIRAZA.OCX", "ZARU.OCX", "MEMGRID.OCX", "DIVA.OCX", "XYCHART.OCX",
                                         "RIDAZUZE.OCX", "VUZARU.OCX"})
                .code,
            0);
  std::string dir = kgaugetest::machineFolder / "driver";
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  std::string sock = dir + "/ui.sock", err = dir + "/err.txt";
  ktest::DrivenProgram demo(std::string(K_OUT_DIR) + "/GAUGEDEMO", {}, {"K_UI_DRIVER=" + sock}, err);
  ktest::UiDriver d;
  ASSERT_TRUE(d.connect(sock)) << readFile(err);

  const int first = 0x3100;  // the sheet's first tab
  uintptr_t tab0 = d.waitFor({{"class", "Button"}, {"id", first}});
  ASSERT_NE(tab0, 0u) << readFile(err) << d.boxes().dump();
  EXPECT_EQ(d.boxes(), json::array());
  uintptr_t sheet = 0;
  std::vector<std::string> tabs;
  for (auto &w : d.windows())
    if (w.value("hwnd", uintptr_t(0)) == tab0) sheet = w.value("parent", uintptr_t(0));
  for (int i = 0; i < 14; ++i)
    if (uintptr_t t = d.child(sheet, first + i)) tabs.push_back(d.text(t));
  ASSERT_EQ(tabs.size(), 13u);
  EXPECT_EQ(tabs[0], "LoadStrip");
  EXPECT_EQ(tabs[2], "Fuel Tank");
  EXPECT_EQ(d.state(tab0).value("check", -1), 1);

  // A real click on the third tab shows the tank page and its gauge.
  uintptr_t tankTab = d.child(sheet, first + 2);
  ASSERT_TRUE(d.click(tankTab));
  EXPECT_EQ(d.state(tankTab).value("check", -1), 1);
  EXPECT_EQ(d.state(tab0).value("check", -1), 0);
  uintptr_t tank = d.waitFor({{"id", IDC_TANKLEVEL}}, 10);
  ASSERT_NE(tank, 0u);
  uintptr_t value = d.find({{"id", IDC_TL_VALUE}});
  ASSERT_NE(value, 0u);
  json v = d.property(tank, kTankValue);
  ASSERT_TRUE(ktest::UiDriver::ok(v)) << v.dump();
  EXPECT_DOUBLE_EQ(std::atof(v.value("value", "").c_str()), std::atof(d.text(value).c_str()));
  // The strip's gauge is on a hidden page now.
  EXPECT_EQ(d.find({{"id", IDC_LOADSTRIP}}), 0u);

  // Cancel: the program may end before it answers.
  uintptr_t cancel = d.child(sheet, 2);
  ASSERT_NE(cancel, 0u);
  d.click(cancel);
  EXPECT_EQ(demo.wait(30), 0) << readFile(err);
}

}  // namespace
