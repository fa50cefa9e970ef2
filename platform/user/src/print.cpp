// Printing: printer device contexts over the toolkit's printer (a printer of
// the machine or a PDF file), the print jobs on them, the print and
// print-setup dialogs, and preview device contexts.
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "commdlg.h"
#include "gdi.h"
#include "glue.h"
#include "kpath.h"
#include "kuser.h"

namespace {

constexpr int kDpi = 600;
constexpr const char *kFileDevice = "PDF";  // the device name of printing into a file

std::mutex g_hookMutex;
kuser::PrintDialogHook g_hook;

struct Settings {
  std::string printer;  // empty: a PDF file
  std::string output;   // the file to print into
  int orientation = DMORIENT_PORTRAIT;
  int paper = DMPAPER_A4;
  int dpi = kDpi;
};

QPageSize::PageSizeId pageId(int paper) {
  switch (paper) {
    case DMPAPER_LETTER: return QPageSize::Letter;
    case DMPAPER_LEGAL: return QPageSize::Legal;
    case DMPAPER_A3: return QPageSize::A3;
    case DMPAPER_A5: return QPageSize::A5;
    default: return QPageSize::A4;
  }
}

int paperOf(QPageSize::PageSizeId id) {
  switch (id) {
    case QPageSize::Letter: return DMPAPER_LETTER;
    case QPageSize::Legal: return DMPAPER_LEGAL;
    case QPageSize::A3: return DMPAPER_A3;
    case QPageSize::A5: return DMPAPER_A5;
    default: return DMPAPER_A4;
  }
}

QSize pagePixels(const Settings &s) {
  // From the paper's millimetres (A4 at 600 dpi: 4961 x 7016).
  QSizeF mm = QPageSize(pageId(s.paper)).size(QPageSize::Millimeter);
  QSize px(int(mm.width() * s.dpi / 25.4 + 0.5), int(mm.height() * s.dpi / 25.4 + 0.5));
  return s.orientation == DMORIENT_LANDSCAPE ? px.transposed() : px;
}

int settingsCaps(const Settings &s, int index) {
  QSize px = pagePixels(s);
  switch (index) {
    case DRIVERVERSION: return 0x0400;
    case TECHNOLOGY: return DT_RASPRINTER;
    case HORZSIZE: return int(px.width() * 254LL / (s.dpi * 10LL));
    case VERTSIZE: return int(px.height() * 254LL / (s.dpi * 10LL));
    case HORZRES: case PHYSICALWIDTH: return px.width();
    case VERTRES: case PHYSICALHEIGHT: return px.height();
    case PHYSICALOFFSETX: case PHYSICALOFFSETY: return 0;
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    case NUMCOLORS: case NUMBRUSHES: case NUMPENS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_DI_BITMAP | RC_STRETCHBLT;
    case LOGPIXELSX: case LOGPIXELSY: return s.dpi;
    case COLORRES: return 24;
    default: return 0;
  }
}

std::string hostPath(const std::string &path) {
  if (path.empty() || path[0] == '/') return path;
  std::string host = kplat::PathResolver::current().hostPath(path);
  return host.empty() ? path : host;
}

// A document name as a file name: no folder separators or drive colons.
std::string fileNameOf(const std::string &doc) {
  std::string out;
  for (char c : doc) out += (c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
                             c == '<' || c == '>' || c == '|' || (unsigned char)c < 0x20)
                                ? '_'
                                : c;
  while (!out.empty() && (out[0] == '.' || out[0] == ' ')) out.erase(0, 1);
  return out.empty() ? "print" : out;
}

// The page surface of a printer DC: the toolkit printer exists from the start
// of a document to its end.
struct PrinterSurface : kgdi::PrintSurface {
  Settings settings;
  std::unique_ptr<QPrinter> printer;
  QPainter job;
  bool pageStarted = false;
  int pagesEnded = 0;
  std::string file;  // the file being written, for AbortDoc

