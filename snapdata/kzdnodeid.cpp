// A node's identity as the screens hold it.
#include "kzdnodeid.h"

#include <cstring>

#include "kzd.h"
#include "zdcomms.h"

IMPLEMENT_DYNCREATE(CKZdNodeID, CObject)

CKZdNodeID::CKZdNodeID() { memset(&m_NodeID, 0, sizeof m_NodeID); }
CKZdNodeID::CKZdNodeID(const tagZDNODEID &id) { memcpy(&m_NodeID, &id, sizeof m_NodeID); }
CKZdNodeID::CKZdNodeID(const CKZdNodeID &other) : CObject() { memcpy(&m_NodeID, &other.m_NodeID, sizeof m_NodeID); }
CKZdNodeID::~CKZdNodeID() {}

void CKZdNodeID::ResetContent() { memset(&m_NodeID, 0, sizeof m_NodeID); }

CString CKZdNodeID::GetHostName() const { return kzdText(m_NodeID.hostName); }
CString CKZdNodeID::GetUserNameA() const { return kzdText(m_NodeID.userName); }
CString CKZdNodeID::GetDomainName() const { return kzdText(m_NodeID.domainName); }

CString CKZdNodeID::GetIpAddress() const { return CString(CZdNodeInfo::ipAddress(m_NodeID.ipAddress)); }
CString CKZdNodeID::GetSubnetMask() const { return CString(CZdNodeInfo::subnetMask(m_NodeID.subnetMask)); }

const CKZdNodeID &CKZdNodeID::operator=(const tagZDNODEID &id) {
  if (&id != &m_NodeID) memcpy(&m_NodeID, &id, sizeof m_NodeID);
  return *this;
}

const CKZdNodeID &CKZdNodeID::operator=(const CKZdNodeID &other) {
  if (&other != this) memcpy(&m_NodeID, &other.m_NodeID, sizeof m_NodeID);
  return *this;
}

int CKZdNodeID::operator==(const tagZDNODEID &id) const {
  tagZDNODEID a, b;
  memcpy(&a, &m_NodeID, sizeof a);
  memcpy(&b, &id, sizeof b);
  a.subnetMask = 0;
  b.subnetMask = 0;
  return memcmp(&a, &b, sizeof a) == 0 ? 1 : 0;
}
