#include <gtest/gtest.h>

#include <vector>

#include "objlist.h"
#include "zdlists.h"

namespace {

int g_items[8];

std::vector<void *> forward(const CObjList &list) {
  std::vector<void *> out;
  void *pos = list.GetHeadPosition();
  while (pos) out.push_back(list.GetNext(pos));
  return out;
}

std::vector<void *> backward(const CObjList &list) {
  std::vector<void *> out;
  void *pos = list.GetTailPosition();
  while (pos) out.push_back(list.GetPrev(pos));
  return out;
}

// Checks count, head/tail emptiness and that both walks agree.
void expectConsistent(const CObjList &list, const std::vector<void *> &expected) {
  EXPECT_EQ(list.GetCount(), int(expected.size()));
  EXPECT_EQ(list.IsEmpty(), expected.empty() ? 1 : 0);
  EXPECT_EQ(list.GetHeadPosition() == nullptr, expected.empty());
  EXPECT_EQ(list.GetTailPosition() == nullptr, expected.empty());
  EXPECT_EQ(forward(list), expected);
  std::vector<void *> rev(expected.rbegin(), expected.rend());
  EXPECT_EQ(backward(list), rev);
}

}  // namespace

TEST(ObjList, AddRemoveKeepsOrderAndInvariant) {
  CObjList list;
  expectConsistent(list, {});
  EXPECT_EQ(list.RemoveHead(), nullptr);
  EXPECT_EQ(list.RemoveTail(), nullptr);
  EXPECT_EQ(list.GetHead(), nullptr);
  EXPECT_EQ(list.GetTail(), nullptr);

  void *p1 = list.AddTail(&g_items[1]);
  list.AddTail(&g_items[2]);
  list.AddHead(&g_items[0]);
  ASSERT_NE(p1, nullptr);
  expectConsistent(list, {&g_items[0], &g_items[1], &g_items[2]});
  EXPECT_EQ(list.GetHead(), &g_items[0]);
  EXPECT_EQ(list.GetTail(), &g_items[2]);
  EXPECT_EQ(list.GetAt(p1), &g_items[1]);
  EXPECT_EQ(list.GetAt(nullptr), nullptr);

  list.SetAt(p1, &g_items[5]);
  list.SetAt(nullptr, &g_items[6]);
  expectConsistent(list, {&g_items[0], &g_items[5], &g_items[2]});

  list.RemoveAt(p1);  // middle
  expectConsistent(list, {&g_items[0], &g_items[2]});
  EXPECT_EQ(list.RemoveHead(), &g_items[0]);
  expectConsistent(list, {&g_items[2]});
  EXPECT_EQ(list.RemoveTail(), &g_items[2]);
  expectConsistent(list, {});

  // RemoveAt of the head, the tail and the only node fixes head and tail.
  void *a = list.AddTail(&g_items[0]);
  list.AddTail(&g_items[1]);
  void *c = list.AddTail(&g_items[2]);
  list.RemoveAt(a);
  expectConsistent(list, {&g_items[1], &g_items[2]});
  list.RemoveAt(c);
  expectConsistent(list, {&g_items[1]});
  list.RemoveAt(list.GetHeadPosition());
  expectConsistent(list, {});
}

TEST(ObjList, NullDataIsAnElement) {
  CObjList list;
  list.AddTail(nullptr);
  list.AddTail(&g_items[0]);
  expectConsistent(list, {nullptr, &g_items[0]});
  EXPECT_EQ(list.Find(nullptr), list.GetHeadPosition());
}

TEST(ObjList, FindAndFindIndex) {
  CObjList list;
  std::vector<void *> positions;
  // 0 1 2 0 1
  for (int i : {0, 1, 2, 0, 1}) positions.push_back(list.AddTail(&g_items[i]));

  EXPECT_EQ(list.Find(&g_items[0]), positions[0]);
  EXPECT_EQ(list.Find(&g_items[0], positions[0]), positions[3]);  // skips the start
  EXPECT_EQ(list.Find(&g_items[1], positions[1]), positions[4]);
  EXPECT_EQ(list.Find(&g_items[2], positions[2]), nullptr);
  EXPECT_EQ(list.Find(&g_items[7]), nullptr);
  EXPECT_EQ(list.Find(&g_items[1], positions[4]), nullptr);  // start at the tail

  EXPECT_EQ(list.FindIndex(0), positions[0]);
  EXPECT_EQ(list.FindIndex(4), positions[4]);
  EXPECT_EQ(list.FindIndex(5), nullptr);
  EXPECT_EQ(list.FindIndex(-1), nullptr);
}

TEST(ObjList, RemovalNeverTouchesData) {
  struct Probe {
    int alive = 1;
  } probes[3];
  {
    CObjList list;
    for (auto &p : probes) list.AddTail(&p);
    list.RemoveHead();
    list.RemoveAll();
    expectConsistent(list, {});
    for (auto &p : probes) list.AddTail(&p);
  }  // destructor frees nodes only
  for (auto &p : probes) EXPECT_EQ(p.alive, 1);
}

