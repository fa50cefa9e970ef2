// Plain libpq bound at run time, the reference of the Oracle access
// benchmarks.
#pragma once

#include <dlfcn.h>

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
