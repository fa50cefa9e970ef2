// GAUGEDEMO: the program.
#include "gaugedemo.h"

CGaugeDemoApp theApp;
