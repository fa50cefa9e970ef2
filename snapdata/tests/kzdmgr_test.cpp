// The slot table of a screen: lazy creation by run-time class, delta
// modes, flushing, resizing and bad indexes.
#include <gtest/gtest.h>

#include <functional>

#include "kzdmgr.h"

namespace {
int g_live = 0;  // containers of the test classes alive
}

class CKZdContextDataSlotA : public CKZdContextData {
  DECLARE_DYNCREATE(CKZdContextDataSlotA)
 public:
  CKZdContextDataSlotA() { ++g_live; }
  ~CKZdContextDataSlotA() override { --g_live; }
};
IMPLEMENT_DYNCREATE(CKZdContextDataSlotA, CKZdContextData)

class CKZdContextDataSlotB : public CKZdContextDataSlotA {
  DECLARE_DYNCREATE(CKZdContextDataSlotB)
};
IMPLEMENT_DYNCREATE(CKZdContextDataSlotB, CKZdContextDataSlotA)

// Has run-time class information only: cannot be created.
class CKZdContextDataSlotFixed : public CKZdContextData {
  DECLARE_DYNAMIC(CKZdContextDataSlotFixed)
};
IMPLEMENT_DYNAMIC(CKZdContextDataSlotFixed, CKZdContextData)

// Not a container.
class CSlotStranger : public CObject {
  DECLARE_DYNCREATE(CSlotStranger)
};
IMPLEMENT_DYNCREATE(CSlotStranger, CObject)

