#include "shmemarray.h"

#include <new>

CShareMemArray::~CShareMemArray() { SetChildCount(0); }

double CShareMemArray::GetValue() const {
  if (!HasChildren()) return m_dValue;
  double sum = 0.0;
  for (int i = 0; i < GetSize(); ++i) sum += GetChildValue(i);
  return sum;
}

double CShareMemArray::GetChildValue(int i) const {
  if (i < 0 || i >= GetSize()) return 0.0;
  const CShareMemArray *child = GetChild(i);
  return child ? child->GetValue() : 0.0;
}

void CShareMemArray::SetChildCount(int n) {
  if (n < 0) n = 0;
  for (int i = n; i < GetSize(); ++i) delete GetChild(i);
  if (n < GetSize()) {
    RemoveAt(n, GetSize() - n);
    return;
  }
  int from = GetSize();
  SetSize(n);
  for (int i = from; i < n; ++i) SetAt(i, new (std::nothrow) CShareMemArray);
}
