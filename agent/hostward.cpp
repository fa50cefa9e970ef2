// The agent program: a hidden listener window whose creation runs the
// start-up, a one-second polling timer, and the ending of an agent that is
// already running.
#include <cstdio>
#include <cstring>

#include "agent.h"
#include "pccache.h"
#include "pcnodepc.h"
#include "pcperf.h"

namespace {
const char kClassName[] = "hostward";
const char kErrorCaption[] = "Orvane HostWarden Error";

// Ends the first other process named "hostward" or "hostward16"; whether one was ended.
bool shutdownRunning(int close, const char **errorText) {
  bool ended = false;
  DWORD self = GetCurrentProcessId();
  CPcProcess procs;
  for (int ok = procs.first(); ok; ok = procs.next()) {
    if (procs.pid() == self) continue;
    const char *name = procs.fileName() ? procs.fileName() : "";
    if (lstrcmpiA(name, "hostward") != 0 && lstrcmpiA(name, "hostward16") != 0) continue;
    ended = killProcess(procs.pid()) != 0;
    break;
  }
  if (ended && !close) MessageBoxA(nullptr, "HostWarden Shutdown!", "Orvane HostWarden Success", MB_OK);
  if (!ended) *errorText = "Failure terminating running HostWarden!";
  return ended;
}

void deleteNode() {
  g_pChatComms = nullptr;
  delete g_pNode;
  g_pNode = nullptr;
  delete g_pSink;
  g_pSink = nullptr;
}

// The start-up; -1 makes the window's creation, and the program, end.
LRESULT startUp() {
  int close = 0, quiet = 0;
  CharUpperA(g_szCommandLine);
  agentTakeSwitches(g_szCommandLine, &g_nTraceLevel, &close, &quiet);
  if (agentIsBlank(g_szCommandLine)) agentReadValue(AGENT_CDP_VALUE, g_szCommandLine, sizeof g_szCommandLine);
  agentTrim(g_szCommandLine);
  if (!g_szCommandLine[0]) {
    MessageBoxA(nullptr, "Invalid command line!", "Orvane HostWarden", MB_OK);
    return -1;
  }

  g_pSink = new CAgentIO;
  g_pNode = new CZdNodePC(g_szCommandLine);
  char mac[AGENT_MAC_SIZE];
  agentReadValue(AGENT_MAC_VALUE, mac, sizeof mac);
  const char *errorText = "Cannot initialize!";
  short status = g_pNode->init(g_pSink, mac);
  short initStatus = status;
  bool registryFailed = false;

  if (status == ZD_ERR_CDP_RESET) {
    if (agentWriteValue(AGENT_CDP_VALUE, g_pNode->netPath())) {
      status = initStatus = 0;
    } else {
      char box[1024];
      snprintf(box, sizeof box,
               "Failed updating system registry to reflect\nnew Client Data Path of \"%s\".\nThe original value will "
               "be used the next time that Orvane's HostWarden attempts to initialize.",
               g_pNode->netPath());
      MessageBoxA(nullptr, box, kErrorCaption, MB_OK);
      registryFailed = true;
    }
  }
  if (status == ZD_ERR_ALREADY_RUNNING) {
    if (quiet) {
      status = 0;
    } else if (close || MessageBoxA(nullptr, "HostWarden already running!  Shut it down?", "Orvane HostWarden Query",
                                    MB_YESNO) == IDYES) {
      if (shutdownRunning(close, &errorText))
        close = 1;
      else
        status = ZD_ERR_UNKNOWN;
    } else {
      status = 0;
    }
  }
  if (status != 0 && !close) {
    char box[512];
    snprintf(box, sizeof box, "%s\nError: %s", errorText, CZdIO::rc(status));
    MessageBeep(MB_ICONEXCLAMATION);
    MessageBoxA(nullptr, box, "Orvane HostWarden Communications Error", MB_OK);
    return -1;
  }
  if (initStatus != 0 || close || registryFailed) return -1;

  CZdComms *comms = g_pNode->comms();
  g_pChatComms = comms;
  CZdNodeInfo &me = comms->nodeInfo();
  agentLogLine("Connected as %s, %s (%s %s, %hu)\n", me.userName(), me.hostName(), me.domainName(),
               CZdNodeInfo::ipAddress(me.ipAddress()), me.port());
  agentLogLine("Using shared data path '%s'\n", g_pNode->netPath());
  const BYTE *m = g_pNode->macAddress();
  agentLogLine("MAC Address is %02X%02X%02X%02X%02X%02X\n", m[0], m[1], m[2], m[3], m[4], m[5]);
  return 0;
}

void poll() {
  if (g_nPolling || !g_pNode) return;
  ++g_nPolling;
  g_pNode->poll(10);
  --g_nPolling;
  CZdComms *comms = g_pNode->comms();
  if (comms && comms->quit()) DestroyWindow(g_hWnd);
}

LRESULT CALLBACK wndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      g_hWnd = wnd;
      return startUp();
    case WM_TIMER:
      if (wp == AGENT_TIMER_ID) poll();
      return 0;
    case WM_AGENT_MESSAGE:
      agentReceived(wp, lp);
      return 0;
    case WM_DESTROY:
      agentCloseChat();
      deleteNode();
      if (g_fTimer) KillTimer(wnd, AGENT_TIMER_ID);
      g_fTimer = 0;
      g_hWnd = nullptr;
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}
}  // namespace

int agentMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine) {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  g_hInstance = instance;
  // The log stays in the folder the agent started in.
  char dir[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(sizeof dir, dir);
  if (n && n < sizeof dir) agentSetLogFolder(dir);
  if (!previous) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = wndProc;
    wc.hInstance = instance;
    // No class icon: loading one starts the toolkit, and this window is never shown.
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kClassName;
    if (!RegisterClassA(&wc)) return 0;
  }
  lstrcpynA(g_szCommandLine, commandLine ? commandLine : "", sizeof g_szCommandLine);
  // Never shown: a message-only window, so the toolkit starts only with the first window shown.
  HWND wnd = CreateWindowA(kClassName, "Orvane HostWarden Listener", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                           nullptr);
  if (!wnd) return 0;
  if (!SetTimer(wnd, AGENT_TIMER_ID, AGENT_POLL_MS, nullptr)) {
    MessageBoxA(nullptr, "Cannot create timer for polling", kErrorCaption, MB_OK);
    DestroyWindow(wnd);
    return 0;
  }
  g_fTimer = 1;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (g_hChatPanel && IsDialogMessageA(g_hChatPanel, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return int(msg.wParam);
}
