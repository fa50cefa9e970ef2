// Colour frequency tables: how often each colour occurs in a set of 24-bit
// bitmaps, the colour frequency file that lists them (the palette files the
// window programs load), and the RIFF palette file made from one.
#pragma once
#include <string>

#include <windef.h>

#include "zdlists.h"

class CBitmap24File;

typedef DWORD COLORREF;

// One colour (0x00BBGGRR) and its number of pixels.
class CColorCount {
 public:
  CColorCount(COLORREF color, long count) : m_color(color), m_count(count) {}
  COLORREF m_color;
  long m_count;
};

// Hash list index of a colour: (red + green + blue) mod 256.
inline int ColorHash(COLORREF c) { return int(((c & 0xFF) + (c >> 8 & 0xFF) + (c >> 16 & 0xFF)) % 256); }

class CColorFrequencies {
 public:
  enum { kHashLists = 256 };

  CColorFrequencies() {}
  ~CColorFrequencies() { Empty(); }

  // Drops the names, the ordered list and every colour.
  void Empty();
  void AddName(const char *name);
  // Adds count pixels of a colour, appending a new record to its hash list
  // when the colour is new.
  void AddPixels(COLORREF color, long count);
  // Counts rows * width pixels of blue, green, red bytes, rows stride apart.
  void CountPixels(const BYTE *bits, uint32_t width, uint32_t rows, uint64_t stride);
  // Appends the name and counts every pixel of the loaded bitmap.
  void CountBitmap(const char *name, const CBitmap24File &bitmap);
  // Fills the ordered list: highest count first, equal counts by colour value.
  void OrderByCount();

  // Distinct colours in the hash lists.
  int ColorCount() const;
  CZdTypedList<CColorCount> &Ordered() { return m_ordered; }
  const CZdTypedList<CColorCount> &Ordered() const { return m_ordered; }
  const CZdOwningList<std::string> &Names() const { return m_names; }
  const CZdOwningList<CColorCount> &HashList(int i) const { return m_hash[i]; }

  // Used by the reader: a colour read from a file, kept in file order.
  BOOL AppendRead(COLORREF color, long count);

 private:
  CZdOwningList<CColorCount> m_hash[kHashLists];
  CZdTypedList<CColorCount> m_ordered;
  CZdOwningList<std::string> m_names;
};

// Outcome of a write, for callers that tell the failures apart.
enum FreqWriteStatus {
  kFreqWritten = 0,
  kFreqNothingToWrite,  // no colours, or none passes the filter
  kFreqOpenFailed,
  kFreqWriteFailed      // the file was removed
};

// Writes one block of the colour frequency file: the names, an empty line,
// the number of colours, a line for each colour (in the ordered list's
// order) whose count is at most filter (every colour when filter is 0), and
// two empty lines.  The file is created anew, or appended to when append is
// set.  FALSE when the table has no colours, none passes the filter, or the
// file cannot be opened or written (a file whose write failed is removed).
BOOL WriteFrequencyTable(const CColorFrequencies &table, const char *fileName, long filter, BOOL append,
                         FreqWriteStatus *status = nullptr);

// Reloads the first block of a colour frequency file into the emptied table,
// its colours in file order.  FALSE for a file that cannot be opened or does
// not follow the layout (the table then holds what was read so far).
BOOL ReadFrequencyFile(CColorFrequencies &table, const char *fileName);

// The RIFF palette file of a table: "RIFF", size, "PAL data", size, then a
// logical palette (version 0x0300) of n = max(minEntries, colours) entries,
// the table's colours in order, the rest black.  More than 65535 entries
// open nothing; a file whose write failed is removed.
enum PaletteWriteStatus { kPalWritten = 0, kPalTooMany, kPalOpenFailed, kPalWriteFailed };
enum { kMaxPaletteEntries = 65535 };
PaletteWriteStatus WritePaletteFile(const char *fileName, const CColorFrequencies &table, long minEntries);
