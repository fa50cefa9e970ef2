// Network connections: the remote names of network drives (the UNC table of
// the machine settings) and the network user name.
#pragma once
#include "windef.h"
#include "winerror.h"

#define WN_SUCCESS 0L
#define WN_MORE_DATA ERROR_MORE_DATA
#define WN_BAD_LOCALNAME ERROR_BAD_DEVICE
#define WN_NOT_CONNECTED ERROR_NOT_CONNECTED
#define WN_NO_NETWORK ERROR_NO_NETWORK
#define WN_CONNECTION_CLOSED ERROR_CONNECTION_UNAVAIL
#define WN_EXTENDED_ERROR ERROR_EXTENDED_ERROR

extern "C" {
// Remote name ("\\HOST\SHARE") of a network drive "X:".  Returns a platform
// error code: ERROR_NOT_CONNECTED for a local drive, ERROR_BAD_DEVICE for a
// bad name or unknown letter, ERROR_MORE_DATA with *size set when the buffer
// is too small.
DWORD WNetGetConnectionA(LPCSTR local, LPSTR remote, LPDWORD size);
// The network user name (the current user's name); local may be null.
DWORD WNetGetUserA(LPCSTR local, LPSTR user, LPDWORD size);
}
#define WNetGetConnection WNetGetConnectionA
#define WNetGetUser WNetGetUserA
