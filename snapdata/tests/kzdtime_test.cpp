// Server time text, durations, clock texts and number texts.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>

#include "kzdtime.h"

namespace {

// Central European time with its summer time rule, and the C locale.
class KTime : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    setenv("LC_ALL", "C", 1);
    tzset();
    setlocale(LC_ALL, "C");
  }
};

struct Parts {
  int year, month, day, hour, minute, second;
};

void expectLocal(const CTime &t, const Parts &p, const char *text) {
  EXPECT_EQ(t.GetYear(), p.year) << text;
  EXPECT_EQ(t.GetMonth(), p.month) << text;
  EXPECT_EQ(t.GetDay(), p.day) << text;
  EXPECT_EQ(t.GetHour(), p.hour) << text;
  EXPECT_EQ(t.GetMinute(), p.minute) << text;
  EXPECT_EQ(t.GetSecond(), p.second) << text;
}

TEST_F(KTime, OracleTextParses) {
  struct Case {
    const char *text;
    Parts local;
  } cases[] = {
      {"1998:01:22:10:30:15", {1998, 1, 22, 10, 30, 15}},
      {"1998:01:22:10:30", {1970, 1, 1, 0, 0, 0}},   // five parts
      {"1998:01:22:10:30:", {1970, 1, 1, 0, 0, 0}},  // empty sixth part
      {"", {1970, 1, 1, 0, 0, 0}},
      {"1965:00:00:00:00:00", {1970, 1, 1, 0, 0, 0}},
      {"1998:2:30:0:0:0", {1998, 3, 2, 0, 0, 0}},            // the C library's normalisation
      {"1998:01:22:10:30:15:99", {1998, 1, 22, 10, 30, 15}},  // the sixth part reads "15:99" as 15
      {" 1998: 1:x:10:30:15", {1998, 1, 1, 10, 30, 15}},      // blanks skipped, a non-number 0 then 1
      {"1998:13:01:00:00:00", {1999, 1, 1, 0, 0, 0}},
      {"1998::22:10:30:15", {1998, 1, 22, 10, 30, 15}},       // an empty middle part is 0
      {"99999999999:1:1:0:0:0", {2147483647, 1, 1, 0, 0, 0}},  // held at the int range, not overflowed
  };
  for (const Case &c : cases) {
    CTime t = CKTime::GetOracleCTime(c.text);
    expectLocal(t, c.local, c.text);
  }
  // 1 January 1970 local is an hour before the epoch here.
  EXPECT_EQ(CKTime::GetOracleCTime("").GetTime(), -3600);
  // Winter and summer offsets.
  EXPECT_EQ(CKTime::GetOracleCTime("1998:01:22:10:30:15").GetTime(), 885461415);
  EXPECT_EQ(CKTime::GetOracleCTime("1998:07:01:12:00:00").GetTime(), 899287200);
}

TEST_F(KTime, DaylightSavingDayIsShort) {
  // 29 March 1998: clocks went from 02:00 to 03:00.
  CTime midnight = CKTime::GetOracleCTime("1998:03:29:00:00:00");
  CTime noon = CKTime::GetOracleCTime("1998:03:29:12:00:00");
  EXPECT_EQ((noon - midnight).GetTotalSeconds(), 11 * 3600);
  EXPECT_EQ(noon.GetHour(), 12);
  CTime nextDay = CKTime::GetOracleCTime("1998:03:30:00:00:00");
  EXPECT_EQ((nextDay - midnight).GetTotalSeconds(), 23 * 3600);
}

TEST_F(KTime, EpochSecondsAndDurations) {
  EXPECT_EQ(CKTime::GetTTimeCTime(885461415).GetTime(), 885461415);
  struct Case {
    long seconds;
    const char *text;
  } cases[] = {{0, "00:00:00"}, {3661, "01:01:01"}, {90000, "25:00:00"}, {360000, "100:00:00"}, {59, "00:00:59"}};
  for (const Case &c : cases) EXPECT_STREQ(CKTime::GetDurationInDHMS(c.seconds), c.text) << c.seconds;
  EXPECT_EQ(CKTime::GetTotalDurationDays(86399), 0);
  EXPECT_EQ(CKTime::GetTotalDurationDays(86400), 1);
  EXPECT_EQ(CKTime::GetTotalDurationHours(7199), 1);
  EXPECT_EQ(CKTime::GetTotalDurationMinutes(-61), -1);  // toward zero
  EXPECT_EQ(CKTime::GetTotalDurationSeconds(42), 42);
}

TEST_F(KTime, ClockTexts) {
  CTime t = CKTime::GetOracleCTime("1998:01:22:22:47:07");
  EXPECT_STREQ(CKTime::GetTimeInAMPM(t), "10:47:07 PM");
  EXPECT_STREQ(CKTime::GetTimeInAMPMNoSec(t), "10:47 PM");
  EXPECT_STREQ(CKTime::GetTimeIn24(t), "22:47:07");
}

TEST(KString, NumbersAndTexts) {
  EXPECT_STREQ(CKString::GetString(1234.56), "1234.6");
  EXPECT_STREQ(CKString::GetString(1.04), "1.0");
  EXPECT_STREQ(CKString::GetString(-0.04), "-0.0");
  EXPECT_STREQ(CKString::GetString(7), "7");
  EXPECT_STREQ(CKString::GetString(-12), "-12");
  EXPECT_STREQ(CKString::GetString("abc"), "abc");
  EXPECT_STREQ(CKString::GetString(static_cast<const char *>(nullptr)), "");
}

}  // namespace
