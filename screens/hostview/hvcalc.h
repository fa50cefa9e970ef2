// What the PC viewer's panes and lists compute from the figures they show:
// plain functions of values, without windows.
#pragma once
#include <afx.h>

#include <string>
#include <vector>

#include "zdmsgpc.h"

namespace hostview {

using Row = std::vector<CString>;

// CPU statistics of the trend samples. n 0 leaves everything 0.
struct CpuStats {
  long n = 0;
  double mean = 0, sigma = 0, lower = 0, upper = 0;
};
CpuStats CpuStatistics(const std::vector<unsigned short> &samples);

// The lamps' colour bitmaps.
extern const char kLampAlarm[], kLampWarning[], kLampNormal[], kLampUnused[];
// Memory Low: free physical memory as a share of the used amount.
const char *MemoryLowLamp(unsigned long physAvail, unsigned long physUsage);
// CPU Maxed: the mean of the samples of the last three records (samples per record).
const char *CpuMaxedLamp(const std::vector<std::vector<unsigned short>> &samplesPerRecord);
const char *DiskLowLamp(short lowDisk);

// Free space for swap: below 0xFFFF pageMax is megabytes and the space is
// pageMax MB less pageTotal (0 when pageTotal is larger); from 0xFFFF on the
// first swap file's free megabytes (0 without one).
unsigned long SwapDriveFree(unsigned long pageMax, unsigned long pageTotal, bool hasSwapFile,
                            unsigned long firstSwapMbFree);

// One row of the swap grid, from row 0.
struct GridRow {
  std::string label;
  double value;
  short state;
  bool face;        // face colour, else the free-cell colour
  bool dotted;      // pen style 5
  bool halfFilled;  // max box fill 0.5
};
std::vector<GridRow> SwapGridRows(unsigned long freeSwap, unsigned long usedSwap, unsigned long driveFree);

// A mapped drive's tree text and image.
CString DriveItemText(char id, bool isLocal, bool isLow, long sizeMB, long usedMB, const CString &login,
                      const CString &unc, int &image);
// Local time as "%Y/%m/%d %I:%M:%S %p"; zeroText for 0.
CString LocalTimeText(long t, LPCSTR zeroText);
// Reboot history texts, newest (last record) first.
std::vector<CString> RebootTexts(const std::vector<long> &starts);
CString DurationText(long seconds);
// The IP address cut before its last ".".
CString SegmentPrefix(const CString &ip);
CString ClientsText(bool hasRecord, unsigned short nodes);
CString PcTitle(const CString &domain, const CString &host, const CString &user);
// Host names first, then users, without case.
int ComparePcNames(const CString &host1, const CString &user1, const CString &host2, const CString &user2);
// Megabytes of a byte count as "%1.0f".
CString MegabytesText(double bytes);

// The text after the last "\" or "/".
CString FileNameOf(const CString &path);
CString PriorityText(unsigned long priority);
// The five cells of a process row: name, status, time started, version, PID.
std::vector<CString> ProcessRow(const tagZDPCPROCESS &r);
// The two cells of every environment row (PATH and unnamed left out).
std::vector<std::vector<CString>> EnvironmentRows(const std::vector<tagZDPCENV> &records);
// Search order and folder of every piece of the PATH records.
std::vector<std::vector<CString>> PathRows(const std::vector<tagZDPCENV> &records);
// "DEAD" when the PC started after the session connected.
CString SessionState(long pcStarted, long connected);
// Local time as "%02d/%02d/%02d %02d:%02d:%02d" with the year's century.
CString SessionStartText(long connected);

}  // namespace hostview
