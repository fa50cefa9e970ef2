// Helpers of the Oracle access benchmarks: plain libpq bound at run time
// (their reference) and a host sink that shows errors only.
#pragma once

#include <dlfcn.h>

#include "zdbase.h"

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
