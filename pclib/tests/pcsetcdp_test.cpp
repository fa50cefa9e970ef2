// Data file moves and deletions of a Client Data Path change over real
// folders, and the console's request chunk.
#include <gtest/gtest.h>
#include <unistd.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "pcsetcdp.h"
#include "zdnode.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> tree(const fs::path &root) {
  std::set<std::string> out;
  if (!fs::exists(root)) return out;
  for (auto &e : fs::recursive_directory_iterator(root))
    out.insert(fs::relative(e.path(), root).string() + (e.is_directory() ? "/" : ""));
  return out;
}
std::string readAll(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
void write(const fs::path &p, const std::string &text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

class DataFiles : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kpc-cdp-XXXXXX";
    dir_ = mkdtemp(tmpl);
    from_ = dir_ / "old";
    to_ = dir_ / "new";
    write(from_ / "SEGMENT.DAT", "seg");
    write(from_ / "instseg.dat", "inst");
    write(from_ / "NOTES.TXT", "not data");
    std::string big(5000, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = char(i % 251);
    write(from_ / "0277" / "00000001", big);
    write(from_ / "0277" / "00000001.NET", "trend");
    write(from_ / "ab0f" / "0000AAAA", "lower");
    write(from_ / "ABCG" / "X", "no");
    write(from_ / "ABCDE" / "X", "no");
    write(from_ / "0277" / "SUB" / "Y", "deeper");
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_, from_, to_;
};

TEST_F(DataFiles, MoveCopiesDataFilesAndNodeFolders) {
  write(to_ / "KEEP.DAT", "kept");
  write(to_ / "SEGMENT.DAT", "earlier");
  std::vector<std::string> created;
  ASSERT_EQ(CZdMsgSendPcSetCDP::moveDataFiles(nullptr, from_.c_str(), to_.c_str(), &created), 0);
  EXPECT_EQ(tree(to_), (std::set<std::string>{"KEEP.DAT", "SEGMENT.DAT", "instseg.dat", "0277/", "0277/00000001",
                                              "0277/00000001.NET", "ab0f/", "ab0f/0000AAAA"}));
  EXPECT_EQ(readAll(to_ / "0277" / "00000001"), readAll(from_ / "0277" / "00000001"));
  EXPECT_EQ(readAll(to_ / "SEGMENT.DAT"), "seg");
  // What the move made, and nothing that was there before.
  std::set<std::string> made;
  for (auto &c : created) made.insert(fs::path(c).filename().string());
  EXPECT_EQ(made.count("KEEP.DAT"), 0u);
  EXPECT_EQ(made.count("SEGMENT.DAT"), 0u);
  EXPECT_EQ(made.count("instseg.dat"), 1u);
  EXPECT_EQ(made.count("00000001"), 1u);
  // The old folder is untouched by the move.
  EXPECT_EQ(readAll(from_ / "SEGMENT.DAT"), "seg");

  // Deleting: only SEGMENT.DAT of the folder itself, every node folder, and
  // the folder stays while files remain.
  ASSERT_EQ(CZdMsgSendPcSetCDP::deleteDataFiles(nullptr, from_.c_str()), 0);
  EXPECT_EQ(tree(from_), (std::set<std::string>{"instseg.dat", "NOTES.TXT", "ABCG/", "ABCG/X", "ABCDE/", "ABCDE/X",
                                                "0277/", "0277/SUB/", "0277/SUB/Y"}));
}

TEST(NodeFolders, NamesCountInAnyCase) {
  struct Case {
    const char *name;
    int want;
  } cases[] = {{"0277", 1}, {"ab0f", 1}, {"FFFF", 1}, {"ABCG", 0}, {"ABCDE", 0}, {"ABC", 0}, {"", 0}, {"12 4", 0}};
  for (auto &c : cases) EXPECT_EQ(CZdMsgSendPcSetCDP::isNodeFolder(c.name), c.want) << c.name;
}

TEST(SetCdpRequest, CarriesTheNetworkPath) {
  CZdMsgGetPcSetCDP req(nullptr, nullptr, "C:\\data\\cdp", "HOST1");
  char *want = CZdNodeBase::networkPath("C:\\data\\cdp", "HOST1");
  EXPECT_STREQ(req.path(), want);
  PZDMSGHDR h = zdAllocChunk(ZD_MSG_HDR_SIZE + 264);
  h->totalSize = ZD_MSG_HDR_SIZE;
  CZdCommsMsg msg(h);
  ASSERT_EQ(req.modifyMsg(&msg), 0);
  EXPECT_EQ(h->totalSize, ZD_MSG_HDR_SIZE + 264);
  EXPECT_EQ(h->recordCount, 1);
  const tagZDCDPPATH *r = reinterpret_cast<const tagZDCDPPATH *>(h + 1);
  EXPECT_EQ(r->size, 264u);
  EXPECT_EQ(r->version, ZD_RECORD_VERSION);
  EXPECT_STREQ(r->path, want);
  delete[] want;
}

}  // namespace
