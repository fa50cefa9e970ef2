// A node's identity as the screens hold it: the 460-byte identity of the
// communications library, with its parts as text and numbers.
#pragma once
#include <afx.h>

#include "zdwire.h"

class CKZdNodeID : public CObject {
  DECLARE_DYNCREATE(CKZdNodeID)
 public:
  CKZdNodeID();
  CKZdNodeID(const tagZDNODEID &id);
  CKZdNodeID(const CKZdNodeID &other);
  ~CKZdNodeID() override;

  void ResetContent();

  CString GetHostName() const;
  CString GetUserNameA() const;
  CString GetDomainName() const;
  ULONG ulIpAddress() const { return m_NodeID.ipAddress; }
  ULONG ulSubnetMask() const { return m_NodeID.subnetMask; }
  // Dotted texts of the stored address and mask.
  CString GetIpAddress() const;
  CString GetSubnetMask() const;
  USHORT GetPort() const { return m_NodeID.port; }
  const BYTE *GetMacAddress() const { return m_NodeID.macAddress; }

  const tagZDNODEID &GetZdNodeID() const { return m_NodeID; }
  tagZDNODEID *GetPZdNodeId() { return &m_NodeID; }

  const CKZdNodeID &operator=(const tagZDNODEID &id);
  const CKZdNodeID &operator=(const CKZdNodeID &other);
  // All 460 bytes but the subnet mask.
  int operator==(const tagZDNODEID &id) const;
  int operator==(const CKZdNodeID &other) const { return *this == other.m_NodeID; }

 private:
  tagZDNODEID m_NodeID;
};
