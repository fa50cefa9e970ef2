// Exceptions and the CATCH block link that deletes them.
#include <afx.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {

thread_local AFX_EXCEPTION_LINK *t_links = nullptr;

BOOL copyMessage(LPCSTR text, LPSTR error, UINT maxError, PUINT helpContext) {
  if (helpContext) *helpContext = 0;
  if (!error || maxError == 0) return FALSE;
  std::snprintf(error, maxError, "%s", text);
  return TRUE;
}

}  // namespace

AFX_EXCEPTION_LINK::AFX_EXCEPTION_LINK(CException *e) : m_pException(e), m_pLinkPrev(t_links) { t_links = this; }

AFX_EXCEPTION_LINK::~AFX_EXCEPTION_LINK() {
  t_links = m_pLinkPrev;
  if (m_pException) m_pException->Delete();
}

CException::CException(BOOL autoDelete) : m_bAutoDelete(autoDelete) {}
CException::~CException() = default;

void CException::Delete() {
  // An exception deleted inside its CATCH block is no longer the block's to delete.
  for (AFX_EXCEPTION_LINK *l = t_links; l; l = l->m_pLinkPrev)
    if (l->m_pException == this) l->m_pException = nullptr;
  if (m_bAutoDelete) delete this;
}

BOOL CException::GetErrorMessage(LPSTR error, UINT maxError, PUINT helpContext) {
  if (helpContext) *helpContext = 0;
  if (error && maxError) *error = 0;
  return FALSE;
}

BOOL CMemoryException::GetErrorMessage(LPSTR error, UINT maxError, PUINT helpContext) {
  return copyMessage("Out of memory.", error, maxError, helpContext);
}

BOOL CNotSupportedException::GetErrorMessage(LPSTR error, UINT maxError, PUINT helpContext) {
  return copyMessage("Unsupported operation was attempted.", error, maxError, helpContext);
}

void AFXAPI AfxThrowMemoryException() { throw new CMemoryException; }
void AFXAPI AfxThrowNotSupportedException() { throw new CNotSupportedException; }

CFileException::CFileException(int cause, LONG osError, LPCSTR fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

BOOL CFileException::GetErrorMessage(LPSTR error, UINT maxError, PUINT helpContext) {
  static const char *const texts[] = {
      "No error occurred.",
      "An unexpected error occurred while accessing %s.",
      "%s was not found.",
      "%s contains an invalid path.",
      "%s could not be opened because there are too many open files.",
      "Access to %s was denied.",
      "An invalid file handle was associated with %s.",
      "%s could not be removed because it is the current directory.",
      "%s could not be created because the directory is full.",
      "Seek failed on %s.",
      "A hardware I/O error was reported while accessing %s.",
      "A sharing violation occurred while accessing %s.",
      "A locking violation occurred while accessing %s.",
      "Disk full while accessing %s.",
      "An attempt was made to access %s past its end.",
  };
  int cause = (m_cause >= none && m_cause <= endOfFile) ? m_cause : generic;
  const char *name = m_strFileName.IsEmpty() ? "an unnamed file" : static_cast<LPCSTR>(m_strFileName);
  char text[1024];
  std::snprintf(text, sizeof text, texts[cause], name);
  return copyMessage(text, error, maxError, helpContext);
}

int CFileException::OsErrorToException(LONG osError) {
  switch (osError) {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_FILENAME_EXCED_RANGE: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_DIRECTORY: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    case ERROR_NEGATIVE_SEEK: return badSeek;
    case ERROR_NOT_READY: return hardIO;
    default: return generic;
  }
}

int CFileException::ErrnoToException(int err) {
  switch (err) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EEXIST:
    case EISDIR:
    case EROFS: return accessDenied;
    case EBADF: return invalidFile;
    case ENOSPC: return diskFull;
    case EIO: return hardIO;
    case EINVAL: return badSeek;
    default: return generic;
  }
}

void CFileException::ThrowOsError(LONG osError, LPCSTR fileName) {
  throw new CFileException(OsErrorToException(osError), osError, fileName);
}

void CFileException::ThrowErrno(int err, LPCSTR fileName) {
  throw new CFileException(ErrnoToException(err), err, fileName);
}

void AFXAPI AfxThrowFileException(int cause, LONG osError, LPCSTR fileName) {
  throw new CFileException(cause, osError, fileName);
}

CArchiveException::CArchiveException(int cause, LPCSTR fileName) : m_cause(cause), m_strFileName(fileName) {}

BOOL CArchiveException::GetErrorMessage(LPSTR error, UINT maxError, PUINT helpContext) {
  static const char *const texts[] = {
      "No error occurred.",
      "An unexpected error occurred while reading or writing %s.",
      "An attempt was made to write to %s while reading it.",
      "An unexpected end of %s was found while reading it.",
      "An attempt was made to read from %s while writing it.",
      "%s has an invalid format.",
      "%s contains an unexpected object.",
      "%s contains an incorrect schema.",
  };
  int cause = (m_cause >= none && m_cause <= badSchema) ? m_cause : generic;
  const char *name = m_strFileName.IsEmpty() ? "the archive" : static_cast<LPCSTR>(m_strFileName);
  char text[1024];
  std::snprintf(text, sizeof text, texts[cause], name);
  return copyMessage(text, error, maxError, helpContext);
}

void AFXAPI AfxThrowArchiveException(int cause, LPCSTR fileName) { throw new CArchiveException(cause, fileName); }
