// The fetches the container kinds share: a list of rows paired with the
// previous snapshot by index or by key, and one record from the session
// block of the owning context.
#pragma once
#include "kzd.h"
#include "kzdkind.h"

class CZdDb;
class CZdDbDataBase;

typedef CKZdData *(*KZDNEWRECORD)(const CKZdContextData *owner);
typedef CString (*KZDROWKEY)(const void *row);
typedef CString (*KZDRECORDKEY)(const CKZdData *record);

// What a list fetch needs of its kind.
struct KZDLISTKIND {
  UINT rowSize;              // bytes of the query's row record
  KZDNEWRECORD create;       // a new record owned by the container
  KZDROWKEY rowKey;          // key-matched kinds: the key of a raw row ...
  KZDRECORDKEY recordKey;    // ... and of an old record; both null: by index
};

// A new record of class REC owned by the container.
template <class REC>
CKZdData *kzdNewRecord(const CKZdContextData *owner) {
  return new REC(owner);
}

// The kind of an index-matched list of REC records over ROW rows.
template <class REC, class ROW>
const KZDLISTKIND &kzdIndexKind() {
  static const KZDLISTKIND kind = {sizeof(ROW), kzdNewRecord<REC>, nullptr, nullptr};
  return kind;
}

// The connection at a position of the owning context's node's connection
// list; null without a node, for a position not in the list, or a null entry.
CZdDb *kzdConnection(const CKZdContextData *container, void *position);
// The same for a node's list.
CZdDb *kzdConnection(CZdNodeBase *node, void *position);

// One list fetch over a query object (deleted here on every path).
// db is the query's connection (null: -15 and no query); a null query
// gives -23.  Rows end quietly at -19, or -45 with the connection's
// extended error 1403; any other status of next is the result and the
// records built so far stay.  A failed run leaves one record from a zero
// row (index-matched) or none (key-matched); a run that found no rows
// (-45, 1403) leaves none and gives 0.
short kzdFetchList(CKZdContextData *container, CObArray &data, CZdDb *db, CZdDbDataBase *query,
                   const KZDLISTKIND &kind);

// The same with the query built by make(db) for the connection at the
// position; no query is built when there is no connection.
template <class MAKE>
short kzdFetchList(CKZdContextData *container, CObArray &data, void *position, const KZDLISTKIND &kind,
                   MAKE make) {
  CZdDb *db = kzdConnection(container, position);
  CZdDbDataBase *query = db ? make(db) : nullptr;
  return kzdFetchList(container, data, db, query, kind);
}

// One record from the owning context's session block (sessionDetailBuffer),
// against the first old record.  Without a block: no record and -15.
short kzdFetchSessionBlock(CKZdContextData *container, CObArray &data, void *position, int sid,
                           KZDNEWRECORD create);
