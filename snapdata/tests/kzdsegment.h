// A WAN segment record as the discovery manager takes it.
#pragma once
#include <cstring>

#include "zdmsgnode.h"

inline tagZDWANSEGLIST testSegment(ULONG ip, SHORT active, USHORT port = 0, const BYTE *mac = nullptr) {
  tagZDWANSEGLIST r;
  memset(&r, 0, sizeof r);
  r.size = sizeof r;
  r.version = ZD_RECORD_VERSION;
  r.ipAddress = ip;
  r.isActive = active;
  r.port = port;
  if (mac) memcpy(r.macAddress, mac, 6);
  return r;
}
