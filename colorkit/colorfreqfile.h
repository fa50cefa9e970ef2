// The colour frequency file reader: the colours of the first table of a
// palette file ("kpal24.dat"), in file order.
#pragma once
#include <afx.h>
#include <afxcoll.h>

// One colour of the file and its pixel count.
class CColorFreq : public CObject {
  DECLARE_DYNAMIC(CColorFreq)
 public:
  CColorFreq(COLORREF color, long count) : m_color(color), m_count(count) {}
  COLORREF GetColor() const { return m_color; }
  long GetCount() const { return m_count; }

  COLORREF m_color;
  long m_count;
};

// A list of CColorFreq that deletes the colours it still holds.
class CColorFreqList : public CObList {
  DECLARE_DYNAMIC(CColorFreqList)
 public:
  CColorFreqList() : CObList(10) {}
  ~CColorFreqList() override { DeleteAll(); }
  void DeleteAll();
};

class CColorFreqFile {
 public:
  enum { kBuckets = 256 };

  CColorFreqFile();
  ~CColorFreqFile();

  // Replaces the content with the file's; TRUE when its whole first table was read.
  BOOL Read(const char *path);
  // The colours (CColorFreq) in file order; meaningful after a successful Read.
  CObList &GetColorList() { return m_colors; }
  const CStringList &GetFileNames() const { return m_fileNames; }
  // Bucket of a colour: (red + green + blue) mod 256.
  static int BucketOf(COLORREF color);
  const CColorFreqList &GetBucket(int index) const { return m_pBuckets[index]; }

 private:
  CColorFreqFile(const CColorFreqFile &) = delete;
  CColorFreqFile &operator=(const CColorFreqFile &) = delete;
  void FreeBuckets();

  CColorFreqList *m_pBuckets;
  CObList m_colors;  // refers to the buckets' objects
  CStringList m_fileNames;
};
