#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdio>
#include <cwchar>
#include <cstring>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "zdbase.h"

namespace {

struct TraceLine {
  CZdBase *object;
  int level;
  std::string file;
  int line;
  std::string text;
};

class RecordingSink : public CZdIO {
 public:
  explicit RecordingSink(std::vector<std::string> *deaths = nullptr, std::string name = "")
      : m_deaths(deaths), m_name(std::move(name)) {}
  ~RecordingSink() override {
    if (m_deaths) m_deaths->push_back(m_name);
  }
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  int debug(CZdBase *object, int level, const char *file, int line, const char *text) override {
    lines.push_back({object, level, file ? file : "", line, text});
    return 0;
  }
  // Lines of one level, text without the thread suffix.
  std::vector<std::string> texts(int level) const {
    std::vector<std::string> out;
    for (auto &l : lines)
      if (l.level == level) out.push_back(l.text.substr(0, l.text.rfind(" (0x")));
    return out;
  }
  std::vector<TraceLine> lines;
  std::vector<std::string> *m_deaths;
  std::string m_name;
};

class Handler : public CZdMsgIO {
 public:
  Handler(std::vector<std::string> *deaths, std::string name) : m_deaths(deaths), m_name(std::move(name)) {}
  ~Handler() override { m_deaths->push_back(m_name); }
  short notify(CZdComms *, void *&, CZdCommsMsgs *) override { return 0; }
  std::vector<std::string> *m_deaths;
  std::string m_name;
};

// An active object that, given a master, joins it as a per-thread endpoint
// copy does.
class TestObject : public CZdBase {
 public:
  explicit TestObject(CZdIO *sink, CZdBase *master = nullptr) : CZdBase(sink) {
    if (master) joinMaster(master);
  }
  ~TestObject() override {
    if (isCopy()) leaveMaster();
  }
  short shutdown() override { return 0; }
  short poll(LONG) override { return 0; }
  CZdBase *newObject(CZdBase *master) override { return new TestObject(io(), master); }

  using CZdBase::pushLocus;
  using CZdBase::removeInternal;
  void addForeignCopy(void *p) {
    m_Copies.AddTail(p);
    ++m_nLiveCopies;
  }
};

std::vector<void *> handlers(CZdBase &object) {
  std::vector<void *> out;
  CObjList &list = object.msgHandlers();
  void *pos = list.GetHeadPosition();
  while (pos) out.push_back(list.GetNext(pos));
  return out;
}

std::string hex(const void *p) {
  char buf[32];
  snprintf(buf, sizeof buf, "0x%08lX", (unsigned long)(UINT_PTR)p);
  return buf;
}

std::string threadSuffix() {
  char buf[32];
  snprintf(buf, sizeof buf, " (0x%08lX)", (unsigned long)GetCurrentThreadId());
  return buf;
}

}  // namespace

