// A simulated PC's node for the tests: creates a CZdNodePC on the Client
// Data Path of its first argument, writes every trace line to "node.log"
// in its current (machine) folder and polls the node every second.
//
//   k_testnode CDP [MAC]      MAC: 12 hex digits overriding the adapter's
//
// A committed Client Data Path change is stored as the machine's "Client
// Data Path" setting.
// Files it keeps in its folder: "init.rc" (the status of init, written
// once), "state" ("<role> <listen port> <Client Data Path>", then the
// current folder; rewritten after every poll).  It ends when a file "stop" appears there, on SIGTERM,
// or when init fails; the exit code is 0, or 100 + minus the init status.
#include <windows.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "pcnodepc.h"
#include "zdbase.h"
#include "zdmsgnode.h"

namespace {

volatile sig_atomic_t g_stop = 0;

class FileSink : public CZdIO {
 public:
  explicit FileSink(const char *path) : m_file(fopen(path, "a")) {}
  ~FileSink() override {
    if (m_file) fclose(m_file);
  }
  // A committed Client Data Path change: the new path becomes the setting.
  short notify(CZdComms *, void *&, CZdCommsMsgs *msgs) override {
    PZDMSGHDR h = msgs && msgs->count() ? (*msgs)[0]->msgHdr() : nullptr;
    if (!h || h->msgType != ZD_MSG_COMMAND || h->dataType != ZD_DT_CDPCHANGE || h->totalSize < ZD_MSG_HDR_SIZE + 264)
      return 0;
    char path[257];
    zdFieldText(path, sizeof path, reinterpret_cast<const char *>(h + 1) + 8, 256);
    HKEY key;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
      return ZD_ERR_FILE_WRITE;
    LONG rc = RegSetValueExA(key, "Client Data Path", 0, REG_SZ, reinterpret_cast<const BYTE *>(path),
                             DWORD(strlen(path) + 1));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? 0 : ZD_ERR_FILE_WRITE;
  }
  int debug(CZdBase *, int level, const char *, int, const char *text) override {
    if (m_file) {
      fprintf(m_file, "%d %s\n", level, text);
      fflush(m_file);
    }
    return 0;
  }
  int shutdown(CZdBase *) override { return 0; }

 private:
  FILE *m_file;
};

// Written aside and renamed, so a reader never sees half a file.
void writeFile(const char *name, const std::string &text) {
  std::string tmp = std::string(name) + ".tmp";
  {
    std::ofstream out(tmp);
    out << text << "\n";
  }
  rename(tmp.c_str(), name);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s CDP [MAC]\n", argv[0]);
    return 2;
  }
  signal(SIGTERM, [](int) { g_stop = 1; });
  // Seconds a prepared path change may wait (K_PREPARED_LIMIT).
  if (const char *limit = getenv("K_PREPARED_LIMIT")) CZdNodePC::m_dwPreparedLimit = DWORD(atol(limit));
  FileSink sink("node.log");
  CZdNodePC *node = new CZdNodePC(argv[1]);
  short rc = node->init(&sink, argc > 2 ? argv[2] : "");
  writeFile("init.rc", std::to_string(rc));
  if (rc != 0) {
    node->shutdown();
    delete node;
    return 100 - rc;
  }
  while (!g_stop && access("stop", F_OK) != 0) {
    node->poll(1000000);
    CZdComms *comms = node->comms();
    char cwd[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof cwd, cwd);
    writeFile("state", std::string(node->isMaster() ? "master" : "slave") + " " +
                           std::to_string(comms ? comms->nodeInfo().port() : 0) + " " + node->netPath() + "\n" + cwd);
  }
  node->shutdown();
  delete node;
  return 0;
}
