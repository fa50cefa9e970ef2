// Records, containers and fetch contexts.
#include "kzd.h"

#include <cstdlib>
#include <exception>
#include <vector>

#include "kzdlog.h"
#include "zdbase.h"

IMPLEMENT_DYNAMIC(CKZdData, CObject)
IMPLEMENT_DYNCREATE(CKZdContextData, CObject)
IMPLEMENT_DYNAMIC(CKZdContext, CObject)

namespace {
const char *className(const CObject *object) {
  if (!object) return "";
  CRuntimeClass *cls = object->GetRuntimeClass();
  return cls && cls->m_lpszClassName ? cls->m_lpszClassName : "";
}

// Raises the application's wait cursor for one scope; nothing without an
// application object.
class WaitCursor {
 public:
  WaitCursor() : m_pApp(AfxGetApp()) {
    if (m_pApp) m_pApp->DoWaitCursor(1);
  }
  ~WaitCursor() {
    if (m_pApp && AfxIsLiveObject(m_pApp)) m_pApp->DoWaitCursor(-1);
  }

 private:
  CWinApp *m_pApp;
};

const char *keyForm(void *) { return "POSITION"; }
const char *keyForm(tagZDNODEID *) { return "PZDNODEID"; }
}  // namespace

////////////////////////////////////////////////////////////////////////////
// CKZdContextData

CKZdContextData::CKZdContextData() : m_pOwner(nullptr), m_nDelta(0) {}

CKZdContextData::CKZdContextData(CKZdContext *context) : m_pOwner(nullptr), m_nDelta(0) {
  if (context) attach(context);
}

CKZdContextData::~CKZdContextData() { detach(); }

int CKZdContextData::attach(CKZdContext *context) {
  detach();
  if (!context) return 0;
  m_pOwner = context;
  context->add(this);
  return 1;
}

void CKZdContextData::detach() {
  CKZdContext *owner = m_pOwner;
  m_pOwner = nullptr;
  if (owner) owner->remove(this);
}

int CKZdContextData::isDelta(int) const {
  if (m_nDelta) return 1;
  return m_pOwner ? m_pOwner->isDelta() : 0;
}

short CKZdContextData::get(void *) {
  kzdPost(KZD_WARNING, this, KZD_SOURCE_HEADER, __LINE__, "Must Override get( __POSITION__ )!");
  return 1;
}

short CKZdContextData::get(tagZDNODEID *) {
  kzdPost(KZD_WARNING, this, KZD_SOURCE_HEADER, __LINE__, "Must Override get( PZDMODEID )!");
  return 1;
}

namespace {
void postException(const CKZdContextData *self, CKZdContext *context, void *position) {
  kzdPost(KZD_EXCEPTION, self, KZD_SOURCE, __LINE__, "CKZdContextData::get( %s* %p, POSITION %p).",
          className(context), (void *)context, position);
}
void postException(const CKZdContextData *self, CKZdContext *context, tagZDNODEID *node) {
  kzdPost(KZD_EXCEPTION, self, KZD_SOURCE, __LINE__,
          "%s caught Exception in CKZdContextData::get( Source Context %s, Source Node %p).", className(self),
          className(context), (void *)node);
}
}  // namespace

template <class KEY>
short CKZdContextData::fetch(CKZdContext *context, KEY key) {
  WaitCursor wait;
  CKZdContext *former = m_pOwner;
  detach();
  short rc = 0;
  if (!attach(context)) {
    kzdPost(KZD_ALERT, this, KZD_SOURCE, __LINE__, "CKZdContextData::attach( %s %p) failed.", "",
            (void *)context);
    rc = ZD_ERR_INVALID_ARGS;
  } else {
    bool thrown = true;
    try {
      rc = get(key);
      thrown = false;
    } catch (CException *e) {
      postException(this, context, key);
      e->Delete();
    } catch (...) {
      postException(this, context, key);
    }
    if (thrown) {
      rc = ZD_ERR_MEMORY;
    } else if (rc != 0) {
      kzdPost(KZD_ALERT, this, KZD_SOURCE, __LINE__, "CKZdContextData::get( %s* %p, %s %p) failed, rc %d.",
              className(context), (void *)context, keyForm(key), (void *)key, rc);
    }
    detach();
  }
  // Back to the former context, at the end of its list.
  if (former && AfxIsLiveObject(former)) attach(former);
  return rc;
}

