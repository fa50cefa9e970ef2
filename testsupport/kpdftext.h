// A PDF read back in tests: the words of each page with their boxes (points,
// origin at the top left), as pdftotext -bbox reports them.
#pragma once
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

namespace kpdf {

struct Word {
  std::string text;
  double xMin, yMin, xMax, yMax;
};

struct Page {
  double width = 0, height = 0;
  std::vector<Word> words;
  // The first word with this text, or null.
  const Word *find(const std::string &text) const {
    for (const Word &w : words)
      if (w.text == text) return &w;
    return nullptr;
  }
  int count(const std::string &text) const {
    int n = 0;
    for (const Word &w : words) n += w.text == text;
    return n;
  }
  // The words whose tops lie within `tol` of y, left to right, joined by blanks.
  std::string lineAt(double y, double tol = 2.0) const {
    std::vector<const Word *> on;
    for (const Word &w : words)
      if (std::fabs(w.yMin - y) <= tol) on.push_back(&w);
    std::sort(on.begin(), on.end(), [](const Word *a, const Word *b) { return a->xMin < b->xMin; });
    std::string out;
    for (const Word *w : on) out += (out.empty() ? "" : " ") + w->text;
    return out;
  }
};

// Device pixels of a 600-dpi page in points.
inline double pt(int px, int dpi = 600) { return px * 72.0 / dpi; }

namespace detail {
inline std::string attr(const std::string &line, const std::string &name) {
  size_t at = line.find(name + "=\"");
  if (at == std::string::npos) return "";
  at += name.size() + 2;
  return line.substr(at, line.find('"', at) - at);
}
inline std::string unescape(std::string s) {
  for (auto [from, to] : {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""},
                          {"&apos;", "'"}, {"&amp;", "&"}}) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  }
  return s;
}
}  // namespace detail

// The pages of a PDF file; empty when it cannot be read.
inline std::vector<Page> read(const std::string &pdf) {
  std::vector<Page> pages;
  if (access(pdf.c_str(), R_OK) != 0) return pages;  // no file: no pages
  std::string out = pdf + ".bbox.html";
  const char *argv[] = {"pdftotext", "-bbox", pdf.c_str(), out.c_str(), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "pdftotext", nullptr, nullptr, const_cast<char **>(argv), environ) != 0) return pages;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return pages;
  std::ifstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("<page ") != std::string::npos) {
      Page p;
      p.width = std::atof(detail::attr(line, "width").c_str());
      p.height = std::atof(detail::attr(line, "height").c_str());
      pages.push_back(p);
    } else if (line.find("<word ") != std::string::npos && !pages.empty()) {
      size_t open = line.find('>'), close = line.rfind("</word>");
      if (open == std::string::npos || close == std::string::npos || close < open) continue;
      pages.back().words.push_back({detail::unescape(line.substr(open + 1, close - open - 1)),
                                    std::atof(detail::attr(line, "xMin").c_str()),
                                    std::atof(detail::attr(line, "yMin").c_str()),
                                    std::atof(detail::attr(line, "xMax").c_str()),
                                    std::atof(detail::attr(line, "yMax").c_str())});
    }
  }
  std::remove(out.c_str());
  return pages;
}

}  // namespace kpdf
