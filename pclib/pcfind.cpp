// File search by name patterns.
#include "pcfind.h"

#include <cctype>
#include <cstring>
#include <string>

#include "pccache.h"
#include "pcos.h"
#include "zdcomms.h"

namespace {

const char *const kExtensions[] = {".EXE", ".DLL", ".OCX", ".SYS", ".COM", ".BAT", ".BIN"};

// The name part of a search pattern: after the last "/", then "\", then ":".
const char *namePart(const char *spec) {
  const char *p = spec;
  for (char sep : {'/', '\\', ':'})
    if (const char *s = strrchr(p, sep)) p = s + 1;
  return p;
}

std::string withSlash(const char *folder) {
  std::string f = folder;
  if (f.empty() || (f.back() != '/' && f.back() != '\\' && f.back() != ':')) f += '/';
  return f;
}

}  // namespace

// ---- one file found

CPcFileFindData::CPcFileFindData()
    : m_pszName(nullptr), m_pszPath(nullptr), m_pszVersion(nullptr), m_lDate(0), m_lSize(0), m_fIsPath(0) {
  assignString(&m_pszName, "");
  assignString(&m_pszPath, "");
  assignString(&m_pszVersion, "");
}

CPcFileFindData::~CPcFileFindData() {
  delete[] m_pszName;
  delete[] m_pszPath;
  delete[] m_pszVersion;
}

void CPcFileFindData::setName(const char *s) { assignString(&m_pszName, s ? s : ""); }
void CPcFileFindData::setPath(const char *s) { assignString(&m_pszPath, s ? s : ""); }
void CPcFileFindData::setVersion(const char *s) { assignString(&m_pszVersion, s ? s : ""); }

// ---- the search

CPcFileFind::CPcFileFind(const char *startFolder, int includeNetwork, int includeCdrom, int searchPath)
    : m_pszStart(nullptr),
      m_fIncludeNetwork(includeNetwork),
      m_fIncludeCdrom(includeCdrom),
      m_fSearchPath(searchPath),
      m_ppszSpecs(nullptr),
      m_nSpecs(0),
      m_nSpecsAlloc(0),
      m_pszDrives(nullptr),
      m_fStop(0),
      m_lLastTimer(-1) {
  assignString(&m_pszStart, startFolder ? startFolder : "");
  assignString(&m_pszDrives, "");
}

CPcFileFind::~CPcFileFind() {
  for (int i = 0; i < m_nSpecs; ++i) delete[] m_ppszSpecs[i];
  delete[] m_ppszSpecs;
  delete[] m_pszStart;
  delete[] m_pszDrives;
}

int CPcFileFind::timer(int) { return 0; }

void CPcFileFind::addFileSpec(const char *spec) {
  if (!spec || !*namePart(spec)) return;
  if (m_nSpecs == m_nSpecsAlloc) {
    int grown = m_nSpecsAlloc ? m_nSpecsAlloc * 2 : 8;
    auto **specs = new char *[grown];
    for (int i = 0; i < m_nSpecs; ++i) specs[i] = m_ppszSpecs[i];
    delete[] m_ppszSpecs;
    m_ppszSpecs = specs;
    m_nSpecsAlloc = grown;
  }
  m_ppszSpecs[m_nSpecs] = nullptr;
  assignString(&m_ppszSpecs[m_nSpecs++], spec);
}

void CPcFileFind::addDriveLetter(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') {
    assignString(&m_pszDrives, "0");
    return;
  }
  std::string drives = strcmp(m_pszDrives, "0") == 0 ? "" : m_pszDrives;
  drives += letter;
  assignString(&m_pszDrives, drives.c_str());
}

