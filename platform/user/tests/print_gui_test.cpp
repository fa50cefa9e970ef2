// Printer DCs, print jobs into PDF files, the print dialog hook and preview DCs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "../../../testsupport/kpdftext.h"
#include "commdlg.h"
#include "kuser.h"
#include "windows.h"

namespace {

namespace fs = std::filesystem;

struct PrintFixture : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kprint_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override {
    kuser::setPrintDialogHook(nullptr);
    fs::remove_all(dir);
  }
  // A printer DC from the dialog, answered to print into `file`.
  HDC dialogDC(const std::string &file, int orientation = DMORIENT_PORTRAIT, PRINTDLG *keep = nullptr) {
    kuser::setPrintDialogHook([&](kuser::PrintDialogRequest &rq) {
      rq.printer.clear();
      rq.outputFile = file;
      rq.orientation = orientation;
      return true;
    });
    PRINTDLG pd{};
    pd.lStructSize = sizeof pd;
    pd.Flags = PD_RETURNDC | PD_NOSELECTION;
    if (!PrintDlgA(&pd)) return nullptr;
    if (keep) {
      *keep = pd;
    } else {
      PrintSettingsFree(pd.hDevMode);
      PrintSettingsFree(pd.hDevNames);
    }
    return pd.hDC;
  }
};

TEST_F(PrintFixture, PagesOfAJobLandInThePdfWithTheirTextWhereItWasDrawn) {
  std::string file = (dir / "job.pdf").string();
  HDC dc = dialogDC(file);
  ASSERT_NE(dc, nullptr);
  // A4 portrait at 600 dots an inch.
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 600);
  EXPECT_NEAR(GetDeviceCaps(dc, HORZRES), 4961, 1);
  EXPECT_NEAR(GetDeviceCaps(dc, VERTRES), 7016, 1);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  // Nothing draws before the document starts.
  EXPECT_FALSE(TextOutA(dc, 0, 0, "early", 5));

  HFONT font = CreateFontA(-83, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Courier New");
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32A(dc, "Alpha", 5, &size));
  DOCINFOA di{sizeof di, "Job", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(dc, &di), 0);
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_TRUE(TextOutA(dc, 600, 1200, "Alpha", 5));
  MoveToEx(dc, 600, 1400, nullptr);
  EXPECT_TRUE(LineTo(dc, 3000, 1400));
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_TRUE(TextOutA(dc, 1200, 600, "Beta", 4));
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);

  auto pages = kpdf::read(file);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NEAR(pages[0].width, 595.3, 0.5);
  EXPECT_NEAR(pages[0].height, 841.9, 0.5);
  const kpdf::Word *alpha = pages[0].find("Alpha");
  ASSERT_NE(alpha, nullptr);
  EXPECT_NEAR(alpha->xMin, kpdf::pt(600), 1.0);
  EXPECT_NEAR(alpha->xMax - alpha->xMin, kpdf::pt(size.cx), 1.5);  // drawn as wide as measured
  EXPECT_NEAR(alpha->yMin, kpdf::pt(1200), 3.0);
  EXPECT_EQ(pages[0].find("Beta"), nullptr);
  const kpdf::Word *beta = pages[1].find("Beta");
  ASSERT_NE(beta, nullptr);
  EXPECT_NEAR(beta->xMin, kpdf::pt(1200), 1.0);
}

TEST_F(PrintFixture, LandscapeSwapsThePageAndTheSettingsBlocksCarryTheChoice) {
  std::string file = (dir / "wide.pdf").string();
  PRINTDLG pd{};
  HDC dc = dialogDC(file, DMORIENT_LANDSCAPE, &pd);
  ASSERT_NE(dc, nullptr);
  EXPECT_NEAR(GetDeviceCaps(dc, HORZRES), 7016, 1);
  EXPECT_NEAR(GetDeviceCaps(dc, VERTRES), 4961, 1);
  auto *dm = static_cast<DEVMODEA *>(pd.hDevMode);
  ASSERT_NE(dm, nullptr);
  EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(dm->dmPaperSize, DMPAPER_A4);
  auto *dn = static_cast<DEVNAMES *>(pd.hDevNames);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(dn) + dn->wOutputOffset), file);
  EXPECT_TRUE(pd.Flags & PD_PRINTTOFILE);

  // The next dialog starts from these settings; a copy of the blocks stands alone.
  kuser::PrintDialogRequest seen{};
  kuser::setPrintDialogHook([&](kuser::PrintDialogRequest &rq) {
    seen = rq;
    return false;
  });
  PRINTDLG again = pd;
  again.hDevMode = PrintSettingsCopy(pd.hDevMode);
  again.hDevNames = PrintSettingsCopy(pd.hDevNames);
  again.Flags = PD_PRINTSETUP;
  EXPECT_FALSE(PrintDlgA(&again));  // cancelled
  EXPECT_TRUE(seen.setup);
  EXPECT_EQ(seen.orientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(seen.outputFile, file);
  PrintSettingsFree(again.hDevMode);
  PrintSettingsFree(again.hDevNames);
  PrintSettingsFree(pd.hDevMode);
  PrintSettingsFree(pd.hDevNames);

  DOCINFOA di{sizeof di, "Wide", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(dc, &di), 0);
  StartPage(dc);
  TextOutA(dc, 100, 100, "wide", 4);
  EndPage(dc);
  EndDoc(dc);
  DeleteDC(dc);
  auto pages = kpdf::read(file);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_GT(pages[0].width, pages[0].height);
}

