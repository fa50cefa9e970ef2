// KCONSOLE: the console program, its application object on the framework's entry.
#include "kmdiapp.h"

CKMDIApp theApp;
