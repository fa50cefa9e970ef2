// The computations of "Choose a PC" and of the two PC action dialogs: rows
// of node list records, the segment list, the layout and the result texts.
#pragma once
#include <afxwin.h>

#include <vector>

#include "zdmsgnode.h"
#include "zdwire.h"

namespace hostview {

// Image indexes of the shared image list.
enum {
  kImageSegmentActive = 0,
  kImageSegmentInactive = 1,
  kImageSegmentNoCdp = 2,
  kImagePcActive = 3,
  kImagePcInactive = 4
};
// Segment record states in the dialog's own copies.
enum { kSegmentInactive = 0, kSegmentActive = 1, kSegmentPending = 2 };

// The seven cells of a PC row, its image and the Client Data Path it carries.
struct PcRow {
  CString cells[7];  // host, user, domain, address, port, status, OS type
  int image = kImagePcInactive;
  CString cdp;
};
CString OsTypeText(LONG osType);
PcRow PcRowFromRecord(const tagZDNODELIST &record);
// The known OS names of column 6.
bool IsKnownOsText(const CString &text);

// The identity OK hands back: host, user and domain cut to their fields,
// address and port parsed from the row's texts, MAC and mask zero.
tagZDNODEID NodeFromRow(const CString &host, const CString &user, const CString &domain, const CString &address,
                        const CString &port);

// Whether the first record of a segment list is an accepted header.
bool SegmentHeaderAccepted(const tagZDWANSEGLIST &header);
// The dialog's segment copies from a segment list reply (header first):
// empty when the header is missing or not accepted. The first segment is
// the local one and takes the master's address and port; later active ones
// are pending.
std::vector<tagZDWANSEGLIST> SegmentsFromReply(const std::vector<tagZDWANSEGLIST> &reply, const tagZDNODEID &master,
                                               bool *accepted = nullptr);
int SegmentImage(const tagZDWANSEGLIST &segment);

// The rectangles the layout moves, in the dialog's client coordinates.
struct ChoosePcRects {
  CRect tree, bar, list, label, box, ok, change, cancel;
};
struct ChoosePcMeasures {
  int cxButtonRow = 0, cyButtonsToBottom = 0, cyGapAboveButtons = 0, xMargin = 0;
  bool ready() const { return cxButtonRow && cyButtonsToBottom && cyGapAboveButtons && xMargin; }
};
ChoosePcMeasures MeasureChoosePc(const ChoosePcRects &r, const CRect &client);
ChoosePcRects LayoutChoosePc(const ChoosePcRects &now, const ChoosePcMeasures &m, int cx, int cy);
// Tree, list, label and box after the bar reported its new rectangle.
ChoosePcRects SplitterMovedChoosePc(const ChoosePcRects &now, const CRect &bar);
// Whether the bar may be dragged to left (5 pixels wide) in a parent client
// rectangle of that width.
bool SplitterPlaceAllowed(int left, int clientWidth, int indent);

// The remote database test's result text; attempts counts this test.
CString DbConnectResult(short status, const ZDMSGHDR *firstReply, int attempts);
// The Client Data Path change's result text (step 3): status of the change,
// whether a reply chunk came, the status of reading its record and the
// record's veto text, and the endpoint's extended error.
CString CdpChangeResult(short status, bool haveReply, short nextStatus, const char *vetoText, LONG extError);
// Whether two addresses lie in one segment under mask.
bool SameSegment(ULONG a, ULONG b, ULONG mask);

}  // namespace hostview
