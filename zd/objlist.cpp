#include "objlist.h"

#include <new>

CObjListNode::~CObjListNode() {
  if (m_pPrev && m_pPrev != this) m_pPrev->m_pNext = m_pNext;
  if (m_pNext && m_pNext != this) m_pNext->m_pPrev = m_pPrev;
  m_pPrev = nullptr;
  m_pNext = nullptr;
}

CObjList::~CObjList() { RemoveAll(); }

void *CObjList::AddHead(void *data) {
  CObjListNode *node = new (std::nothrow) CObjListNode(data, nullptr, m_pHead);
  if (!node) return nullptr;
  if (m_pHead)
    m_pHead->setPrev(node);
  else
    m_pTail = node;
  m_pHead = node;
  ++m_nCount;
  return node;
}

void *CObjList::AddTail(void *data) {
  CObjListNode *node = new (std::nothrow) CObjListNode(data, m_pTail, nullptr);
  if (!node) return nullptr;
  if (m_pTail)
    m_pTail->setNext(node);
  else
    m_pHead = node;
  m_pTail = node;
  ++m_nCount;
  return node;
}

// Takes a node out of the chain and frees it; the node's destructor joins
// its neighbours.
void CObjList::unlink(CObjListNode *node) {
  if (node == m_pHead) m_pHead = node->getNext();
  if (node == m_pTail) m_pTail = node->getPrev();
  delete node;
  if (m_nCount > 0) --m_nCount;
  if (!m_pHead || !m_pTail) {
    m_pHead = m_pTail = nullptr;
    m_nCount = 0;
  }
}

void *CObjList::RemoveHead() {
  CObjListNode *node = m_pHead;
  if (!node || node->getNext() == node || node->getPrev() == node) return nullptr;
  void *data = node->getData();
  unlink(node);
  return data;
}

void *CObjList::RemoveTail() {
  CObjListNode *node = m_pTail;
  if (!node || node->getNext() == node || node->getPrev() == node) return nullptr;
  void *data = node->getData();
  unlink(node);
  return data;
}

void CObjList::RemoveAt(void *position) {
  if (!position) return;
  unlink(static_cast<CObjListNode *>(position));
}

void CObjList::RemoveAll() {
  CObjListNode *node = m_pHead;
  while (node) {
    CObjListNode *next = node->getNext();
    bool selfLinked = next == node || node->getPrev() == node;
    node->setPrev(nullptr);
    node->setNext(nullptr);
    delete node;
    if (selfLinked) break;
    node = next;
  }
  m_pHead = m_pTail = nullptr;
  m_nCount = 0;
}

void *CObjList::GetNext(void *&position) const {
  CObjListNode *node = static_cast<CObjListNode *>(position);
  if (!node || node->getNext() == node) {
    position = nullptr;
    return nullptr;
  }
  position = node->getNext();
  return node->getData();
}

void *CObjList::GetPrev(void *&position) const {
  CObjListNode *node = static_cast<CObjListNode *>(position);
  if (!node || node->getPrev() == node) {
    position = nullptr;
    return nullptr;
  }
  position = node->getPrev();
  return node->getData();
}

void *CObjList::GetAt(void *position) const {
  return position ? static_cast<CObjListNode *>(position)->getData() : nullptr;
}

void CObjList::SetAt(void *position, void *data) {
  if (position) static_cast<CObjListNode *>(position)->setData(data);
}

void *CObjList::Find(void *data, void *startAfter) const {
  CObjListNode *node = startAfter ? static_cast<CObjListNode *>(startAfter)->getNext() : m_pHead;
  CObjListNode *prev = startAfter ? static_cast<CObjListNode *>(startAfter) : nullptr;
  while (node && node != prev) {
    if (node->getData() == data) return node;
    prev = node;
    node = node->getNext();
  }
  return nullptr;
}

void *CObjList::FindIndex(int index) const {
  if (index < 0 || index >= m_nCount) return nullptr;
  CObjListNode *node = m_pHead;
  for (int i = 0; i < index && node; ++i) {
    if (node->getNext() == node) return nullptr;
    node = node->getNext();
  }
  return node;
}
