// A reply of fixed-size records for the test masters of the network tests:
// the records are added as they come, then sent on the connection (or on a
// new one when it is null).
#pragma once
#include <utility>
#include <vector>

#include "zdmsg.h"

class CTestReply : public CZdMsgSendBase {
 public:
  CTestReply(CZdComms *comms, void *conn, const tagZDNODEID *dest, ULONG size, BYTE dataType,
             std::vector<BYTE> records)
      : CZdMsgSendBase(comms, conn, dest, size, dataType, nullptr), m_records(std::move(records)) {}
  short process() override {
    for (size_t at = 0; at < m_records.size(); at += m_ulRecSize) {
      short rc = add(m_records.data() + at, ZD_MSG_RECSIZE);
      if (rc) return rc;
    }
    add(nullptr, 0);
    return CZdMsgSendBase::process();
  }

 private:
  std::vector<BYTE> m_records;
};

template <class T>
std::vector<BYTE> testRecordBytes(const T *records, size_t count) {
  const BYTE *b = reinterpret_cast<const BYTE *>(records);
  return std::vector<BYTE>(b, b + sizeof(T) * count);
}