TEST(ZdStatusTables, EveryCodeLocusAndRole) {
  const std::vector<std::pair<int, const char *>> codes = {
      {0, "success"},
      {-1, "loading/Unloading WinSock"},
      {-2, "calling socket()"},
      {-3, "calling setsockopt()"},
      {-4, "calling gethostname()"},
      {-5, "calling connect()"},
      {-6, "calling getsockname()"},
      {-7, "calling send()"},
      {-8, "calling closesocket()"},
      {-9, "calling bind()"},
      {-10, "calling ioctlsocket()"},
      {-11, "calling listen()"},
      {-12, "calling select()"},
      {-13, "calling accept()"},
      {-14, "calling recv()"},
      {-15, "uninitialized node"},
      {-16, "initializing as Slave"},
      {-17, "initializing as Master"},
      {-18, "invalid args passed"},
      {-19, "no data items available"},
      {-20, "other end hung up"},
      {-21, "unsupported function"},
      {-22, "getting MAC address"},
      {-23, "allocating memory"},
      {-24, "unknown error"},
      {-25, "message fully processed by handler"},
      {-26, "couldn't dynalink WinSock functions"},
      {-28, "invalid Client Data Path"},
      {-29, "process already running"},
      {-30, "master node not found"},
      {-31, "couldn't init network comms"},
      {-32, "couldn't get MAC address"},
      {-33, "writing to file"},
      {-34, "reading from file"},
      {-35, "couldn't become a master"},
      {-36, "couldn't initialize PC collector cache object"},
      {-37, "couldn't initialize PC collector trends object"},
      {-38, "couldn't initialize PC collector WAN manager"},
      {-39, "invalid operation because I am not the segment master"},
      {-40, "auto-reset Client Data Path"},
      {-41, "no Computer Name specified"},
      {-42, "couldn't connect to database"},
      {-43, "couldn't allocate cursor variable"},
      {-44, "couldn't open a list"},
      {-45, "couldn't fetch next items for list"},
      {-46, "couldn't release cursor variable"},
      {-47, "error formatting SQL text"},
      {1, "bad PID"},
      {2, "function unavailable"},
      {3, "no answer to request"},
      {4, "function terminated"},
      {5, "no handler for function"},
      {6, "function denied"},
      {7, "file access error"},
      {8, "Oracle database error"},
      {9, "cannot set Client Data Path to itself"},
      {10, "couldn't WRITE to passed Client Data Path"},
      // outside both tables
      {11, "success"},
      {-48, "success"},
      {32767, "success"},
      {-32768, "success"},
  };
  for (auto &[code, text] : codes) EXPECT_STREQ(CZdIO::rc(short(code)), text) << code;
  ASSERT_NE(CZdIO::rc(-27), nullptr);

  const char *const loci[] = {
      "<ERROR - nested too deeply>", "<user_func>", "init()", "locateMaster()", "shutdown()",
      "destructor()", "udpBroadcast()", "waitServer()", "initMaster()", "createListen()",
      "poll()", "recvBuffer()", "receiveMsg()", "receiveMsgs()", "handleUdp()",
      "handleStream()", "beginConn()", "endConn()", "sendMsg()", "sendMsgs()",
      "sendBuffer()", "getMacAddress()", "ping()"};
  for (int i = 0; i < 23; ++i) EXPECT_STREQ(CZdIO::locus(i), loci[i]) << i;
  for (int i : {23, 24, 1000, -1}) EXPECT_STREQ(CZdIO::locus(i), loci[0]) << i;

  const char *const roles[] = {"init only", "slave", "master", "console"};
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(CZdIO::role(i), roles[i]);
  for (int i : {4, 5, -1}) EXPECT_STREQ(CZdIO::role(i), "init only") << i;
}

TEST(ZdBase, FreshObjectState) {
  RecordingSink sink;
  int before = CZdBase::m_nRefCount;
  {
    TestObject object(&sink);
    EXPECT_EQ(CZdBase::m_nRefCount, before + 1);
    EXPECT_EQ(object.role(), ZD_ROLE_NONE);
    EXPECT_STREQ(CZdIO::role(object.role()), "init only");
    EXPECT_EQ(object.lastError(), 0);
    EXPECT_EQ(object.extError(), 0);
    EXPECT_EQ(object.quit(), 0);
    EXPECT_EQ(object.isInit(), 0);
    EXPECT_EQ(object.isCopy(), 0);
    EXPECT_EQ(object.master(), nullptr);
    EXPECT_EQ(object.locusDepth(), 0);
    EXPECT_TRUE(object.msgHandlers().IsEmpty());
    EXPECT_EQ(object.io(), &sink);
    EXPECT_EQ(object.init(ZD_ROLE_MASTER), 0);
    EXPECT_EQ(object.role(), ZD_ROLE_MASTER);
    object.setQuit(object.quit() + 1);
    EXPECT_EQ(object.quit(), 1);
    EXPECT_EQ(object.enterCritical(), 0);
    EXPECT_EQ(object.leaveCritical(), 0);
    EXPECT_TRUE(CZdBase::isLiveObject(&object));
  }
  EXPECT_EQ(CZdBase::m_nRefCount, before);
}

