// A screen's table of container slots.
#include "kzdmgr.h"

#include "zdbase.h"

IMPLEMENT_DYNAMIC(CContextDataManager, CObject)

CContextDataManager::CContextDataManager(UINT slots) : m_nSize(0) { SetSize(int(slots)); }

CContextDataManager::~CContextDataManager() {
  RemoveAt(-1);
  m_ContextDatas.RemoveAll();
  m_Classes.RemoveAll();
  m_ReturnCodes.RemoveAll();
}

bool CContextDataManager::usable(const CRuntimeClass *cls) {
  return cls && cls->IsDerivedFrom(RUNTIME_CLASS(CKZdContextData));
}

void CContextDataManager::SetSize(int slots) {
  if (slots < 0) slots = 0;
  if (slots == m_nSize) return;
  for (int i = slots; i < m_nSize; ++i) RemoveAt(i);
  int old = m_nSize;
  m_ContextDatas.SetSize(slots);
  m_Classes.SetSize(slots);
  m_ReturnCodes.SetSize(slots);
  for (int i = old; i < slots; ++i) {
    m_ContextDatas.SetAt(i, nullptr);
    m_Classes.SetAt(i, nullptr);
    m_ReturnCodes.SetAt(i, 0);
  }
  if (slots == 0) {
    m_ContextDatas.FreeExtra();
    m_Classes.FreeExtra();
    m_ReturnCodes.FreeExtra();
  }
  m_nSize = slots;
}

CRuntimeClass *CContextDataManager::GetRuntimeClassAt(int i) const { return valid(i) ? m_Classes.GetAt(i) : nullptr; }

void CContextDataManager::SetRuntimeClassAt(int i, CRuntimeClass *cls) {
  if (!valid(i) || (cls && !usable(cls))) return;
  if (m_Classes.GetAt(i)) RemoveAt(i);
  m_Classes.SetAt(i, cls);
}

// A new container of the slot's class, or null (anything else that came
// back is deleted).
CKZdContextData *CContextDataManager::create(int i) {
  CRuntimeClass *cls = m_Classes.GetAt(i);
  if (!usable(cls)) return nullptr;
  CObject *object = cls->CreateObject();
  if (object && object->IsKindOf(cls)) return static_cast<CKZdContextData *>(object);
  delete object;
  return nullptr;
}

CKZdContextData *CContextDataManager::GetContextDataAt(int i) {
  if (!valid(i)) return nullptr;
  if (CKZdContextData *held = m_ContextDatas.GetAt(i)) return held;
  if (!usable(m_Classes.GetAt(i))) return nullptr;
  CKZdContextData *made = create(i);
  m_ContextDatas.SetAt(i, made);
  m_ReturnCodes.SetAt(i, made ? 0 : ZD_ERR_UNINITIALIZED);
  return made;
}

short CContextDataManager::GetLastReturnCode(int i) const {
  return valid(i) ? m_ReturnCodes.GetAt(i) : short(ZD_ERR_UNINITIALIZED);
}

void CContextDataManager::SetDeltaMode(int mode, int i) {
  if (i == -1) {
    for (int k = 0; k < m_nSize; ++k) SetDeltaMode(mode, k);
    return;
  }
  if (CKZdContextData *contextData = GetContextDataAt(i)) contextData->setDelta(mode);
}

void CContextDataManager::Flush(int i) {
  if (i == -1) {
    for (int k = 0; k < m_nSize; ++k) Flush(k);
    return;
  }
  if (!valid(i)) return;
  int delta = 0;
  if (CKZdContextData *held = m_ContextDatas.GetAt(i)) {
    delta = held->isDelta();
    m_ContextDatas.SetAt(i, nullptr);
    delete held;
  }
  CKZdContextData *made = create(i);
  if (made) made->setDelta(delta);
  m_ContextDatas.SetAt(i, made);
}

void CContextDataManager::EmptyAt(int i) {
  if (i == -1) {
    for (int k = 0; k < m_nSize; ++k) EmptyAt(k);
    return;
  }
  if (!valid(i)) return;
  CKZdContextData *held = m_ContextDatas.GetAt(i);
  m_ContextDatas.SetAt(i, nullptr);
  delete held;
  m_ReturnCodes.SetAt(i, ZD_ERR_UNINITIALIZED);
}

void CContextDataManager::RemoveAt(int i) {
  if (i == -1) {
    for (int k = 0; k < m_nSize; ++k) RemoveAt(k);
    return;
  }
  if (!valid(i)) return;
  EmptyAt(i);
  m_Classes.SetAt(i, nullptr);
}
