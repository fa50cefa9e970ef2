// Trend sampling thread, network statistics file and reboot history.
#include "pctrends.h"

#include <cstring>
#include <string>
#include <vector>

#include "pcos.h"
#include "zdcomms.h"

volatile LONG CPcTrends::m_fWait = 0;
volatile LONG CPcTrends::m_fCanAccess = 0;

namespace {

constexpr int kOpenAttempts = 6;
constexpr DWORD kOpenRetryMs = 330;
// Boot times this close are the same boot.
constexpr LONG kSameBootSeconds = 30;

}  // namespace

// ---- records

int CPcTrends::writeTrendRecord(CPcFileIOBase &file, CPcTrendData &data) {
  if (!file.write(short(PC_TREND_VERSION))) return 1;
  if (!file.write(data.startTime())) return 2;
  if (!file.write(data.endTime())) return 3;
  if (!file.write(data.cpuUsage())) return 4;
  if (!file.write(data.bytesRcvd())) return 5;
  if (!file.write(data.bytesSent())) return 6;
  return 0;
}

int CPcTrends::readTrendRecord(CPcFileIOBase &file, CPcTrendData &data) {
  short version = 0;
  if (!file.read(version)) return 1;
  if (version != PC_TREND_VERSION) return 2;
  if (!file.read(data.startTime())) return 3;
  if (!file.read(data.endTime())) return 4;
  if (!file.read(data.cpuUsage())) return 5;
  if (!file.read(data.bytesRcvd())) return 6;
  if (!file.read(data.bytesSent())) return 7;
  return 0;
}

int CPcTrends::writeRebootRecord(CPcFileIOBase &file, CPcRebootData &data) {
  if (!file.write(short(PC_TREND_VERSION))) return 1;
  if (!file.write(data.startTime())) return 2;
  if (!file.write(data.endTime())) return 3;
  return 0;
}

int CPcTrends::readRebootRecord(CPcFileIOBase &file, CPcRebootData &data) {
  short version = 0;
  if (!file.read(version)) return 1;
  if (version != PC_TREND_VERSION) return 2;
  if (!file.read(data.startTime())) return 3;
  if (!file.read(data.endTime())) return 4;
  return 0;
}

// ---- life

CPcTrends::CPcTrends()
    : m_pTrend(new CPcTrend),
      m_pRebootFile(nullptr),
      m_pszRebootName(nullptr),
      m_pNetStatsFile(nullptr),
      m_pszNetStatsName(nullptr),
      m_fNetStatsUsable(0),
      m_fStop(0),
      m_fEnded(1),
      m_lLastAttempt(0),
      m_hThread(nullptr) {
  InitializeCriticalSection(&m_lock);
}

CPcTrends::~CPcTrends() {
  stop();
  delete m_pTrend;
  DeleteCriticalSection(&m_lock);
}

int CPcTrends::init(const char *stem) {
  if (!stem || m_hThread) return 0;
  std::string base = stem;
  assignString(&m_pszRebootName, (base + ".TRN").c_str());
  assignString(&m_pszNetStatsName, (base + ".NET").c_str());
  delete m_pRebootFile;
  delete m_pNetStatsFile;
  m_pRebootFile = new CPcFileIOStream;
  m_pNetStatsFile = new CPcFileIOStream;
  m_fNetStatsUsable = m_pNetStatsFile->open(m_pszNetStatsName, CPcFileIOBase::accessWrite);
  m_pNetStatsFile->close();
  if (!updateReboot()) return 0;
  m_pTrend->first();  // primes the collector's previous readings
  InterlockedExchange(&m_fStop, 0);
  InterlockedExchange(&m_fEnded, 0);
  m_hThread = CreateThread(nullptr, 0, threadMain, this, 0, nullptr);
  if (!m_hThread) {
    InterlockedExchange(&m_fEnded, 1);
    return 0;
  }
  return 1;
}

