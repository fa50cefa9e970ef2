// The list kind of the shared-server lists paired by the name their rows
// lead with (a text of 6 bytes at the head of the row).
#pragma once
#include <cstddef>

#include "kzdfetch.h"
#include "kzdmts.h"
#include "zddbstor.h"

const int kzdMtsNameWidth = 6;
static_assert(offsetof(tagZDDBMTSDISPBUSY, disp_name) == 0 && sizeof(tagZDDBMTSDISPBUSY::disp_name) == 6);
static_assert(offsetof(tagZDDBMTSSERVBUSY, serv_name) == 0 && sizeof(tagZDDBMTSSERVBUSY::serv_name) == 6);
static_assert(offsetof(tagZDDBMTSDISP, disp_name) == 0 && sizeof(tagZDDBMTSDISP::disp_name) == 6);
static_assert(offsetof(tagZDDBMTSSERV, serv_name) == 0 && sizeof(tagZDDBMTSSERV::serv_name) == 6);
static_assert(offsetof(tagZDDBMTSRESP, disp_name) == 0 && sizeof(tagZDDBMTSRESP::disp_name) == 6);

inline CString kzdMtsRowName(const void *row) { return kzdText(static_cast<const char *>(row), kzdMtsNameWidth); }

template <class REC, class ROW, const CString &(REC::*NAME)() const>
const KZDLISTKIND &kzdMtsNameKind() {
  static const KZDLISTKIND kind = {sizeof(ROW), kzdNewRecord<REC>, kzdMtsRowName,
                                   [](const CKZdData *record) { return (static_cast<const REC *>(record)->*NAME)(); }};
  return kind;
}
