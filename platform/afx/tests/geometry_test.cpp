// Rectangles, points and sizes.
#include <afx.h>
#include <gtest/gtest.h>

#include "afxtest.h"

namespace {

TEST(Geometry, IntersectAndUnionTable) {
  struct Case {
    CRect a, b, inter, uni;
    bool overlaps;
  } cases[] = {
      {CRect(0, 0, 10, 10), CRect(5, 5, 15, 15), CRect(5, 5, 10, 10), CRect(0, 0, 15, 15), true},
      {CRect(0, 0, 10, 10), CRect(10, 0, 20, 10), CRect(), CRect(0, 0, 20, 10), false},  // edges touch only
      {CRect(0, 0, 10, 10), CRect(2, 2, 2, 8), CRect(), CRect(0, 0, 10, 10), false},     // empty b
      {CRect(3, 3, 3, 3), CRect(1, 1, 1, 1), CRect(), CRect(), false},
  };
  for (const Case &c : cases) {
    CRect i, u;
    EXPECT_EQ(bool(i.IntersectRect(&c.a, &c.b)), c.overlaps);
    EXPECT_TRUE(i == c.inter);
    u.UnionRect(&c.a, &c.b);
    EXPECT_TRUE(u == c.uni);
    EXPECT_TRUE((c.a & c.b) == c.inter);
  }
}

TEST(Geometry, MeasuresAndMoves) {
  CRect r(10, 20, 110, 70);
  EXPECT_EQ(r.Width(), 100);
  EXPECT_EQ(r.Height(), 50);
  EXPECT_TRUE(r.Size() == CSize(100, 50));
  EXPECT_TRUE(r.CenterPoint() == CPoint(60, 45));
  EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
  EXPECT_FALSE(r.PtInRect(CPoint(110, 20)));  // right and bottom edges are outside
  r.TopLeft() = CPoint(0, 0);
  EXPECT_TRUE(r == CRect(0, 0, 110, 70));
  r.OffsetRect(5, -5);
  r.InflateRect(1, 2);
  EXPECT_TRUE(r == CRect(4, -7, 116, 67));
  r.DeflateRect(1, 2, 3, 4);
  EXPECT_TRUE(r == CRect(5, -5, 113, 63));
  CRect flipped(10, 10, 0, 0);
  EXPECT_TRUE(flipped.IsRectEmpty());
  flipped.NormalizeRect();
  EXPECT_TRUE(flipped == CRect(0, 0, 10, 10));
  EXPECT_TRUE(CRect().IsRectNull());

  CPoint p(3, 4);
  CSize d = CPoint(10, 10) - p;
  EXPECT_TRUE(d == CSize(7, 6));
  p += CSize(1, 1);
  EXPECT_TRUE(p == CPoint(4, 5));
  EXPECT_TRUE(-p == CPoint(-4, -5));
  EXPECT_TRUE(CPoint(DWORD(MAKELONG(-2, 3))) == CPoint(-2, 3));
}

}  // namespace
