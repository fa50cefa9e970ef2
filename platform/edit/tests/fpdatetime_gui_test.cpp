// The date and time edit: its start at the current time, the six fields
// through the wrapper, typing and arrow keys, the month's last day, the font.
#include <gtest/gtest.h>

#include <ctime>

#include "../../afx/tests/afxtest.h"
#include "fpdatetime.h"
#include "kuser.h"

namespace {

class Host : public CWnd {
 public:
  Host() { CreateEx(0, AfxRegisterWndClass(0), "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 120, nullptr, nullptr); }
  ~Host() override { DestroyWindow(); }
};

// A host that counts the EN_CHANGE notices of control 2933.
class CountingHost : public Host {
 public:
  int changes = 0;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == 2933 && HIWORD(wParam) == EN_CHANGE) ++changes;
    return CWnd::OnCommand(wParam, lParam);
  }
};

TEST(FpDateTime, EveryChangeOfTheValueTellsTheParent) {
  CountingHost host;
  CfpDateTime edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 200, 32), &host, 2933));
  edit.SetYear(2030);
  EXPECT_EQ(host.changes, 1);
  edit.SetYear(2030);  // the same value: no change
  EXPECT_EQ(host.changes, 1);
  edit.SetMonth(5);
  edit.SetDay(31);
  edit.SetHour(4);
  EXPECT_EQ(host.changes, 4);
  edit.SetFocus();
  edit.SendMessage(WM_KEYDOWN, VK_END);
  edit.SendMessage(WM_KEYDOWN, VK_UP);  // by a key
  EXPECT_EQ(host.changes, 5);
  edit.SendMessage(WM_KEYDOWN, VK_HOME);
  edit.SendMessage(WM_CHAR, WPARAM('1'));  // by typing
  EXPECT_EQ(host.changes, 6);
  edit.SendMessage(WM_KEYDOWN, VK_LEFT);  // moving between fields changes nothing
  EXPECT_EQ(host.changes, 6);
}

TEST(FpDateTime, StartsNowAndTakesFieldsKeysAndFont) {
  Host host;
  CfpDateTime edit;
  time_t before = time(nullptr);
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 200, 32), &host, 2932));
  char cls[64] = {};
  ::GetClassNameA(edit.m_hWnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "fp32DateTime2x");
  struct tm t;
  localtime_r(&before, &t);
  EXPECT_EQ(edit.GetYear(), t.tm_year + 1900);
  EXPECT_EQ(edit.GetMonth(), t.tm_mon + 1);
  EXPECT_EQ(edit.GetDay(), t.tm_mday);
  EXPECT_LE(std::abs(edit.GetHour() * 3600 + edit.GetMinute() * 60 + edit.GetSecond() -
                     (t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec)),
            5);

  edit.SetYear(2028);
  edit.SetMonth(2);
  edit.SetDay(30);  // 2028 is a leap year: the 29th
  edit.SetHour(7);
  edit.SetMinute(8);
  edit.SetSecond(9);
  EXPECT_EQ(edit.GetDay(), 29);
  EXPECT_EQ(edit.GetHour(), 7);
  EXPECT_EQ(edit.GetMinute(), 8);
  EXPECT_EQ(edit.GetSecond(), 9);
  edit.SetHour(24);
  EXPECT_EQ(edit.GetHour(), 23);

  // Typing: the year's four digits move on to the month; arrows change a field.
  edit.SetFocus();
  edit.SendMessage(WM_KEYDOWN, VK_HOME);
  for (char c : std::string("202703")) edit.SendMessage(WM_CHAR, WPARAM(c));
  EXPECT_EQ(edit.GetYear(), 2027);
  EXPECT_EQ(edit.GetMonth(), 3);
  EXPECT_EQ(edit.SendMessage(FPM_GETSELFIELD), fpDay);
  edit.SendMessage(WM_KEYDOWN, VK_END);
  edit.SendMessage(WM_KEYDOWN, VK_DOWN);
  EXPECT_EQ(edit.GetSecond(), 8);
  edit.SetSecond(59);
  edit.SendMessage(WM_KEYDOWN, VK_UP);  // wraps within the field
  EXPECT_EQ(edit.GetSecond(), 0);
  edit.SendMessage(WM_KEYDOWN, VK_LEFT);
  edit.SendMessage(WM_KEYDOWN, VK_UP);
  EXPECT_EQ(edit.GetMinute(), 9);

  CFont font;
  font.CreatePointFont(80, "MS Sans Serif");
  edit.SendMessage(WM_SETFONT, WPARAM(font.GetSafeHandle()), TRUE);
  EXPECT_EQ(HFONT(edit.SendMessage(WM_GETFONT)), HFONT(font.GetSafeHandle()));
  kuser::pumpMessages(20);
  edit.DestroyWindow();
}

}  // namespace
