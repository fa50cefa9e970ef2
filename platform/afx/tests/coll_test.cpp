// Lists, arrays and maps: order, positions, removal during iteration.
#include <afxtempl.h>
#include <gtest/gtest.h>

#include "afxtest.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class CItem : public CObject {
 public:
  explicit CItem(int v) : value(v) {}
  int value;
};

std::vector<std::string> walk(const CStringList &l) {
  std::vector<std::string> out;
  for (POSITION p = l.GetHeadPosition(); p;) out.push_back(std::string(l.GetNext(p)));
  return out;
}

std::vector<std::string> walkBack(const CStringList &l) {
  std::vector<std::string> out;
  for (POSITION p = l.GetTailPosition(); p;) out.push_back(std::string(l.GetPrev(p)));
  return out;
}

using V = std::vector<std::string>;

TEST(Lists, OrderOfInsertion) {
  CStringList l;
  l.AddTail("b");
  l.AddHead("a");
  l.AddTail(CString("d"));
  POSITION d = l.Find("d");
  ASSERT_NE(d, nullptr);
  l.InsertBefore(d, "c");
  l.InsertAfter(d, "e");
  EXPECT_EQ(walk(l), (V{"a", "b", "c", "d", "e"}));
  EXPECT_EQ(walkBack(l), (V{"e", "d", "c", "b", "a"}));
  EXPECT_EQ(l.GetCount(), 5);
  EXPECT_STREQ(l.GetHead(), "a");
  EXPECT_STREQ(l.GetTail(), "e");
  EXPECT_STREQ(l.GetAt(l.FindIndex(2)), "c");
  EXPECT_EQ(l.FindIndex(5), nullptr);
  EXPECT_EQ(l.Find("c", l.Find("c")), nullptr);  // search starts after the position
  EXPECT_EQ(l.Find("zz"), nullptr);

  CStringList other;
  other.AddTail("x");
  other.AddTail("y");
  l.AddHead(&other);
  l.AddTail(&other);
  EXPECT_EQ(walk(l), (V{"x", "y", "a", "b", "c", "d", "e", "x", "y"}));
  l.AddTail(&l);  // appending itself doubles it once
  EXPECT_EQ(l.GetCount(), 18);
  EXPECT_STREQ(l.RemoveHead(), "x");
  EXPECT_STREQ(l.RemoveTail(), "y");
  l.RemoveAll();
  EXPECT_TRUE(l.IsEmpty());
  EXPECT_EQ(l.GetHeadPosition(), nullptr);
}

TEST(Lists, RemovalDuringIteration) {
  // Removing the element just returned by GetNext keeps the walk going.
  CStringList l;
  for (const char *s : {"keep1", "drop1", "drop2", "keep2", "drop3"}) l.AddTail(s);
  for (POSITION p = l.GetHeadPosition(); p;) {
    POSITION cur = p;
    CString s = l.GetNext(p);
    if (s.Left(4) == "drop") l.RemoveAt(cur);
  }
  EXPECT_EQ(walk(l), (V{"keep1", "keep2"}));
  EXPECT_STREQ(l.GetTail(), "keep2");
}

TEST(Lists, TypedPointerLists) {
  CTypedPtrList<CObList, CItem *> objs;
  CItem a(1), b(2), c(3);
  objs.AddTail(&a);
  objs.AddTail(&b);
  objs.AddHead(&c);
  std::vector<int> got;
  for (POSITION p = objs.GetHeadPosition(); p;) got.push_back(objs.GetNext(p)->value);
  EXPECT_EQ(got, (std::vector<int>{3, 1, 2}));
  POSITION pb = objs.Find(&b);
  ASSERT_NE(pb, nullptr);
  EXPECT_EQ(objs.GetAt(pb), &b);
  objs.RemoveAt(pb);
  EXPECT_EQ(objs.GetTail(), &a);
  EXPECT_TRUE(objs.IsKindOf(RUNTIME_CLASS(CObList)));

  CTypedPtrList<CPtrList, CItem *> ptrs(10);
  ptrs.AddTail(&a);
  ptrs.AddTail(&b);
  EXPECT_EQ(ptrs.RemoveHead()->value, 1);
  EXPECT_EQ(ptrs.GetHead()->value, 2);
  EXPECT_TRUE(ptrs.IsKindOf(RUNTIME_CLASS(CPtrList)));

  // Elements that are lists themselves are added as elements, not spliced in.
  CObList inner;
  inner.AddTail(&a);
  CTypedPtrList<CObList, CObList *> lists;
  lists.AddTail(&inner);
  lists.AddHead(&inner);
  EXPECT_EQ(lists.GetCount(), 2);
  EXPECT_EQ(lists.GetHead(), &inner);
}

