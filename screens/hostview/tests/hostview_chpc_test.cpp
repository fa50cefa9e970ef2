// The computations of "Choose a PC" and the two PC action dialogs, as tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hvchpc.h"
#include "zdbase.h"

namespace {

using namespace hostview;

tagZDNODELIST nodeRecord(const char *host, const char *user, const char *domain, ULONG ip, USHORT port, SHORT active,
                         LONG os, const char *cdp = "") {
  tagZDNODELIST r;
  memset(&r, 0, sizeof r);
  r.size = sizeof r;
  strcpy(r.hostName, host);
  strcpy(r.userName, user);
  strcpy(r.domainName, domain);
  strcpy(r.cdp, cdp);
  r.ipAddress = ip;
  r.port = port;
  r.isActive = active;
  r.osVer = os;
  return r;
}

std::string cells(const PcRow &row) {
  std::string s;
  for (int c = 0; c < 7; ++c) s += (c ? "|" : "") + std::string(LPCSTR(row.cells[c]));
  return s;
}

TEST(ChoosePcRows, CellsImagesAndOsNames) {
  struct Case {
    SHORT active;
    LONG os;
    USHORT port;
    const char *want;
    int image;
  } cases[] = {
      {1, 0, 1, "PC1|ann|DOM|10.77.0.11|1|ACTIVE|unknown", kImagePcActive},
      {1, 1, 65535, "PC1|ann|DOM|10.77.0.11|65535|ACTIVE|Windows/NT", kImagePcActive},
      {0, 2, 5001, "PC1|ann|DOM|10.77.0.11|5001|INACTIVE|Windows/95", kImagePcInactive},
      {2, 3, 0, "PC1|ann|DOM|10.77.0.11|0|ACTIVE|Windows 3.x", kImagePcActive},
      {1, 7, 80, "PC1|ann|DOM|10.77.0.11|80|ACTIVE|<invalid>", kImagePcActive},
      {1, -1, 80, "PC1|ann|DOM|10.77.0.11|80|ACTIVE|<invalid>", kImagePcActive},
  };
  for (const Case &c : cases) {
    PcRow row = PcRowFromRecord(nodeRecord("PC1", "ann", "DOM", 0x0A4D000BUL, c.port, c.active, c.os, "\\\\PC1\\C\\x"));
    EXPECT_EQ(cells(row), c.want);
    EXPECT_EQ(row.image, c.image) << c.want;
    EXPECT_STREQ(LPCSTR(row.cdp), "\\\\PC1\\C\\x");
    EXPECT_EQ(IsKnownOsText(row.cells[6]), c.os >= 0 && c.os <= 3) << c.want;
  }
}

TEST(ChoosePcRows, FullFieldTextsWithoutNulAreCutAtTheirFields) {
  tagZDNODELIST r = nodeRecord("", "", "", 1, 1, 1, 1);
  memset(r.hostName, 'H', sizeof r.hostName);
  memset(r.userName, 'U', sizeof r.userName);
  memset(r.domainName, 'D', sizeof r.domainName);
  memset(r.cdp, 'C', sizeof r.cdp);
  PcRow row = PcRowFromRecord(r);
  EXPECT_EQ(row.cells[0], CString('H', 256));
  EXPECT_EQ(row.cells[1], CString('U', 256));
  EXPECT_EQ(row.cells[2], CString('D', 256));
  EXPECT_EQ(row.cdp, CString('C', 256));
  // The identity cuts host and user to 31 characters and the domain to 255.
  tagZDNODEID id = NodeFromRow(row.cells[0], row.cells[1], row.cells[2], "10.77.1.13", "40000");
  EXPECT_EQ(strnlen(id.hostName, sizeof id.hostName), 31u);
  EXPECT_EQ(strnlen(id.userName, sizeof id.userName), 31u);
  EXPECT_EQ(strnlen(id.domainName, sizeof id.domainName), 255u);
  EXPECT_EQ(id.ipAddress, 0x0A4D010DUL);
  EXPECT_EQ(id.port, 40000);
  tagZDNODEID zero{};
  EXPECT_EQ(memcmp(id.macAddress, zero.macAddress, 6), 0);
  EXPECT_EQ(id.subnetMask, 0u);
}

TEST(ChoosePcSegments, HeaderLocalSegmentAndPendingRecords) {
  auto seg = [](ULONG ip, SHORT active, USHORT port = 0, SHORT noCdp = 0) {
    tagZDWANSEGLIST r;
    memset(&r, 0, sizeof r);
    r.size = sizeof r;
    r.ipAddress = ip;
    r.isActive = active;
    r.port = port;
    r.noCDP = noCdp;
    return r;
  };
  tagZDNODEID master{};
  master.ipAddress = 0x0A4D000BUL;
  master.port = 4321;
  struct Case {
    ULONG header;
    bool accepted;
  } headers[] = {{0xFFFF0200UL, true}, {0xFFFF0100UL, true}, {0xFFFF0000UL, true},
                 {0xFFFF0300UL, false}, {0xFFFE0200UL, false}, {0x0A4D00FFUL, false}};
  for (const Case &h : headers) {
    std::vector<tagZDWANSEGLIST> reply = {seg(h.header, 0), seg(0x0A4D00FFUL, 1, 99), seg(0, 1),
                                          seg(0x0A4D01FFUL, 1, 77), seg(0x0A4E00FFUL, 0, 66, 1)};
    bool accepted = false;
    auto out = SegmentsFromReply(reply, master, &accepted);
    EXPECT_EQ(accepted, h.accepted) << std::hex << h.header;
    if (!h.accepted) {
      EXPECT_TRUE(out.empty());
      continue;
    }
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].ipAddress, master.ipAddress);
    EXPECT_EQ(out[0].port, master.port);
    EXPECT_EQ(out[0].isActive, kSegmentActive);
    EXPECT_EQ(out[1].ipAddress, 0x0A4D01FFUL);
    EXPECT_EQ(out[1].isActive, kSegmentPending);
    EXPECT_EQ(out[1].port, 77);
    EXPECT_EQ(out[2].isActive, kSegmentInactive);
    EXPECT_EQ(SegmentImage(out[0]), kImageSegmentActive);
    EXPECT_EQ(SegmentImage(out[2]), kImageSegmentNoCdp);
    out[2].noCDP = 0;
    EXPECT_EQ(SegmentImage(out[2]), kImageSegmentInactive);
  }
  EXPECT_TRUE(SegmentsFromReply({}, master).empty());
}

