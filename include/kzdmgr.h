// A screen's table of container slots: each slot names the container class
// to create and holds the container once created.
#pragma once
#include "kzd.h"

class CContextDataManager : public CObject {
  DECLARE_DYNAMIC(CContextDataManager)
 public:
  explicit CContextDataManager(UINT slots = 0);
  ~CContextDataManager() override;

  int GetSize() const { return m_nSize; }
  int GetUpperBound() const { return m_nSize - 1; }
  void SetSize(int slots);

  // Bad indexes (below 0 or above the upper bound) are no slot at all.
  CRuntimeClass *GetRuntimeClassAt(int i) const;
  void SetRuntimeClassAt(int i, CRuntimeClass *cls);
  // The slot's container, created on first use; null when it cannot be.
  CKZdContextData *GetContextDataAt(int i);
  short GetLastReturnCode(int i) const;
  // i = -1: every slot.
  void SetDeltaMode(int mode, int i);
  void Flush(int i);

 protected:
  void EmptyAt(int i);
  void RemoveAt(int i);

 private:
  bool valid(int i) const { return i >= 0 && i < m_nSize; }
  static bool usable(const CRuntimeClass *cls);
  CKZdContextData *create(int i);

  int m_nSize;
  CTypedPtrArray<CObArray, CKZdContextData *> m_ContextDatas;
  CArray<CRuntimeClass *, CRuntimeClass *> m_Classes;
  CArray<short, short> m_ReturnCodes;
};
