// HOSTWARD's program entry.
#include "agent.h"

int agentMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine);

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int) {
  return agentMain(instance, previous, commandLine);
}