ChoosePcRects templateRects() {
  ChoosePcRects r;
  r.tree = CRect(10, 10, 190, 270);
  r.bar = CRect(192, 10, 197, 270);
  r.list = CRect(198, 10, 590, 244);
  r.label = CRect(198, 258, 285, 270);
  r.box = CRect(288, 249, 590, 270);
  r.ok = CRect(170, 280, 252, 301);
  r.change = CRect(260, 280, 342, 301);
  r.cancel = CRect(350, 280, 432, 301);
  return r;
}

TEST(ChoosePcLayout, MeasuresAndTwoClientSizes) {
  ChoosePcRects now = templateRects();
  ChoosePcMeasures m = MeasureChoosePc(now, CRect(0, 0, 600, 320));
  EXPECT_EQ(m.cxButtonRow, 262);
  EXPECT_EQ(m.cyButtonsToBottom, 40);
  EXPECT_EQ(m.cyGapAboveButtons, 10);
  EXPECT_EQ(m.xMargin, 10);
  EXPECT_TRUE(m.ready());
  EXPECT_FALSE(ChoosePcMeasures{}.ready());
  struct Case {
    int cx, cy;
  } sizes[] = {{600, 320}, {900, 500}};
  for (const Case &c : sizes) {
    ChoosePcRects r = LayoutChoosePc(now, m, c.cx, c.cy);
    int buttonsTop = c.cy - 40, bottom = buttonsTop - 10;
    EXPECT_EQ(r.tree, CRect(10, 10, 190, bottom));
    EXPECT_EQ(r.bar, CRect(191, 10, 196, bottom));
    EXPECT_EQ(r.box, CRect(197 + 87 + 2, bottom - 21, c.cx - 10, bottom));
    EXPECT_EQ(r.list, CRect(197, 10, c.cx - 10, bottom - 22));
    EXPECT_EQ(r.label, CRect(197, bottom - 12, 197 + 87, bottom));
    int gap = (262 - 3 * 82) / 2, x = (c.cx - 262) / 2;
    EXPECT_EQ(r.ok, CRect(x, buttonsTop, x + 82, buttonsTop + 21));
    EXPECT_EQ(r.change, CRect(x + 82 + gap, buttonsTop, x + 164 + gap, buttonsTop + 21));
    EXPECT_EQ(r.cancel, CRect(x + 164 + 2 * gap, buttonsTop, x + 246 + 2 * gap, buttonsTop + 21));
  }
}

