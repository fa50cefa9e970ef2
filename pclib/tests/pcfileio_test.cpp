#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "pcfileio.h"

extern char **environ;

// Counts array allocations of the process, to show what a read allocates.
static std::atomic<long> g_arrayAllocations{0};
void *operator new[](size_t size, const std::nothrow_t &) noexcept {
  ++g_arrayAllocations;
  return malloc(size ? size : 1);
}
void *operator new[](size_t size) {
  ++g_arrayAllocations;
  if (void *p = malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete[](void *p) noexcept { free(p); }
void operator delete[](void *p, size_t) noexcept { free(p); }

namespace {

// Child mode: PCFILEIO_CHILD_OPEN="<access>:<path>" opens once and reports
// by exit code (10 opened, 20 failed).
const int kChildOpened = 10;
const int kChildFailed = 20;
const bool g_childMode = [] {
  if (const char *spec = getenv("PCFILEIO_CHILD_OPEN")) {
    CPcFileIOStream stream;
    int opened = stream.open(spec + 2, CPcFileIOBase::ACCESS(spec[0] - '0'));
    std::_Exit(opened ? kChildOpened : kChildFailed);
  }
  return false;
}();

int childOpen(const std::string &path, CPcFileIOBase::ACCESS access) {
  std::string spec = "PCFILEIO_CHILD_OPEN=" + std::to_string(int(access)) + ":" + path;
  std::vector<char *> env;
  for (char **e = environ; *e; ++e)
    if (strncmp(*e, "PCFILEIO_CHILD_OPEN=", 20) != 0) env.push_back(*e);
  env.push_back(spec.data());
  env.push_back(nullptr);
  char self[] = "/proc/self/exe";
  char *argv[] = {self, nullptr};
  pid_t pid;
  if (posix_spawn(&pid, self, nullptr, nullptr, argv, env.data()) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class PcFileIO : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pcfileio_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
    setenv("K_MACHINE_DIR", m_dir.c_str(), 1);
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + m_dir + "'";
    (void)!system(cmd.c_str());
  }
  std::string path(const char *name) const { return m_dir + "/" + name; }
  std::vector<unsigned char> bytes(const std::string &p) const {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void putBytes(const std::string &p, const std::vector<unsigned char> &b) const {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
  }
  std::string m_dir;
};

}  // namespace

TEST_F(PcFileIO, TypedValuesGoldenBytesAndRoundTrip) {
  std::string p = path("typed.dat");
  {
    CPcFileIOStream s;
    ASSERT_EQ(s.open(p.c_str(), CPcFileIOBase::accessWrite), 1);
    EXPECT_EQ(s.write('A'), 1u);
    EXPECT_EQ(s.write((unsigned char)0xFE), 1u);
    EXPECT_EQ(s.write((short)-2), 1u);
    EXPECT_EQ(s.write((unsigned short)0x1234), 1u);
    EXPECT_EQ(s.write((LONG)-3), 1u);
    EXPECT_EQ(s.write((ULONG)0xDEADBEEF), 1u);
    EXPECT_EQ(s.write(1.5f), 1u);
    EXPECT_EQ(s.write(-2.25), 1u);
    EXPECT_EQ(s.write("abc"), 1u);
    EXPECT_EQ(s.write(""), 1u);
  }  // the destructor closes
  const std::vector<unsigned char> golden = {
      0x41,                                            // char
      0xFE,                                            // unsigned char
      0xFE, 0xFF,                                      // short -2
      0x34, 0x12,                                      // unsigned short
      0xFD, 0xFF, 0xFF, 0xFF,                          // long -3
      0xEF, 0xBE, 0xAD, 0xDE,                          // unsigned long
      0x00, 0x00, 0xC0, 0x3F,                          // float 1.5
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0xC0,  // double -2.25
      0x04, 0x00, 0x00, 0x00, 0x61, 0x62, 0x63, 0x00,  // "abc"
      0x01, 0x00, 0x00, 0x00, 0x00,                    // ""
  };
  EXPECT_EQ(bytes(p), golden);

  CPcFileIOStream s;
  ASSERT_EQ(s.open(p.c_str(), CPcFileIOBase::accessRead), 1);
  char c;
  unsigned char uc;
  short sh;
  unsigned short us;
  LONG l;
  ULONG ul;
  float f;
  double d;
  char *text = nullptr;
  ULONG len = 0;
  EXPECT_EQ(s.read(c), 1u);
  EXPECT_EQ(s.read(uc), 1u);
  EXPECT_EQ(s.read(sh), 1u);
  EXPECT_EQ(s.read(us), 1u);
  EXPECT_EQ(s.read(l), 1u);
  EXPECT_EQ(s.read(ul), 1u);
  EXPECT_EQ(s.read(f), 1u);
  EXPECT_EQ(s.read(d), 1u);
  EXPECT_EQ(c, 'A');
  EXPECT_EQ(uc, 0xFE);
  EXPECT_EQ(sh, -2);
  EXPECT_EQ(us, 0x1234);
  EXPECT_EQ(l, -3);
  EXPECT_EQ(ul, 0xDEADBEEFu);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(d, -2.25);
  ASSERT_EQ(s.read(text, len), 1u);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(len, 4u);
  delete[] text;
  ASSERT_EQ(s.read(text, len), 1u);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(len, 1u);
  delete[] text;
  EXPECT_EQ(s.eof(), 0);
  EXPECT_EQ(s.read(c), 0u);  // past the end
  EXPECT_NE(s.eof(), 0);
}

TEST_F(PcFileIO, BadTextsAreReadFailuresAndAllocateNothing) {
  struct Case {
    const char *name;
    std::vector<unsigned char> content;
    bool allocates;  // a buffer is made (and freed again) before the failure shows
  } cases[] = {
      {"cut-off length", {0x04, 0x00}, false},
      {"no length", {}, false},
      {"zero length", {0x00, 0x00, 0x00, 0x00}, false},
      {"over the cap", {0x01, 0x04, 0x00, 0x00}, false},  // 1025
      {"huge", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}, false},
      {"no NUL", {0x04, 0x00, 0x00, 0x00, 'a', 'b', 'c', 'd'}, true},
      {"cut-off text", {0x0A, 0x00, 0x00, 0x00, 'a', 'b', 'c', 0}, true},
  };
  for (auto &c : cases) {
    std::string p = path("text.dat");
    putBytes(p, c.content);
    CPcFileIOStream s;
    ASSERT_EQ(s.open(p.c_str(), CPcFileIOBase::accessRead), 1);
    char *text = reinterpret_cast<char *>(&s);  // must be reset
    ULONG len = 77;
    long before = g_arrayAllocations;
    EXPECT_EQ(s.read(text, len), 0u) << c.name;
    long made = g_arrayAllocations - before;
    EXPECT_EQ(text, nullptr) << c.name;
    EXPECT_EQ(len, 0u) << c.name;
    if (!c.allocates) {
      EXPECT_EQ(made, 0) << c.name;
    }
  }

  // The longest text accepted: 1,023 characters and the NUL.
  std::string p = path("long.dat");
  std::string longest(1023, 'q');
  {
    CPcFileIOStream s;
    ASSERT_EQ(s.open(p.c_str(), CPcFileIOBase::accessWrite), 1);
    EXPECT_EQ(s.write(longest.c_str()), 1u);
    EXPECT_EQ(s.write((longest + "q").c_str()), 0u);  // would not be readable
    EXPECT_EQ(s.write((const char *)nullptr), 0u);
  }
  EXPECT_EQ(bytes(p).size(), 4u + 1024u);
  CPcFileIOStream s;
  ASSERT_EQ(s.open(p.c_str(), CPcFileIOBase::accessRead), 1);
  char *text = nullptr;
  ULONG len = 0;
  ASSERT_EQ(s.read(text, len), 1u);
  EXPECT_EQ(len, 1024u);
  EXPECT_EQ(std::string(text), longest);
  delete[] text;
}

TEST_F(PcFileIO, ClosedStream) {
  CPcFileIOStream s;
  char buf[4];
  LONG l = 0;
  EXPECT_EQ(s.isOpen(), 0);
  EXPECT_EQ((FILE *)s, nullptr);
  EXPECT_EQ(s.read(buf, 1, 4), 0u);
  EXPECT_EQ(s.write(buf, 1, 4), 0u);
  EXPECT_EQ(s.read(l), 0u);
  EXPECT_EQ(s.write(l), 0u);
  EXPECT_EQ(s.write("abc"), 0u);
  EXPECT_EQ(s.seek(0, CPcFileIOBase::seekStart), -1);
  EXPECT_EQ(s.tell(), -1);
  EXPECT_EQ(s.size(), -1);
  EXPECT_EQ(s.eof(), -1);
  EXPECT_EQ(s.flush(), -1);
  EXPECT_EQ(s.close(), 0);
}

TEST_F(PcFileIO, OpenModes) {
  std::string p = path("node.dat");
  CPcFileIOStream s;
  EXPECT_EQ(s.open(p.c_str(), CPcFileIOBase::accessRead), 0);  // missing
  EXPECT_EQ(s.isOpen(), 0);
  ASSERT_EQ(s.open(p.c_str(), CPcFileIOBase::accessUpdate), 1);  // creates it empty
  EXPECT_EQ(s.size(), 0);
  EXPECT_EQ(s.write("abc"), 1u);
  EXPECT_EQ(s.flush(), 0);
  // Update keeps the contents and allows reading them back.
  ASSERT_EQ(s.open(p.c_str(), CPcFileIOBase::accessUpdate), 1);  // closes the first open
  EXPECT_EQ(s.size(), 8);
  char *text = nullptr;
  ULONG len;
  ASSERT_EQ(s.read(text, len), 1u);
  EXPECT_STREQ(text, "abc");
  delete[] text;
  // Write truncates.
  ASSERT_EQ(s.open(p.c_str(), CPcFileIOBase::accessWrite), 1);
  EXPECT_EQ(s.size(), 0);
  EXPECT_EQ(s.close(), 0);
  EXPECT_EQ(s.isOpen(), 0);
  EXPECT_TRUE(bytes(p).empty());
  EXPECT_EQ(s.open(nullptr, CPcFileIOBase::accessRead), 0);
  EXPECT_EQ(s.open(path("no/such/dir.dat").c_str(), CPcFileIOBase::accessUpdate), 0);
}

TEST_F(PcFileIO, SeekTellSize) {
  std::string p = path("hundred.dat");
  putBytes(p, std::vector<unsigned char>(100, 0x5A));
  CPcFileIOStream s;
  ASSERT_EQ(s.open(p.c_str(), CPcFileIOBase::accessRead), 1);
  EXPECT_EQ(s.seek(10, CPcFileIOBase::seekStart), 0);
  EXPECT_EQ(s.size(), 100);
  EXPECT_EQ(s.tell(), 10);
  EXPECT_EQ(s.seek(5, CPcFileIOBase::seekCurrent), 0);
  EXPECT_EQ(s.tell(), 15);
  EXPECT_EQ(s.seek(-4, CPcFileIOBase::seekEnd), 0);
  EXPECT_EQ(s.tell(), 96);
  EXPECT_EQ(s.seek(-200, CPcFileIOBase::seekStart), -1);
  EXPECT_EQ(s.seek(0, CPcFileIOBase::SEEKENUM(7)), -1);
  EXPECT_EQ(s.tell(), 96);
}

// Sharing modes hold within the process and across processes; a refused
// open loses nothing of the holder's file.
TEST_F(PcFileIO, SharingModes) {
  using A = CPcFileIOBase;
  struct Case {
    A::ACCESS holder, other;
    bool opens;
  } cases[] = {
      {A::accessUpdate, A::accessWrite, false}, {A::accessUpdate, A::accessUpdate, false},
      {A::accessUpdate, A::accessRead, true},   {A::accessWrite, A::accessWrite, false},
      {A::accessWrite, A::accessUpdate, false}, {A::accessWrite, A::accessRead, true},
      {A::accessRead, A::accessWrite, true},    {A::accessRead, A::accessUpdate, true},
      {A::accessRead, A::accessRead, true},
  };
  const std::vector<unsigned char> content = {0x04, 0, 0, 0, 'n', 'o', 'd', 0};
  for (auto &c : cases) {
    std::string p = path("shared.dat");
    putBytes(p, content);
    CPcFileIOStream holder;
    ASSERT_EQ(holder.open(p.c_str(), c.holder), 1);
    if (c.holder == A::accessWrite) {
      holder.write("nod");
      holder.flush();
    }
    SCOPED_TRACE(testing::Message() << "holder " << c.holder << " other " << c.other);

    EXPECT_EQ(childOpen(p, c.other), c.opens ? kChildOpened : kChildFailed);
    CPcFileIOStream other;
    EXPECT_EQ(other.open(p.c_str(), c.other), c.opens ? 1 : 0);
    if (!c.opens) {
      EXPECT_EQ(other.isOpen(), 0);
      EXPECT_EQ(bytes(p), content);  // not truncated
    }
    other.close();
    holder.close();
    // Once the holder lets go, the same open succeeds.
    EXPECT_EQ(childOpen(p, c.other), kChildOpened);
  }
}
