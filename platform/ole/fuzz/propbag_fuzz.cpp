// Feeds bytes to the persisted-state reader of controls; whatever it accepts
// must write back to the same bytes, and its texts go to the font reader.  Inputs starting with an odd byte get
// the stream's magic, so that the values themselves get explored.
#include <afxctl.h>
#include <olectl.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string in;
  if (size > 0 && (data[0] & 1)) {
    in = "KPB1";
    in.append(reinterpret_cast<const char *>(data + 1), size - 1);
  } else {
    in.assign(reinterpret_cast<const char *>(data), size);
  }
  kole::PropertyBag bag;
  if (!bag.Deserialize(in.data(), in.size())) {
    if (bag.Count() != 0) std::abort();
    return 0;
  }
  for (size_t i = 0; i < bag.Count(); ++i) {
    const VARIANT &v = bag.ValueAt(i);
    if (v.vt != VT_BSTR) continue;
    CFontHolder font;
    if (font.SetDescription(v.bstrVal)) {
      CFontHolder again;
      if (!again.SetDescription(font.GetDescription()) || again.GetDescription() != font.GetDescription()) std::abort();
    }
  }
  std::string out = bag.Serialize();
  kole::PropertyBag again;
  if (!again.Deserialize(out.data(), out.size()) || again.Serialize() != out) std::abort();
  return 0;
}
