// The version block our build puts into every module and program: an ELF
// note (name "KVER", type 1) whose descriptor is
//
//   offset size  field
//   0      52    fixed information (VS_FIXEDFILEINFO layout, little-endian)
//   52     2     language of the strings
//   54     2     code page of the strings
//   56     ...   strings: pairs of NUL-terminated name and value, ended by
//                an empty name ("CompanyName", "FileDescription", ...)
//
// It is read from the file without loading it.  Plain C++, no platform types.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kplat {

constexpr uint32_t kVersionNoteType = 1;
constexpr size_t kVersionFixedSize = 52;
constexpr size_t kVersionMinSize = 56;
constexpr size_t kVersionMaxSize = 64 * 1024;

// Reads n bytes at offset of the file; false when they are not there.
using ReadAt = std::function<bool(uint64_t offset, void *buf, size_t n)>;

// The descriptor of the version note of an ELF file (little-endian, 32 or
// 64 bits), checked: fixed signature, strings inside the block, NUL ended.
// False for any other file or a damaged block.
bool readVersionNote(const ReadAt &read, uint64_t fileSize, std::vector<uint8_t> &desc);
bool readVersionNote(const uint8_t *data, size_t n, std::vector<uint8_t> &desc);

}  // namespace kplat
