// Checks text drawing against an independent text extractor on real documents: for each page,
// how many of the words pdftotext finds appear in the text runs of the page object that
// PDF_GetPageObject returns. A word not found
// as it stands is looked up again by its letters and digits only, accents folded away, on both
// sides, and counted apart: the extractor composes letters with separately drawn accents and may
// glue neighbouring pieces of a table into one word.
// Usage: text_coverage file.pdf page...   (one line per page with the words not found)
#include "quillon/quillon.h"
#include "support/test_env.h"

#include <iconv.h>
#include <spawn.h>
#include <sys/wait.h>

#include <clocale>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using quillon::test::TempDir;

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Ligatures are spelt out on both sides: the extractor writes them as letters.
void appendNormalised(std::string& out, char32_t c) {
    static const char* const ligatures[] = {"ff", "fi", "fl", "ffi", "ffl", "st", "st"};
    if (c >= 0xFB00 && c <= 0xFB06)
        out += ligatures[c - 0xFB00];
    else if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != 0xA0)
        appendUtf8(out, c);
}

// The text of every text run of the page, in drawing order; empty when the page cannot be shown.
std::string runsText(DocumentHandle* doc, int page) {
    std::string text;
    PageObject* shown = PDF_GetPageObject(doc, page);
    if (!shown)
        return text;
    for (int e = 0; e < shown->elementCount; ++e) {
        const TextRun* run = shown->elements[e]->kind == ELEMENT_TEXT ? shown->elements[e]->text : nullptr;
        for (int i = 0; run && i < run->length; ++i) {
            char32_t c = run->text[i];
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < run->length)
                c = 0x10000 + ((c - 0xD800) << 10) + (run->text[++i] - 0xDC00);
            appendNormalised(text, c);
        }
    }
    PDF_DestroyPageObject(shown);
    return text;
}

std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char b = s[i];
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : b & (0x3F >> (n - 1));
        for (int k = 1; k < n && i + k < s.size(); ++k)
            c = c << 6 | (s[i + k] & 0x3F);
        out += c;
        i += n;
    }
    return out;
}

// pdftotext's words of one page, run without a shell.
std::vector<std::string> extractorWords(const std::string& pdf, int page) {
    TempDir dir;
    const std::string out = dir.file("page.txt");
    const std::string p = std::to_string(page);
    const char* argv[] = {"pdftotext", "-q",      "-enc",      "UTF-8",     "-f",   p.c_str(),
                          "-l",        p.c_str(), pdf.c_str(), out.c_str(), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "pdftotext", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        return {};
    int status = 0;
    waitpid(pid, &status, 0);
    std::istringstream in(quillon::test::readFile(out));
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        std::string normalised;
        for (char32_t c : decodeUtf8(word))
            appendNormalised(normalised, c);
        if (!normalised.empty())
            words.push_back(normalised);
    }
    return words;
}

// A word is found as it stands or split by a hyphen at a line end, which the extractor joins up.
bool contains(const std::string& text, const std::string& word) {
    if (text.find(word) != std::string::npos)
        return true;
    for (std::size_t cut = 1; cut < word.size(); ++cut) {
        if ((word[cut] & 0xC0) == 0x80)
            continue;
        for (const char* hyphen : {"-", "\u00AD", "\u2010"}) {
            if (text.find(word.substr(0, cut) + hyphen + word.substr(cut)) != std::string::npos)
                return true;
        }
    }
    return false;
}

// Letters and digits only, accents folded away: "Bro\u00A8ker" and "Br\u00F6ker" both give "Broker".
std::string skeleton(const std::string& utf8) {
    static const iconv_t toAscii = [] {
        std::setlocale(LC_CTYPE, "C.UTF-8");
        return iconv_open("ASCII//TRANSLIT", "UTF-8");
    }();
    std::string in = utf8, out(utf8.size() * 4 + 16, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size(), outLeft = out.size();
    iconv(toAscii, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0 && iconv(toAscii, &inPtr, &inLeft, &outPtr, &outLeft) == std::size_t(-1)) {
        // Skip what cannot be written in any form.
        ++inPtr;
        --inLeft;
    }
    std::string letters;
    for (const char* c = out.data(); c < outPtr; ++c) {
        if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9'))
            letters += *c;
    }
    return letters;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s file.pdf page...\n", argv[0]);
        return 2;
    }
    const std::string pdf = argv[1];
    DocumentHandle* doc = PDF_Open(pdf.c_str(), nullptr, nullptr, 72);
    if (!doc) {
        std::fprintf(stderr, "%s: cannot open %s\n", argv[0], argv[1]);
        return 2;
    }
    int allWords = 0, allFound = 0, allFolded = 0;
    for (int a = 2; a < argc; ++a) {
        const int page = std::atoi(argv[a]);
        const std::string text = runsText(doc, page);
        const std::vector<std::string> words = extractorWords(pdf, page);
        const std::string textSkeleton = skeleton(text);
        int found = 0, folded = 0;
        std::string missing;
        for (const auto& word : words) {
            if (contains(text, word)) {
                ++found;
                continue;
            }
            const std::string wordSkeleton = skeleton(word);
            if (!wordSkeleton.empty() && textSkeleton.find(wordSkeleton) != std::string::npos)
                ++folded;
            else
                missing += " " + word;
        }
        allWords += int(words.size());
        allFound += found;
        allFolded += folded;
        std::printf("page %d: %d of %zu words found, %d more by letters only%s%s\n", page, found,
                    words.size(), folded, missing.empty() ? "" : "; missing:", missing.c_str());
    }
    PDF_Close(doc);
    std::printf("total: %d of %d words found, %d more by letters only, %d missing\n", allFound, allWords,
                allFolded, allWords - allFound - allFolded);
    return allFound + allFolded == allWords ? 0 : 1;
}
