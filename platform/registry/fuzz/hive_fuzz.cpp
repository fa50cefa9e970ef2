// Feeds bytes to the hive file parser; whatever it accepts must write back
// and parse again to the same tree.  Inputs starting with an odd byte are
// taken as a payload and given a valid header and checksum, so that the key
// records themselves get explored.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "../src/hivefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<uint8_t> file;
  if (size > 0 && (data[0] & 1)) {
    file.assign(kreg::kHiveMagic, kreg::kHiveMagic + sizeof kreg::kHiveMagic);
    uint32_t words[4] = {kreg::kHiveVersion, kreg::kHiveHeaderSize, uint32_t(size - 1),
                         kreg::crc32(data + 1, size - 1)};
    for (uint32_t w : words)
      for (int i = 0; i < 4; ++i) file.push_back(uint8_t(w >> (8 * i)));
    file.insert(file.end(), data + 1, data + size);
  } else {
    file.assign(data, data + size);
  }
  std::string err;
  auto tree = kreg::parseHive(file.data(), file.size(), err);
  if (!tree) {
    if (err.empty()) abort();  // a rejection always says why
    return 0;
  }
  auto bytes = kreg::serializeHive(*tree);
  auto again = kreg::parseHive(bytes.data(), bytes.size(), err);
  if (!again || !again->sameAs(*tree)) abort();
  return 0;
}
