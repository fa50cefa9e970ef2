#include "hvfind.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>

#include "zdcomms.h"
#include "zdmsgnode.h"

namespace hostview {

namespace {

void putText(char *field, size_t size, LPCSTR text, size_t limit) {
  memset(field, 0, size);
  if (!text) return;
  size_t n = std::min(strlen(text), std::min(limit, size - 1));
  memcpy(field, text, n);
}

std::string fieldText(const char *field, size_t size) { return std::string(field, strnlen(field, size)); }

std::string lower(LPCSTR s) {
  std::string t = s ? s : "";
  for (char &c : t) c = char(tolower(static_cast<unsigned char>(c)));
  return t;
}

}  // namespace

ZDPCFILEFIND FileFindRequest(const std::vector<std::string> &chosenDrives, LPCSTR startDir, LPCSTR fileSpecs,
                             BOOL allowNet, BOOL allowCdRom, BOOL searchPath) {
  ZDPCFILEFIND r;
  memset(&r, 0, sizeof r);
  int n = 0;
  for (const std::string &entry : chosenDrives) {
    if (n >= kFindDrivesMax) break;
    if (!entry.empty()) r.request.drives[n++] = entry[0];
  }
  putText(r.request.folder, sizeof r.request.folder, startDir, kFindTextMax);
  putText(r.request.fileSpecs, sizeof r.request.fileSpecs, fileSpecs, kFindTextMax);
  r.includeNetwork = SHORT(allowNet ? 1 : 0);
  r.includeCdrom = SHORT(allowCdRom ? 1 : 0);
  r.searchPath = SHORT(searchPath ? 1 : 0);
  return r;
}

CString DriveEntryText(char letter, BOOL local) {
  CString text;
  text.Format("%c:%s", letter, local ? "" : " [net]");
  return text;
}

BOOL IsViewableFile(LPCSTR name) {
  std::string n = lower(name);
  if (n.empty()) return FALSE;
  size_t dot = n.rfind('.');
  if (dot == std::string::npos) return TRUE;
  static const char *const binary[] = {".exe", ".386", ".dll", ".ocx", ".vbx", ".sll",
                                       ".sys", ".bin", ".com", ".drv", ".vxd"};
  std::string ext = n.substr(dot);
  for (const char *b : binary)
    if (ext == b) return n.find("config.sys") != std::string::npos;
  return TRUE;
}

BOOL FitsViewRequest(LPCSTR folder, LPCSTR name) {
  size_t total = (folder ? strlen(folder) : 0) + (name ? strlen(name) : 0);
  return total + 1 <= sizeof(tagZDFILEVIEW::path) ? TRUE : FALSE;
}

BOOL FileFindAccepts(const ZDMSGHDR *first, USHORT msgId, ULONG pcIp, USHORT pcPort) {
  return first && first->msgType == ZD_MSG_REPLY && first->dataType == ZD_DT_PCFILEFIND && first->msgId == msgId &&
         first->sender.ipAddress == pcIp && first->sender.port == pcPort;
}

std::vector<ZDPCFILEFIND> FileFindRecords(const ZDMSGHDR *chunk) {
  std::vector<ZDPCFILEFIND> out;
  if (!chunk || chunk->totalSize <= ZD_MSG_HDR_SIZE || chunk->recordSize == 0) return out;
  const size_t body = size_t(chunk->totalSize - ZD_MSG_HDR_SIZE), stride = chunk->recordSize;
  const size_t copy = std::min(stride, sizeof(ZDPCFILEFIND));
  const auto *base = reinterpret_cast<const unsigned char *>(chunk) + ZD_MSG_HDR_SIZE;
  for (size_t i = 0; i < chunk->recordCount && (i + 1) * stride <= body; ++i) {
    ZDPCFILEFIND r;
    memset(&r, 0, sizeof r);
    memcpy(&r, base + i * stride, copy);
    out.push_back(r);
  }
  return out;
}

LPCSTR FileFindPreset(UINT command) {
  switch (command) {
    case ID_FILEFIND_PRESET_ORACLE:
      return "core??*.dll,kg??.dll,??nt.dll,nlsrtl??.dll,nttnt.dll,oci*.dll,ora*.dll,pls*.dll,proc*.dll,sqllib*.dll";
    case ID_FILEFIND_PRESET_MICROSOFT: return "mfc*.dll,msvc*.dll,olepro*.dll";
    case ID_FILEFIND_PRESET_SYSTEM:
      return "advapi32.dll,kernel32.dll,netapi32.dll,nwnet32.dll,odbc*.dll,ole32.dll,sqlsrv.dll,wow32.dll,"
             "wsock32.dll,vb*.dll";
    default: return "";
  }
}

CString AppendPreset(const CString &specs, UINT command) {
  CString list = FileFindPreset(command);
  if (list.IsEmpty()) return specs;
  return specs.IsEmpty() ? list : specs + "," + list;
}

std::vector<CString> FileFindRowTexts(const ZDPCFILEFIND &record, int row) {
  std::vector<CString> t(6);
  t[0].Format("%d", row);
  t[1] = fieldText(record.result.name, sizeof record.result.name).c_str();
  t[2] = fieldText(record.result.path, sizeof record.result.path).c_str();
  time_t when = time_t(record.result.date);
  struct tm local {};
  char stamp[64] = "";
  if (localtime_r(&when, &local)) strftime(stamp, sizeof stamp, "%Y/%m/%d %I:%M:%S %p", &local);
  t[3] = stamp;
  t[4].Format("%ld", long(record.result.fileSize));
  t[5] = fieldText(record.result.fileVersion, sizeof record.result.fileVersion).c_str();
  return t;
}

}  // namespace hostview

short CFileFindMsgIO::notify(CZdComms *comms, void *&, CZdCommsMsgs *msgs) {
  if (!msgs || msgs->count() == 0 || !(*msgs)[0]) return 0;
  if (!hostview::FileFindAccepts((*msgs)[0]->msgHdr(), m_usMsgId, m_ulPcIp, m_usPcPort)) return 0;
  const UINT msg = WM_USER + 1;
  int records = 0;
  while (CZdCommsMsg *chunk = msgs->remove()) {
    for (const ZDPCFILEFIND &r : hostview::FileFindRecords(chunk->msgHdr())) {
      ++records;
      auto *block = static_cast<ZDPCFILEFIND *>(malloc(sizeof r));
      if (!block) continue;
      *block = r;
      if (!::IsWindow(m_hWnd) || !::PostMessage(m_hWnd, msg, 1, reinterpret_cast<LPARAM>(block))) free(block);
    }
    delete chunk;
  }
  if (records > 0) return ZD_ERR_PROCESSED;
  if (::IsWindow(m_hWnd) && ::PostMessage(m_hWnd, msg, 2, reinterpret_cast<LPARAM>(this))) return ZD_ERR_PROCESSED;
  // Nobody is left to take the end notice.
  if (comms) comms->remove(this);
  delete this;
  return ZD_ERR_PROCESSED;
}
