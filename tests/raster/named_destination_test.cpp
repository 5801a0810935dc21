// Links to named destinations whose values lie in compressed object streams, several to a stream
// and many streams to a document, as TeX's drivers write them.
#include "raster/named_destination.h"
#include "rendered_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace quillon {
namespace {

using test::PdfWriter;
using test::RenderedDocument;
using test::TempDir;

constexpr int kPages = 4;
constexpr int kNames = 250; // qpdf stores 100 objects in a stream: the values span three streams

std::string numberedName(int i) {
    char name[8];
    std::snprintf(name, sizeof name, "d%03d", i);
    return name;
}

// Page 1 links to each of linked, in that order. Destination dNNN leads to page NNN % 4 + 1; "dict"
// is a dictionary whose /D leads to page 3, "bad" a value that is no destination, and "twice" is in
// the tree twice (leading to pages 2 and 4).
std::string destinationsDocument(const std::vector<std::string>& linked) {
    PdfWriter pdf;
    const int catalog = pdf.reserve();
    const int tree = pdf.reserve();
    std::vector<int> pages;
    for (int i = 0; i < kPages; ++i)
        pages.push_back(pdf.reserve());
    const auto pageRef = [&](int page) { return std::to_string(pages[std::size_t(page - 1)]) + " 0 R"; };
    const auto fit = [&](int page) { return "[" + pageRef(page) + " /Fit]"; };

    std::vector<std::pair<std::string, int>> entries; // name and value object, sorted by name
    entries.emplace_back("bad", pdf.add("42"));
    for (int i = 0; i < kNames; ++i)
        entries.emplace_back(numberedName(i), pdf.add(fit(i % kPages + 1)));
    entries.emplace_back("dict", pdf.add("<< /D " + fit(3) + " >>"));
    entries.emplace_back("twice", pdf.add(fit(2)));
    entries.emplace_back("twice", pdf.add(fit(4)));
    std::string names;
    for (const auto& [name, object] : entries)
        names += "(" + name + ") " + std::to_string(object) + " 0 R ";
    const int nameTree = pdf.add("<< /Names [" + names + "] >>");

    std::string annots;
    for (std::size_t i = 0; i < linked.size(); ++i) {
        const int x = 10 + int(i) * 20;
        annots += std::to_string(pdf.add("<< /Type /Annot /Subtype /Link /Rect [" + std::to_string(x) +
                                         " 700 " + std::to_string(x + 10) + " 710] /A << /S /GoTo /D (" +
                                         linked[i] + ") >> >>")) +
                  " 0 R ";
    }
    std::string kids;
    for (int i = 1; i <= kPages; ++i) {
        const int content = pdf.addStream("");
        pdf.set(pages[std::size_t(i - 1)],
                "<< /Type /Page /Parent " + std::to_string(tree) + " 0 R /MediaBox [0 0 612 792] /Contents " +
                    std::to_string(content) + " 0 R" + (i == 1 ? " /Annots [" + annots + "]" : "") + " >>");
        kids += pageRef(i) + " ";
    }
    pdf.set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>");
    pdf.set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R /Names << /Dests " +
                         std::to_string(nameTree) + " 0 R >> >>");
    return pdf.finish(catalog, "", "1.5");
}

// The document with its objects moved into compressed object streams; empty when qpdf is missing.
std::string inObjectStreams(const std::string& pdf) {
    if (std::system("command -v qpdf >/dev/null 2>&1") != 0)
        return {};
    TempDir dir;
    test::writeFile(dir.file("plain.pdf"), pdf);
    const std::string command =
        "qpdf --object-streams=generate '" + dir.file("plain.pdf") + "' '" + dir.file("packed.pdf") + "'";
    if (std::system(command.c_str()) != 0)
        return {};
    return test::readFile(dir.file("packed.pdf"));
}

TEST(NamedDestinations, LinksLeadWhereTheEnginesOwnLookupLeadsInCompressedObjectStreams) {
    test::IsolatedUser user;
    // Back and forth between the streams, a name asked twice, and the odd values.
    const std::vector<std::string> linked = {"d000",    "d249", "d120", "d001",  "d200", "d050", "d249",
                                             "missing", "dict", "bad",  "twice", "d199", "d100"};
    const std::string pdf = inObjectStreams(destinationsDocument(linked));
    if (pdf.empty())
        GTEST_SKIP() << "qpdf is not installed";
    ASSERT_NE(pdf.find("/ObjStm"), std::string::npos);

    RenderedDocument doc(pdf);
    doc.record(1);
    const auto& links = doc.device().links();
    ASSERT_EQ(links.size(), linked.size());

    // The engine's own lookup, name by name in a document of its own, is the reference.
    RenderedDocument reference(pdf);
    Catalog& catalog = *reference.document().getCatalog();
    for (std::size_t i = 0; i < linked.size(); ++i) {
        const GooString name(linked[i]);
        const auto dest = catalog.findDest(&name);
        const std::string expected =
            dest ? "actionGoTo:" + std::to_string(destinationPage(*dest, catalog)) : "";
        EXPECT_EQ(links[i].target, expected) << linked[i];
    }
    // And what the document says.
    const std::vector<std::pair<std::string, std::string>> known = {
        {"d000", "actionGoTo:1"}, {"d249", "actionGoTo:2"},
        {"d120", "actionGoTo:1"}, {"d001", "actionGoTo:2"},
        {"d050", "actionGoTo:3"}, {"missing", ""},
        {"dict", "actionGoTo:3"}, {"bad", ""},
        {"d199", "actionGoTo:4"}};
    for (const auto& [name, target] : known) {
        const auto at = std::find(linked.begin(), linked.end(), name) - linked.begin();
        EXPECT_EQ(links[std::size_t(at)].target, target) << name;
    }
}

} // namespace
} // namespace quillon
