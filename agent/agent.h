// HOSTWARD, the PC agent: process-wide state, the sink, the log, the command
// line, the chat panel and the broadcast box.
#pragma once
#include <windows.h>

#include "zdbase.h"
#include "zdcomms.h"
#include "zdwire.h"

class CZdNodePC;

// Private message of the hidden window and the chat panel: lParam is a heap
// copy of a received chunk (free with agentFreeCopy), wParam its size in bytes.
#define WM_AGENT_MESSAGE (WM_USER + 100)

#define AGENT_CMDLINE_SIZE 512
#define AGENT_TIMER_ID 1
#define AGENT_POLL_MS 1000
#define AGENT_LOG_NAME "hostward.log"
#define AGENT_ORVANE_KEY "Software\\Orvane"
#define AGENT_CDP_VALUE "Client Data Path"
#define AGENT_MAC_VALUE "MAC Address"
#define AGENT_MAC_SIZE 20
// Longest partner line and broadcast caption (NUL not counted).
#define AGENT_LINE_MAX 103

// Dialog and controls of the chat panel.
#define IDD_CHAT_PANEL 101
#define IDI_HOSTWARD 102
#define IDC_CHAT_PARTNER 1000
#define IDC_CHAT_RECEIVED 1001
#define IDC_CHAT_SEND_TEXT 1003

// ---- process-wide state
extern char g_szCommandLine[AGENT_CMDLINE_SIZE];
extern int g_nTraceLevel;
extern HINSTANCE g_hInstance;
extern HWND g_hWnd;
extern CZdNodePC *g_pNode;
extern CZdIO *g_pSink;
extern int g_fTimer;
extern int g_nPolling;  // a poll is running
extern HWND g_hChatPanel;

// The agent's sink: Client Data Path changes, chat and broadcast messages,
// and the log.
class CAgentIO : public CZdIO {
 public:
  ~CAgentIO() override {}
  short notify(CZdComms *comms, void *&connection, CZdCommsMsgs *msgs) override;
  int debug(CZdBase *object, int level, const char *file, int line, const char *text) override;
  int traceLevel() const override { return g_nTraceLevel; }
};

// ---- command line
// Takes "/CLOSE", "/QUIET" and "/LOG[=level]" out of an upper-cased line.
void agentTakeSwitches(char *line, int *level, int *close, int *quiet);
// Whether the line holds nothing but blanks and tabs.
int agentIsBlank(const char *line);
// Trims blanks and tabs at both ends in place.
void agentTrim(char *line);

// ---- log: "hostward.log" in the folder the agent started in
// Fixes the log's path (the current folder at start-up).
void agentSetLogFolder(const char *folder);
const char *agentLogPath();
// Appends one line whatever the trace level (the first record of a run empties the file).
void agentLogLine(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Starts a new run of the log (tests): the next record empties the file again.
void agentResetLog();

// ---- registry (HKLM\Software\Orvane); a value that cannot be read is empty
void agentReadValue(const char *name, char *out, DWORD size);
int agentWriteValue(const char *name, const char *text);  // non-zero on success

// ---- received messages
// A heap copy of a chunk's first size bytes; agentFreeCopy frees it.
PZDMSGHDR agentCopyChunk(const void *chunk, DWORD size);
void agentFreeCopy(PZDMSGHDR copy);
// Whether a posted copy is readable over the header and its own total size.
int agentCopyReadable(WPARAM size, LPARAM copy);
// The main thread's share of WM_AGENT_MESSAGE: the chat panel or the broadcast box; frees the copy.
void agentReceived(WPARAM size, LPARAM copy);

// ---- chat panel (main thread)
// The endpoint the panel sends on (the node's, or a test's).
extern CZdComms *g_pChatComms;
// The partner accepted by the sink; false when no chat is open.
bool agentChatPartner(tagZDNODEID *partner);
// Closes the panel when open and forgets the chat.
void agentCloseChat();