TEST(ObjList, NodeDestructorUnlinksFromNeighbours) {
  CObjListNode a(&g_items[0]), c(&g_items[2]);
  auto *b = new CObjListNode(&g_items[1], &a, &c);
  a.setNext(b);
  c.setPrev(b);
  delete b;
  EXPECT_EQ(a.getNext(), &c);
  EXPECT_EQ(c.getPrev(), &a);
}

// A node linking back to itself stops every walk instead of looping.
TEST(ObjList, SelfLinkedNodeStopsWalks) {
  CObjList list;
  list.AddTail(&g_items[0]);
  void *second = list.AddTail(&g_items[1]);
  list.AddTail(&g_items[2]);
  auto *node = static_cast<CObjListNode *>(second);
  CObjListNode *third = node->getNext();
  node->setNext(node);

  void *pos = second;
  EXPECT_EQ(list.GetNext(pos), nullptr);
  EXPECT_EQ(pos, nullptr);
  EXPECT_EQ(list.FindIndex(2), nullptr);
  EXPECT_EQ(list.Find(&g_items[2]), nullptr);

  node->setNext(third);
  node->setPrev(node);
  pos = second;
  EXPECT_EQ(list.GetPrev(pos), nullptr);
  EXPECT_EQ(pos, nullptr);

  // Self-linked tail: RemoveTail stops; RemoveAll ends without looping.
  third->setNext(third);
  EXPECT_EQ(list.RemoveTail(), nullptr);
  node->setPrev(static_cast<CObjListNode *>(list.GetHeadPosition()));
  third->setNext(nullptr);
  node->setNext(node);
  list.RemoveAll();  // frees head and the self-linked node, stops there
  EXPECT_EQ(list.GetCount(), 0);
  third->setPrev(nullptr);  // cut off by the loop: never reached
  delete third;
}

// ---- typed lists ----

namespace {

struct Element {
  explicit Element(int *deaths, Element *child = nullptr) : m_deaths(deaths) {
    if (child) children.AddTail(child);
  }
  ~Element() { ++*m_deaths; }
  int *m_deaths;
  // Owned subtree, as a registry key owns its subkeys.
  struct Children : public CZdOwningList<Element> {} children;
};

class CElements : public CZdOwningList<Element> {};
class CElementRefs : public CZdTypedList<Element> {};

}  // namespace

TEST(TypedList, AccessorsAreTyped) {
  int deaths = 0;
  Element a(&deaths), b(&deaths), c(&deaths);
  CElementRefs refs;
  refs.AddTail(&a);
  refs.AddTail(&b);
  refs.AddTail(&c);
  void *pos = refs.GetHeadPosition();
  Element *first = refs.GetNext(pos);
  EXPECT_EQ(first, &a);
  EXPECT_EQ(refs.GetAt(pos), &b);
  pos = refs.GetTailPosition();
  EXPECT_EQ(refs.GetPrev(pos), &c);
  EXPECT_EQ(refs.GetPrev(pos), &b);
  EXPECT_EQ(refs.GetHead(), &a);
  EXPECT_EQ(refs.GetTail(), &c);
  EXPECT_EQ(refs.RemoveTail(), &c);
  EXPECT_EQ(refs.RemoveHead(), &a);
  EXPECT_EQ(refs.GetCount(), 1);
  EXPECT_EQ(deaths, 0);
}

TEST(TypedList, NonOwningListLeavesElementsAlive) {
  int deaths = 0;
  Element a(&deaths), b(&deaths);
  {
    CElementRefs refs;
    refs.AddTail(&a);
    refs.AddTail(&b);
  }
  EXPECT_EQ(deaths, 0);
}

TEST(TypedList, OwningListDeletesElementsAndTheirTrees) {
  int deaths = 0;
  {
    CElements list;
    // a -> (b -> (c)), d
    list.AddTail(new Element(&deaths, new Element(&deaths, new Element(&deaths))));
    list.AddTail(new Element(&deaths));
  }
  EXPECT_EQ(deaths, 4);

  deaths = 0;
  CElements list;
  list.AddTail(new Element(&deaths));
  list.AddTail(new Element(&deaths));
  Element *taken = list.RemoveHead();  // the caller owns what it takes
  list.DeleteAll();
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  delete taken;
  EXPECT_EQ(deaths, 2);
  list.DeleteAll();  // empty: nothing happens
  EXPECT_EQ(deaths, 2);
}

TEST(TypedList, DeleteAllDeletesHeadFirst) {
  static std::vector<int> order;
  struct Tagged {
    explicit Tagged(int t) : tag(t) {}
    ~Tagged() { order.push_back(tag); }
    int tag;
  };
  order.clear();
  {
    CZdOwningList<Tagged> list;
    for (int i = 1; i <= 3; ++i) list.AddTail(new Tagged(i));
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}
