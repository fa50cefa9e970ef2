// The file find dialog's tests: a PC that answers the drives and keeps the
// searches it acknowledges, the records it sends, and a folder of its own
// for a run of a test program with a recording viewer.
#pragma once
#include <afxwin.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "zdcomms.h"
#include "zdmsgnode.h"
#include "zdreply.h"

namespace hostviewtest {

inline tagZDPCDISK disk(char letter, bool local) {
  tagZDPCDISK d;
  memset(&d, 0, sizeof d);
  d.id = letter;
  d.isLocal = local ? 1 : 0;
  return d;
}

// The PC: answers the drives, acknowledges searches and cancels and keeps
// what they asked; the test sends the results.  File views are answered by
// the endpoint itself.
class FakePc : public CZdMsgIO {
 public:
  short notify(CZdComms *comms, void *&conn, CZdCommsMsgs *msgs) override {
    PZDMSGHDR h = (*msgs)[0]->msgHdr();
    tagZDNODEID sender = h->sender;
    if (h->msgType == ZD_MSG_REQUEST && h->dataType == ZD_DT_PCDISKS) {
      CTestReply r(comms, conn, &sender, sizeof(tagZDPCDISK), ZD_DT_PCDISKS,
                   testRecordBytes(disks.data(), disks.size()));
      r.setMsgID(h->msgId);
      r.run();
      return ZD_ERR_PROCESSED;
    }
    if (h->dataType != ZD_DT_PCFILEFIND) return 0;
    std::lock_guard<std::mutex> g(lock);
    if (h->msgType == ZD_MSG_REQUEST) {
      ZDPCFILEFIND r;
      memset(&r, 0, sizeof r);
      if (h->totalSize >= ZD_MSG_HDR_SIZE + sizeof r) memcpy(&r, reinterpret_cast<char *>(h) + ZD_MSG_HDR_SIZE, sizeof r);
      requests.push_back(r);
      ids.push_back(h->msgId);
      asker = sender;
      comms->sendAck(conn, &sender, ZD_MSG_ACK, ZD_DT_PCFILEFIND, refuse ? ZD_ERR_UNKNOWN : 0, 0, 0, h->msgId);
      return ZD_ERR_PROCESSED;
    }
    if (h->msgType == ZD_MSG_CANCEL) {
      cancels.push_back(h->msgId);
      comms->sendAck(conn, &sender, ZD_MSG_ACK, ZD_DT_PCFILEFIND, 0, 0, 0, 0);
      return ZD_ERR_PROCESSED;
    }
    return 0;
  }
  std::vector<tagZDPCDISK> disks{disk('C', true), disk('F', false), disk('D', true)};
  std::mutex lock;
  std::vector<ZDPCFILEFIND> requests;
  std::vector<USHORT> ids, cancels;
  tagZDNODEID asker{};
  bool refuse = false;
};

inline ZDPCFILEFIND found(const char *folder, const char *name, LONG size = 10, LONG date = 0) {
  ZDPCFILEFIND r;
  memset(&r, 0, sizeof r);
  snprintf(r.result.path, sizeof r.result.path, "%s", folder);
  snprintf(r.result.name, sizeof r.result.name, "%s", name);
  snprintf(r.result.fileVersion, sizeof r.result.fileVersion, "1.0");
  r.result.fileSize = size;
  r.result.date = date;
  return r;
}

// One reply of the search with these records (none: the end notice), from
// the given endpoint.
inline void sendResults(CZdComms *from, const tagZDNODEID &to, USHORT msgId, const std::vector<ZDPCFILEFIND> &records) {
  CTestReply r(from, nullptr, &to, sizeof(ZDPCFILEFIND), ZD_DT_PCFILEFIND,
               testRecordBytes(records.data(), records.size()));
  r.setMsgID(msgId);
  r.run();
}

// The entries of a list box.
inline std::vector<std::string> listEntries(CListBox &list) {
  std::vector<std::string> v;
  for (int i = 0; i < list.GetCount(); ++i) {
    CString s;
    list.GetText(i, s);
    v.push_back(LPCSTR(s));
  }
  return v;
}

// A folder dir/bin holding a copy of the test program exe (and links to the
// modules and artwork beside it) with a recording viewer "notepad": for each
// run it writes dir/viewer.record with its number of arguments, its first
// argument, the mode and the text of the file that argument names.  The
// copy's path.
inline std::string viewerFolder(const std::string &dir, const std::string &exe) {
  std::filesystem::create_directories(dir + "/bin");
  std::string copy = dir + "/bin/" + exe.substr(exe.rfind('/') + 1);
  std::filesystem::copy_file(exe, copy, std::filesystem::copy_options::overwrite_existing);
  chmod(copy.c_str(), 0755);
  std::string bin = exe.substr(0, exe.rfind('/'));
  for (auto &e : std::filesystem::directory_iterator(bin)) {
    std::string name = e.path().filename().string();
    if (name == "notepad" || name.rfind("t_", 0) == 0 || name.rfind("b_", 0) == 0) continue;
    std::error_code ec;
    std::filesystem::create_symlink(e.path(), dir + "/bin/" + name, ec);
  }
  {
    std::ofstream v(dir + "/bin/notepad");
    v << "#!/bin/sh\n"
         "p=$(printf '%s' \"$1\" | sed -e 's/^[A-Za-z]://' -e 's#\\\\#/#g')\n"
         "{ echo \"$#\"; printf '%s\\n' \"$1\"; stat -c %a \"$p\"; cat \"$p\"; } > \"" +
             dir + "/viewer.tmp\"\n"
                   "mv \"" +
             dir + "/viewer.tmp\" \"" + dir + "/viewer.record\"\n";
  }
  chmod((dir + "/bin/notepad").c_str(), 0755);
  return copy;
}

// The lines of a file.
inline std::vector<std::string> fileLines(const std::string &path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// How many of the viewer's copies (named NET...) are left in a folder.
inline int copiesLeft(const std::string &dir) {
  int left = 0;
  for (auto &e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind("NET", 0) == 0) ++left;
  return left;
}

}  // namespace hostviewtest