TEST(ZdBase, CallSiteStack) {
  RecordingSink sink;
  TestObject object(&sink);
  object.popLocus();  // at depth 0
  EXPECT_EQ(object.locusDepth(), 0);

  object.pushLocus(ZD_LOCUS_INIT, "C:\\src\\zdcomms.cpp", 12);
  ASSERT_EQ(sink.lines.size(), 1u);
  EXPECT_EQ(sink.lines[0].level, 4);
  EXPECT_EQ(sink.lines[0].text, "Entering init()" + threadSuffix());
  EXPECT_EQ(sink.lines[0].file, "C:\\src\\zdcomms.cpp");
  EXPECT_EQ(sink.lines[0].line, 12);
  EXPECT_EQ(sink.lines[0].object, &object);

  for (int i = 1; i < 101; ++i) object.pushLocus(1 + i % 22);
  EXPECT_EQ(object.locusDepth(), 101);
  EXPECT_EQ(object.locus(0), ZD_LOCUS_INIT);
  EXPECT_EQ(object.locus(1), 2);
  EXPECT_EQ(object.locus(99), 1 + 99 % 22);
  EXPECT_EQ(object.locus(100), 0);  // not stored
  EXPECT_EQ(object.locus(), 0);
  EXPECT_EQ(object.locus(-1), ZD_LOCUS_INIT);
  EXPECT_EQ(object.locus(101), ZD_LOCUS_INIT);

  object.popLocus();
  EXPECT_EQ(object.locusDepth(), 100);
  EXPECT_EQ(object.locus(), 1 + 99 % 22);
  for (int i = 0; i < 100; ++i) object.popLocus();
  EXPECT_EQ(object.locusDepth(), 0);
  object.popLocus();
  EXPECT_EQ(object.locusDepth(), 0);

  // Without a sink nothing is traced.
  TestObject silent(nullptr);
  silent.pushLocus(ZD_LOCUS_PING, __FILE__, __LINE__);
  silent.debug(0, __FILE__, __LINE__, "x");
  EXPECT_EQ(silent.locus(), ZD_LOCUS_PING);
}

TEST(ZdBase, TraceFormatAndCut) {
  RecordingSink sink;
  TestObject object(&sink);
  object.debug(3, "a.cpp", 5, "Sent %d bytes to %s", 42, "node");
  ASSERT_EQ(sink.lines.size(), 1u);
  EXPECT_EQ(sink.lines[0].text, "Sent 42 bytes to node" + threadSuffix());
  EXPECT_EQ(sink.lines[0].level, 3);
  EXPECT_EQ(sink.lines[0].file, "a.cpp");
  EXPECT_EQ(sink.lines[0].line, 5);

  object.debug(0, "a.cpp", 6, "");
  EXPECT_EQ(sink.lines[1].text, threadSuffix());

  // A text longer than the buffer is cut, the suffix kept, the total within 12,288 bytes.
  std::string big(20000, 'x');
  object.debug(1, "a.cpp", 7, "%s", big.c_str());
  const std::string &cut = sink.lines[2].text;
  std::string suffix = threadSuffix();
  EXPECT_EQ(cut.size(), size_t(ZD_TRACE_BUFFER_SIZE - 1));
  EXPECT_EQ(cut.substr(cut.size() - suffix.size()), suffix);
  EXPECT_EQ(cut.find_first_not_of('x'), cut.size() - suffix.size());

  // A text that just fits is not cut.
  std::string fits(ZD_TRACE_BUFFER_SIZE - 1 - suffix.size(), 'y');
  object.debug(1, "a.cpp", 8, "%s", fits.c_str());
  EXPECT_EQ(sink.lines[3].text, fits + suffix);

  // Another thread's id shows in its lines.
  std::string other;
  std::thread t([&] {
    object.debug(2, "a.cpp", 9, "from thread");
    other = threadSuffix();
  });
  t.join();
  EXPECT_EQ(sink.lines[4].text, "from thread" + other);
}

