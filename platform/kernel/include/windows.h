// The platform's master header: includes every stand-in the target links.
#pragma once
#include "windef.h"
#include "winerror.h"
#include "winbase.h"
#include "winnetwk.h"
#include "winver.h"
#if __has_include("winreg.h")
#include "winreg.h"
#endif
#if __has_include("winuser.h")
#include "winuser.h"
#endif
#if __has_include("wingdi.h")
#include "wingdi.h"
#endif
