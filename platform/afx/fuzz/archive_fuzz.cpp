// Reads arbitrary bytes as an archive of objects and strings.
#include <afx.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Every node made while reading one input; objects may refer to each other
// in any shape, so they are deleted together at the end.
std::vector<CObject *> g_made;

class CFuzzNode : public CObject {
  DECLARE_SERIAL(CFuzzNode)
 public:
  CFuzzNode() { g_made.push_back(this); }
  ~CFuzzNode() override { std::erase(g_made, this); }
  void Serialize(CArchive &ar) override {
    if (ar.IsLoading()) ar >> m_name >> m_value >> m_when >> m_pChild;
  }
  CString m_name;
  LONG m_value = 0;
  CTime m_when;
  CFuzzNode *m_pChild = nullptr;
};
IMPLEMENT_SERIAL(CFuzzNode, CObject, 1)

// The input's file, removed when the fuzzer ends.
struct TempFile {
  std::string path;
  TempFile() {
    char p[] = "/tmp/afx_archive_fuzz_XXXXXX";
    int fd = mkstemp(p);
    if (fd >= 0) close(fd);
    path = p;
  }
  ~TempFile() { unlink(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const TempFile temp;
  const std::string &path = temp.path;
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  CFile file;
  if (!file.Open(path.c_str(), CFile::modeRead)) return 0;
  CArchive ar(&file, CArchive::load, 64);
  try {
    for (int i = 0; i < 8; ++i) {
      CObject *obj = ar.ReadObject(nullptr);
      if (obj && !obj->IsKindOf(RUNTIME_CLASS(CFuzzNode))) delete obj;  // another creatable class
      CString s;
      ar >> s;
    }
  } catch (CException *e) {
    e->Delete();
  }
  ar.Abort();
  std::vector<CObject *> all;
  all.swap(g_made);
  for (CObject *o : all) delete o;
  return 0;
}
