// Node identities: copies, equality without the subnet mask, parts as text,
// and dotted texts formatted on several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "kzdnodeid.h"
#include "zdcomms.h"

namespace {

tagZDNODEID sample() {
  tagZDNODEID id;
  memset(&id, 0, sizeof id);
  id.ipAddress = 0x0A4D000B;  // 10.77.0.11
  id.port = 4750;
  const BYTE mac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  memcpy(id.macAddress, mac, 6);
  strcpy(id.domainName, "WORKGROUP");
  strcpy(id.userName, "alice");
  strcpy(id.hostName, "PC-ELEVEN");
  id.subnetMask = 0xFFFFFF00;
  id.reserved[10] = 0x77;
  return id;
}

TEST(KZdNodeID, PartsAndDottedTexts) {
  CKZdNodeID id(sample());
  EXPECT_EQ(id.ulIpAddress(), 0x0A4D000Bu);
  EXPECT_STREQ(id.GetIpAddress(), "10.77.0.11");
  EXPECT_EQ(id.ulSubnetMask(), 0xFFFFFF00u);
  EXPECT_STREQ(id.GetSubnetMask(), "255.255.255.0");
  EXPECT_EQ(id.GetPort(), 4750);
  EXPECT_EQ(id.GetMacAddress()[0], 0x00);
  EXPECT_EQ(id.GetMacAddress()[5], 0x5E);
  EXPECT_EQ(id.GetMacAddress(), id.GetZdNodeID().macAddress);  // inside the object
  EXPECT_STREQ(id.GetHostName(), "PC-ELEVEN");
  EXPECT_STREQ(id.GetUserNameA(), "alice");
  EXPECT_STREQ(id.GetDomainName(), "WORKGROUP");

  // A full host name without its NUL stops at the field.
  tagZDNODEID full = sample();
  memset(full.hostName, 'H', sizeof full.hostName);
  CKZdNodeID wide(full);
  EXPECT_EQ(wide.GetHostName().GetLength(), 32);
  EXPECT_EQ(wide.GetHostName(), CString('H', 32));

  CKZdNodeID zero;
  EXPECT_STREQ(zero.GetIpAddress(), "0.0.0.0");
  EXPECT_STREQ(zero.GetHostName(), "");
}

TEST(KZdNodeID, Equality) {
  struct Case {
    const char *what;
    void (*change)(tagZDNODEID &);
    int equal;
  } cases[] = {
      {"same bytes", [](tagZDNODEID &) {}, 1},
      {"subnet mask only", [](tagZDNODEID &id) { id.subnetMask = 0xFFFF0000; }, 1},
      {"address", [](tagZDNODEID &id) { id.ipAddress += 1; }, 0},
      {"port", [](tagZDNODEID &id) { id.port += 1; }, 0},
      {"bytes after the host name's NUL", [](tagZDNODEID &id) { id.hostName[20] = 'x'; }, 0},
      {"reserved tail", [](tagZDNODEID &id) { id.reserved[123] = 1; }, 0},
      {"user name case", [](tagZDNODEID &id) { id.userName[0] = 'A'; }, 0},
  };
  for (const Case &c : cases) {
    tagZDNODEID other = sample();
    c.change(other);
    CKZdNodeID a(sample()), b(other);
    EXPECT_EQ(a == b, c.equal) << c.what;
    EXPECT_EQ(a == other, c.equal) << c.what;
    // The comparison leaves both masks as they were.
    EXPECT_EQ(a.ulSubnetMask(), 0xFFFFFF00u);
    EXPECT_EQ(b.ulSubnetMask(), other.subnetMask);
  }

  CKZdNodeID d1, d2;
  EXPECT_EQ(d1 == d2, 1);
  CKZdNodeID filled(sample());
  EXPECT_EQ(filled == d1, 0);
  filled.ResetContent();
  EXPECT_EQ(filled == d1, 1);
}

TEST(KZdNodeID, CopiesAndAssignments) {
  CKZdNodeID a(sample());
  CKZdNodeID copy(a);
  EXPECT_EQ(memcmp(&copy.GetZdNodeID(), &a.GetZdNodeID(), sizeof(tagZDNODEID)), 0);
  CKZdNodeID &self = a;
  a = self;
  EXPECT_EQ(memcmp(&a.GetZdNodeID(), &copy.GetZdNodeID(), sizeof(tagZDNODEID)), 0);
  CKZdNodeID b;
  b = sample();
  EXPECT_EQ(b == a, 1);
  b.GetPZdNodeId()->port = 1;  // filled in place
  EXPECT_EQ(b.GetPort(), 1);
  EXPECT_EQ(b == a, 0);

  CObject *made = RUNTIME_CLASS(CKZdNodeID)->CreateObject();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CKZdNodeID)));
  EXPECT_EQ(*static_cast<CKZdNodeID *>(made) == CKZdNodeID(), 1);
  delete made;
}

// Two threads format different addresses at once; each reads back its own.
TEST(KZdNodeID, DottedTextsPerThread) {
  std::atomic<int> ready{0};
  std::atomic<int> wrong{0};
  auto work = [&](ULONG ip, ULONG mask, const char *ipText, const char *maskText) {
    CKZdNodeID id;
    id.GetPZdNodeId()->ipAddress = ip;
    id.GetPZdNodeId()->subnetMask = mask;
    ++ready;
    while (ready < 2) {
    }
    for (int i = 0; i < 20000; ++i) {
      const char *raw = CZdNodeInfo::ipAddress(ip);
      std::this_thread::yield();
      if (strcmp(raw, ipText) != 0) ++wrong;
      if (strcmp(CZdNodeInfo::subnetMask(mask), maskText) != 0) ++wrong;
      if (strcmp(id.GetIpAddress(), ipText) != 0) ++wrong;
    }
  };
  std::thread a(work, 0x0A4D000Bu, 0xFFFFFF00u, "10.77.0.11", "255.255.255.0");
  std::thread b(work, 0xC0A80507u, 0xFFFF0000u, "192.168.5.7", "255.255.0.0");
  a.join();
  b.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
