#pragma once
// The words of a PDF with their places, read back with `pdftotext -bbox`: what a reader
// of the printed page finds where.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

namespace orv::print::testing {

struct Word {
    std::string text;
    double x = 0, y = 0;  // left and top, in points from the paper's top-left corner
};
using PageWords = std::vector<Word>;

inline std::string RunCommand(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

inline std::vector<PageWords> ReadPdfWords(const std::string& path)
{
    const std::string xml = RunCommand("pdftotext -bbox '" + path + "' - 2>/dev/null");
    std::vector<PageWords> pages;
    static const std::regex item(R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), item); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (!m[1].matched) {
            pages.emplace_back();
        } else if (!pages.empty()) {
            std::string text = m[3].str();
            for (auto [from, to] : {std::pair{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}})
                for (std::size_t p; (p = text.find(from)) != std::string::npos;) text.replace(p, strlen(from), to);
            pages.back().push_back({text, std::stod(m[1].str()), std::stod(m[2].str())});
        }
    }
    return pages;
}

// The words of the line whose top is near `y`, left to right.
inline std::vector<std::string> LineAt(const PageWords& page, double y, double tolerance = 1.0)
{
    std::vector<const Word*> line;
    for (const Word& w : page)
        if (std::abs(w.y - y) < tolerance) line.push_back(&w);
    std::sort(line.begin(), line.end(), [](const Word* a, const Word* b) { return a->x < b->x; });
    std::vector<std::string> texts;
    for (const Word* w : line) texts.push_back(w->text);
    return texts;
}

inline const Word* FindWord(const PageWords& page, const std::string& text)
{
    for (const Word& w : page)
        if (w.text == text) return &w;
    return nullptr;
}

}  // namespace orv::print::testing
