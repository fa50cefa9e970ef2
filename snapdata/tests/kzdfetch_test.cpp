// List fetches over scripted queries, paired by index or by key: first
// fetch, growth, shrinking, reordering, repeated keys, failures, empty
// lists, a fetch failing mid-list; records' pieces and the delta choice.
#include <gtest/gtest.h>

#include <cmath>

#include "kzdprobe.h"

namespace {

struct Want {
  const char *name;
  double current, previous;
};

struct Step {
  const char *what;
  ProbeScript script;
  short rc;
  std::vector<Want> records;
};

ProbeScript rows(std::vector<ProbeRow> r) {
  ProbeScript s;
  s.rows = std::move(r);
  return s;
}
ProbeScript failedRun(short status) {
  ProbeScript s;
  s.runStatus = status;
  return s;
}

void runSteps(ProbePairing pairing, const std::vector<Step> &steps) {
  ProbeNode n;
  CKZdContext context(&n.node);
  CKZdContextDataProbe probe(&context);
  probe.pairing = pairing;
  for (const Step &step : steps) {
    SCOPED_TRACE(step.what);
    probe.script = step.script;
    EXPECT_EQ(probe.get(n.pos), step.rc);
    EXPECT_EQ(g_liveQueries.load(), 0);
    ASSERT_EQ(probe.data().GetSize(), int(step.records.size()));
    for (size_t i = 0; i < step.records.size(); ++i) {
      const CKZdDataProbe *r = probe.data()[int(i)];
      const Want &w = step.records[i];
      EXPECT_STREQ(r->name(), w.name) << i;
      EXPECT_EQ(r->triple().current, w.current) << i;
      EXPECT_EQ(r->triple().previous, w.previous) << i;
      EXPECT_EQ(r->triple().delta, w.current - w.previous) << i;
    }
  }
}

TEST(KZdFetch, PairedByIndex) {
  ProbeScript cutAtThird = rows({probeRow("A", 1), probeRow("B", 2), probeRow("C", 3), probeRow("D", 4)});
  cutAtThird.failAt = 2;
  cutAtThird.endStatus = -45;
  cutAtThird.endExt = 942;
  ProbeScript endsWith1403 = rows({probeRow("A", 9)});
  endsWith1403.endStatus = -45;
  endsWith1403.endExt = 1403;
  ProbeScript emptyList = failedRun(-45);
  emptyList.runExt = 1403;
  ProbeScript otherFetchError = failedRun(-45);
  otherFetchError.runExt = 942;
  runSteps(byIndex, {
      {"first fetch", rows({probeRow("A", 10), probeRow("B", 20)}), 0, {{"A", 10, 0}, {"B", 20, 0}}},
      {"grown", rows({probeRow("A", 15), probeRow("B", 25), probeRow("C", 5)}), 0,
       {{"A", 15, 10}, {"B", 25, 20}, {"C", 5, 0}}},
      {"shrunk and reordered", rows({probeRow("C", 7), probeRow("A", 16)}), 0, {{"C", 7, 15}, {"A", 16, 25}}},
      {"repeated key", rows({probeRow("A", 20), probeRow("A", 30)}), 0, {{"A", 20, 7}, {"A", 30, 16}}},
      {"failed run: one zero record", failedRun(-44), -44, {{"", 0, 20}}},
      {"after the failure", rows({probeRow("A", 1)}), 0, {{"A", 1, 0}}},
      {"rows end at -45 with 1403", endsWith1403, 0, {{"A", 9, 1}}},
      {"empty list", emptyList, 0, {}},
      {"after the empty list", rows({probeRow("A", 3)}), 0, {{"A", 3, 0}}},
      {"a fetch failing on row 3", cutAtThird, -45, {{"A", 1, 3}, {"B", 2, 0}}},
      {"-45 with another error is a failure", otherFetchError, -45, {{"", 0, 1}}},
  });
}

TEST(KZdFetch, PairedByKey) {
  ProbeScript cutAtThird = rows({probeRow("A", 1), probeRow("B", 2), probeRow("C", 3)});
  cutAtThird.failAt = 2;
  cutAtThird.endStatus = -24;
  ProbeScript emptyList = failedRun(-45);
  emptyList.runExt = 1403;
  runSteps(byName, {
      {"first fetch", rows({probeRow("A", 10), probeRow("B", 20)}), 0, {{"A", 10, 0}, {"B", 20, 0}}},
      {"grown", rows({probeRow("A", 15), probeRow("B", 25), probeRow("C", 5)}), 0,
       {{"A", 15, 10}, {"B", 25, 20}, {"C", 5, 0}}},
      {"shrunk and reordered", rows({probeRow("C", 7), probeRow("A", 16)}), 0, {{"C", 7, 5}, {"A", 16, 15}}},
      {"repeated key matches the first", rows({probeRow("A", 20), probeRow("A", 30), probeRow("a", 1)}), 0,
       {{"A", 20, 16}, {"A", 30, 16}, {"a", 1, 0}}},
      {"repeated old key", rows({probeRow("A", 40)}), 0, {{"A", 40, 20}}},
      {"failed run: empty", failedRun(-44), -44, {}},
      {"after the failure", rows({probeRow("A", 1)}), 0, {{"A", 1, 0}}},
      {"empty list", emptyList, 0, {}},
      {"a fetch failing on row 3", cutAtThird, -24, {{"A", 1, 0}, {"B", 2, 0}}},
  });
}

TEST(KZdFetch, NumericKeysCompareAsText) {
  ProbeNode n;
  CKZdContext context(&n.node);
  CKZdContextDataProbe probe(&context);
  probe.pairing = byNumber;
  probe.script = rows({probeRow("x", 10, 1.04), probeRow("y", 50, 1.0), probeRow("z", 70, 2.0)});
  ASSERT_EQ(probe.get(n.pos), 0);
  probe.script = rows({probeRow("y", 12, 1.0), probeRow("z", 75, 2.04), probeRow("w", 1, 2.06)});
  ASSERT_EQ(probe.get(n.pos), 0);
  ASSERT_EQ(probe.data().GetSize(), 3);
  EXPECT_EQ(probe.data()[0]->triple().previous, 10);  // "1.0" is first met as 1.04
  EXPECT_EQ(probe.data()[1]->triple().previous, 70);  // 2.04 reads "2.0"
  EXPECT_EQ(probe.data()[2]->triple().previous, 0);   // 2.06 reads "2.1"
}

TEST(KZdFetch, NoConnectionGivesMinus15AndNoQuery) {
  ProbeNode n;
  ProbeNode other;
  CZdNodeConsole bare("c:\\tmp");
  void *nullEntry = n.node.dbs().AddTail(nullptr);
  struct Case {
    const char *what;
    CZdNodeBase *node;
    void *position;
  } cases[] = {
      {"no node", nullptr, n.pos},
      {"a position of another list", &n.node, other.pos},
      {"a null position", &n.node, nullptr},
      {"a null connection", &n.node, nullEntry},
      {"an empty list", &bare, n.pos},
  };
  for (ProbePairing pairing : {byIndex, byName}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(c.what);
      CKZdContext good(&n.node), bad(c.node);
      CKZdContextDataProbe probe(&good);
      probe.pairing = pairing;
      probe.script = rows({probeRow("A", 5)});
      ASSERT_EQ(probe.get(n.pos), 0);
      probe.attach(&bad);
      EXPECT_EQ(probe.get(c.position), -15);
      EXPECT_EQ(g_liveQueries.load(), 0);
      ASSERT_EQ(probe.data().GetSize(), pairing == byIndex ? 1 : 0);
      if (pairing == byIndex) {
        EXPECT_EQ(probe.data()[0]->triple().previous, 5);
      }
    }
  }
  n.node.dbs().RemoveAt(nullEntry);
}

