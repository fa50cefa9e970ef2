// Test side: reads a performance data block by its published layout.
#pragma once
#include <windows.h>
#include <winperf.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace perftest {

struct Instance {
  std::string name;
  DWORD parentTitle = 0, parentInstance = 0;
  const uint8_t *counters = nullptr;  // the counter block
};

struct Object {
  std::shared_ptr<const std::vector<uint8_t>> bytes;  // the block the pointers point into
  const PERF_OBJECT_TYPE *type = nullptr;
  std::vector<PERF_COUNTER_DEFINITION> counters;
  std::vector<Instance> instances;
  const uint8_t *single = nullptr;  // counter block of an object without instances

  const PERF_COUNTER_DEFINITION *counter(DWORD title) const {
    for (const auto &c : counters)
      if (c.CounterNameTitleIndex == title) return &c;
    return nullptr;
  }
  uint64_t value(const uint8_t *block, DWORD title) const {
    const PERF_COUNTER_DEFINITION *c = counter(title);
    if (!c || !block) return ~0ull;
    uint64_t v = 0;
    memcpy(&v, block + c->CounterOffset, c->CounterSize);
    return v;
  }
};

inline std::vector<Object> objects(std::vector<uint8_t> block) {
  auto keep = std::make_shared<const std::vector<uint8_t>>(std::move(block));
  const std::vector<uint8_t> &b = *keep;
  std::vector<Object> out;
  const auto *h = reinterpret_cast<const PERF_DATA_BLOCK *>(b.data());
  const uint8_t *p = b.data() + h->HeaderLength;
  for (DWORD i = 0; i < h->NumObjectTypes; ++i) {
    Object o;
    o.bytes = keep;
    o.type = reinterpret_cast<const PERF_OBJECT_TYPE *>(p);
    const uint8_t *c = p + o.type->HeaderLength;
    for (DWORD k = 0; k < o.type->NumCounters; ++k) {
      o.counters.push_back(*reinterpret_cast<const PERF_COUNTER_DEFINITION *>(c));
      c += o.counters.back().ByteLength;
    }
    const uint8_t *q = p + o.type->DefinitionLength;
    if (o.type->NumInstances == PERF_NO_INSTANCES) {
      o.single = q;
    } else {
      for (LONG n = 0; n < o.type->NumInstances; ++n) {
        const auto *id = reinterpret_cast<const PERF_INSTANCE_DEFINITION *>(q);
        Instance in;
        const auto *name = reinterpret_cast<const uint16_t *>(q + id->NameOffset);
        for (DWORD k = 0; k + 1 < id->NameLength / 2; ++k) in.name += char(name[k]);
        in.parentTitle = id->ParentObjectTitleIndex;
        in.parentInstance = id->ParentObjectInstance;
        in.counters = q + id->ByteLength;
        q = in.counters + *reinterpret_cast<const DWORD *>(in.counters);
        o.instances.push_back(in);
      }
    }
    p += o.type->TotalByteLength;
    out.push_back(std::move(o));
  }
  return out;
}

// The block for a query value ("230 740"), read as the collectors read it.
inline std::vector<uint8_t> query(const char *objects) {
  std::vector<uint8_t> b(51200);
  for (;;) {
    DWORD size = DWORD(b.size()), type = 0;
    LONG rc = RegQueryValueExA(HKEY_PERFORMANCE_DATA, objects, nullptr, &type, b.data(), &size);
    if (rc == ERROR_MORE_DATA) {
      b.resize(b.size() + 1024);
      continue;
    }
    if (rc != ERROR_SUCCESS) return {};
    b.resize(size);
    return b;
  }
}

// Byte sums of the non-loopback interfaces from /sys (type 772 is loopback).
inline void sysBytes(uint64_t &rx, uint64_t &tx) {
  auto number = [](const std::string &path) {
    std::ifstream in(path);
    uint64_t v = 0;
    in >> v;
    return v;
  };
  rx = tx = 0;
  for (const auto &e : std::filesystem::directory_iterator("/sys/class/net")) {
    std::string dir = e.path().string();
    if (number(dir + "/type") == 772) continue;
    rx += number(dir + "/statistics/rx_bytes");
    tx += number(dir + "/statistics/tx_bytes");
  }
}

}  // namespace perftest
