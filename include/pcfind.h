// File search on the agent's own file system: name patterns over chosen
// drives, the system folder and the search path.
#pragma once
#include <windows.h>

#include "zdlists.h"

class CPcFileFindData {
 public:
  CPcFileFindData();
  virtual ~CPcFileFindData();
  const char *name() const { return m_pszName; }
  const char *path() const { return m_pszPath; }  // upper case, "/" separated, trailing "/"
  LONG date() const { return m_lDate; }
  LONG size() const { return m_lSize; }
  const char *version() const { return m_pszVersion; }
  int isPath() const { return m_fIsPath; }

 protected:
  friend class CPcFileFind;
  void setName(const char *s);
  void setPath(const char *s);
  void setDate(LONG v) { m_lDate = v; }
  void setSize(LONG v) { m_lSize = v; }
  void setVersion(const char *s);
  void setIsPath(int v) { m_fIsPath = v; }

  char *m_pszName, *m_pszPath, *m_pszVersion;
  LONG m_lDate, m_lSize;
  int m_fIsPath;

 private:
  CPcFileFindData(const CPcFileFindData &) = delete;
  CPcFileFindData &operator=(const CPcFileFindData &) = delete;
};

class CPcFileFinds : public CZdOwningList<CPcFileFindData> {};

class CPcFileFind {
 public:
  CPcFileFind(const char *startFolder, int includeNetwork, int includeCdrom, int searchPath);
  virtual ~CPcFileFind();
  // About once a second during the search with 0, once with 1 after a search
  // that was not stopped; non-zero asks the search to stop.
  virtual int timer(int final);

  // Ignored when the name part (after the last "/", "\" or ":") is empty.
  void addFileSpec(const char *spec);
  // A letter outside A..Z sets the drives to "0" (no drive walk).
  void addDriveLetter(char letter);
  void search();

  CPcFileFinds &resultSet() { return m_results; }
  const char *driveLetters() const { return m_pszDrives; }
  int specCount() const { return m_nSpecs; }
  const char *spec(int i) const { return i >= 0 && i < m_nSpecs ? m_ppszSpecs[i] : nullptr; }

 protected:
  void searchPathFolders();
  void searchFolder(const char *folder, int recurse, int isPath);
  void searchPattern(const char *folder, int recurse, int isPath, const char *name, const char *extension);
  int isListed(const char *folder, const char *name);

  char *m_pszStart;
  int m_fIncludeNetwork;
  int m_fIncludeCdrom;
  int m_fSearchPath;
  char **m_ppszSpecs;
  int m_nSpecs;
  int m_nSpecsAlloc;
  CPcFileFinds m_results;
  char *m_pszDrives;
  int m_fStop;
  LONG m_lLastTimer;  // -1 before the first call

 private:
  CPcFileFind(const CPcFileFind &) = delete;
  CPcFileFind &operator=(const CPcFileFind &) = delete;
};