TEST(KZdRecord, PiecesAndTheDeltaChoice) {
  ProbeNode n;
  CKZdContext context(&n.node);
  CKZdContextDataProbe probe(&context);
  ProbeRow full = probeRow("", 100, 30, -5.7);
  memset(full.name, 'N', sizeof full.name);  // no NUL in the field
  probe.script = rows({full});
  ASSERT_EQ(probe.get(n.pos), 0);
  probe.script = rows({probeRow("B", 160, 30, 123.9)});
  ASSERT_EQ(probe.get(n.pos), 0);
  const CKZdDataProbe *r = probe.data()[0];
  EXPECT_EQ(r->whole(), 123);
  EXPECT_STREQ(r->name(), "B");

  // The same record read in both modes, chosen on every call.
  EXPECT_EQ(r->counter(), 160);
  EXPECT_EQ(r->counter_DER(), 160 * 60 / 30.0);
  context.setDelta(1);
  EXPECT_EQ(r->counter(), 60);
  EXPECT_EQ(r->counter_DER(), 120);
  context.setDelta(0);
  probe.setDelta(1);
  EXPECT_EQ(r->counter(), 60);
  EXPECT_EQ(&r->counter(), &r->triple().delta);
  probe.setDelta(0);
  probe.detach();
  EXPECT_EQ(probe.isDelta(1), 0);
  EXPECT_EQ(r->counter(), 160);

  // An ownerless record reads its current value.
  CKZdDataProbe loose;
  CObjList list;
  ProbeRow row = probeRow("L", 8, 0, 0);
  list.AddTail(&row);
  loose.xfer(list, r);
  EXPECT_EQ(loose.counter(), 8);
  EXPECT_EQ(loose.triple().delta, 8 - 160);
  loose.adopt(&probe);
  probe.setDelta(1);
  EXPECT_EQ(loose.counter(), -152);

  // A row list of another length fills nothing.
  CKZdDataProbe unfilled;
  list.AddTail(&row);
  unfilled.xfer(list, nullptr);
  EXPECT_STREQ(unfilled.name(), "");
  EXPECT_EQ(unfilled.triple().current, 0);
}

