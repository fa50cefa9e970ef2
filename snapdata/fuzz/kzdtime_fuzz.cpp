// Server date texts of any bytes: parsed without reading past the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kzdtime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  CTime t = CKTime::GetOracleCTime(CString(text.c_str()));
  (void)CKTime::GetDurationInDHMS(long(t.GetTime() % 1000000007));
  return 0;
}