// The library formats the common conversions itself: the text is what the C
// library's printf gives, for those and for every other conversion.
TEST(ZdBase, TraceTextAsPrintfGivesIt) {
  RecordingSink sink;
  TestObject object(&sink);
  const std::string suffix = threadSuffix();
  const char *volatile none = nullptr;  // unknown to the compiler
  char expect[256];
#define SAME_AS_PRINTF(...)                                          \
  do {                                                               \
    snprintf(expect, sizeof expect, __VA_ARGS__);                    \
    object.debug(1, "a.cpp", 1, __VA_ARGS__);                        \
    EXPECT_EQ(sink.lines.back().text, expect + suffix) << #__VA_ARGS__; \
  } while (0)
  SAME_AS_PRINTF("plain text, no conversion");
  SAME_AS_PRINTF("100%% of %d", INT_MIN);
  SAME_AS_PRINTF("[%5d][%-5d][%05d][%i][%u]", -42, 7, -42, 0, 4294967295u);
  SAME_AS_PRINTF("[%08lX][%08lX][%x][%X][%4x]", 0xDEADBEEFUL, 0UL, 255u, 48879u, 10u);
  SAME_AS_PRINTF("[%hu][%hd][%hhu][%hhd]", (unsigned short)65535, (short)-1, 300, 200);
  SAME_AS_PRINTF("[%lu][%ld][%lld][%llu]", ULONG_MAX, LONG_MIN, LLONG_MIN, ULLONG_MAX);
  SAME_AS_PRINTF("[%zu][%zd][%02X][%04X]", size_t(12345), ptrdiff_t(-3), 0xAu, 0xBEEFu);
  SAME_AS_PRINTF("[%c][%3c][%-3c]", 'A', 'b', 'c');
  SAME_AS_PRINTF("[%s][%.3s][%.6s][%10s]", none, none, none, none);
  SAME_AS_PRINTF("[%.*s][%12s][%-12s][%.10s][%.0s]", 2, "abcdef", "abc", "abc", "abc", "abc");
  // Conversions left to the C library.
  SAME_AS_PRINTF("[%+d][%#x][%5.2f][%.3d][% d][%*d]", 5, 255u, 3.14159, 5, 7, 6, 8);
  SAME_AS_PRINTF("[%e][%-+5d][%lc]", 1e10, 3, (wint_t)'z');
#undef SAME_AS_PRINTF

  // Cut as printf cuts, conversions and all, the suffix kept.
  size_t room = ZD_TRACE_BUFFER_SIZE - suffix.size();
  for (size_t fill : {room - 8, room - 5, room - 1, room + 3}) {
    std::string text(fill, 'x');
    std::vector<char> want(room);
    snprintf(want.data(), room, "%s|%05d|%s", text.c_str(), -17, "end");
    object.debug(1, "a.cpp", 2, "%s|%05d|%s", text.c_str(), -17, "end");
    EXPECT_EQ(sink.lines.back().text, std::string(want.data()) + suffix) << fill;
  }
}

// A sink that shows level 1 and below: higher lines are never formatted.
class LevelSink : public RecordingSink {
 public:
  explicit LevelSink(int level) : m_level(level) {}
  int traceLevel() const override { return m_level; }
  int m_level;
};

TEST(ZdBase, TraceLevelOfTheSink) {
  RecordingSink all;
  EXPECT_GE(all.traceLevel(), ZD_TRACE_SOCKET);  // the default shows every level
  LevelSink events(ZD_TRACE_EVENT);
  TestObject object(&events);
  for (int level = ZD_TRACE_ERROR; level <= ZD_TRACE_SOCKET; ++level)
    object.debug(level, "a.cpp", level, "level %d", level);
  EXPECT_EQ(events.texts(ZD_TRACE_ERROR), std::vector<std::string>({"level 0"}));
  EXPECT_EQ(events.texts(ZD_TRACE_EVENT), std::vector<std::string>({"level 1"}));
  EXPECT_EQ(events.lines.size(), 2u);
  // The call site's entry trace (level 4) is not made either.
  object.pushLocus(ZD_LOCUS_POLL, "a.cpp", 9);
  EXPECT_EQ(events.lines.size(), 2u);
  EXPECT_EQ(object.locus(), ZD_LOCUS_POLL);
  EXPECT_FALSE(object.traces(ZD_TRACE_MESSAGE));
  EXPECT_TRUE(object.traces(ZD_TRACE_EVENT));

  TestObject traced(&all);
  traced.pushLocus(ZD_LOCUS_POLL, "a.cpp", 10);
  for (int level = ZD_TRACE_ERROR; level <= ZD_TRACE_SOCKET; ++level)
    traced.debug(level, "a.cpp", level, "level %d", level);
  EXPECT_EQ(all.texts(ZD_TRACE_SOCKET), std::vector<std::string>({"Entering poll()", "level 4"}));
  EXPECT_EQ(all.lines.size(), 6u);
}

