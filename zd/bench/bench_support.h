// Helpers of the Oracle access benchmarks: plain libpq bound at run time
// (their reference) and a host sink that shows errors only.
#pragma once

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../tests/zddb_support.h"
#include "zdbase.h"

// The pg fixture's environment; false (with a hint) when it is not running.
inline bool fixtureEnv(zdtest::PgEnv &pg) {
  pg = zdtest::PgEnv::get();
  if (pg.present()) return true;
  printf("K_PG_CONNECT is not set: start the fixture (eval \"$(scripts/fixtures/pg up)\")\n");
  return false;
}

// Shows errors only, as a host that logs nothing else.
class QuietSink : public CZdIO {
 public:
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int debug(CZdBase *, int, const char *, int, const char *) override { return 0; }
  int traceLevel() const override { return ZD_TRACE_ERROR; }
};

struct Pq {
  void *h = nullptr;
  void *(*connectdb)(const char *);
  int (*status)(const void *);
  void *(*exec)(void *, const char *);
  int (*ntuples)(const void *);
  char *(*getvalue)(const void *, int, int);
  int (*getisnull)(const void *, int, int);
  void (*clear)(void *);
  void (*finish)(void *);
  bool load() {
    h = dlopen("libpq.so.5", RTLD_NOW);
    if (!h) return false;
    connectdb = (void *(*)(const char *))dlsym(h, "PQconnectdb");
    status = (int (*)(const void *))dlsym(h, "PQstatus");
    exec = (void *(*)(void *, const char *))dlsym(h, "PQexec");
    ntuples = (int (*)(const void *))dlsym(h, "PQntuples");
    getvalue = (char *(*)(const void *, int, int))dlsym(h, "PQgetvalue");
    getisnull = (int (*)(const void *, int, int))dlsym(h, "PQgetisnull");
    clear = (void (*)(void *))dlsym(h, "PQclear");
    finish = (void (*)(void *))dlsym(h, "PQfinish");
    return connectdb && status && exec && ntuples && getvalue && getisnull && clear && finish;
  }
};

// Runs a subject and its reference in turns (subject, reference, subject,
// ...), so that both see the same load of a shared machine, and keeps the
// rows per second of each turn.
class PairedRatio : public benchmark::ConsoleReporter {
 public:
  PairedRatio(const char *subject, void (*subjectFn)(benchmark::State &), const char *reference,
              void (*referenceFn)(benchmark::State &), int rounds)
      : m_subject(subject), m_reference(reference) {
    for (int i = 0; i < rounds; ++i) {
      benchmark::RegisterBenchmark(subject, subjectFn)->Unit(benchmark::kMillisecond)->UseRealTime();
      benchmark::RegisterBenchmark(reference, referenceFn)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
  }
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &r : runs) {
      auto it = r.counters.find("items_per_second");
      if (r.run_type != Run::RT_Iteration || it == r.counters.end()) continue;
      std::string name = r.run_name.function_name;
      if (name == m_subject) m_subjectRates.push_back(it->second);
      if (name == m_reference) m_referenceRates.push_back(it->second);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  static double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }
  // Each turn's ratio (subject / reference).
  std::vector<double> ratios() const {
    std::vector<double> out;
    for (size_t i = 0; i < m_subjectRates.size() && i < m_referenceRates.size(); ++i)
      if (m_referenceRates[i] > 0) out.push_back(m_subjectRates[i] / m_referenceRates[i]);
    return out;
  }
  // "<subject rows/s>; <label>: <reference rows/s>; ratio R (median of N turns, A to B)"
  std::string summary(const char *referenceLabel) const {
    std::vector<double> r = ratios();
    if (r.empty()) return "no ratio";
    char buf[256];
    snprintf(buf, sizeof buf, "%.0f; %s: %.0f; ratio %.2f (median of %zu turns, %.2f to %.2f)",
             median(m_subjectRates), referenceLabel, median(m_referenceRates), median(r), r.size(),
             *std::min_element(r.begin(), r.end()), *std::max_element(r.begin(), r.end()));
    return buf;
  }

 private:
  std::string m_subject, m_reference;
  std::vector<double> m_subjectRates, m_referenceRates;
};