  QPainter *painter() override { return job.isActive() ? &job : nullptr; }
  int caps(int index) override { return settingsCaps(settings, index); }
  ~PrinterSurface() override {
    if (job.isActive()) job.end();
  }
};

// A preview page: the printer's metrics, drawn scaled onto a bitmap.
struct PreviewSurface : kgdi::PrintSurface {
  std::shared_ptr<kgdi::PrintSurface> of;
  std::shared_ptr<kgdi::Bitmap> page;
  QPainter onPage;
  QPainter *painter() override { return onPage.isActive() ? &onPage : nullptr; }
  int caps(int index) override { return of->caps(index); }
  ~PreviewSurface() override {
    if (onPage.isActive()) onPage.end();
  }
};

PrinterSurface *surfaceOf(HDC h) {
  kgdi::DC *dc = kgdi::dcOf(h);
  return dc ? dynamic_cast<PrinterSurface *>(dc->print.get()) : nullptr;
}

Settings settingsFrom(const DEVMODEA *dm, LPCSTR device, LPCSTR output) {
  Settings s;
  std::string dev = device ? device : (dm ? std::string(dm->dmDeviceName, strnlen(dm->dmDeviceName, CCHDEVICENAME)) : "");
  if (!dev.empty() && dev != kFileDevice) s.printer = dev;
  if (output && *output && std::strcmp(output, "FILE:") != 0) s.output = output;
  if (dm) {
    if ((dm->dmFields & DM_ORIENTATION) && dm->dmOrientation == DMORIENT_LANDSCAPE) s.orientation = DMORIENT_LANDSCAPE;
    if (dm->dmFields & DM_PAPERSIZE) s.paper = dm->dmPaperSize;
    if ((dm->dmFields & DM_PRINTQUALITY) && dm->dmPrintQuality > 0) s.dpi = dm->dmPrintQuality;
  }
  return s;
}

HANDLE makeDevMode(const Settings &s) {
  auto *dm = static_cast<DEVMODEA *>(std::calloc(1, sizeof(DEVMODEA)));
  std::strncpy(dm->dmDeviceName, s.printer.empty() ? kFileDevice : s.printer.c_str(), CCHDEVICENAME - 1);
  dm->dmSize = sizeof(DEVMODEA);
  dm->dmSpecVersion = 0x0401;
  dm->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PRINTQUALITY | DM_YRESOLUTION;
  dm->dmOrientation = short(s.orientation);
  dm->dmPaperSize = short(s.paper);
  dm->dmPrintQuality = dm->dmYResolution = short(s.dpi);
  dm->dmCopies = 1;
  return dm;
}

HANDLE makeDevNames(const Settings &s) {
  std::string driver = "WINSPOOL", device = s.printer.empty() ? kFileDevice : s.printer,
              output = s.printer.empty() ? (s.output.empty() ? "FILE:" : s.output) : "";
  size_t size = sizeof(DEVNAMES) + driver.size() + device.size() + output.size() + 3;
  auto *dn = static_cast<DEVNAMES *>(std::calloc(1, size));
  char *base = reinterpret_cast<char *>(dn);
  size_t at = sizeof(DEVNAMES);
  for (auto [field, text] : {std::pair{&dn->wDriverOffset, &driver}, {&dn->wDeviceOffset, &device},
                             {&dn->wOutputOffset, &output}}) {
    *field = WORD(at);
    std::memcpy(base + at, text->c_str(), text->size() + 1);
    at += text->size() + 1;
  }
  return dn;
}

Settings settingsOf(const PRINTDLGA *pd) {
  auto *dm = static_cast<const DEVMODEA *>(pd->hDevMode);
  auto *dn = static_cast<const DEVNAMES *>(pd->hDevNames);
  const char *base = reinterpret_cast<const char *>(dn);
  return settingsFrom(dm, dn ? base + dn->wDeviceOffset : nullptr, dn ? base + dn->wOutputOffset : nullptr);
}

std::vector<std::string> machinePrinters() {
  std::vector<std::string> out;
  for (const QString &n : QPrinterInfo::availablePrinterNames()) out.push_back(n.toLocal8Bit().toStdString());
  return out;
}

// The toolkit's own dialogs, on a real display.
bool runToolkitDialog(kuser::PrintDialogRequest &rq) {
  QPrinter printer(QPrinter::HighResolution);
  if (rq.printer.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromLocal8Bit(rq.outputFile.c_str()));
  } else {
    printer.setPrinterName(QString::fromLocal8Bit(rq.printer.c_str()));
  }
  printer.setPageSize(QPageSize(pageId(rq.paper)));
  printer.setPageOrientation(rq.orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait);
  if (rq.setup) {
    QPageSetupDialog dlg(&printer);
    if (dlg.exec() != QDialog::Accepted) return false;
  } else {
    QPrintDialog dlg(&printer);
    dlg.setOption(QAbstractPrintDialog::PrintSelection, !(rq.flags & PD_NOSELECTION));
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, !(rq.flags & PD_NOPAGENUMS));
    dlg.setMinMax(rq.minPage, std::max(rq.minPage, rq.maxPage));
    if (rq.range == PD_SELECTION) printer.setPrintRange(QPrinter::Selection);
    if (dlg.exec() != QDialog::Accepted) return false;
    switch (printer.printRange()) {
      case QPrinter::Selection: rq.range = PD_SELECTION; break;
      case QPrinter::PageRange:
        rq.range = PD_PAGENUMS, rq.fromPage = printer.fromPage(), rq.toPage = printer.toPage();
        break;
      default: rq.range = PD_ALLPAGES; break;
    }
  }
  if (printer.outputFormat() == QPrinter::PdfFormat) {
    rq.printer.clear();
    rq.outputFile = printer.outputFileName().toLocal8Bit().toStdString();
  } else {
    rq.printer = printer.printerName().toLocal8Bit().toStdString();
  }
  rq.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  rq.paper = paperOf(printer.pageLayout().pageSize().id());
  return true;
}

}  // namespace

