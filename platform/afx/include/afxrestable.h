// Module resources kept as C++ data (included by afx.h).
//
// Every module (a program or a shared library) keeps its resources in arrays
// of AFX_RESOURCE entries, registered at load time by a static
// AFX_MODULE_RESOURCES object defined in that module:
//
//     static const AFX_RESOURCE kResources[] = {
//       AFX_STRING(IDS_TITLE, "Sessions"),
//       AFX_STRING(IDS_NODATA, "No data"),
//     };
//     static AFX_MODULE_RESOURCES theResources(kResources);
//
// The registration object files the entries under the module whose data holds
// it (its HINSTANCE: the value LoadLibrary returns for a library,
// GetModuleHandle(NULL) for the program), and withdraws them when the module
// is unloaded.  A module may register several arrays; an entry registered later
// replaces an earlier one of the same type and name.  The object must have
// static storage duration (a static or global), never the stack or the heap.
//
// Entry: { type, name, data, size }
//   type  MAKEINTRESOURCE(n) of the resource type (RT_STRING, ...), or a text
//   name  MAKEINTRESOURCE(id) for a numeric id, or a text name (compared
//         without regard to case)
//   data  the resource's data, laid out as its type says below
//   size  bytes of data, as the type says
//
// Types and their data:
//   RT_STRING (6)  one string of the module's string table: name is the
//                  string id, data a NUL-terminated single-byte text, size its
//                  length without the NUL.  AFX_STRING(id, "text") builds one.
//
// Look-up: AfxFindResource(module, name, type) searches one module;
// AfxFindResourceHandle(name, type) names the module that has the resource,
// trying the current resource module (AfxGetResourceHandle, the program by
// default) first, then every module in the order its first array registered.
// CString::LoadString and AfxLoadString read string tables that way.
#pragma once
#include "kuser.h"

#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#endif
#ifndef IS_INTRESOURCE
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
#endif
#ifndef RT_STRING
#define RT_STRING MAKEINTRESOURCE(6)
#endif

// The entries live in the USER level's module store (kuser.h), which also
// holds the typed tables (dialogs, menus, accelerators, icons, cursors,
// bitmaps); AfxFindResourceHandle finds those too (RT_DIALOG, RT_MENU, ...).
typedef kuser::RawResource AFX_RESOURCE;

#define AFX_STRING(id, text) \
  AFX_RESOURCE { RT_STRING, MAKEINTRESOURCE(id), (text), UINT(sizeof(text) - 1) }

struct AFX_MODULE_RESOURCES {
  AFX_MODULE_RESOURCES(const AFX_RESOURCE *entries, UINT count);
  template <UINT N>
  explicit AFX_MODULE_RESOURCES(const AFX_RESOURCE (&entries)[N]) : AFX_MODULE_RESOURCES(entries, N) {}
  ~AFX_MODULE_RESOURCES();
  AFX_MODULE_RESOURCES(const AFX_MODULE_RESOURCES &) = delete;
  AFX_MODULE_RESOURCES &operator=(const AFX_MODULE_RESOURCES &) = delete;

  HINSTANCE m_hModule;
};

// The module (program or shared library) whose code or data holds an address.
HINSTANCE AFXAPI AfxModuleFromAddress(const void *address);
HINSTANCE AFXAPI AfxGetInstanceHandle();
HINSTANCE AFXAPI AfxGetResourceHandle();
void AFXAPI AfxSetResourceHandle(HINSTANCE module);
// The entry of that type and name in one module's resources, NULL when absent.
const AFX_RESOURCE *AFXAPI AfxFindResource(HINSTANCE module, LPCSTR name, LPCSTR type);
// The module that has the resource (search order above), NULL when none has it.
HINSTANCE AFXAPI AfxFindResourceHandle(LPCSTR name, LPCSTR type);
// Copies string id into buf (cut to maxBuf - 1 characters); its length, 0 when missing.
int AFXAPI AfxLoadString(UINT id, LPSTR buf, UINT maxBuf = 256);
