// Collection templates and the type-safe pointer collections.
#pragma once
#include "afxcoll.h"

// An array of TYPE pointers over CObArray or CPtrArray.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
  using E = typename BASE_CLASS::ElementType;

 public:
  TYPE GetAt(int i) const { return (TYPE)BASE_CLASS::GetAt(i); }
  TYPE &ElementAt(int i) { return (TYPE &)BASE_CLASS::ElementAt(i); }
  void SetAt(int i, TYPE p) { BASE_CLASS::SetAt(i, (E)p); }
  void SetAtGrow(int i, TYPE p) { BASE_CLASS::SetAtGrow(i, (E)p); }
  int Add(TYPE p) { return BASE_CLASS::Add((E)p); }
  int Append(const CTypedPtrArray &src) { return BASE_CLASS::Append(src); }
  void Copy(const CTypedPtrArray &src) { BASE_CLASS::Copy(src); }
  void InsertAt(int i, TYPE p, int count = 1) { BASE_CLASS::InsertAt(i, (E)p, count); }
  void InsertAt(int start, CTypedPtrArray *src) { BASE_CLASS::InsertAt(start, src); }
  TYPE operator[](int i) const { return GetAt(i); }
  TYPE &operator[](int i) { return ElementAt(i); }
};

// A list of TYPE pointers over CObList or CPtrList.
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
  using E = typename BASE_CLASS::ElementType;  // element type of the base, never its list overloads

 public:
  explicit CTypedPtrList(int blockSize = 10) : BASE_CLASS(blockSize) {}

  TYPE &GetHead() { return (TYPE &)BASE_CLASS::GetHead(); }
  TYPE GetHead() const { return (TYPE)BASE_CLASS::GetHead(); }
  TYPE &GetTail() { return (TYPE &)BASE_CLASS::GetTail(); }
  TYPE GetTail() const { return (TYPE)BASE_CLASS::GetTail(); }
  TYPE RemoveHead() { return (TYPE)BASE_CLASS::RemoveHead(); }
  TYPE RemoveTail() { return (TYPE)BASE_CLASS::RemoveTail(); }
  POSITION AddHead(TYPE p) { return BASE_CLASS::AddHead((E)p); }
  POSITION AddTail(TYPE p) { return BASE_CLASS::AddTail((E)p); }
  void AddHead(CTypedPtrList *other) { BASE_CLASS::AddHead(other); }
  void AddTail(CTypedPtrList *other) { BASE_CLASS::AddTail(other); }
  TYPE &GetNext(POSITION &p) { return (TYPE &)BASE_CLASS::GetNext(p); }
  TYPE GetNext(POSITION &p) const { return (TYPE)BASE_CLASS::GetNext(p); }
  TYPE &GetPrev(POSITION &p) { return (TYPE &)BASE_CLASS::GetPrev(p); }
  TYPE GetPrev(POSITION &p) const { return (TYPE)BASE_CLASS::GetPrev(p); }
  TYPE &GetAt(POSITION p) { return (TYPE &)BASE_CLASS::GetAt(p); }
  TYPE GetAt(POSITION p) const { return (TYPE)BASE_CLASS::GetAt(p); }
  void SetAt(POSITION p, TYPE v) { BASE_CLASS::SetAt(p, (E)v); }
};
