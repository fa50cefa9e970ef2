// The fetches the container kinds share.
#include "kzdfetch.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "zddb.h"
#include "zdnode.h"

CZdDb *kzdConnection(const CKZdContextData *container, void *position) {
  CKZdContext *context = container ? container->owner() : nullptr;
  return kzdConnection(context ? context->node() : nullptr, position);
}

CZdDb *kzdConnection(CZdNodeBase *node, void *position) {
  if (!node || !position) return nullptr;
  // Only a position that is one of the list's own nodes is read.
  CZdDbs &dbs = node->dbs();
  for (void *p = dbs.GetHeadPosition(); p;) {
    void *here = p;
    CZdDb *db = dbs.GetNext(p);
    if (here == position) return db;
  }
  return nullptr;
}

void kzdDeleteRecords(CObArray &data) {
  for (int i = 0; i < data.GetSize(); ++i) {
    CObject *record = data.GetAt(i);
    data.SetAt(i, nullptr);
    delete record;
  }
  data.RemoveAll();
}

namespace {
// The previous snapshot, moved out of the container for one fetch and
// deleted when the fetch ends, however it ends.
class OldRecords {
 public:
  explicit OldRecords(CObArray &data) {
    m_records.reserve(size_t(data.GetSize()));
    for (int i = 0; i < data.GetSize(); ++i) m_records.push_back(static_cast<CKZdData *>(data.GetAt(i)));
    data.RemoveAll();
  }
  ~OldRecords() {
    for (CKZdData *record : m_records) delete record;
  }
  int count() const { return int(m_records.size()); }
  const CKZdData *at(int i) const { return i >= 0 && i < count() ? m_records[size_t(i)] : nullptr; }
  const CKZdData *first() const { return at(0); }

  // The first old record with this key, or null.
  const CKZdData *byKey(const KZDLISTKIND &kind, const CString &key) {
    if (!m_indexed) {
      m_index.reserve(m_records.size());
      for (int i = 0; i < count(); ++i) {
        CString k = kind.recordKey(m_records[size_t(i)]);
        m_index.emplace(std::string(k, size_t(k.GetLength())), i);  // a repeated key keeps its first
      }
      m_indexed = true;
    }
    auto it = m_index.find(std::string(key, size_t(key.GetLength())));
    return it == m_index.end() ? nullptr : at(it->second);
  }

 private:
  std::vector<CKZdData *> m_records;
  std::unordered_map<std::string, int> m_index;
  bool m_indexed = false;
  OldRecords(const OldRecords &) = delete;
  OldRecords &operator=(const OldRecords &) = delete;
};

// A new record, appended before it is filled so the container owns it
// even when its fill throws.
void addRecord(CKZdContextData *container, CObArray &data, KZDNEWRECORD create, CObjList &rows,
               const CKZdData *previous) {
  CKZdData *record = create(container);
  if (!record) AfxThrowMemoryException();
  try {
    data.Add(record);
  } catch (...) {
    delete record;
    throw;
  }
  record->xfer(rows, previous);
}

bool noRows(CZdDb *db, short status) { return status == ZD_ERR_LIST_FETCH && db && db->extError() == 1403; }
}  // namespace

short kzdFetchList(CKZdContextData *container, CObArray &data, CZdDb *db, CZdDbDataBase *query,
                   const KZDLISTKIND &kind) {
  std::unique_ptr<CZdDbDataBase> owned(query);
  OldRecords old(data);
  const bool keyed = kind.rowKey && kind.recordKey;

  std::vector<BYTE> row(kind.rowSize ? kind.rowSize : 1, 0);
  CObjList rows;
  rows.AddTail(row.data());

  short rc = !db ? short(ZD_ERR_UNINITIALIZED) : !query ? short(ZD_ERR_MEMORY) : query->run();
  if (rc == 0) {
    for (int i = 0;; ++i) {
      short status = query->next(row.data());
      if (status != 0) {
        if (status != ZD_ERR_NO_DATA && !noRows(db, status)) rc = status;
        break;
      }
      const CKZdData *previous = keyed ? old.byKey(kind, kind.rowKey(row.data())) : old.at(i);
      addRecord(container, data, kind.create, rows, previous);
    }
  } else if (noRows(db, rc)) {
    rc = 0;  // an empty list is an answer
  } else if (!keyed) {
    std::fill(row.begin(), row.end(), 0);
    addRecord(container, data, kind.create, rows, old.first());
  }
  return rc;
}

short kzdFetchSessionBlock(CKZdContextData *container, CObArray &data, void *position, int sid,
                           KZDNEWRECORD create) {
  OldRecords old(data);
  void *block = nullptr;
  short rc = sessionDetailBuffer(container ? container->owner() : nullptr, position, sid, &block);
  if (rc != 0) return rc;
  if (!block) return ZD_ERR_UNINITIALIZED;
  CObjList rows;
  rows.AddTail(block);
  addRecord(container, data, create, rows, old.first());
  return 0;
}