TEST_F(PrintFixture, DialogPresetsAndAnswersReachTheCaller) {
  kuser::PrintDialogRequest seen{};
  kuser::setPrintDialogHook([&](kuser::PrintDialogRequest &rq) {
    seen = rq;
    rq.printer.clear();
    rq.outputFile = (dir / "x.pdf").string();
    rq.range = PD_PAGENUMS;
    rq.fromPage = 2;
    rq.toPage = 3;
    return true;
  });
  PRINTDLG pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_SELECTION;
  pd.nMinPage = 1;
  pd.nMaxPage = 9;
  ASSERT_TRUE(PrintDlgA(&pd));
  EXPECT_FALSE(seen.setup);
  EXPECT_EQ(seen.range, DWORD(PD_SELECTION));  // preset
  EXPECT_EQ(seen.maxPage, 9);
  EXPECT_EQ(pd.hDC, nullptr);  // not asked for
  EXPECT_EQ(pd.Flags & (PD_SELECTION | PD_PAGENUMS), DWORD(PD_PAGENUMS));
  EXPECT_EQ(pd.nFromPage, 2);
  EXPECT_EQ(pd.nToPage, 3);
  PrintSettingsFree(pd.hDevMode);
  PrintSettingsFree(pd.hDevNames);

  // Letter paper from the setup dialog: the DC's page follows.
  kuser::setPrintDialogHook([&](kuser::PrintDialogRequest &rq) {
    rq.paper = DMPAPER_LETTER;
    return true;
  });
  pd = PRINTDLG{};
  pd.Flags = PD_PRINTSETUP | PD_RETURNDC;
  ASSERT_TRUE(PrintDlgA(&pd));
  EXPECT_EQ(static_cast<DEVMODEA *>(pd.hDevMode)->dmPaperSize, DMPAPER_LETTER);
  EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), 5100);
  EXPECT_EQ(GetDeviceCaps(pd.hDC, VERTRES), 6600);
  DeleteDC(pd.hDC);
  PrintSettingsFree(pd.hDevMode);
  PrintSettingsFree(pd.hDevNames);

  // Selection is never preset where the caller forbids it.
  pd = PRINTDLG{};
  pd.Flags = PD_SELECTION | PD_NOSELECTION;
  kuser::setPrintDialogHook([&](kuser::PrintDialogRequest &rq) {
    seen = rq;
    rq.range = PD_SELECTION;
    return true;
  });
  ASSERT_TRUE(PrintDlgA(&pd));
  EXPECT_EQ(seen.range, DWORD(PD_ALLPAGES));
  EXPECT_FALSE(pd.Flags & PD_SELECTION);
  PrintSettingsFree(pd.hDevMode);
  PrintSettingsFree(pd.hDevNames);
}

TEST_F(PrintFixture, AbortedJobLeavesNoFileAndUnnamedOutputTakesTheDocumentName) {
  std::string file = (dir / "gone.pdf").string();
  HDC dc = dialogDC(file);
  ASSERT_NE(dc, nullptr);
  DOCINFOA di{sizeof di, "Gone", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(dc, &di), 0);
  EXPECT_LT(StartDocA(dc, &di), 0);  // one job at a time
  StartPage(dc);
  TextOutA(dc, 100, 100, "x", 1);
  EXPECT_GT(AbortDoc(dc), 0);
  EXPECT_FALSE(fs::exists(file));
  DeleteDC(dc);

  // No output named: "<document>.pdf" in the current folder, the name made safe.
  dc = dialogDC("");
  ASSERT_NE(dc, nullptr);
  auto cwd = fs::current_path();
  fs::current_path(dir);
  DOCINFOA named{sizeof named, "PC/Disk: C", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(dc, &named), 0);
  StartPage(dc);
  EndPage(dc);
  EndDoc(dc);
  DeleteDC(dc);
  fs::current_path(cwd);
  EXPECT_TRUE(fs::exists(dir / "PC_Disk_ C.pdf"));
}

TEST_F(PrintFixture, PreviewDCHasThePrinterMetricsAndDrawsScaledOntoItsBitmap) {
  HDC printer = dialogDC((dir / "p.pdf").string());
  ASSERT_NE(printer, nullptr);
  HDC screen = GetDC(nullptr);
  HBITMAP page = CreateCompatibleBitmap(screen, 496, 701);
  HDC mem = CreateCompatibleDC(screen);
  HGDIOBJ oldBm = SelectObject(mem, page);
  RECT all{0, 0, 496, 701};
  FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SelectObject(mem, oldBm);

  HDC preview = kuser::createPreviewDC(printer, page);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(GetDeviceCaps(preview, HORZRES), GetDeviceCaps(printer, HORZRES));
  EXPECT_EQ(GetDeviceCaps(preview, LOGPIXELSY), 600);
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  RECT box{1000, 2000, 2000, 3000};  // a tenth on the bitmap: (100, 200)-(200, 300)
  FillRect(preview, &box, black);
  DeleteDC(preview);
  DeleteObject(black);

  oldBm = SelectObject(mem, page);
  EXPECT_EQ(GetPixel(mem, 150, 250), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(mem, 50, 250), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(mem, 250, 250), RGB(255, 255, 255));
  SelectObject(mem, oldBm);
  DeleteDC(mem);
  DeleteObject(page);
  ReleaseDC(nullptr, screen);
  DeleteDC(printer);
  EXPECT_EQ(kuser::createPreviewDC(nullptr, page), nullptr);
}

}  // namespace