short CKZdContextData::Get(CKZdContext *context, void *position) { return fetch(context, position); }
short CKZdContextData::Get(CKZdContext *context, tagZDNODEID *node) { return fetch(context, node); }

////////////////////////////////////////////////////////////////////////////
// CKZdContext

CKZdContext::CKZdContext(CZdNodeBase *node) : m_pBuffer(nullptr), m_pNode(node), m_ContextDatas(10), m_nDelta(0) {}

CKZdContext::~CKZdContext() {
  while (!m_ContextDatas.IsEmpty()) {
    CKZdContextData *contextData = m_ContextDatas.RemoveHead();
    if (contextData->m_pOwner == this) contextData->m_pOwner = nullptr;
  }
  free(m_pBuffer);
  m_pBuffer = nullptr;
}

template <class KEY>
short CKZdContext::steps(KEY key) {
  short rc = pre(key);
  if (rc != 0) return rc;
  rc = run(key);
  post(key);
  return rc;
}

short CKZdContext::get(void *position) { return steps(position); }
short CKZdContext::get(tagZDNODEID *node) { return steps(node); }

short CKZdContext::pre(void *) { return 0; }
short CKZdContext::pre(tagZDNODEID *) { return 0; }
short CKZdContext::post(void *) { return 0; }
short CKZdContext::post(tagZDNODEID *) { return 0; }

namespace {
void postRunFailure(const CKZdContext *self, void *position, const CKZdContextData *contextData, short) {
  kzdPost(KZD_ALERT, self, KZD_SOURCE, __LINE__, "run( POSITION %p ) Failed On ContextData %s.", position,
          className(contextData));
}
void postRunFailure(const CKZdContext *self, tagZDNODEID *node, const CKZdContextData *contextData, short rc) {
  kzdPost(KZD_ALERT, self, KZD_SOURCE, __LINE__, "run( PZDNODEID %p ) Failed On ContextData %s, rc %d",
          (void *)node, className(contextData), rc);
}
}  // namespace

template <class KEY>
short CKZdContext::runAll(KEY key) {
  // A container's fetch may attach or detach containers: walk a copy.
  std::vector<CKZdContextData *> attached;
  attached.reserve(size_t(m_ContextDatas.GetCount()));
  for (POSITION p = m_ContextDatas.GetHeadPosition(); p;) attached.push_back(m_ContextDatas.GetNext(p));
  short first = 0;
  for (CKZdContextData *contextData : attached) {
    if (!AfxIsLiveObject(contextData)) continue;
    short rc = contextData->get(key);
    if (rc != 0) {
      postRunFailure(this, key, contextData, rc);
      if (first == 0) first = rc;
    }
  }
  return first;
}

short CKZdContext::run(void *position) { return runAll(position); }
short CKZdContext::run(tagZDNODEID *node) { return runAll(node); }

void CKZdContext::add(CKZdContextData *contextData) {
  if (contextData) m_ContextDatas.AddTail(contextData);
}

void CKZdContext::remove(CKZdContextData *contextData) {
  POSITION p = m_ContextDatas.Find(contextData);
  if (p) m_ContextDatas.RemoveAt(p);
}

////////////////////////////////////////////////////////////////////////////
// CKZdContextConnector, sessionDetailBuffer

CKZdContextConnector::CKZdContextConnector(CKZdContextData *contextData, CKZdContext *context)
    : m_pContextData(contextData) {
  if (m_pContextData) m_pContextData->attach(context);
}

CKZdContextConnector::~CKZdContextConnector() {
  if (m_pContextData && AfxIsLiveObject(m_pContextData)) m_pContextData->detach();
}

short sessionDetailBuffer(CKZdContext *context, void *, int, void **out) {
  if (out) *out = context ? context->buffer() : nullptr;
  return 0;
}
