#include "hvchpc.h"

#include <cstdlib>
#include <cstring>

#include "kzd.h"
#include "zdbase.h"
#include "zdcomms.h"

namespace hostview {

CString OsTypeText(LONG osType) {
  switch (osType) {
    case 0: return "unknown";
    case 1: return "Windows/NT";
    case 2: return "Windows/95";
    case 3: return "Windows 3.x";
    default: return "<invalid>";
  }
}

bool IsKnownOsText(const CString &text) {
  for (LONG os = 0; os <= 3; ++os)
    if (text == OsTypeText(os)) return true;
  return false;
}

PcRow PcRowFromRecord(const tagZDNODELIST &r) {
  PcRow row;
  row.cells[0] = kzdText(r.hostName);
  row.cells[1] = kzdText(r.userName);
  row.cells[2] = kzdText(r.domainName);
  row.cells[3] = CZdNodeInfo::ipAddress(r.ipAddress);
  row.cells[4].Format("%hu", r.port);
  row.cells[5] = r.isActive ? "ACTIVE" : "INACTIVE";
  row.cells[6] = OsTypeText(r.osVer);
  row.image = r.isActive ? kImagePcActive : kImagePcInactive;
  row.cdp = kzdText(r.cdp);
  return row;
}

tagZDNODEID NodeFromRow(const CString &host, const CString &user, const CString &domain, const CString &address,
                        const CString &port) {
  tagZDNODEID id;
  memset(&id, 0, sizeof id);
  zdPutText(id.hostName, sizeof id.hostName, host);
  zdPutText(id.userName, sizeof id.userName, user);
  zdPutText(id.domainName, sizeof id.domainName, domain);
  id.ipAddress = CZdNodeInfo::ipAddress(LPCSTR(address));
  id.port = USHORT(strtoul(port, nullptr, 10));
  return id;
}

bool SegmentHeaderAccepted(const tagZDWANSEGLIST &header) {
  return (header.ipAddress >> 16) == 0xFFFFu && ((header.ipAddress >> 8) & 0xFFu) <= 2;
}

std::vector<tagZDWANSEGLIST> SegmentsFromReply(const std::vector<tagZDWANSEGLIST> &reply, const tagZDNODEID &master,
                                               bool *accepted) {
  std::vector<tagZDWANSEGLIST> out;
  bool ok = !reply.empty() && SegmentHeaderAccepted(reply.front());
  if (accepted) *accepted = ok;
  if (!ok) return out;
  for (size_t i = 1; i < reply.size(); ++i) {
    tagZDWANSEGLIST r = reply[i];
    if (r.ipAddress == 0) continue;
    if (out.empty()) {
      r.ipAddress = master.ipAddress;
      r.port = master.port;
    } else if (r.isActive != kSegmentInactive) {
      r.isActive = kSegmentPending;
    }
    out.push_back(r);
  }
  return out;
}

int SegmentImage(const tagZDWANSEGLIST &s) {
  if (s.noCDP) return kImageSegmentNoCdp;
  return s.isActive == kSegmentInactive ? kImageSegmentInactive : kImageSegmentActive;
}

ChoosePcMeasures MeasureChoosePc(const ChoosePcRects &r, const CRect &client) {
  ChoosePcMeasures m;
  m.cxButtonRow = r.cancel.right - r.ok.left;
  m.cyButtonsToBottom = client.bottom - r.ok.top;
  m.cyGapAboveButtons = r.ok.top - r.tree.bottom;
  m.xMargin = r.tree.left;
  return m;
}

ChoosePcRects LayoutChoosePc(const ChoosePcRects &now, const ChoosePcMeasures &m, int cx, int cy) {
  ChoosePcRects r = now;
  const int buttonsTop = cy - m.cyButtonsToBottom;
  const int contentBottom = buttonsTop - m.cyGapAboveButtons;
  r.tree = CRect(m.xMargin, now.tree.top, m.xMargin + now.tree.Width(), contentBottom);
  r.bar = CRect(r.tree.right + 1, now.bar.top, r.tree.right + 1 + now.bar.Width(), contentBottom);
  // Label and box sit on the content bottom; the list ends above the box.
  const int boxTop = contentBottom - now.box.Height();
  r.list = CRect(r.bar.right + 1, now.list.top, cx - m.xMargin, boxTop - 1);
  r.label = CRect(r.list.left, contentBottom - now.label.Height(), r.list.left + now.label.Width(), contentBottom);
  r.box = CRect(r.label.right + 2, boxTop, r.list.right, contentBottom);
  const int gap = (m.cxButtonRow - now.ok.Width() - now.change.Width() - now.cancel.Width()) / 2;
  int x = (cx - m.cxButtonRow) / 2;
  r.ok = CRect(CPoint(x, buttonsTop), now.ok.Size());
  x += now.ok.Width() + gap;
  r.change = CRect(CPoint(x, buttonsTop), now.change.Size());
  x += now.change.Width() + gap;
  r.cancel = CRect(CPoint(x, buttonsTop), now.cancel.Size());
  return r;
}

ChoosePcRects SplitterMovedChoosePc(const ChoosePcRects &now, const CRect &bar) {
  ChoosePcRects r = now;
  r.bar = bar;
  r.tree.right = bar.left - 1;
  r.list.left = bar.right + 1;
  r.label = CRect(CPoint(bar.right + 1, now.label.top), now.label.Size());
  r.box.left = r.label.right + 2;
  r.box.right = r.list.right;
  return r;
}

bool SplitterPlaceAllowed(int left, int clientWidth, int indent) {
  return left >= indent && left + 5 <= clientWidth - indent;
}

CString DbConnectResult(short status, const ZDMSGHDR *first, int attempts) {
  CString text;
  if (status >= 0) {
    LONG connection = first ? LONG(first->param1) : 0;
    LONG oracle = first ? LONG(first->param2) : 0;
    // An answer that refused the test carries its result code only.
    if (connection == 0 && status > 0) connection = status;
    if (connection != 0)
      text.Format(
          "Oracle returned an error during connection processing.  The remote PC returned error:\r\n\"%s\",\r\nand "
          "the Oracle error code was %ld.",
          CZdIO::rc(short(connection)), long(oracle));
    else
      text = "Connection was successful!";
  } else if (attempts <= 1) {
    text =
        "Encountered a timeout waiting for a response from the remote PC.  This may simply indicate a slow attempted "
        "connection to Oracle.  Please retry this operation.";
  } else {
    text =
        "The timeout appears to show a definite problem with attempting to connect with Oracle.  Assume that the "
        "remote PC cannot communicate with the database.";
  }
  return text;
}

CString CdpChangeResult(short status, bool haveReply, short nextStatus, const char *vetoText, LONG extError) {
  CString text;
  if (status == 0)
    text = "Successfully changed CDP!\r\n";
  else if (!haveReply)
    text.Format("Communications failure setting CDP: \"%s\" (%ld)\r\n", CZdIO::rc(status), long(extError));
  else if (nextStatus != 0)
    text.Format("Could not retrieve error result info!\r\nError: \"%s\"", CZdIO::rc(nextStatus));
  else
    text.Format("Error: \"%s\"\r\n", vetoText ? vetoText : "");
  return text;
}

bool SameSegment(ULONG a, ULONG b, ULONG mask) { return (a & mask) == (b & mask); }

}  // namespace hostview
