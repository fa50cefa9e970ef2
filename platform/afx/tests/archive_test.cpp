// Files and archives: round trip of serialised objects, bad input, sharing.
#include <afx.h>
#include <afxcoll.h>
#include <gtest/gtest.h>

#include "afxtest.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class CNote : public CObject {
  DECLARE_SERIAL(CNote)
 public:
  CNote() = default;
  void Serialize(CArchive &ar) override {
    if (ar.IsStoring()) {
      ar << m_title << m_count << m_ratio << m_when << m_flag << m_pNext;
    } else {
      ar >> m_title >> m_count >> m_ratio >> m_when >> m_flag >> m_pNext;
    }
  }
  ~CNote() override {
    if (m_pNext != this) delete m_pNext;
  }
  CString m_title;
  LONG m_count = 0;
  double m_ratio = 0;
  CTime m_when;
  BYTE m_flag = 0;
  CNote *m_pNext = nullptr;
};
IMPLEMENT_SERIAL(CNote, CObject, 2)

class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::path(afxtest::machineFolder.path) /
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir);
    path = (dir / "notes.dat").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  void store(const CObject *obj) {
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite);
    CArchive ar(&f, CArchive::store);
    ar << obj;
    ar.Close();
    f.Close();
  }

  std::filesystem::path dir;
  std::string path;
};

TEST_F(ArchiveTest, RoundTripOfLinkedObjects) {
  CNote *first = new CNote;
  first->m_title = "Instances: PROD";
  first->m_count = -7;
  first->m_ratio = 0.25;
  first->m_when = CTime(885505667);
  first->m_flag = 0xA5;
  first->m_pNext = new CNote;
  first->m_pNext->m_title = CString('x', 300);  // a length beyond one byte
  store(first);
  delete first;

  CFile f(path.c_str(), CFile::modeRead | CFile::shareDenyWrite);
  CArchive ar(&f, CArchive::load);
  CNote *back = nullptr;
  ar >> back;
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(back->m_title, "Instances: PROD");
  EXPECT_EQ(back->m_count, -7);
  EXPECT_EQ(back->m_ratio, 0.25);
  EXPECT_EQ(back->m_when.GetTime(), 885505667);
  EXPECT_EQ(back->m_flag, 0xA5);
  ASSERT_NE(back->m_pNext, nullptr);
  EXPECT_EQ(back->m_pNext->m_title.GetLength(), 300);
  EXPECT_EQ(back->m_pNext->m_pNext, nullptr);
  delete back;
}

TEST_F(ArchiveTest, SharedObjectIsStoredOnce) {
  CNote self;
  self.m_title = "loop";
  self.m_pNext = &self;
  store(&self);
  self.m_pNext = nullptr;

  CFile f(path.c_str(), CFile::modeRead);
  CArchive ar(&f, CArchive::load);
  CObject *obj = nullptr;
  ar >> obj;
  ASSERT_NE(obj, nullptr);
  ASSERT_TRUE(obj->IsKindOf(RUNTIME_CLASS(CNote)));
  CNote *n = static_cast<CNote *>(obj);
  EXPECT_EQ(n->m_pNext, n);
  EXPECT_STREQ(n->m_title, "loop");
  delete n;
}

TEST_F(ArchiveTest, TruncatedDataIsAnEndOfFileError) {
  CNote note;
  note.m_title = "a title long enough to cut";
  store(&note);
  auto full = std::filesystem::file_size(path);
  for (auto cut : {std::uintmax_t(1), full / 2, full - 1}) {
    store(&note);
    std::filesystem::resize_file(path, cut);
    CFile f(path.c_str(), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    int cause = -1;
    try {
      CNote *n = nullptr;
      ar >> n;
      delete n;
    } catch (CArchiveException *e) {
      cause = e->m_cause;
      e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::endOfFile) << "cut at " << cut;
  }
}

TEST_F(ArchiveTest, UnknownClassWrongSchemaAndWrongKind) {
  CNote note;
  store(&note);
  auto readCause = [&](const CRuntimeClass *want) {
    CFile f(path.c_str(), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    try {
      delete ar.ReadObject(want);
    } catch (CArchiveException *e) {
      int c = e->m_cause;
      e->Delete();
      return c;
    }
    return -1;
  };
  EXPECT_EQ(readCause(RUNTIME_CLASS(CObject)), -1);
  EXPECT_EQ(readCause(RUNTIME_CLASS(CFile)), int(CArchiveException::badClass));

  // Another schema of the same class: simulated by patching the class record.
  RUNTIME_CLASS(CNote)->m_wSchema = 3;
  EXPECT_EQ(readCause(nullptr), int(CArchiveException::badSchema));
  RUNTIME_CLASS(CNote)->m_wSchema = 3 | VERSIONABLE_SCHEMA;
  EXPECT_EQ(readCause(nullptr), -1);
  RUNTIME_CLASS(CNote)->m_wSchema = 2;

  // A class name no module defines.
  {
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&f, CArchive::store);
    ar << WORD(0xFFFF) << WORD(1) << WORD(7);
    ar.Write("CNobody", 7);
  }
  EXPECT_EQ(readCause(nullptr), int(CArchiveException::badClass));
}

TEST_F(ArchiveTest, WrongDirectionIsRefused) {
  CFile f(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
  CArchive ar(&f, CArchive::store);
  int cause = -1;
  try {
    LONG v;
    ar >> v;
  } catch (CArchiveException *e) {
    cause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(cause, CArchiveException::writeOnly);
}

TEST_F(ArchiveTest, FileErrorsAndSharing) {
  CFileException err;
  CFile missing;
  EXPECT_FALSE(missing.Open((dir / "none.dat").string().c_str(), CFile::modeRead, &err));
  EXPECT_EQ(err.m_cause, CFileException::fileNotFound);
  EXPECT_EQ(err.m_lOsError, ERROR_FILE_NOT_FOUND);

  CFile writer(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite);
  writer.Write("abc", 3);
  CFile second;
  EXPECT_FALSE(second.Open(path.c_str(), CFile::modeWrite | CFile::shareDenyNone, &err));
  EXPECT_EQ(err.m_cause, CFileException::sharingViolation);
  // Reading is allowed by the writer's deny-write.
  CFile reader(path.c_str(), CFile::modeRead | CFile::shareDenyNone);
  char buf[8] = {};
  EXPECT_EQ(reader.Read(buf, sizeof buf), 3u);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(reader.GetLength(), 3u);
  EXPECT_EQ(reader.GetFileName(), CString("notes.dat"));
  EXPECT_EQ(reader.GetFileTitle(), CString("notes"));

  // Keeping the data on open with modeNoTruncate, then appending.
  writer.Close();
  CFile again(path.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyWrite);
  again.SeekToEnd();
  again.Write("de", 2);
  EXPECT_EQ(again.GetLength(), 5u);
  again.SetLength(4);
  EXPECT_EQ(again.GetLength(), 4u);
  again.Close();

  int cause = -1;
  try {
    CFile::Remove((dir / "none.dat").string().c_str());
  } catch (CFileException *e) {
    cause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(cause, CFileException::fileNotFound);
}

}  // namespace