namespace kgdi {

HDC printerDC(LPCSTR device, LPCSTR output, const void *devMode) {
  auto surface = std::make_shared<PrinterSurface>();
  surface->settings = settingsFrom(static_cast<const DEVMODEA *>(devMode), device, output);
  if (!surface->settings.printer.empty()) {
    kwin::ensureApp();
    if (QPrinterInfo::printerInfo(QString::fromLocal8Bit(surface->settings.printer.c_str())).isNull())
      return nullptr;  // no such printer
  }
  auto dc = std::make_unique<DC>();
  dc->print = surface;
  return addDC(std::move(dc));
}

}  // namespace kgdi

namespace kuser {

void setPrintDialogHook(PrintDialogHook hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_hook = std::move(hook);
}

HDC createPreviewDC(HDC printer, HBITMAP page) {
  kgdi::DC *src = kgdi::dcOf(printer);
  auto bm = kgdi::get<kgdi::Bitmap>(page, kgdi::Kind::Bitmap);
  if (!src || !src->print || !bm || bm->image.isNull()) return nullptr;
  auto surface = std::make_shared<PreviewSurface>();
  surface->of = src->print;
  surface->page = bm;
  int horz = std::max(1, src->print->caps(HORZRES));
  surface->onPage.begin(&bm->image);
  surface->onPage.setRenderHint(QPainter::TextAntialiasing, true);
  double scale = double(bm->image.width()) / horz;
  surface->onPage.scale(scale, scale);
  auto dc = std::make_unique<kgdi::DC>();
  dc->print = surface;
  return kgdi::addDC(std::move(dc));
}

}  // namespace kuser

extern "C" {

HANDLE PrintSettingsCopy(HANDLE block) {
  if (!block) return nullptr;
  size_t size;
  auto *dn = static_cast<const DEVNAMES *>(block);
  auto *dm = static_cast<const DEVMODEA *>(block);
  // A DEVNAMES block starts with its own size as the first offset.
  if (dn->wDriverOffset == sizeof(DEVNAMES)) {
    const char *base = static_cast<const char *>(block);
    const char *out = base + dn->wOutputOffset;
    size = dn->wOutputOffset + std::strlen(out) + 1;
  } else {
    size = dm->dmSize ? dm->dmSize : sizeof(DEVMODEA);
  }
  void *copy = std::malloc(size);
  std::memcpy(copy, block, size);
  return copy;
}

void PrintSettingsFree(HANDLE block) { std::free(block); }

BOOL PrintDlgA(LPPRINTDLGA pd) {
  if (!pd) return FALSE;
  kwin::ensureApp();
  Settings s = settingsOf(pd);
  kuser::PrintDialogRequest rq;
  rq.setup = (pd->Flags & PD_PRINTSETUP) != 0;
  rq.flags = pd->Flags;
  rq.printers = machinePrinters();
  rq.printer = s.printer;
  rq.outputFile = s.output;
  rq.orientation = s.orientation;
  rq.paper = s.paper;
  rq.range = pd->Flags & (PD_SELECTION | PD_PAGENUMS);
  if (pd->Flags & PD_NOSELECTION) rq.range &= ~DWORD(PD_SELECTION);
  rq.minPage = pd->nMinPage;
  rq.maxPage = pd->nMaxPage;
  rq.fromPage = pd->nFromPage;
  rq.toPage = pd->nToPage;
  if (!(pd->Flags & PD_RETURNDEFAULT)) {
    kuser::PrintDialogHook hook;
    {
      std::lock_guard<std::mutex> lock(g_hookMutex);
      hook = g_hook;
    }
    bool ok = false;
    if (hook) ok = hook(rq);
    else if (kwin::hasDisplay() && kwin::isGuiThread()) ok = runToolkitDialog(rq);
    if (!ok) return FALSE;
  }
  s.printer = rq.printer;
  s.output = rq.outputFile;
  s.orientation = rq.orientation == DMORIENT_LANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  s.paper = rq.paper;
  pd->Flags &= ~DWORD(PD_SELECTION | PD_PAGENUMS);
  if (!rq.setup) {
    if (rq.range == PD_SELECTION && !(pd->Flags & PD_NOSELECTION)) pd->Flags |= PD_SELECTION;
    else if (rq.range == PD_PAGENUMS) {
      pd->Flags |= PD_PAGENUMS;
      pd->nFromPage = WORD(rq.fromPage);
      pd->nToPage = WORD(rq.toPage);
    }
  }
  if (pd->Flags & PD_PRINTTOFILE) pd->Flags &= ~DWORD(PD_PRINTTOFILE);
  if (s.printer.empty()) pd->Flags |= PD_PRINTTOFILE;
  PrintSettingsFree(pd->hDevMode);
  PrintSettingsFree(pd->hDevNames);
  pd->hDevMode = makeDevMode(s);
  pd->hDevNames = makeDevNames(s);
  pd->hDC = nullptr;
  if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
    pd->hDC = kgdi::printerDC(s.printer.empty() ? kFileDevice : s.printer.c_str(), s.output.c_str(),
                              pd->hDevMode);
    if (!pd->hDC) return FALSE;
  }
  return TRUE;
}

