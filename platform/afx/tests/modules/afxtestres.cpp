// A library with its own string table, loaded by name in the resource tests.
#include <afx.h>

static const AFX_RESOURCE kResources[] = {
    AFX_STRING(100, "Library text"),
    AFX_STRING(200, "Only in the library"),
};
static AFX_MODULE_RESOURCES theResources(kResources);

extern "C" HINSTANCE afxTestResModule() { return theResources.m_hModule; }
