// Doubly linked list of untyped pointers; it never deletes what it points to.
#pragma once

class CObjListNode {
 public:
  CObjListNode(void *data = nullptr, CObjListNode *prev = nullptr, CObjListNode *next = nullptr)
      : m_pPrev(prev), m_pNext(next), m_pData(data) {}
  // Unlinks the node: joins its neighbours and clears its own links.
  virtual ~CObjListNode();

  CObjListNode *getNext() const { return m_pNext; }
  CObjListNode *getPrev() const { return m_pPrev; }
  void *getData() const { return m_pData; }
  void setNext(CObjListNode *next) { m_pNext = next; }
  void setPrev(CObjListNode *prev) { m_pPrev = prev; }
  void setData(void *data) { m_pData = data; }

 protected:
  CObjListNode *m_pPrev;
  CObjListNode *m_pNext;
  void *m_pData;

 private:
  CObjListNode(const CObjListNode &) = delete;
  CObjListNode &operator=(const CObjListNode &) = delete;
};

// A position is a node handed out as an opaque pointer; null ends a walk.
class CObjList {
 public:
  CObjList() : m_pHead(nullptr), m_pTail(nullptr), m_nCount(0) {}
  virtual ~CObjList();

  void *AddHead(void *data);
  void *AddTail(void *data);
  void *RemoveHead();
  void *RemoveTail();
  void RemoveAt(void *position);
  void RemoveAll();

  void *GetHeadPosition() const { return m_pHead; }
  void *GetTailPosition() const { return m_pTail; }
  void *GetNext(void *&position) const;
  void *GetPrev(void *&position) const;
  void *GetAt(void *position) const;
  void SetAt(void *position, void *data);
  void *GetHead() const { return m_pHead ? m_pHead->getData() : nullptr; }
  void *GetTail() const { return m_pTail ? m_pTail->getData() : nullptr; }
  void *Find(void *data, void *startAfter = nullptr) const;
  void *FindIndex(int index) const;
  int GetCount() const { return m_nCount; }
  int IsEmpty() const { return m_nCount == 0 ? 1 : 0; }

 protected:
  void unlink(CObjListNode *node);

  CObjListNode *m_pHead;
  CObjListNode *m_pTail;
  int m_nCount;

 private:
  CObjList(const CObjList &) = delete;
  CObjList &operator=(const CObjList &) = delete;
};
