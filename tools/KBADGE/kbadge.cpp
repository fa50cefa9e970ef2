// KBADGE: the application object.
#include "badge.h"

CBadgeApp theApp;