int StartDocA(HDC h, const DOCINFOA *info) {
  PrinterSurface *ps = surfaceOf(h);
  if (!ps || ps->printer) return SP_ERROR;
  kwin::ensureApp();
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  const Settings &s = ps->settings;
  std::string doc = info && info->lpszDocName ? info->lpszDocName : "";
  if (s.printer.empty() || (info && info->lpszOutput && *info->lpszOutput)) {
    std::string file = info && info->lpszOutput && *info->lpszOutput ? info->lpszOutput : s.output;
    if (file.empty()) {
      char cwd[4096];
      file = std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/" + fileNameOf(doc) + ".pdf";
    }
    ps->file = hostPath(file);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromLocal8Bit(ps->file.c_str()));
  } else {
    printer->setPrinterName(QString::fromLocal8Bit(s.printer.c_str()));
  }
  printer->setDocName(QString::fromLocal8Bit(doc.c_str()));
  printer->setResolution(s.dpi);
  printer->setFullPage(true);
  printer->setPageLayout(QPageLayout(QPageSize(pageId(s.paper)),
                                     s.orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF()));
  ps->printer = std::move(printer);
  if (!ps->job.begin(ps->printer.get())) {
    ps->printer.reset();
    return SP_ERROR;
  }
  ps->job.setRenderHint(QPainter::Antialiasing, false);
  ps->pageStarted = false;
  ps->pagesEnded = 0;
  return 1;
}

int StartPage(HDC h) {
  PrinterSurface *ps = surfaceOf(h);
  if (!ps || !ps->printer || ps->pageStarted) return SP_ERROR;
  // The toolkit starts on the first page; every later one is a new page.
  if (ps->pagesEnded > 0 && !ps->printer->newPage()) return SP_ERROR;
  ps->pageStarted = true;
  return 1;
}

int EndPage(HDC h) {
  PrinterSurface *ps = surfaceOf(h);
  if (!ps || !ps->printer || !ps->pageStarted) return SP_ERROR;
  ps->pageStarted = false;
  ++ps->pagesEnded;
  return 1;
}

int EndDoc(HDC h) {
  PrinterSurface *ps = surfaceOf(h);
  if (!ps || !ps->printer) return SP_ERROR;
  bool ok = ps->job.end();
  ps->printer.reset();
  return ok ? 1 : SP_ERROR;
}

int AbortDoc(HDC h) {
  PrinterSurface *ps = surfaceOf(h);
  if (!ps || !ps->printer) return SP_ERROR;
  ps->printer->abort();
  if (ps->job.isActive()) ps->job.end();
  ps->printer.reset();
  if (!ps->file.empty()) ::unlink(ps->file.c_str());
  return 1;
}

}  // extern "C"