void CPcTrends::stop() {
  InterlockedExchange(&m_fStop, 1);
  if (m_hThread) {
    while (!m_fEnded) Sleep(250);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
  if (m_pRebootFile) updateReboot();
  if (m_pNetStatsFile) {
    CPcTrendData zero;
    writeNetStats(zero);
  }
  EnterCriticalSection(&m_lock);
  m_trends.DeleteAll();
  LeaveCriticalSection(&m_lock);
  delete m_pRebootFile;
  m_pRebootFile = nullptr;
  delete m_pNetStatsFile;
  m_pNetStatsFile = nullptr;
  delete[] m_pszRebootName;
  m_pszRebootName = nullptr;
  delete[] m_pszNetStatsName;
  m_pszNetStatsName = nullptr;
}

// ---- reboot history

int CPcTrends::updateReboot() {
  if (!m_pRebootFile) return 1;
  CPcFileIOBase &file = *m_pRebootFile;
  const auto recreate = [&] {
    file.close();
    return file.open(m_pszRebootName, CPcFileIOBase::accessWrite);
  };
  if (file.open(m_pszRebootName, CPcFileIOBase::accessUpdate)) {
    LONG size = file.size();
    if (size < 0) {
      recreate();
    } else if (size % PC_REBOOT_RECORD_SIZE) {
      // A torn last record: keep the whole ones before it.
      std::vector<char> whole(size_t(size / PC_REBOOT_RECORD_SIZE * PC_REBOOT_RECORD_SIZE));
      bool read = whole.empty() ||
                  (file.seek(0, CPcFileIOBase::seekStart) == 0 && file.read(whole.data(), 1, unsigned(whole.size())) == whole.size());
      if (recreate() && read && !whole.empty()) {
        if (file.write(whole.data(), 1, unsigned(whole.size())) != whole.size()) {
          recreate();
        } else {
          file.close();
          file.open(m_pszRebootName, CPcFileIOBase::accessUpdate);
        }
      }
    }
  }
  if (!file.isOpen()) return 0;

  LONG position = -1;
  CPcRebootData last;
  int haveLast = 0;
  if (file.size() >= PC_REBOOT_RECORD_SIZE) {
    if (file.seek(-PC_REBOOT_RECORD_SIZE, CPcFileIOBase::seekEnd) == 0 && (position = file.tell()) >= 0 &&
        readRebootRecord(file, last) == 0) {
      haveLast = 1;
    } else {
      position = -1;
      if (!recreate()) return 0;
    }
  }

  LONG now = pcNow();
  LONG boot = now - LONG(GetTickCount64() / 1000);
  LONG diff = last.startTime() - boot;
  int sameBoot = haveLast && (diff <= kSameBootSeconds && diff >= -kSameBootSeconds || last.startTime() >= boot);

  CPcRebootData record;
  record.setStartTime(boot);
  record.setEndTime(now);
  int ok = sameBoot ? file.seek(position, CPcFileIOBase::seekStart) == 0 : file.seek(0, CPcFileIOBase::seekEnd) == 0;
  ok = ok && writeRebootRecord(file, record) == 0 && file.flush() == 0;
  file.close();
  return ok ? 1 : 0;
}

int CPcTrends::rebootData(CPcRebootDatas &out) {
  if (!m_pszRebootName) return 0;
  CPcFileIOStream file;
  if (!file.open(m_pszRebootName, CPcFileIOBase::accessRead)) return 0;
  LONG size = file.size();
  if (size < 0) return 0;
  int ok = 1;
  CPcRebootData *newest = nullptr;
  for (LONG at = 0; at < size; at += PC_REBOOT_RECORD_SIZE) {
    auto *rec = new CPcRebootData;
    if (readRebootRecord(file, *rec)) {
      delete rec;
      ok = 0;
      break;
    }
    out.AddTail(rec);
    newest = rec;
  }
  if (newest) newest->setEndTime(pcNow());
  return ok;
}

// ---- samples

int CPcTrends::copyTrends(CPcTrendDatas &out) {
  int n = 0;
  EnterCriticalSection(&m_lock);
  for (void *pos = m_trends.GetHeadPosition(); pos;) {
    CPcTrendData *src = m_trends.GetNext(pos);
    auto *copy = new CPcTrendData;
    *copy = *src;
    out.AddTail(copy);
    ++n;
  }
  LeaveCriticalSection(&m_lock);
  return n;
}

void CPcTrends::writeNetStats(CPcTrendData &data) {
  CPcFileIOBase &file = *m_pNetStatsFile;
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    if (file.open(m_pszNetStatsName, CPcFileIOBase::accessWrite)) break;
    Sleep(kOpenRetryMs);
  }
  m_fNetStatsUsable = file.isOpen();
  if (!m_fNetStatsUsable) return;
  writeTrendRecord(file, data);
  file.flush();
  file.close();
}

void CPcTrends::performTrending() {
  updateReboot();
  if (m_pTrend->first()) {
    auto *sample = new CPcTrendData;
    sample->startTime() = m_pTrend->startTime();
    sample->endTime() = m_pTrend->endTime();
    sample->cpuUsage() = m_pTrend->cpuUsage();
    sample->bytesRcvd() = m_pTrend->bytesRcvd();
    sample->bytesSent() = m_pTrend->bytesSent();
    EnterCriticalSection(&m_lock);
    while (m_trends.GetCount() > PC_TREND_SAMPLES - 1) delete m_trends.RemoveHead();
    m_trends.AddTail(sample);
    CPcTrendData newest = *sample;
    LeaveCriticalSection(&m_lock);

    while (m_fWait > 0 && !m_fStop) Sleep(500);
    InterlockedExchange(&m_fCanAccess, 0);
    // Tried at every step: a file that failed before may open now.
    writeNetStats(newest);
    InterlockedExchange(&m_fCanAccess, 1);
  }
  m_lLastAttempt = pcNow();
}

DWORD WINAPI CPcTrends::threadMain(LPVOID param) {
  auto *self = static_cast<CPcTrends *>(param);
  while (!self->m_fStop) {
    self->performTrending();
    Sleep(1000);
    // Until the next whole minute; a minute passed while a step ran late
    // still counts.
    LONG minute = self->m_lLastAttempt / 60;
    while (!self->m_fStop && pcNow() / 60 == minute) Sleep(500);
  }
  InterlockedExchange(&self->m_fEnded, 1);
  return 0;
}

void CPcTrends::stopTrending() { InterlockedIncrement(&m_fWait); }
void CPcTrends::startTrending() { InterlockedDecrement(&m_fWait); }
int CPcTrends::canAccess() { return m_fCanAccess; }
