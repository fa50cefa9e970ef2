// The nine kinds of the session detail screen, attached to one context.
#pragma once
#include <vector>

#include "kzdsess.h"

// Every kind of the screen, attached to one context.
struct DetailKinds {
  CKZdContextDataSessionStatus status;
  CKZdContextDataSessionActivity activity;
  CKZdContextDataSessionInformation info;
  CKZdContextDataDbHitRatio hit;
  CKZdContextDataMemory memory;
  CKZdContextDataSQLNet net;
  CKZdContextDataContention contention;
  CKZdContextDataMiscstat miscstat;
  CKZdContextDataMiscdat miscdat;
  std::vector<CKZdContextData *> all() {
    return {&status, &activity, &info, &hit, &memory, &net, &contention, &miscstat, &miscdat};
  }
  void attach(CKZdContext *c) {
    for (CKZdContextData *k : all()) k->attach(c);
  }
  std::vector<int> sizes() {
    return {int(status.data().GetSize()), int(activity.data().GetSize()), int(info.data().GetSize()),
            int(hit.data().GetSize()), int(memory.data().GetSize()), int(net.data().GetSize()),
            int(contention.data().GetSize()), int(miscstat.data().GetSize()), int(miscdat.data().GetSize())};
  }
  const CKZdDataSessionActivity &a() { return *activity.data()[0]; }
  const CKZdDataSessionInformation &i() { return *info.data()[0]; }
  const CKZdDataDbHitRatio &h() { return *hit.data()[0]; }
  const CKZdDataMemory &m() { return *memory.data()[0]; }
  const CKZdDataSQLNetInfo &n() { return net.data()[0]->netInfo(); }
  const CKZdDataContention &c() { return *contention.data()[0]; }
  const CKZdDataMiscstat &s() { return *miscstat.data()[0]; }
  const CKZdDataMiscdat &d() { return *miscdat.data()[0]; }
};
