#include "hvcalc.h"

#include <cmath>
#include <cstdint>
#include <ctime>

#include "kmisc.h"
#include "kzd.h"

namespace hostview {

const char kLampAlarm[] = "rbtn.bmp";
const char kLampWarning[] = "ybtn.bmp";
const char kLampNormal[] = "abtn.bmp";
const char kLampUnused[] = "xbtn.bmp";

CpuStats CpuStatistics(const std::vector<unsigned short> &samples) {
  CpuStats s;
  s.n = long(samples.size());
  if (s.n == 0) return s;
  double sum = 0;
  for (unsigned short v : samples) sum += v;
  s.mean = sum / double(s.n);
  double variance = 0;
  if (s.n >= 2) {
    double sq = 0;
    for (unsigned short v : samples) sq += (v - s.mean) * (v - s.mean);
    variance = sq / double(s.n - 1);
  }
  s.sigma = variance > 0 ? std::sqrt(variance) : 0;
  s.upper = std::min(s.mean + s.sigma, 100.0);
  s.lower = s.sigma > s.mean ? 0 : s.mean - s.sigma;
  return s;
}

const char *MemoryLowLamp(unsigned long physAvail, unsigned long physUsage) {
  if (physUsage == 0) return kLampUnused;
  uint64_t p = uint64_t(physAvail) * 100u / uint64_t(physUsage);
  if (p <= 10) return kLampAlarm;
  if (p <= 15) return kLampWarning;
  return kLampNormal;
}

const char *CpuMaxedLamp(const std::vector<std::vector<unsigned short>> &samplesPerRecord) {
  size_t first = samplesPerRecord.size() > 3 ? samplesPerRecord.size() - 3 : 0;
  double sum = 0;
  long n = 0;
  for (size_t r = first; r < samplesPerRecord.size(); ++r)
    for (unsigned short v : samplesPerRecord[r]) {
      sum += v;
      ++n;
    }
  if (n == 0) return kLampUnused;
  double mean = sum / double(n);
  if (mean > 90) return kLampAlarm;
  if (mean > 80) return kLampWarning;
  return kLampNormal;
}

const char *DiskLowLamp(short lowDisk) { return lowDisk ? kLampAlarm : kLampNormal; }

unsigned long SwapDriveFree(unsigned long pageMax, unsigned long pageTotal, bool hasSwapFile,
                            unsigned long firstSwapMbFree) {
  if (pageMax < 0xFFFF) {
    uint64_t max = uint64_t(pageMax) << 20;
    return pageTotal > max ? 0 : (unsigned long)(max - pageTotal);
  }
  return hasSwapFile ? (unsigned long)(uint64_t(firstSwapMbFree) << 20) : 0;
}

std::vector<GridRow> SwapGridRows(unsigned long freeSwap, unsigned long usedSwap, unsigned long driveFree) {
  std::vector<GridRow> rows;
  if (driveFree > 1024)
    rows.push_back({"Potential Swap", double(driveFree), 0, true, true, usedSwap > 1024 || freeSwap > 1024});
  rows.push_back({"Free Swap", double(freeSwap), 0, false, false, false});
  rows.push_back({"Used Swap", double(usedSwap), 1, true, false, false});
  return rows;
}

namespace {
CString trimmedLeft(CString s) {
  s.TrimLeft();
  return s;
}
CString lowerOr(CString s, LPCSTR empty) {
  if (s.IsEmpty()) return empty;
  s.MakeLower();
  return s;
}
}  // namespace

CString DriveItemText(char id, bool isLocal, bool isLow, long sizeMB, long usedMB, const CString &login,
                      const CString &unc, int &image) {
  CString text;
  if (isLocal) {
    text.Format("%c:", id);
    image = 0;
  } else {
    text.Format("%c: %s '%s'", id, LPCSTR(lowerOr(unc, "<no UNC path>")), LPCSTR(lowerOr(login, "<Unk>")));
    image = 3;
  }
  const double mb = 1048576.0;
  CString sizes;
  sizes.Format(" [%s; %s]", LPCSTR(trimmedLeft(GetScaledString(double(sizeMB) * mb, "B Total"))),
               LPCSTR(trimmedLeft(GetScaledString((double(sizeMB) - double(usedMB)) * mb, "B Free"))));
  text += sizes;
  if (isLow) {
    text += " <--low";
    image += 2;
  }
  return text;
}

CString LocalTimeText(long t, LPCSTR zeroText) {
  if (t == 0) return zeroText;
  time_t tt = time_t(t);
  struct tm tmv {};
  localtime_r(&tt, &tmv);
  char buf[64];
  strftime(buf, sizeof buf, "%Y/%m/%d %I:%M:%S %p", &tmv);
  return buf;
}

std::vector<CString> RebootTexts(const std::vector<long> &starts) {
  std::vector<CString> out;
  for (size_t i = starts.size(); i-- > 0;) out.push_back(LocalTimeText(starts[i], ""));
  return out;
}

CString DurationText(long seconds) {
  CString s;
  s.Format("%d hrs, %d min", int(seconds / 3600), int((seconds % 3600) / 60));
  return s;
}

CString SegmentPrefix(const CString &ip) {
  int dot = ip.ReverseFind('.');
  return dot < 0 ? ip : ip.Left(dot);
}

CString ClientsText(bool hasRecord, unsigned short nodes) {
  if (!hasRecord || nodes == 0) return "no clients";
  CString s;
  s.Format("%hu %s", nodes, nodes == 1 ? "client" : "clients");
  return s;
}

CString PcTitle(const CString &domain, const CString &host, const CString &user) {
  CString text;
  if (!domain.IsEmpty()) text += "//" + domain;
  if (!host.IsEmpty()) {
    if (text.IsEmpty()) text = "/";
    text += "/" + host;
  }
  if (!user.IsEmpty()) {
    if (!text.IsEmpty()) text += "/";
    text += user;
  }
  return text;
}

int ComparePcNames(const CString &host1, const CString &user1, const CString &host2, const CString &user2) {
  int c = host1.CompareNoCase(host2);
  return c != 0 ? c : user1.CompareNoCase(user2);
}

CString MegabytesText(double bytes) {
  CString s;
  s.Format("%1.0f", bytes * (1.0 / 1048576.0));
  return s;
}

CString FileNameOf(const CString &path) {
  int cut = path.FindOneOf("\\/") < 0 ? -1 : std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  return cut < 0 ? path : path.Mid(cut + 1);
}

CString PriorityText(unsigned long priority) {
  static const char *const names[] = {"indeterminate", "High", "Idle", "Normal", "RealTime"};
  if (priority < 5) return names[priority];
  CString s;
  s.Format("%lu", priority);
  return s;
}

std::vector<CString> ProcessRow(const tagZDPCPROCESS &r) {
  CString name = kzdText(r.fileName);
  if (name.IsEmpty()) name = FileNameOf(kzdText(r.path));
  CString pid;
  pid.Format("%lu", (unsigned long)r.pid);
  return {name, PriorityText(r.priority), LocalTimeText(r.timeStarted, "<unknown>"), kzdText(r.fileVersion), pid};
}

std::vector<std::vector<CString>> EnvironmentRows(const std::vector<tagZDPCENV> &records) {
  std::vector<std::vector<CString>> rows;
  for (const tagZDPCENV &r : records) {
    CString name = kzdText(r.name);
    if (name.IsEmpty() || name.CompareNoCase("PATH") == 0) continue;
    rows.push_back({name, kzdText(r.value)});
  }
  return rows;
}

std::vector<std::vector<CString>> PathRows(const std::vector<tagZDPCENV> &records) {
  std::vector<std::vector<CString>> rows;
  int order = 0;
  for (const tagZDPCENV &r : records) {
    if (kzdText(r.name).CompareNoCase("PATH") != 0) continue;
    CString value = kzdText(r.value);
    int start = 0;
    while (start <= value.GetLength()) {
      int end = value.Find(';', start);
      if (end < 0) end = value.GetLength();
      if (end > start) {
        CString n;
        n.Format("%d", ++order);
        rows.push_back({n, value.Mid(start, end - start)});
      }
      start = end + 1;
    }
  }
  return rows;
}

CString SessionState(long pcStarted, long connected) { return pcStarted > connected ? "DEAD" : "Live"; }

CString SessionStartText(long connected) {
  time_t tt = time_t(connected);
  struct tm tmv {};
  localtime_r(&tt, &tmv);
  CString s;
  s.Format("%02d/%02d/%02d %02d:%02d:%02d", tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday, tmv.tm_hour,
           tmv.tm_min, tmv.tm_sec);
  return s;
}

}  // namespace hostview
