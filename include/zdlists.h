// Typed lists over CObjList.  A named list of the library is one line:
//   class CZdDbs : public CZdTypedList<CZdDb> {};          // leaves its elements alone
//   class CZdMasterCDPs : public CZdOwningList<CZdMasterCDP> {};  // deletes them
#pragma once
#include "objlist.h"

// Fixes the element type of the accessors; owns nothing.
template <class T>
class CZdTypedList : public CObjList {
 public:
  CZdTypedList() {}
  virtual ~CZdTypedList() {}

  T *RemoveHead() { return static_cast<T *>(CObjList::RemoveHead()); }
  T *RemoveTail() { return static_cast<T *>(CObjList::RemoveTail()); }
  T *GetHead() const { return static_cast<T *>(CObjList::GetHead()); }
  T *GetTail() const { return static_cast<T *>(CObjList::GetTail()); }
  T *GetAt(void *position) const { return static_cast<T *>(CObjList::GetAt(position)); }
  T *GetNext(void *&position) const { return static_cast<T *>(CObjList::GetNext(position)); }
  T *GetPrev(void *&position) const { return static_cast<T *>(CObjList::GetPrev(position)); }
};

// Owns its elements: DeleteAll and the destructor delete them, head first.
template <class T>
class CZdOwningList : public CZdTypedList<T> {
 public:
  CZdOwningList() {}
  virtual ~CZdOwningList() { DeleteAll(); }

  void DeleteAll() {
    while (!this->IsEmpty()) {
      int before = this->GetCount();
      T *element = this->RemoveHead();
      if (this->GetCount() == before) {  // a broken chain: drop the nodes
        this->RemoveAll();
        break;
      }
      delete element;
    }
  }
};
