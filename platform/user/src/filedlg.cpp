// The open and save file dialogs over the toolkit's file dialog.
#include <QFileDialog>
#include <cstring>
#include <mutex>

#include "commdlg.h"
#include "glue.h"
#include "kuser.h"

namespace {
std::mutex g_mutex;
kuser::FileDialogHook g_hook;
thread_local DWORD t_error = 0;

std::string filterText(LPCSTR f) {
  std::string out;
  if (!f) return out;
  // Pairs of texts, each NUL-terminated, ended by an empty text.
  while (*f) {
    std::string label = f;
    f += label.size() + 1;
    if (!*f) break;
    std::string pattern = f;
    f += pattern.size() + 1;
    if (!out.empty()) out += "|";
    out += label + "|" + pattern;
  }
  return out;
}

QString qtFilter(const std::string &f) {
  // "Label|*.a;*.b|..." -> "Label (*.a *.b);;..."
  QStringList parts = QString::fromLatin1(f.c_str()).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString pat = parts[i + 1];
    pat.replace(';', ' ');
    out << parts[i] + " (" + pat + ")";
  }
  return out.join(";;");
}

BOOL run(LPOPENFILENAMEA ofn, bool save) {
  t_error = 0;
  if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) return FALSE;
  kuser::FileDialogRequest rq{save,
                              ofn->lpstrTitle ? ofn->lpstrTitle : "",
                              ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "",
                              ofn->lpstrFile,
                              filterText(ofn->lpstrFilter),
                              ofn->lpstrDefExt ? ofn->lpstrDefExt : "",
                              ofn->Flags};
  kuser::FileDialogHook hook;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    hook = g_hook;
  }
  std::string path;
  if (hook) {
    path = hook(rq);
  } else if (kwin::hasDisplay() && kwin::isGuiThread()) {
    QString dir = QString::fromLatin1(rq.initialDir.c_str());
    QString name = QString::fromLatin1(rq.fileName.c_str());
    QString start = dir.isEmpty() ? name : dir + "/" + name;
    QString title = QString::fromLatin1(rq.title.c_str());
    QString chosen = save ? QFileDialog::getSaveFileName(nullptr, title, start, qtFilter(rq.filter))
                          : QFileDialog::getOpenFileName(nullptr, title, start, qtFilter(rq.filter));
    path = chosen.toLocal8Bit().toStdString();
  }
  if (path.empty()) return FALSE;
  // A name without extension takes the default one.
  size_t slash = path.find_last_of("/\\");
  size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  if (!rq.defExt.empty() && path.find('.', nameAt) == std::string::npos) path += "." + rq.defExt;
  if (path.size() + 1 > ofn->nMaxFile) {
    t_error = FNERR_BUFFERTOOSMALL;
    return FALSE;
  }
  std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
  ofn->nFileOffset = WORD(nameAt);
  size_t dot = path.rfind('.');
  ofn->nFileExtension = WORD(dot != std::string::npos && dot >= nameAt ? dot + 1 : path.size());
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle) {
    std::string title = path.substr(nameAt);
    size_t n = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
    std::memcpy(ofn->lpstrFileTitle, title.data(), n);
    ofn->lpstrFileTitle[n] = 0;
  }
  return TRUE;
}
}  // namespace

namespace kuser {
void setFileDialogHook(FileDialogHook hook) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_hook = std::move(hook);
}
}  // namespace kuser

extern "C" {
BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn) { return run(ofn, false); }
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn) { return run(ofn, true); }
DWORD CommDlgExtendedError(void) { return t_error; }
}