void CPcFileFind::search() {
  m_results.DeleteAll();
  if (!m_nSpecs) return;
  m_fStop = 0;
  m_lLastTimer = -1;
  if (m_fSearchPath) searchPathFolders();
  if (*m_pszDrives && !strchr(m_pszDrives, '0')) {
    for (const char *d = m_pszDrives; *d && !m_fStop; ++d) {
      char root[4] = {*d, ':', '\\', 0};
      UINT type = GetDriveTypeA(root);
      bool walk = type == DRIVE_REMOTE ? m_fIncludeNetwork : type == DRIVE_CDROM ? m_fIncludeCdrom : true;
      if (!walk) continue;
      std::string start = std::string(1, *d) + ":" + (*m_pszStart ? m_pszStart : "/");
      searchFolder(start.c_str(), 1, 0);
    }
    if (m_fStop) return;
  }
  if (!m_fStop) timer(1);
}

void CPcFileFind::searchPathFolders() {
  char system[MAX_PATH];
  UINT n = GetSystemDirectoryA(system, sizeof system);
  if (n > 0 && n < sizeof system) searchFolder(system, 0, 1);
  DWORD need = GetEnvironmentVariableA("PATH", nullptr, 0);
  if (!need) return;
  std::string path(need, '\0');
  DWORD got = GetEnvironmentVariableA("PATH", path.data(), need);
  path.resize(got < need ? got : 0);
  size_t at = 0;
  while (at <= path.size() && !m_fStop) {
    size_t end = path.find(';', at);
    if (end == std::string::npos) end = path.size();
    std::string entry = path.substr(at, end - at);
    size_t b = entry.find_first_not_of(" \t\r\n"), e = entry.find_last_not_of(" \t\r\n");
    if (b != std::string::npos) searchFolder(entry.substr(b, e - b + 1).c_str(), 0, 1);
    at = end + 1;
  }
}

void CPcFileFind::searchFolder(const char *folder, int recurse, int isPath) {
  std::string base = withSlash(folder);
  for (int i = 0; i < m_nSpecs && !m_fStop; ++i) {
    const char *spec = m_ppszSpecs[i];
    int deep = recurse && !strpbrk(spec, "\\/:");
    std::string name = namePart(spec), extension;
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
      extension = name.substr(dot);
      name.resize(dot);
    }
    if (!extension.empty()) {
      searchPattern(base.c_str(), deep, isPath, name.c_str(), extension.c_str());
    } else {
      for (const char *ext : kExtensions) {
        if (m_fStop) break;
        searchPattern(base.c_str(), deep, isPath, name.c_str(), ext);
      }
    }
  }
}

int CPcFileFind::isListed(const char *folder, const char *name) {
  for (void *pos = m_results.GetHeadPosition(); pos;) {
    CPcFileFindData *d = m_results.GetNext(pos);
    if (strcmp(d->path(), folder) == 0 && strcmp(d->name(), name) == 0) return 1;
  }
  return 0;
}

void CPcFileFind::searchPattern(const char *folder, int recurse, int isPath, const char *name, const char *extension) {
  std::string pattern = std::string(folder) + name + extension;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA(pattern.c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    std::string resultFolder = folder;
    for (char &c : resultFolder) c = c == '\\' ? '/' : char(toupper((unsigned char)c));
    do {
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !isListed(resultFolder.c_str(), fd.cFileName)) {
        auto *found = new CPcFileFindData;
        found->setName(fd.cFileName);
        found->setPath(resultFolder.c_str());
        ZDFILEINFO info;
        setFileInfo((std::string(folder) + fd.cFileName).c_str(), &info);
        found->setDate(info.time);
        found->setSize(info.size);
        found->setVersion(info.version);
        found->setIsPath(isPath);
        m_results.AddTail(found);
      }
      LONG now = pcNow();
      if (now != m_lLastTimer) {
        m_lLastTimer = now;
        m_fStop = timer(0) ? 1 : 0;
      }
    } while (!m_fStop && FindNextFileA(h, &fd));
    FindClose(h);
  }
  if (!recurse || m_fStop) return;
  h = FindFirstFileA((std::string(folder) + "*.*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && fd.cFileName[0] != '.') {
      std::string sub = std::string(folder) + fd.cFileName + "/";
      searchPattern(sub.c_str(), recurse, isPath, name, extension);
    }
  } while (!m_fStop && FindNextFileA(h, &fd));
  FindClose(h);
}