TEST(ChoosePcLayout, SplitterReportAndDragLimits) {
  ChoosePcRects now = templateRects();
  ChoosePcRects r = SplitterMovedChoosePc(now, CRect(300, 10, 305, 270));
  EXPECT_EQ(r.tree, CRect(10, 10, 299, 270));
  EXPECT_EQ(r.list, CRect(306, 10, 590, 244));
  EXPECT_EQ(r.label, CRect(306, 258, 393, 270));
  EXPECT_EQ(r.box, CRect(395, 249, 590, 270));
  // The bar (5 wide) keeps the indent from both client edges.
  EXPECT_TRUE(SplitterPlaceAllowed(10, 600, 10));
  EXPECT_FALSE(SplitterPlaceAllowed(9, 600, 10));
  EXPECT_TRUE(SplitterPlaceAllowed(585, 600, 10));
  EXPECT_FALSE(SplitterPlaceAllowed(586, 600, 10));
}

ZDMSGHDR header(ULONG connection, ULONG oracle) {
  ZDMSGHDR h;
  memset(&h, 0, sizeof h);
  h.param1 = connection;
  h.param2 = oracle;
  return h;
}

TEST(PcDialogResults, DatabaseTest) {
  ZDMSGHDR ok = header(0, 0), failed = header(ULONG(-42), 1017);
  EXPECT_STREQ(LPCSTR(DbConnectResult(0, &ok, 1)), "Connection was successful!");
  CString oracle;
  oracle.Format(
      "Oracle returned an error during connection processing.  The remote PC returned error:\r\n\"%s\",\r\nand the "
      "Oracle error code was 1017.",
      CZdIO::rc(-42));
  EXPECT_EQ(DbConnectResult(8, &failed, 1), oracle);
  // A refusal carries no connection status: its result is the error shown.
  ZDMSGHDR refused = header(0, 0);
  CString denied;
  denied.Format(
      "Oracle returned an error during connection processing.  The remote PC returned error:\r\n\"%s\",\r\nand the "
      "Oracle error code was 0.",
      CZdIO::rc(6));
  EXPECT_EQ(DbConnectResult(6, &refused, 1), denied);
  const char *first =
      "Encountered a timeout waiting for a response from the remote PC.  This may simply indicate a slow attempted "
      "connection to Oracle.  Please retry this operation.";
  const char *later =
      "The timeout appears to show a definite problem with attempting to connect with Oracle.  Assume that the "
      "remote PC cannot communicate with the database.";
  EXPECT_STREQ(LPCSTR(DbConnectResult(-14, nullptr, 1)), first);
  EXPECT_STREQ(LPCSTR(DbConnectResult(-14, nullptr, 2)), later);
  EXPECT_STREQ(LPCSTR(DbConnectResult(-1, nullptr, 5)), later);
}

TEST(PcDialogResults, PathChangeBranches) {
  EXPECT_STREQ(LPCSTR(CdpChangeResult(0, true, 0, "", 0)), "Successfully changed CDP!\r\n");
  CString comms;
  comms.Format("Communications failure setting CDP: \"%s\" (10061)\r\n", CZdIO::rc(-14));
  EXPECT_EQ(CdpChangeResult(-14, false, 0, "", 10061), comms);
  CString noInfo;
  noInfo.Format("Could not retrieve error result info!\r\nError: \"%s\"", CZdIO::rc(-19));
  EXPECT_EQ(CdpChangeResult(-28, true, -19, "", 0), noInfo);
  EXPECT_STREQ(LPCSTR(CdpChangeResult(-28, true, 0, "Change vetoed by root, PC3 () because 'x'", 0)),
               "Error: \"Change vetoed by root, PC3 () because 'x'\"\r\n");
  EXPECT_TRUE(SameSegment(0x0A4D000BUL, 0x0A4D0020UL, 0xFFFFFF00UL));
  EXPECT_FALSE(SameSegment(0x0A4D010DUL, 0x0A4D0020UL, 0xFFFFFF00UL));
}

}  // namespace
