// Collections of pointers, objects and strings.
#pragma once
#include "afxcollimpl.h"

class CObList : public CList<CObject *, CObject *> {
  DECLARE_DYNAMIC(CObList)
 public:
  explicit CObList(int blockSize = 10) : CList(blockSize) {}
};

class CPtrList : public CList<void *, void *> {
  DECLARE_DYNAMIC(CPtrList)
 public:
  explicit CPtrList(int blockSize = 10) : CList(blockSize) {}
};

class CStringList : public CList<CString, LPCSTR> {
  DECLARE_DYNAMIC(CStringList)
 public:
  explicit CStringList(int blockSize = 10) : CList(blockSize) {}
};

class CObArray : public CArray<CObject *, CObject *> {
  DECLARE_DYNAMIC(CObArray)
 public:
  CObArray() = default;
};

class CStringArray : public CArray<CString, LPCSTR> {
  DECLARE_DYNAMIC(CStringArray)
 public:
  CStringArray() = default;
};

class CMapPtrToWord : public CMap<void *, void *, WORD, WORD> {
  DECLARE_DYNAMIC(CMapPtrToWord)
 public:
  explicit CMapPtrToWord(int blockSize = 10) : CMap(blockSize) {}
};

class CMapPtrToPtr : public CMap<void *, void *, void *, void *> {
  DECLARE_DYNAMIC(CMapPtrToPtr)
 public:
  explicit CMapPtrToPtr(int blockSize = 10) : CMap(blockSize) {}
};

class CMapStringToPtr : public CMap<CString, LPCSTR, void *, void *> {
  DECLARE_DYNAMIC(CMapStringToPtr)
 public:
  explicit CMapStringToPtr(int blockSize = 10) : CMap(blockSize) {}
};