TEST(KZdRecord, FullFieldTextStopsAtTheField) {
  char field[8];
  memset(field, 'N', sizeof field);
  EXPECT_EQ(kzdText(field), CString('N', 8));
  EXPECT_STREQ(kzdText("ab\0cd", 5), "ab");
  EXPECT_STREQ(kzdText(nullptr, 4), "");
}

TEST(KZdRecord, IntegerParts) {
  struct Case {
    double v;
    int want;
  } cases[] = {{123.9, 123}, {-5.7, -5}, {17.9, 17}, {0.0, 0}, {-0.9, 0}, {NAN, 0},
               {3e9, 2147483647}, {-3e9, -2147483647 - 1}, {INFINITY, 2147483647}, {-INFINITY, -2147483647 - 1},
               {2147483647.5, 2147483647}, {-2147483648.0, -2147483647 - 1}};
  for (const Case &c : cases) EXPECT_EQ(kzdInt(c.v), c.want) << c.v;
}

TEST(KZdRecord, TheDivisorGuard) {
  struct Case {
    double divisor;
    double withZero, withHundred;
  } cases[] = {{0.4, 0, 100}, {0.5, 2, 2}, {-0.6, -1.0 / 0.6, -1.0 / 0.6}, {0, 0, 100}, {-0.4, 0, 100}};
  for (const Case &c : cases) {
    EXPECT_DOUBLE_EQ(kzdDivide(1, c.divisor, 0), c.withZero) << c.divisor;
    EXPECT_DOUBLE_EQ(kzdDivide(1, c.divisor, 100), c.withHundred) << c.divisor;
  }
}

}  // namespace
