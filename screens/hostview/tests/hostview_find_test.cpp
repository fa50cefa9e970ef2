// The file finder's parts without a window: the request's bytes, drive
// texts, viewable names, which replies a search takes, reply records and
// the presets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "hvfind.h"
#include "zdmsgnode.h"

namespace {

TEST(FileFind, RequestBytes) {
  ZDPCFILEFIND r = hostview::FileFindRequest({"C:", "F: [net]"}, "\\windows", "*.txt,readme", TRUE, FALSE, TRUE);
  std::vector<unsigned char> want(560, 0);
  want[8] = 'C';
  want[9] = 'F';
  memcpy(&want[40], "\\windows", 8);
  memcpy(&want[296], "*.txt,readme", 12);
  want[552] = 1;
  want[556] = 1;
  EXPECT_EQ(memcmp(&r, want.data(), 560), 0);

  // Longer input stays inside the fields with their NUL.
  std::string longText(400, 'x');
  std::vector<std::string> many(40, "D:");
  ZDPCFILEFIND cut = hostview::FileFindRequest(many, longText.c_str(), longText.c_str(), FALSE, FALSE, FALSE);
  EXPECT_EQ(strnlen(cut.request.drives, 32), 31u);
  EXPECT_EQ(strnlen(cut.request.folder, 256), 255u);
  EXPECT_EQ(strnlen(cut.request.fileSpecs, 256), 255u);
}

TEST(FileFind, DriveTextsAndViewableNames) {
  EXPECT_STREQ(LPCSTR(hostview::DriveEntryText('C', TRUE)), "C:");
  EXPECT_STREQ(LPCSTR(hostview::DriveEntryText('F', FALSE)), "F: [net]");
  struct {
    const char *name;
    BOOL viewable;
  } cases[] = {{"README", TRUE},     {"notes.txt", TRUE}, {"KERNEL32.DLL", FALSE}, {"CONFIG.SYS", TRUE},
               {"", FALSE},          {"setup.EXE", FALSE}, {"a.b.c", TRUE},        {"drv.vxd", FALSE}};
  for (const auto &c : cases) EXPECT_EQ(hostview::IsViewableFile(c.name), c.viewable) << c.name;
  std::string folder(200, 'd'), name(55, 'n');
  EXPECT_TRUE(hostview::FitsViewRequest(folder.c_str(), name.c_str()));  // 255 and the NUL
  name += "n";
  EXPECT_FALSE(hostview::FitsViewRequest(folder.c_str(), name.c_str()));
}

// A reply chunk of `count` records of `size` bytes each.
std::vector<unsigned char> reply(USHORT count, USHORT size, USHORT msgId = 7, ULONG ip = 0x0A4D000B,
                                 USHORT port = 4100, BYTE type = ZD_MSG_REPLY, BYTE dataType = ZD_DT_PCFILEFIND) {
  std::vector<unsigned char> b(ZD_MSG_HDR_SIZE + size_t(count) * size, 0);
  auto *h = reinterpret_cast<ZDMSGHDR *>(b.data());
  h->totalSize = USHORT(b.size());
  h->recordCount = count;
  h->recordSize = size;
  h->msgId = msgId;
  h->msgType = type;
  h->dataType = dataType;
  h->sender.ipAddress = ip;
  h->sender.port = port;
  for (USHORT i = 0; i < count; ++i) {
    unsigned char *rec = b.data() + ZD_MSG_HDR_SIZE + size_t(i) * size;
    memset(rec, 'A' + i, size);
    rec[8 + 10] = 0;  // the folder text ends
  }
  return b;
}
const ZDMSGHDR *hdr(const std::vector<unsigned char> &b) { return reinterpret_cast<const ZDMSGHDR *>(b.data()); }

TEST(FileFind, AcceptsOnlyItsOwnRepliesFromThePc) {
  struct {
    std::vector<unsigned char> chunk;
    BOOL taken;
  } cases[] = {
      {reply(1, 560), TRUE},
      {reply(1, 560, 8), FALSE},                                  // another search
      {reply(1, 560, 7, 0x0A4D000C), FALSE},                      // another node's address
      {reply(1, 560, 7, 0x0A4D000B, 4101), FALSE},                // another port
      {reply(1, 560, 7, 0x0A4D000B, 4100, ZD_MSG_ACK), FALSE},    // not a reply
      {reply(1, 560, 7, 0x0A4D000B, 4100, ZD_MSG_REPLY, 56), FALSE},  // another data type
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(hostview::FileFindAccepts(hdr(cases[i].chunk), 7, 0x0A4D000B, 4100), cases[i].taken) << i;
  EXPECT_FALSE(hostview::FileFindAccepts(nullptr, 7, 0x0A4D000B, 4100));
}

TEST(FileFind, RecordsStrideByTheirSizeInsideTheChunk) {
  auto shortRecords = reply(3, 100);
  std::vector<ZDPCFILEFIND> got = hostview::FileFindRecords(hdr(shortRecords));
  ASSERT_EQ(got.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(&got[i]);
    EXPECT_EQ(bytes[0], 'A' + i);
    EXPECT_EQ(bytes[99], 'A' + i);
    EXPECT_EQ(bytes[100], 0);  // zero past the short record
    EXPECT_EQ(bytes[559], 0);
  }
  // A count beyond the chunk gives only the records inside it.
  auto lying = reply(2, 560);
  reinterpret_cast<ZDMSGHDR *>(lying.data())->recordCount = 5;
  EXPECT_EQ(hostview::FileFindRecords(hdr(lying)).size(), 2u);
  EXPECT_TRUE(hostview::FileFindRecords(hdr(reply(0, 560))).empty());
}

TEST(FileFind, PresetsAndRowTexts) {
  EXPECT_STREQ(LPCSTR(hostview::AppendPreset("", ID_FILEFIND_PRESET_MICROSOFT)), "mfc*.dll,msvc*.dll,olepro*.dll");
  EXPECT_STREQ(LPCSTR(hostview::AppendPreset("*.txt", ID_FILEFIND_PRESET_MICROSOFT)),
               "*.txt,mfc*.dll,msvc*.dll,olepro*.dll");
  EXPECT_STREQ(LPCSTR(hostview::AppendPreset("*.txt", 1)), "*.txt");
  EXPECT_EQ(std::string(hostview::FileFindPreset(ID_FILEFIND_PRESET_SYSTEM)).rfind("advapi32.dll,kernel32.dll", 0),
            0u);

  setenv("TZ", "UTC", 1);
  tzset();
  ZDPCFILEFIND r;
  memset(&r, 0, sizeof r);
  strcpy(r.result.path, "C:\\work\\");
  strcpy(r.result.name, "notes.txt");
  strcpy(r.result.fileVersion, "1.2");
  r.result.date = 86400 + 13 * 3600 + 5 * 60 + 9;
  r.result.fileSize = 1234;
  std::vector<CString> t = hostview::FileFindRowTexts(r, 3);
  std::vector<std::string> got;
  for (const CString &c : t) got.push_back(LPCSTR(c));
  EXPECT_EQ(got, (std::vector<std::string>{"3", "notes.txt", "C:\\work\\", "1970/01/02 01:05:09 PM", "1234", "1.2"}));
}

}  // namespace