namespace {

CRuntimeClass *const A = RUNTIME_CLASS(CKZdContextDataSlotA);
CRuntimeClass *const B = RUNTIME_CLASS(CKZdContextDataSlotB);

TEST(ContextDataManager, EdgeCases) {
  struct Case {
    const char *what;
    std::function<void(CContextDataManager &)> check;
  } cases[] = {
      {"a new table of 6 slots",
       [](CContextDataManager &m) {
         EXPECT_EQ(m.GetSize(), 6);
         EXPECT_EQ(m.GetUpperBound(), 5);
         for (int i = 0; i < 6; ++i) {
           EXPECT_EQ(m.GetContextDataAt(i), nullptr);
           EXPECT_EQ(m.GetLastReturnCode(i), 0);
           EXPECT_EQ(m.GetRuntimeClassAt(i), nullptr);
         }
         EXPECT_EQ(g_live, 0);
       }},
      {"one container per slot, created once",
       [](CContextDataManager &m) {
         m.SetRuntimeClassAt(0, A);
         EXPECT_EQ(g_live, 0);  // nothing before it is asked for
         CKZdContextData *first = m.GetContextDataAt(0);
         ASSERT_NE(first, nullptr);
         EXPECT_TRUE(first->IsKindOf(A));
         EXPECT_EQ(m.GetContextDataAt(0), first);
         EXPECT_EQ(m.GetLastReturnCode(0), 0);
         EXPECT_EQ(g_live, 1);
       }},
      {"flush keeps the class and the own delta flag",
       [](CContextDataManager &m) {
         m.SetRuntimeClassAt(1, B);
         m.SetDeltaMode(1, 1);
         CKZdContextData *old = m.GetContextDataAt(1);
         ASSERT_NE(old, nullptr);
         m.Flush(1);
         CKZdContextData *fresh = m.GetContextDataAt(1);
         ASSERT_NE(fresh, nullptr);
         EXPECT_TRUE(fresh->IsKindOf(B));
         EXPECT_EQ(fresh->isDelta(), 1);
         EXPECT_EQ(g_live, 1);  // the old one is gone
         m.Flush(2);            // no class: stays empty
         EXPECT_EQ(m.GetContextDataAt(2), nullptr);
       }},
      {"a class that is no container is ignored",
       [](CContextDataManager &m) {
         m.SetRuntimeClassAt(0, A);
         CKZdContextData *held = m.GetContextDataAt(0);
         m.SetRuntimeClassAt(0, RUNTIME_CLASS(CSlotStranger));
         EXPECT_EQ(m.GetRuntimeClassAt(0), A);
         EXPECT_EQ(m.GetContextDataAt(0), held);
       }},
      {"a new class replaces the slot",
       [](CContextDataManager &m) {
         m.SetRuntimeClassAt(0, A);
         ASSERT_NE(m.GetContextDataAt(0), nullptr);
         m.SetRuntimeClassAt(0, B);
         EXPECT_EQ(g_live, 0);
         EXPECT_EQ(m.GetLastReturnCode(0), -15);
         EXPECT_EQ(m.GetRuntimeClassAt(0), B);
         CKZdContextData *made = m.GetContextDataAt(0);
         ASSERT_NE(made, nullptr);
         EXPECT_TRUE(made->IsKindOf(B));
         EXPECT_EQ(m.GetLastReturnCode(0), 0);
         m.SetRuntimeClassAt(0, nullptr);
         EXPECT_EQ(m.GetRuntimeClassAt(0), nullptr);
         EXPECT_EQ(m.GetContextDataAt(0), nullptr);
       }},
      {"a class that cannot be created",
       [](CContextDataManager &m) {
         m.SetRuntimeClassAt(3, RUNTIME_CLASS(CKZdContextDataSlotFixed));
         EXPECT_EQ(m.GetContextDataAt(3), nullptr);
         EXPECT_EQ(m.GetLastReturnCode(3), -15);
         m.SetDeltaMode(1, 3);  // skipped silently
         EXPECT_EQ(m.GetContextDataAt(3), nullptr);
       }},
      {"shrinking from 6 to 4 and growing again",
       [](CContextDataManager &m) {
         for (int i = 0; i < 6; ++i) m.SetRuntimeClassAt(i, A);
         for (int i = 0; i < 6; ++i) ASSERT_NE(m.GetContextDataAt(i), nullptr);
         m.SetSize(4);
         EXPECT_EQ(g_live, 4);
         EXPECT_EQ(m.GetSize(), 4);
         EXPECT_EQ(m.GetContextDataAt(4), nullptr);
         m.SetSize(6);
         EXPECT_EQ(m.GetRuntimeClassAt(4), nullptr);
         EXPECT_EQ(m.GetRuntimeClassAt(5), nullptr);
         EXPECT_EQ(m.GetContextDataAt(5), nullptr);
         EXPECT_EQ(m.GetLastReturnCode(5), 0);
         EXPECT_EQ(m.GetRuntimeClassAt(3), A);
         m.SetSize(0);
         EXPECT_EQ(g_live, 0);
         EXPECT_EQ(m.GetUpperBound(), -1);
       }},
      {"delta mode for every slot creates the containers",
       [](CContextDataManager &m) {
         m.SetRuntimeClassAt(0, A);
         m.SetRuntimeClassAt(2, B);
         m.SetDeltaMode(1, -1);
         EXPECT_EQ(g_live, 2);
         EXPECT_EQ(m.GetContextDataAt(0)->isDelta(), 1);
         EXPECT_EQ(m.GetContextDataAt(2)->isDelta(), 1);
         EXPECT_EQ(m.GetContextDataAt(1), nullptr);
         m.Flush(-1);
         EXPECT_EQ(g_live, 2);
         EXPECT_EQ(m.GetContextDataAt(2)->isDelta(), 1);
       }},
      {"bad indexes",
       [](CContextDataManager &m) {
         m.SetRuntimeClassAt(0, A);
         EXPECT_EQ(m.GetLastReturnCode(-1), -15);
         EXPECT_EQ(m.GetLastReturnCode(6), -15);
         EXPECT_EQ(m.GetContextDataAt(-1), nullptr);
         EXPECT_EQ(m.GetContextDataAt(6), nullptr);
         EXPECT_EQ(m.GetRuntimeClassAt(-2), nullptr);
         m.SetRuntimeClassAt(6, A);
         m.SetDeltaMode(1, 7);
         m.Flush(-3);
         EXPECT_EQ(g_live, 0);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    {
      CContextDataManager manager(6);
      c.check(manager);
    }
    EXPECT_EQ(g_live, 0) << "the destructor deletes every container";
  }
}

TEST(ContextDataManager, DefaultHasNoSlots) {
  CContextDataManager m;
  EXPECT_EQ(m.GetSize(), 0);
  EXPECT_EQ(m.GetContextDataAt(0), nullptr);
  EXPECT_TRUE(m.IsKindOf(RUNTIME_CLASS(CContextDataManager)));
  EXPECT_EQ(RUNTIME_CLASS(CContextDataManager)->CreateObject(), nullptr);
}

}  // namespace
