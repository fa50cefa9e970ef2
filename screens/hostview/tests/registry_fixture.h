// The registry browser's tests: the browser with the test's views of its
// tree and list, and the values of every type both tests put in the hives.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hvreg.h"
#include "windows.h"
#include "winreg.h"

namespace hostviewtest {

class RegistryBase : public CPcRegistryDialog {
 public:
  RegistryBase(CZdNodeConsole *node, const tagZDNODEID &pc) : CPcRegistryDialog(node, &pc, nullptr, nullptr) {}
  HTREEITEM child(HTREEITEM parent, const char *text) {
    for (HTREEITEM i = m_treeKeys.GetChildItem(parent); i; i = m_treeKeys.GetNextSiblingItem(i))
      if (m_treeKeys.GetItemText(i) == text) return i;
    return nullptr;
  }
  std::vector<std::string> children(HTREEITEM parent) {
    std::vector<std::string> v;
    for (HTREEITEM i = m_treeKeys.GetChildItem(parent); i; i = m_treeKeys.GetNextSiblingItem(i))
      v.push_back(LPCSTR(m_treeKeys.GetItemText(i)));
    return v;
  }
  std::vector<std::string> values() {
    std::vector<std::string> v;
    for (int i = 0; i < m_listValues.GetItemCount(); ++i)
      v.push_back(std::string(LPCSTR(m_listValues.GetItemText(i, 0))) + "=" +
                  LPCSTR(m_listValues.GetItemText(i, 1)));
    return v;
  }
  void select(HTREEITEM item) { m_treeKeys.SelectItem(item); }
};

// Whether the value was written; a failure says which.
inline bool setValue(HKEY root, const char *path, const char *name, DWORD type, const void *data, DWORD size) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    ADD_FAILURE() << "cannot create " << path;
    return false;
  }
  LONG rc = RegSetValueExA(key, name, 0, type, static_cast<const BYTE *>(data), size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) ADD_FAILURE() << "cannot set " << path << "\\" << name;
  return rc == ERROR_SUCCESS;
}

// Values of every type below HKLM\Software\Orvane\Aliases (a password among
// them), a subkey of it, and a value in HKCU\Environment; false when one
// could not be written.
inline bool writeRegistryValues() {
  const char *aliases = "Software\\Orvane\\Aliases";
  DWORD n = 0x01020304;
  BYTE be[4] = {0, 0, 1, 2};
  BYTE bin[20];
  for (int i = 0; i < 20; ++i) bin[i] = BYTE(i);
  return setValue(HKEY_LOCAL_MACHINE, aliases, "Count", REG_DWORD, &n, 4) &&
         setValue(HKEY_LOCAL_MACHINE, aliases, "Big", REG_DWORD_BIG_ENDIAN, be, 4) &&
         setValue(HKEY_LOCAL_MACHINE, aliases, "Name", REG_SZ, "run.exe", 8) &&
         setValue(HKEY_LOCAL_MACHINE, aliases, "Where", REG_EXPAND_SZ, "%TEMP%\\x", 9) &&
         setValue(HKEY_LOCAL_MACHINE, aliases, "List", REG_MULTI_SZ, "alpha\0beta\0", 12) &&
         setValue(HKEY_LOCAL_MACHINE, aliases, "Blob", REG_BINARY, bin, 20) &&
         setValue(HKEY_LOCAL_MACHINE, aliases, "Password", REG_SZ, "secret", 7) &&
         setValue(HKEY_LOCAL_MACHINE, "Software\\Orvane\\Aliases\\Prod", "Host", REG_SZ, "db1", 4) &&
         setValue(HKEY_CURRENT_USER, "Environment", "Path", REG_SZ, "C:\\bin", 7);
}

// What the browser's list shows for the values of Aliases: sorted by name,
// the password hidden.
inline std::vector<std::string> aliasesShown() {
  return {"Big=258 (00 00 01 02)", "Blob=00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ",
          "Count=16909060 (04 03 02 01)", "List=alpha; beta; ", "Name=run.exe", "Password=****",
          "Where=%TEMP%\\x"};
}

}  // namespace hostviewtest
