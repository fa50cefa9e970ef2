// Run-time classes, dynamic creation, the live-object registry and exception blocks.
#include <afx.h>
#include <gtest/gtest.h>

#include "afxtest.h"

namespace {

class CShape : public CObject {
  DECLARE_DYNAMIC(CShape)
 public:
  int sides = 0;
};

class CPolygon : public CShape {
  DECLARE_DYNCREATE(CPolygon)
 public:
  CPolygon() { sides = 3; }
};

class CSquare : public CPolygon {
  DECLARE_SERIAL(CSquare)
 public:
  CSquare() { sides = 4; }
};

// Derives from the command target but names CObject as its base class.
class CContextLike : public CCmdTarget {
  DECLARE_DYNCREATE(CContextLike)
};

IMPLEMENT_DYNAMIC(CShape, CObject)
IMPLEMENT_DYNCREATE(CPolygon, CShape)
IMPLEMENT_SERIAL(CSquare, CPolygon, 1)
IMPLEMENT_DYNCREATE(CContextLike, CObject)

TEST(RuntimeClass, RecordsNameBaseSizeAndSchema) {
  const CRuntimeClass *c = RUNTIME_CLASS(CSquare);
  EXPECT_STREQ(c->m_lpszClassName, "CSquare");
  EXPECT_EQ(c->m_pBaseClass, RUNTIME_CLASS(CPolygon));
  EXPECT_EQ(c->m_pBaseClass->m_pBaseClass, RUNTIME_CLASS(CShape));
  EXPECT_EQ(RUNTIME_CLASS(CShape)->m_pBaseClass, RUNTIME_CLASS(CObject));
  EXPECT_EQ(RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);
  EXPECT_EQ(c->m_nObjectSize, int(sizeof(CSquare)));
  EXPECT_EQ(c->m_wSchema, 1u);
  EXPECT_EQ(RUNTIME_CLASS(CPolygon)->m_wSchema, 0xFFFFu);
  EXPECT_EQ(RUNTIME_CLASS(CContextLike)->m_pBaseClass, RUNTIME_CLASS(CObject));
}

TEST(RuntimeClass, IsKindOfAcrossThreeLevels) {
  CSquare square;
  CPolygon polygon;
  struct Case {
    const CObject *obj;
    const CRuntimeClass *cls;
    bool kind;
  } cases[] = {
      {&square, RUNTIME_CLASS(CSquare), true},   {&square, RUNTIME_CLASS(CPolygon), true},
      {&square, RUNTIME_CLASS(CShape), true},    {&square, RUNTIME_CLASS(CObject), true},
      {&polygon, RUNTIME_CLASS(CSquare), false}, {&polygon, RUNTIME_CLASS(CShape), true},
      {&square, RUNTIME_CLASS(CCmdTarget), false}, {&square, nullptr, false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(bool(c.obj->IsKindOf(c.cls)), c.kind) << c.obj->GetRuntimeClass()->m_lpszClassName << " / "
                                                    << (c.cls ? c.cls->m_lpszClassName : "NULL");
  EXPECT_TRUE(square.IsSerializable());
  EXPECT_FALSE(polygon.IsSerializable());
}

TEST(RuntimeClass, CreatesByClassAndByName) {
  CObject *a = RUNTIME_CLASS(CSquare)->CreateObject();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetRuntimeClass(), RUNTIME_CLASS(CSquare));
  EXPECT_EQ(static_cast<CSquare *>(a)->sides, 4);
  delete a;

  EXPECT_EQ(CRuntimeClass::FromName("CPolygon"), RUNTIME_CLASS(CPolygon));
  EXPECT_EQ(CRuntimeClass::FromName("CCmdTarget"), RUNTIME_CLASS(CCmdTarget));
  CObject *b = CRuntimeClass::CreateObject("CPolygon");
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->IsKindOf(RUNTIME_CLASS(CShape)));
  EXPECT_EQ(static_cast<CPolygon *>(b)->sides, 3);
  delete b;
}

TEST(RuntimeClass, RefusesWhatCannotBeCreated) {
  EXPECT_EQ(RUNTIME_CLASS(CShape)->CreateObject(), nullptr);  // dynamic, not creatable
  EXPECT_EQ(CRuntimeClass::CreateObject("CShape"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName("cpolygon"), nullptr);  // names match exactly
  EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), nullptr);
  EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);
}

TEST(LiveObjects, DeletedObjectIsNoLongerLive) {
  CObject *p = new CSquare;
  EXPECT_TRUE(AfxIsLiveObject(p));
  delete p;
  EXPECT_FALSE(AfxIsLiveObject(p));  // answered without reading the freed object
  EXPECT_FALSE(AfxIsLiveObject(nullptr));
  int plain = 0;
  EXPECT_FALSE(AfxIsLiveObject(&plain));
  {
    CPolygon onStack;
    EXPECT_TRUE(AfxIsLiveObject(&onStack));
  }
  // Probes of plain memory read nothing and accept any non-null address.
  EXPECT_TRUE(AfxIsValidAddress(&plain, sizeof plain));
  EXPECT_FALSE(AfxIsValidAddress(nullptr, 1));
}

TEST(LiveObjects, BaseAddressOfDerivedObjectIsLive) {
  CCmdTarget *t = new CContextLike;
  CObject *asObject = t;
  EXPECT_TRUE(AfxIsLiveObject(asObject));
  delete t;
  EXPECT_FALSE(AfxIsLiveObject(asObject));
}

TEST(Exceptions, CatchBlockDeletesTheException) {
  CException *seen = nullptr;
  TRY { AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, "x.dat"); }
  CATCH(CFileException, e) {
    seen = e;
    EXPECT_EQ(e->m_cause, CFileException::diskFull);
    EXPECT_TRUE(AfxIsLiveObject(e));
  }
  END_CATCH
  ASSERT_NE(seen, nullptr);
  EXPECT_FALSE(AfxIsLiveObject(seen));
}

TEST(Exceptions, DeleteInsideBlockAndRethrow) {
  // Deleting inside the block does not delete twice.
  TRY { AfxThrowMemoryException(); }
  CATCH_ALL(e) {
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CMemoryException)));
    e->Delete();
  }
  END_CATCH_ALL

  // A rethrown exception survives its first block and goes to the next one.
  CException *outer = nullptr;
  try {
    TRY { AfxThrowArchiveException(CArchiveException::badClass); }
    CATCH(CArchiveException, e) { THROW_LAST(); }
    END_CATCH
  } catch (CException *e) {
    outer = e;
    EXPECT_TRUE(AfxIsLiveObject(e));
    e->Delete();
  }
  ASSERT_NE(outer, nullptr);
  EXPECT_FALSE(AfxIsLiveObject(outer));
}

TEST(Exceptions, AndCatchPicksTheMatchingClass) {
  int which = 0;
  TRY { AfxThrowArchiveException(CArchiveException::endOfFile, "a.bin"); }
  CATCH(CFileException, e) { which = 1; }
  AND_CATCH(CArchiveException, e) {
    which = 2;
    char text[256];
    EXPECT_TRUE(e->GetErrorMessage(text, sizeof text));
    EXPECT_NE(std::string(text).find("a.bin"), std::string::npos);
  }
  END_CATCH
  EXPECT_EQ(which, 2);
}

}  // namespace