TEST(ZdBase, FormatDateFile) {
  const std::regex form(R"(^(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] - (.{12}):(\d{4,}) - $)");
  struct Case {
    const char *file;
    int line;
    const char *name;
    const char *lineText;
  } cases[] = {
      {"C:\\work\\zd\\averyverylongname.cpp", 7, "longname.cpp", "0007"},  // 16+ chars: last 12
      {"/home/x/zd/sixteen_chars.cp", 7, "een_chars.cp", "0007"},
      {"dir/a\\zdbase.cpp", 1234, "  zdbase.cpp", "1234"},  // backslash first
      {"zdcomms.cpp", 12345, " zdcomms.cpp", "12345"},
      {"abcdefghijkl.x", 0, "cdefghijkl.x", "0000"},  // 14 chars
      {"abcdefghij.x", 3, "abcdefghij.x", "0003"},    // exactly 12
      {"abcdefghijk.x", 3, "bcdefghijk.x", "0003"},   // 13: last 12
  };
  for (auto &c : cases) {
    std::string text = CZdIO::formatDateFile(c.file, c.line);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text, m, form)) << text;
    EXPECT_EQ(m[3].str(), c.name) << c.file;
    EXPECT_EQ(m[4].str(), c.lineText) << c.file;
  }

  // The time is UTC, as the C run-time's gmtime/asctime give it (first 19 characters).
  for (int attempt = 0; attempt < 3; ++attempt) {
    time_t now = time(nullptr);
    struct tm tm;
    gmtime_r(&now, &tm);
    char expected[32];
    strftime(expected, sizeof expected, "%a %b %e %H:%M:%S", &tm);
    std::string text = CZdIO::formatDateFile("f.cpp", 1);
    if (time(nullptr) != now) continue;
    EXPECT_EQ(text.substr(0, 19), expected);
    break;
  }
}

TEST(ZdBase, HandlersThroughCopies) {
  RecordingSink sink;
  std::vector<std::string> deaths;
  TestObject master(&sink);
  Handler *h1 = new Handler(&deaths, "h1");
  EXPECT_EQ(master.add(h1), h1);

  TestObject copy(&sink, &master);
  TestObject copyOfCopy(&sink, &copy);  // follows master pointers to the master object
  EXPECT_EQ(copy.isCopy(), 1);
  EXPECT_EQ(copy.master(), &master);
  EXPECT_EQ(copyOfCopy.master(), &master);
  EXPECT_EQ(master.liveCopies(), 2);
  EXPECT_EQ(master.copies().GetCount(), 2);
  EXPECT_NE(master.copies().Find(&copy), nullptr);
  EXPECT_NE(master.copies().Find(&copyOfCopy), nullptr);
  EXPECT_EQ(handlers(copy), std::vector<void *>{h1});  // took the master's list

  sink.lines.clear();
  Handler *h2 = new Handler(&deaths, "h2");
  EXPECT_EQ(copy.add(h2), h2);
  EXPECT_EQ(sink.texts(2), (std::vector<std::string>{
                               "Object " + hex(&copy) + " adding msg handler " + hex(h2),
                               "Master Object " + hex(&master) + " adding msg handler " + hex(h2)}));
  // Newest first, everywhere.
  std::vector<void *> expected{h2, h1};
  EXPECT_EQ(handlers(master), expected);
  EXPECT_EQ(handlers(copy), expected);
  EXPECT_EQ(handlers(copyOfCopy), expected);

  // Twice: one entry.
  EXPECT_EQ(master.add(h2), h2);
  EXPECT_EQ(copyOfCopy.add(h1), h1);
  EXPECT_EQ(handlers(master), expected);
  EXPECT_EQ(handlers(copyOfCopy), expected);

  // A new copy made by newObject takes the list in the same order.
  CZdBase *made = copy.newObject(&copy);
  EXPECT_EQ(made->master(), &master);
  EXPECT_EQ(handlers(*made), expected);
  EXPECT_EQ(master.liveCopies(), 3);
  delete made;
  EXPECT_EQ(master.liveCopies(), 2);
  EXPECT_EQ(master.copies().Find(made), nullptr);

  // Removal through a copy removes everywhere and deletes nothing.
  sink.lines.clear();
  EXPECT_EQ(copyOfCopy.remove(h2), 0);
  EXPECT_EQ(sink.texts(2), (std::vector<std::string>{
                               "Object " + hex(&copyOfCopy) + " removing msg handler " + hex(h2),
                               "Master Object " + hex(&master) + " removing msg handler " + hex(h2)}));
  EXPECT_EQ(handlers(master), std::vector<void *>{h1});
  EXPECT_EQ(handlers(copy), std::vector<void *>{h1});
  EXPECT_EQ(handlers(copyOfCopy), std::vector<void *>{h1});
  EXPECT_TRUE(deaths.empty());
  EXPECT_EQ(master.remove(h2), 0);  // not registered: still 0, nothing changes
  EXPECT_EQ(handlers(master), std::vector<void *>{h1});
  EXPECT_EQ(master.removeInternal(h2), ZD_ERR_UNKNOWN);
  delete h2;
  EXPECT_EQ(deaths, std::vector<std::string>{"h2"});
}

