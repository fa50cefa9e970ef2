// Query and command engine: run once, next once per row.
#include <stdlib.h>
#include <string.h>

#include "zddb.h"

CZdDbDataBase::CZdDbDataBase(CZdDb *db, ZDDB_OPEN open, ZDDB_FETCH fetch, ZDDB_GET get, ZDDB_XLAT xlat,
                             unsigned int size)
    : m_pDb(db),
      m_pOpen(open),
      m_pFetch(fetch),
      m_pGet(get),
      m_pXlat(xlat),
      m_pCursor(nullptr),
      m_pData(nullptr),
      m_nSize(size),
      m_nNumRead(0),
      m_nLastRead(0),
      m_nCurIndex(0),
      m_fEnd(1),
      m_pFetchData(nullptr),
      m_fIsOpen(0) {
  if (size) m_pData = calloc(1, size);
  if (m_pDb) {
    m_pDb->debug(ZD_TRACE_MESSAGE, __FILE__, __LINE__, "Created new database object 0x%08lX",
                 (unsigned long)(UINT_PTR)this);
    m_pDb->debug(ZD_TRACE_MESSAGE, __FILE__, __LINE__, "  this->pDb = 0x%08lX", (unsigned long)(UINT_PTR)m_pDb);
    m_pDb->debug(ZD_TRACE_MESSAGE, __FILE__, __LINE__, "  this->pOpen = 0x%08lX", (unsigned long)(UINT_PTR)m_pOpen);
    m_pDb->debug(ZD_TRACE_MESSAGE, __FILE__, __LINE__, "  this->pFetch = 0x%08lX", (unsigned long)(UINT_PTR)m_pFetch);
    m_pDb->debug(ZD_TRACE_MESSAGE, __FILE__, __LINE__, "  this->pGet = 0x%08lX", (unsigned long)(UINT_PTR)m_pGet);
    m_pDb->debug(ZD_TRACE_MESSAGE, __FILE__, __LINE__, "  this->pXlat = 0x%08lX", (unsigned long)(UINT_PTR)m_pXlat);
    m_pDb->debug(ZD_TRACE_MESSAGE, __FILE__, __LINE__, "  this->size = %lu", (unsigned long)m_nSize);
  }
}

CZdDbDataBase::~CZdDbDataBase() {
  if (m_pDb) {
    m_pDb->debug(ZD_TRACE_MESSAGE, __FILE__, __LINE__, "Deleting database object 0x%08lX",
                 (unsigned long)(UINT_PTR)this);
    if (m_pCursor) m_pDb->close(m_pCursor, m_fIsOpen);
  } else {
    free(m_pCursor);
  }
  free(m_pData);
  free(m_pFetchData);
}

short CZdDbDataBase::run() {
  short status = pre();
  if (status != 0) return status;
  status = process();
  short postStatus = post();
  return status != 0 ? status : postStatus;
}

short CZdDbDataBase::pre() {
  if (m_pCursor && m_pDb) m_pDb->close(m_pCursor, m_fIsOpen);
  m_pCursor = nullptr;
  m_nNumRead = 0;
  m_nLastRead = 0;
  m_nCurIndex = 0;
  m_fEnd = 1;
  if (!m_pOpen) return 0;
  if (!m_pDb) return ZD_ERR_UNINITIALIZED;
  tagZDFETCHDATA block = {nullptr, 0, nullptr, 0, m_pFetchData};
  short status = m_pDb->open(m_pCursor, m_pOpen, &block);
  m_fIsOpen = block.fOpen;
  m_pDb->debug(ZD_TRACE_MESSAGE, __FILE__, __LINE__, "Data list open for 0x%08lX was %hd",
               (unsigned long)(UINT_PTR)this, status);
  return status;
}

short CZdDbDataBase::process() {
  m_fEnd = 0;
  short status = doFetch();
  if (m_pDb)
    m_pDb->debug(ZD_TRACE_MESSAGE, __FILE__, __LINE__, "Initial data list fetch for 0x%08lX was %hd",
                 (unsigned long)(UINT_PTR)this, status);
  return status;
}

short CZdDbDataBase::post() { return 0; }

short CZdDbDataBase::doFetch() {
  if (m_fEnd) return ZD_ERR_NO_DATA;
  if (!m_pDb) return ZD_ERR_UNINITIALIZED;
  long before = m_nNumRead;
  tagZDFETCHDATA block = {m_pData, m_nSize, &m_nNumRead, 0, m_pFetchData};
  short status;
  bool ran = true;
  if (m_pFetch)
    status = m_pDb->fetch(m_pCursor, m_pFetch, &block);
  else if (m_pGet)
    status = m_pDb->get(m_pGet, &block);
  else {
    status = ZD_ERR_UNKNOWN;
    ran = false;
  }
  if (ran && m_pDb->extError() == 1403) {
    m_fEnd = 1;
    if (m_nNumRead != before) status = 0;
  }
  if (status != 0) return status;
  m_nLastRead += m_nCurIndex;
  m_nCurIndex = 0;
  m_pDb->debug(ZD_TRACE_MESSAGE, __FILE__, __LINE__, "Fetch returned %lu more records",
               (unsigned long)(m_nNumRead - before));
  return 0;
}

short CZdDbDataBase::next(void *record) {
  if (!(m_nLastRead + m_nCurIndex < m_nNumRead)) {
    short status = doFetch();
    if (status != 0) return status;
  }
  m_pDb->xlat(m_pXlat, record, m_pData, m_nCurIndex);
  m_nCurIndex++;
  return 0;
}
