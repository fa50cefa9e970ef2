// Shared-server kinds: dispatchers and shared servers with their busy and
// idle times, response queues and waiting requests.  All but the request
// list pair each row with the previous record of the same name.
#pragma once
#include "kzdfield.h"
#include "kzdkind.h"

class CKZdDataMTSdispBusyList : public CKZdData {
  KZD_RECORD(CKZdDataMTSdispBusyList)
  KZD_TEXT_FIELD(uniqueKey)
  KZD_TEXT_FIELD(disp_name)
  KZD_TRIPLE_FIELD(disp_idle)
  KZD_TRIPLE_FIELD(disp_busy)
 public:
  double disp_busyrate_DER() const;
};

class CKZdDataMTSservBusyList : public CKZdData {
  KZD_RECORD(CKZdDataMTSservBusyList)
  KZD_TEXT_FIELD(serv_name)
  KZD_TRIPLE_FIELD(serv_idle)
  KZD_TRIPLE_FIELD(serv_busy)
 public:
  double serv_busyrate_DER() const;
};

class CKZdDataMTSdispList : public CKZdData {
  KZD_RECORD(CKZdDataMTSdispList)
  KZD_TEXT_FIELD(disp_name)
  KZD_TEXT_FIELD(disp_status)
  KZD_TEXT_FIELD(disp_protocol)
  KZD_TRIPLE_FIELD(disp_idle)
  KZD_TRIPLE_FIELD(disp_busy)
  KZD_PLAIN_FIELD(disp_sessions)
  KZD_PLAIN_FIELD(disp_queued)
 public:
  double disp_busyrate_DER() const;
};

class CKZdDataMTSservList : public CKZdData {
  KZD_RECORD(CKZdDataMTSservList)
  KZD_TEXT_FIELD(serv_name)
  KZD_TEXT_FIELD(serv_status)
  KZD_PLAIN_FIELD(serv_requests)
  KZD_TRIPLE_FIELD(serv_idle)
  KZD_TRIPLE_FIELD(serv_busy)
  KZD_PLAIN_FIELD(serv_sid)
  KZD_TEXT_FIELD(serv_username)
 public:
  double serv_busyrate_DER() const;
};

class CKZdDataMTSrespList : public CKZdData {
  KZD_RECORD(CKZdDataMTSrespList)
  KZD_TEXT_FIELD(disp_name)
  KZD_PLAIN_FIELD(queue_size)
  KZD_TRIPLE_FIELD(queue_wait)
  KZD_TRIPLE_FIELD(queue_total)
 public:
  double queue_avg_wait_DER() const;
};

class CKZdDataMTSreqList : public CKZdData {
  KZD_RECORD(CKZdDataMTSreqList)
  KZD_PLAIN_FIELD(sess_id)
  KZD_TEXT_FIELD(sess_username)
  KZD_TEXT_FIELD(circuit_status)
  KZD_TEXT_FIELD(queue_name)
  KZD_TEXT_FIELD(disp_name)
};

KZD_DB_KIND(CKZdContextDataMTSdispBusyList, CKZdDataMTSdispBusyList, )
KZD_DB_KIND(CKZdContextDataMTSservBusyList, CKZdDataMTSservBusyList, )
KZD_DB_KIND(CKZdContextDataMTSdispList, CKZdDataMTSdispList, )
KZD_DB_KIND(CKZdContextDataMTSservList, CKZdDataMTSservList, )
KZD_DB_KIND(CKZdContextDataMTSrespList, CKZdDataMTSrespList, )
KZD_DB_KIND(CKZdContextDataMTSreqList, CKZdDataMTSreqList, )
