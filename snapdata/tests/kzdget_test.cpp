// Fetching through a container (Get) and through a context: attaching for
// the call, the delta flag that governs it, the wait cursor, the event
// lines read back from the log file, exceptions, and the session block.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../../basekit/tests/basekit_fixture.h"
#include "kuser.h"
#include "kzdprobe.h"

namespace {

const auto *g_env = ::testing::AddGlobalTestEnvironment(new ktest::MachineEnvironment);

// Each test reads the lines its own calls wrote; message boxes are counted.
class KZdGet : public ::testing::Test {
 protected:
  void SetUp() override {
    kuser::setMessageBoxHook([this](HWND, const std::string &text, const std::string &, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
    from = log().size();
  }
  void TearDown() override { kuser::setMessageBoxHook(nullptr); }
  static ktest::LogCapture &log() {
    static ktest::LogCapture capture;
    return capture;
  }
  // The lines written since the test began.
  std::vector<std::string> lines() const { return ktest::linesOf(log().since(from)); }
  // Lines with this label and text (as a part).
  int count(const char *label, const std::string &text) const {
    int n = 0;
    for (const std::string &l : lines())
      if (l.rfind(std::string(label) + ":", 0) == 0 && l.find(text) != std::string::npos) ++n;
    return n;
  }
  static std::string ptr(const void *p) {
    char buf[32];
    snprintf(buf, sizeof buf, "%p", p);
    return buf;
  }

  size_t from = 0;
  std::vector<std::string> boxes;
};

std::vector<CKZdContextData *> listOf(const CKZdContext &context) {
  std::vector<CKZdContextData *> out;
  const CKZdContext::CKZdContextDataList *list = context.contextDatas();
  for (POSITION p = list->GetHeadPosition(); p;) out.push_back(list->GetNext(p));
  return out;
}

ProbeScript rowsOf(std::vector<ProbeRow> r) {
  ProbeScript s;
  s.rows = std::move(r);
  return s;
}

TEST_F(KZdGet, ReattachesAtTheEndOfTheFormerContext) {
  ProbeNode n;
  CKZdContext a(&n.node), b(&n.node);
  CKZdContextDataProbe first(&b), second(&b), third(&b);
  EXPECT_EQ(listOf(b), (std::vector<CKZdContextData *>{&first, &second, &third}));
  first.script = rowsOf({probeRow("A", 1)});
  EXPECT_EQ(first.Get(&a, n.pos), 0);
  EXPECT_EQ(first.ownerDuringFetch, &a);
  EXPECT_EQ(first.owner(), &b);
  EXPECT_EQ(listOf(b), (std::vector<CKZdContextData *>{&second, &third, &first}));
  EXPECT_TRUE(listOf(a).empty());

  // Fetching with its own context also moves it to the end.
  EXPECT_EQ(second.Get(&b, n.pos), 0);
  EXPECT_EQ(listOf(b), (std::vector<CKZdContextData *>{&third, &first, &second}));

  // A detached container stays detached.
  CKZdContextDataProbe loose;
  EXPECT_EQ(loose.Get(&a, n.pos), 0);
  EXPECT_EQ(loose.ownerDuringFetch, &a);
  EXPECT_FALSE(loose.isAttached());
  EXPECT_TRUE(listOf(a).empty());
  EXPECT_TRUE(lines().empty());
}

TEST_F(KZdGet, DeltaFlagDuringAndAfter) {
  ProbeNode n;
  CKZdContext fetching(&n.node), former(&n.node);
  fetching.setDelta(1);
  struct Case {
    const char *what;
    int own;
    bool attached;
    int during, after;
  } cases[] = {
      {"the fetching context's flag, then the former owner's", 0, true, 1, 0},
      {"the own flag throughout", 1, true, 1, 1},
      {"detached: the fetching context's, then none", 0, false, 1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    CKZdContextDataProbe probe(c.attached ? &former : nullptr);
    probe.setDelta(c.own);
    probe.script = rowsOf({probeRow("A", 5)});
    ASSERT_EQ(probe.Get(&fetching, n.pos), 0);
    EXPECT_EQ(probe.ownDuringFetch, c.during);
    EXPECT_EQ(probe.isDelta(1), c.after);
  }
}

TEST_F(KZdGet, WaitCursorRaisedForTheCallOnly) {
  ProbeNode n;
  CKZdContext context(&n.node);
  CKZdContextDataProbe probe;
  probe.script = rowsOf({probeRow("A", 5)});
  // Without an application object there is no wait cursor.
  ASSERT_EQ(AfxGetApp(), nullptr);
  EXPECT_EQ(probe.Get(&context, n.pos), 0);
  EXPECT_EQ(probe.waitCountDuringFetch, -1);

  CWinApp app("KZDTEST");
  HCURSOR arrow = ::LoadCursorA(nullptr, IDC_ARROW);
  ::SetCursor(arrow);
  app.DoWaitCursor(1);
  EXPECT_EQ(::GetCursor(), ::LoadCursorA(nullptr, IDC_WAIT));
  EXPECT_EQ(probe.Get(&context, n.pos), 0);
  EXPECT_EQ(probe.waitCountDuringFetch, 2);
  EXPECT_EQ(app.m_nWaitCursorCount, 1);
  app.DoWaitCursor(-1);
  EXPECT_EQ(app.m_nWaitCursorCount, 0);
  EXPECT_EQ(::GetCursor(), arrow);
  app.DoWaitCursor(-1);  // never below 0
  EXPECT_EQ(app.m_nWaitCursorCount, 0);

  EXPECT_EQ(probe.Get(&context, n.pos), 0);
  EXPECT_EQ(probe.waitCountDuringFetch, 1);
  EXPECT_EQ(app.m_nWaitCursorCount, 0);
  EXPECT_EQ(::GetCursor(), arrow);
}

TEST_F(KZdGet, FailuresAreAlerts) {
  ProbeNode n;
  ProbeNode other;
  CKZdContext context(&n.node);
  CKZdContextDataProbe probe;

  probe.script.runStatus = -44;
  EXPECT_EQ(probe.Get(&context, n.pos), -44);
  EXPECT_EQ(count("Alert", "CKZdContextDataProbe (.\\kzd:"), 1);
  EXPECT_EQ(count("Alert", "CKZdContextData::get( CKZdContext* " + ptr(&context) + ", POSITION " + ptr(n.pos) +
                               ") failed, rc -44."),
            1);

  // A position that is not in the node's list: no query, -15.
  from = log().size();
  probe.script = rowsOf({probeRow("A", 1)});
  EXPECT_EQ(probe.Get(&context, other.pos), -15);
  EXPECT_EQ(count("Alert", "POSITION " + ptr(other.pos) + ") failed, rc -15."), 1);
  ASSERT_EQ(probe.data().GetSize(), 1);
  EXPECT_STREQ(probe.data()[0]->name(), "");

  // A null context: nothing is fetched.
  from = log().size();
  int before = probe.fetches;
  EXPECT_EQ(probe.Get(nullptr, n.pos), -18);
  EXPECT_EQ(probe.fetches, before);
  EXPECT_EQ(count("Alert", "CKZdContextData::attach(  " + ptr(nullptr) + ") failed."), 1);
  EXPECT_EQ(lines().size(), 1u);

  // The node form.
  from = log().size();
  tagZDNODEID id;
  memset(&id, 0, sizeof id);
  probe.nodeStatus = 3;
  EXPECT_EQ(probe.Get(&context, &id), 3);
  EXPECT_EQ(count("Alert", "CKZdContextData::get( CKZdContext* " + ptr(&context) + ", PZDNODEID " + ptr(&id) +
                               ") failed, rc 3."),
            1);

  // An empty list is no failure: nothing is posted.
  from = log().size();
  probe.script = ProbeScript();
  probe.script.runStatus = -45;
  probe.script.runExt = 1403;
  EXPECT_EQ(probe.Get(&context, n.pos), 0);
  EXPECT_EQ(probe.data().GetSize(), 0);
  EXPECT_TRUE(lines().empty());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(KZdGet, BaseClassWarns) {
  ProbeNode n;
  CKZdContext context(&n.node);
  CKZdContextData plain;
  EXPECT_EQ(plain.Get(&context, n.pos), 1);
  EXPECT_EQ(count("Warning", "CKZdContextData (../include\\KZD:"), 1);
  EXPECT_EQ(count("Warning", "Must Override get( __POSITION__ )!"), 1);
  EXPECT_EQ(count("Alert", ", POSITION " + ptr(n.pos) + ") failed, rc 1."), 1);
  from = log().size();
  tagZDNODEID id;
  memset(&id, 0, sizeof id);
  EXPECT_EQ(plain.Get(&context, &id), 1);
  EXPECT_EQ(count("Warning", "Must Override get( PZDMODEID )!"), 1);
  EXPECT_EQ(count("Alert", "PZDNODEID " + ptr(&id) + ") failed, rc 1."), 1);
}

TEST_F(KZdGet, ExceptionsAreCaught) {
  ProbeNode n;
  CKZdContext home(&n.node), context(&n.node);
  CWinApp app("KZDTEST");
  for (bool framework : {false, true}) {
    SCOPED_TRACE(framework ? "framework exception" : "C++ exception");
    from = log().size();
    boxes.clear();
    CKZdContextDataProbe probe(&home);
    probe.script = rowsOf({probeRow("A", 1)});
    ASSERT_EQ(probe.Get(&context, n.pos), 0);
    probe.script = rowsOf({probeRow("A", 2), probeRow("B", 3), probeRow("C", 4)});
    probe.script.throwAt = 2;
    probe.script.throwFramework = framework;
    EXPECT_EQ(probe.Get(&context, n.pos), -23);
    EXPECT_EQ(count("Exception", "CKZdContextData::get( CKZdContext* " + ptr(&context) + ", POSITION " +
                                     ptr(n.pos) + ")."),
              1);
    EXPECT_EQ(count("Alert", "failed"), 0);
    EXPECT_EQ(boxes.size(), 1u);  // the stop box of an Exception event
    EXPECT_EQ(app.m_nWaitCursorCount, 0);
    EXPECT_EQ(g_liveQueries.load(), 0);
    EXPECT_EQ(probe.owner(), &home);
    ASSERT_EQ(probe.data().GetSize(), 2);  // the rows read before it
    EXPECT_EQ(probe.data()[0]->triple().previous, 1);
  }

  from = log().size();
  CKZdContextDataProbe probe;
  probe.nodeThrows = true;
  tagZDNODEID id;
  memset(&id, 0, sizeof id);
  EXPECT_EQ(probe.Get(&context, &id), -23);
  EXPECT_EQ(count("Exception", "CKZdContextDataProbe caught Exception in CKZdContextData::get( Source Context "
                               "CKZdContext, Source Node " +
                                   ptr(&id) + ")."),
            1);
  EXPECT_EQ(app.m_nWaitCursorCount, 0);
}

// A context whose steps can be told to fail, counting its calls.
class CountingContext : public CKZdContext {
 public:
  using CKZdContext::CKZdContext;
  short preStatus = 0;
  int runs = 0, posts = 0;

 protected:
  short pre(void *) override { return preStatus; }
  short run(void *position) override {
    ++runs;
    return CKZdContext::run(position);
  }
  short post(void *) override {
    ++posts;
    return 9;  // ignored
  }
};

TEST_F(KZdGet, ContextRunsItsContainersInAttachOrder) {
  ProbeNode n;
  CountingContext context(&n.node);
  EXPECT_EQ(context.get(n.pos), 0);  // nothing attached
  EXPECT_EQ(context.runs, 1);

  CKZdContextDataProbe ok(&context), failing(&context), alsoFailing(&context);
  failing.script.runStatus = -44;
  alsoFailing.script.runStatus = -24;
  ok.script = rowsOf({probeRow("A", 1)});
  EXPECT_EQ(context.get(n.pos), -44);
  EXPECT_EQ(ok.fetches, 1);
  EXPECT_EQ(failing.fetches, 1);
  EXPECT_EQ(alsoFailing.fetches, 1);
  EXPECT_EQ(context.posts, 2);
  std::vector<std::string> l = lines();
  ASSERT_EQ(l.size(), 2u);
  EXPECT_NE(l[0].find(" CKZdContext (.\\kzd:"), std::string::npos);  // the context is the sender
  EXPECT_NE(l[0].find("run( POSITION " + ptr(n.pos) + " ) Failed On ContextData CKZdContextDataProbe."),
            std::string::npos);
  EXPECT_EQ(count("Alert", "Failed On ContextData CKZdContextDataProbe."), 2);
  EXPECT_EQ(ok.owner(), &context);  // no attach or detach

  // The node form names the status.
  from = log().size();
  tagZDNODEID id;
  memset(&id, 0, sizeof id);
  ok.nodeStatus = 0;
  failing.nodeStatus = 5;
  alsoFailing.nodeStatus = 6;
  EXPECT_EQ(context.get(&id), 5);
  EXPECT_EQ(count("Alert", "run( PZDNODEID " + ptr(&id) + " ) Failed On ContextData CKZdContextDataProbe, rc 5"),
            1);
  EXPECT_EQ(count("Alert", "Failed On ContextData CKZdContextDataProbe, rc 6"), 1);

  // A failing pre skips run and post.
  from = log().size();
  context.preStatus = 7;
  int runs = context.runs, posts = context.posts;
  EXPECT_EQ(context.get(n.pos), 7);
  EXPECT_EQ(context.runs, runs);
  EXPECT_EQ(context.posts, posts);
  EXPECT_EQ(ok.fetches, 2);
  EXPECT_TRUE(lines().empty());
}

TEST_F(KZdGet, AttachmentLifetimes) {
  ProbeNode n;
  CKZdContextDataProbe outlives;
  {
    CKZdContext context(&n.node);
    CKZdContextDataProbe inner(&context);
    EXPECT_EQ(outlives.attach(&context), 1);
    EXPECT_EQ(listOf(context).size(), 2u);
    EXPECT_EQ(outlives.attach(nullptr), 0);  // detaches first
    EXPECT_FALSE(outlives.isAttached());
    EXPECT_EQ(listOf(context).size(), 1u);
    outlives.attach(&context);
    {
      CKZdContextDataProbe scoped;
      CKZdContextConnector connector(&scoped, &context);
      EXPECT_EQ(scoped.owner(), &context);
      EXPECT_EQ(listOf(context).size(), 3u);
    }
    EXPECT_EQ(listOf(context).size(), 2u);
    {
      CKZdContextDataProbe gone(&context);
    }  // its destructor detached it
    EXPECT_EQ(listOf(context).size(), 2u);
  }
  // The context's end detaches what is still attached.
  EXPECT_EQ(outlives.owner(), nullptr);
}

// A context holding a session block of its own.
class BlockContext : public CKZdContext {
 public:
  explicit BlockContext(CZdNodeBase *node) : CKZdContext(node) {
    m_pBuffer = calloc(1, sizeof(ProbeRow));
  }
  ProbeRow *block() { return static_cast<ProbeRow *>(m_pBuffer); }
};

class CKZdContextDataBlockProbe : public CKZdContextDataProbe {
 public:
  short get(void *position) override {
    return kzdFetchSessionBlock(this, data(), position, SID(), kzdNewRecord<CKZdDataProbe>);
  }
};

TEST_F(KZdGet, SessionBlockKinds) {
  ProbeNode n;
  BlockContext context(&n.node);
  CKZdContextDataBlockProbe probe;
  probe.attach(&context);
  *context.block() = probeRow("S", 40);
  EXPECT_EQ(context.get(n.pos), 0);
  *context.block() = probeRow("S", 55);
  EXPECT_EQ(context.get(n.pos), 0);
  ASSERT_EQ(probe.data().GetSize(), 1);
  EXPECT_EQ(probe.data()[0]->triple().previous, 40);
  EXPECT_EQ(probe.data()[0]->triple().delta, 15);

  void *out = &out;
  EXPECT_EQ(sessionDetailBuffer(&context, n.pos, 7, &out), 0);
  EXPECT_EQ(out, context.buffer());

  // A context without a block: no record and -15.
  CKZdContext plain(&n.node);
  probe.attach(&plain);
  EXPECT_EQ(probe.get(n.pos), -15);
  EXPECT_EQ(probe.data().GetSize(), 0);
}

}  // namespace
