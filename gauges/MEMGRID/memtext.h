// The memory map's size texts.
#pragma once
#include <afxwin.h>

// " 2 kB", " 4.8 MB", " 1.5 GB": a value as a size in k, M or G, then the units.
CString MemgridSizeText(double value, LPCSTR units);
