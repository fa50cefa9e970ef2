// Component objects and ActiveX controls.
#pragma once
#include "objbase.h"
#include "olectl.h"
