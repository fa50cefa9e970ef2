// Hive file format (all integers little-endian):
//
//   offset size  field
//   0      8     magic "KREGHIVE"
//   8      4     format version (1)
//   12     4     header size (24)
//   16     4     payload size in bytes
//   20     4     CRC-32 (IEEE) of the payload
//   24     ...   payload: the root key record
//
//   key record:   u32 name length, name bytes, u32 class length, class bytes,
//                 u64 last write time (FILETIME), u32 value count, value
//                 records, u32 subkey count, key records
//   value record: u32 name length, name bytes, u32 type, u32 data size, data
//
// Values are stored in their enumeration order, subkeys sorted.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "keytree.h"

namespace kreg {

constexpr char kHiveMagic[8] = {'K', 'R', 'E', 'G', 'H', 'I', 'V', 'E'};
constexpr uint32_t kHiveVersion = 1;
constexpr uint32_t kHiveHeaderSize = 24;

uint32_t crc32(const uint8_t *p, size_t n);

std::vector<uint8_t> serializeHive(const KeyNode &root);

// Parses a whole hive file.  Returns the tree, or null with the reason in
// `error` (bad magic, unsupported version, bad checksum, truncated, ...).
std::unique_ptr<KeyNode> parseHive(const uint8_t *p, size_t n, std::string &error);

}  // namespace kreg
