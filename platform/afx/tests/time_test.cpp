// CTime and CTimeSpan in a fixed time zone and the C locale.
#include <afx.h>
#include <gtest/gtest.h>

#include "afxtest.h"

#include <clocale>
#include <cstdlib>

namespace {

class TimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Central European time with its summer rule; no zone files needed.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    std::setlocale(LC_ALL, "C");
  }
};

TEST_F(TimeTest, FieldsAndFormatsInLocalTime) {
  CTime t(1998, 1, 22, 22, 47, 47);
  EXPECT_EQ(t.GetTime(), 885505667);  // 21:47:47 UTC
  EXPECT_EQ(t.GetYear(), 1998);
  EXPECT_EQ(t.GetMonth(), 1);
  EXPECT_EQ(t.GetDay(), 22);
  EXPECT_EQ(t.GetHour(), 22);
  EXPECT_EQ(t.GetMinute(), 47);
  EXPECT_EQ(t.GetSecond(), 47);
  EXPECT_EQ(t.GetDayOfWeek(), 5);  // Thursday
  struct {
    const char *format, *want;
  } cases[] = {
      {"%d%b%y %H:%M:%S", "22Jan98 22:47:47"},
      {"%x, %X", "01/22/98, 22:47:47"},
      {"%Y-%m-%d %A", "1998-01-22 Thursday"},
      {"100%%", "100%"},
      {"", ""},
  };
  for (const auto &c : cases) EXPECT_STREQ(t.Format(c.format), c.want) << c.format;
  EXPECT_STREQ(t.FormatGmt("%H:%M"), "21:47");
}

TEST_F(TimeTest, SummerTimeIsApplied) {
  CTime summer(1998, 7, 1, 12, 0, 0);
  EXPECT_EQ(summer.GetTime(), 899287200);  // 10:00 UTC
  EXPECT_STREQ(summer.Format("%H:%M %Z"), "12:00 CEST");
  SYSTEMTIME st{};
  ASSERT_TRUE(summer.GetAsSystemTime(st));
  EXPECT_EQ(st.wHour, 12);
  EXPECT_EQ(st.wDayOfWeek, 3);
  EXPECT_EQ(CTime(st), summer);
}

TEST_F(TimeTest, Arithmetic) {
  CTime a(1998, 12, 31, 23, 30, 0);
  CTimeSpan day(1, 0, 0, 0), span(0, 1, 2, 3);
  CTime b = a + span;
  EXPECT_STREQ(b.Format("%Y-%m-%d %H:%M:%S"), "1999-01-01 00:32:03");
  EXPECT_EQ(b - a, span);
  EXPECT_EQ((b - span), a);
  b += day;
  EXPECT_EQ(b.GetDay(), 2);
  b -= day;
  EXPECT_TRUE(a < b && b > a && a != b);

  CTimeSpan s = CTime(1998, 1, 3, 6, 5, 4) - CTime(1998, 1, 1, 0, 0, 0);
  EXPECT_EQ(s.GetDays(), 2);
  EXPECT_EQ(s.GetHours(), 6);
  EXPECT_EQ(s.GetMinutes(), 5);
  EXPECT_EQ(s.GetSeconds(), 4);
  EXPECT_EQ(s.GetTotalHours(), 54);
  EXPECT_EQ(s.GetTotalMinutes(), 54 * 60 + 5);
  EXPECT_STREQ(s.Format("%D days %H:%M:%S %%"), "2 days 06:05:04 %");
}

TEST_F(TimeTest, CurrentTimeAndFileTime) {
  time_t before = time(nullptr);
  CTime now = CTime::GetCurrentTime();
  time_t after = time(nullptr);
  EXPECT_GE(now.GetTime(), before - 1);
  EXPECT_LE(now.GetTime(), after + 1);

  // 1998-01-22 21:47:47 UTC as 100-ns ticks since 1601.
  ULONGLONG ticks = (ULONGLONG(885505667) * 10000000ULL) + 116444736000000000ULL;
  FILETIME ft{DWORD(ticks & 0xFFFFFFFF), DWORD(ticks >> 32)};
  EXPECT_EQ(CTime(ft).GetTime(), 885505667);
  EXPECT_EQ(CTime().GetTime(), 0);
}

}  // namespace