TEST(ZdBase, RemoveInternalOnEmptyList) {
  RecordingSink sink;
  TestObject object(&sink);
  std::vector<std::string> deaths;
  Handler h(&deaths, "h");
  EXPECT_EQ(object.removeInternal(&h), ZD_ERR_UNKNOWN);
  object.add(&h);
  EXPECT_EQ(object.removeInternal(&h), 0);
  EXPECT_EQ(object.removeInternal(&h), ZD_ERR_UNKNOWN);
}

TEST(ZdBase, RemoveSkipsCopyThatIsNotALiveObject) {
  RecordingSink sink;
  TestObject master(&sink);
  TestObject copy(&sink, &master);
  std::vector<std::string> deaths;
  Handler h(&deaths, "h");
  master.add(&h);
  int notAnObject[64] = {};
  master.addForeignCopy(notAnObject);
  sink.lines.clear();
  EXPECT_EQ(master.remove(&h), 0);
  auto texts = sink.texts(2);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1], "Found a bad object copy " + hex(notAnObject));
  EXPECT_TRUE(handlers(copy).empty());  // the live copy was still served
  for (int v : notAnObject) EXPECT_EQ(v, 0);  // the foreign memory was not touched
  master.copies().RemoveAt(master.copies().Find(notAnObject));
}

TEST(ZdBase, DestructionDeletesHandlersButNotTheSink) {
  std::vector<std::string> deaths;
  auto *sink = new RecordingSink(&deaths, "sink");
  {
    TestObject master(sink);
    master.add(new Handler(&deaths, "h1"));
    master.add(sink);  // the sink as a handler too
    master.add(new Handler(&deaths, "h3"));
    {
      TestObject copy(sink, &master);
      EXPECT_EQ(master.liveCopies(), 1);
    }  // a copy forgets its handlers and leaves the master's list
    EXPECT_TRUE(deaths.empty());
    EXPECT_EQ(master.liveCopies(), 0);
    EXPECT_TRUE(master.copies().IsEmpty());
    EXPECT_EQ(master.msgHandlers().GetCount(), 3);
    sink->lines.clear();
  }
  // Head first (newest first), the sink skipped.
  EXPECT_EQ(deaths, (std::vector<std::string>{"h3", "h1"}));
  EXPECT_EQ(sink->texts(2).size(), 3u);  // each was removed before deletion
  delete sink;
}

TEST(ZdBase, CopyOutlivingItsMaster) {
  RecordingSink sink;
  std::vector<std::string> deaths;
  auto *master = new TestObject(&sink);
  TestObject copy(&sink, master);
  master->add(new Handler(&deaths, "h1"));
  delete master;
  EXPECT_EQ(deaths, std::vector<std::string>{"h1"});
  EXPECT_EQ(copy.master(), nullptr);
  EXPECT_TRUE(handlers(copy).empty());
  Handler h(&deaths, "h2");
  EXPECT_EQ(copy.add(&h), &h);  // stands alone now
  EXPECT_EQ(copy.remove(&h), 0);
}

TEST(ZdBase, ConcurrentCopiesAndHandlers) {
  RecordingSink sink;
  TestObject master(nullptr);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      std::vector<std::string> deaths;
      for (int i = 0; i < 300; ++i) {
        CZdBase *copy = master.newObject(&master);
        Handler h(&deaths, "h");
        copy->add(&h);
        EnterCriticalSection(&CZdBase::m_CriticalSection);  // lists are read under it
        EXPECT_NE(copy->msgHandlers().Find(&h), nullptr);
        LeaveCriticalSection(&CZdBase::m_CriticalSection);
        copy->remove(&h);
        delete copy;
      }
    });
  }
  for (auto &t : threads) t.join();
  EXPECT_TRUE(master.msgHandlers().IsEmpty());
  EXPECT_EQ(master.liveCopies(), 0);
  EXPECT_TRUE(master.copies().IsEmpty());
}