TEST(Arrays, GrowInsertRemove) {
  CStringArray a;
  EXPECT_EQ(a.Add("one"), 0);
  a.Add("three");
  a.InsertAt(1, "two");
  a.SetAtGrow(5, "six");
  ASSERT_EQ(a.GetSize(), 6);
  EXPECT_EQ(a.GetUpperBound(), 5);
  EXPECT_STREQ(a[1], "two");
  EXPECT_STREQ(a.GetAt(3), "");
  a.RemoveAt(3, 2);
  EXPECT_STREQ(a[3], "six");
  a[0] = "ONE";
  EXPECT_STREQ(a.GetAt(0), "ONE");
  EXPECT_THROW(a.GetAt(4), std::out_of_range);
  EXPECT_THROW(a.RemoveAt(3, 2), std::out_of_range);
  a.SetSize(1);
  EXPECT_EQ(a.GetSize(), 1);

  CArray<int, int> n;
  for (int i = 0; i < 5; ++i) n.Add(i * i);
  CArray<int, int> m;
  m.Copy(n);
  m.Append(n);
  EXPECT_EQ(m.GetSize(), 10);
  EXPECT_EQ(m[9], 16);
  n.InsertAt(0, &m);
  EXPECT_EQ(n.GetSize(), 15);
  EXPECT_EQ(n.GetData()[14], 16);
}

TEST(Arrays, TypedPointerArrayOwnsNothing) {
  CTypedPtrArray<CObArray, CItem *> arr;
  for (int i = 0; i < 3; ++i) arr.Add(new CItem(i * 10));
  EXPECT_EQ(arr[2]->value, 20);
  EXPECT_EQ(arr.GetAt(1)->value, 10);
  arr.ElementAt(0)->value = 7;
  EXPECT_EQ(arr[0]->value, 7);
  for (int i = 0; i < arr.GetSize(); ++i) delete arr[i];
  arr.RemoveAll();
  EXPECT_EQ(arr.GetSize(), 0);
}

TEST(Maps, LookupSetRemove) {
  CMapStringToPtr m;
  int x = 1, y = 2;
  m.SetAt("SID=12", &x);
  m["SID=13"] = &y;
  void *p = nullptr;
  EXPECT_TRUE(m.Lookup("SID=12", p));
  EXPECT_EQ(p, &x);
  EXPECT_FALSE(m.Lookup("sid=12", p));  // keys compare exactly
  m.SetAt("SID=12", &y);                 // replaces
  EXPECT_EQ(m.GetCount(), 2);
  EXPECT_TRUE(m.Lookup("SID=12", p));
  EXPECT_EQ(p, &y);
  EXPECT_TRUE(m.RemoveKey("SID=12"));
  EXPECT_FALSE(m.RemoveKey("SID=12"));
  EXPECT_EQ(m.GetCount(), 1);

  CMapPtrToWord counts;
  counts[&x]++;
  counts[&x]++;
  counts[&y]++;
  WORD w = 0;
  EXPECT_TRUE(counts.Lookup(&x, w));
  EXPECT_EQ(w, 2);
  EXPECT_FALSE(counts.Lookup(nullptr, w));
}

TEST(Maps, IterationVisitsEveryPairOnceAndAllowsRemoval) {
  CMapPtrToPtr m;
  std::vector<int> keys(100);
  for (int i = 0; i < 100; ++i) m.SetAt(&keys[i], reinterpret_cast<void *>(intptr_t(i)));
  std::set<void *> seen;
  POSITION p = m.GetStartPosition();
  while (p) {
    void *k, *v;
    m.GetNextAssoc(p, k, v);
    EXPECT_TRUE(seen.insert(k).second);
    // The position already points past this pair: removing it is allowed.
    if (intptr_t(v) % 2) m.RemoveKey(k);
  }
  EXPECT_EQ(seen.size(), 100u);
  EXPECT_EQ(m.GetCount(), 50);
  for (int i = 0; i < 100; ++i) {
    void *v;
    EXPECT_EQ(bool(m.Lookup(&keys[i], v)), i % 2 == 0);
  }
  m.RemoveAll();
  EXPECT_EQ(m.GetStartPosition(), nullptr);
}

TEST(Maps, GenericMapWithStringKeys) {
  CMap<CString, const CString &, int, int> m;
  m.InitHashTable(7);
  m[CString("a")] = 1;
  m.SetAt(CString("b"), 2);
  int v = 0;
  EXPECT_TRUE(m.Lookup(CString("b"), v));
  EXPECT_EQ(v, 2);
  std::map<std::string, int> all;
  for (POSITION p = m.GetStartPosition(); p;) {
    CString k;
    m.GetNextAssoc(p, k, v);
    all[std::string(k)] = v;
  }
  EXPECT_EQ(all, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
  EXPECT_EQ(m.GetHashTableSize(), 7u);
}

}  // namespace
