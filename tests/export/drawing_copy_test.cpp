// Further openings of a document for drawing threads: they draw what the document draws, on other
// threads at the same time, and share what belongs to the document.
#include "export/drawing_copy.h"

#include "export/document_handle.h"
#include "platform/resource_limits.h"
#include "platform/safe_files.h"
#include "platform/written_bytes.h"
#include "support/pdf_pages.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quillon {
namespace {

// Lets a Handle close its document on every way out of a test, including an ASSERT that returns
// early. unique_ptr never calls this with null.
struct HandleClose {
    void operator()(DocumentHandle* handle) const { PDF_Close(handle); }
};
using Handle = std::unique_ptr<DocumentHandle, HandleClose>;

// Copies the bytes so the GlobalMemory can be freed at once. An empty string means no bitmap came
// back.
std::string bitmapOf(DocumentHandle* handle, int page) {
    GlobalMemory* bitmap = PDF_GetPageBmp(handle, page);
    if (!bitmap)
        return "";
    std::string bytes(reinterpret_cast<const char*>(bitmap->bytes), bitmap->size);
    PDF_DestroyPageBmp(bitmap);
    return bytes;
}

class DrawingCopy : public ::testing::Test {
  protected:
    std::string fixture(const std::string& name, const std::string& content) {
        test::writeFile(dir.file(name), content);
        return dir.file(name);
    }

    Handle open(const std::string& path, const char* owner = nullptr, const char* user = nullptr) {
        // Every document in these tests is opened at zoom 72.
        return Handle(PDF_Open(path.c_str(), owner, user, 72));
    }

    test::IsolatedUser user;
    test::TempDir dir;
    // Sends the cache into the temporary folder, where the mask test reads dir/cache/quillon.
    test::ScopedEnv cache{"XDG_CACHE_HOME", dir.file("cache")};
};

// Pages with what each thread keeps for itself while it draws: the page bitmap, fonts matched by
// name, an open marked-content sequence of vertical text, the clip.
std::string busyPages(int count) {
    std::vector<test::PageSpec> pages;
    const std::string fonts = "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >> "
                              "/F2 << /Type /Font /Subtype /Type1 /BaseFont /Courier-Bold >> >> >>";
    for (int n = 1; n <= count; ++n) {
        const std::string number = std::to_string(n);
        // The clip's width, 100 + 20n, differs per page: 120 on page 1 and 140 on page 2. This is
        // why pages 1 and 2 must give different bitmaps.
        pages.emplace_back("q 50 50 " + std::to_string(100 + 20 * n) +
                               " 300 re W n 0 0 1 rg 0 0 612 792 re f Q "
                               "BT /F1 24 Tf 72 700 Td (Page " +
                               number +
                               ") Tj ET "
                               "/PointText << /Vertical 1 >> BDC BT /F2 14 Tf 400 600 Td (Down " +
                               number + ") Tj ET EMC BT /F2 14 Tf 72 500 Td (Across) Tj ET",
                           fonts);
    }
    return test::makePdf(pages);
}

TEST_F(DrawingCopy, DrawsOnAnotherThreadWhatTheDocumentDrawsAlone) {
    constexpr int kPages = 6;
    const Handle handle = open(fixture("busy.pdf", busyPages(kPages)));
    ASSERT_TRUE(handle);
    std::vector<std::string> alone;
    // Drawing alone first gives the reference that both threads are compared to.
    for (int page = 1; page <= kPages; ++page)
        alone.push_back(bitmapOf(handle.get(), page));
    ASSERT_FALSE(alone.front().empty());
    // Different pages must differ, or the comparisons below would prove nothing.
    ASSERT_NE(alone[0], alone[1]);

    const Handle copy(OpenDrawingCopy(handle.get()));
    ASSERT_TRUE(copy);
    std::vector<std::string> there(kPages), here(kPages);
    std::thread other([&] {
        // The copy draws from the last page down while the document draws from the first page up.
        // The two threads meet on the same pages midway.
        for (int page = kPages; page >= 1; --page)
            there[page - 1] = bitmapOf(copy.get(), page);
    });
    for (int page = 1; page <= kPages; ++page)
        here[page - 1] = bitmapOf(handle.get(), page);
    other.join();
    EXPECT_EQ(here, alone);
    EXPECT_EQ(there, alone);
}

// The copy reads the file the document has open, even when another file took its name since, with
// the passwords that opened it.
TEST_F(DrawingCopy, ReadsTheFileTheDocumentHasOpen) {
    const std::string path = fixture("doc.pdf", test::makeTextPdf(3));
    const Handle handle = open(path);
    ASSERT_TRUE(handle);
    fixture("other.pdf", test::makeTextPdf(1));
    // The path now names a one-page file, yet the copy must still see the three pages of the file
    // the document holds open.
    std::filesystem::rename(dir.file("other.pdf"), path);
    const Handle copy(OpenDrawingCopy(handle.get()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(PDF_GetPageCount(copy.get()), 3);
    EXPECT_EQ(bitmapOf(copy.get(), 3), bitmapOf(handle.get(), 3));

    const std::string locked = dir.file("locked.pdf");
    // doc.pdf is the one-page file by now, so the locked file has one page and only page 1 is
    // compared.
    const std::string command =
        "qpdf --encrypt userpw ownerpw 256 -- '" + dir.file("doc.pdf") + "' '" + locked + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    using Passwords = std::pair<const char*, const char*>;
    // The document is opened once by the owner password alone and once by the user password alone.
    // The copy must open with whichever one worked.
    for (const auto& [owner, user] : {Passwords{"ownerpw", nullptr}, Passwords{nullptr, "userpw"}}) {
        const Handle encrypted = open(locked, owner, user);
        ASSERT_TRUE(encrypted);
        const Handle lockedCopy(OpenDrawingCopy(encrypted.get()));
        ASSERT_TRUE(lockedCopy) << (owner ? owner : user);
        EXPECT_EQ(bitmapOf(lockedCopy.get(), 1), bitmapOf(encrypted.get(), 1));
    }
    // A null document gives no copy.
    EXPECT_EQ(OpenDrawingCopy(nullptr), nullptr);
}

// What is written while a copy is open counts against the document's budget, and stays counted
// when the copy goes.
TEST_F(DrawingCopy, WritesCountAgainstTheDocumentsBudget) {
    const auto writeSparse = [&](const std::string& name, std::uint64_t size) {
        ReplacementFile file(dir.file(name));
        return file.file() && fseeko(file.file(), static_cast<off_t>(size - 1), SEEK_SET) == 0 &&
               std::fputc(0, file.file()) == 0 && file.commit();
    };
    const Handle handle = open(fixture("two.pdf", test::makeTextPdf(2)));
    ASSERT_TRUE(handle);
    // Two halves exceed the budget. For a limit of 1000, 501 + 501 = 1002, so only the second
    // write can fail.
    const std::uint64_t half = WrittenBytesLimit(2) / 2 + 1;
    {
        const Handle copy(OpenDrawingCopy(handle.get()));
        ASSERT_TRUE(copy);
        EXPECT_TRUE(writeSparse("first.bin", half));
    }
    // The first write still counts after its copy closed, so the second is refused.
    EXPECT_FALSE(writeSparse("second.bin", half));
    EXPECT_TRUE(writtenBytesLimitReached());
}

// Masks kept by any opening go into the document's numbered files, each number once.
TEST_F(DrawingCopy, MasksOfEveryOpeningGoIntoTheDocumentsFiles) {
    test::PdfWriter pdf;
    std::vector<test::PageSpec> pages;
    // The raw stream bytes must reach the numbered files unchanged, one file for each page's mask.
    for (const char* bytes : {"\xFF\xD8 first \xFF\xD9", "\xFF\xD8 second \xFF\xD9"}) {
        const int mask =
            pdf.addStream(bytes, "/Type /XObject /Subtype /Image /Width 8 /Height 8 /ImageMask true "
                                 "/BitsPerComponent 1 /Filter /DCTDecode");
        pages.emplace_back("100 0 0 100 0 0 cm /M1 Do",
                           "<< /XObject << /M1 " + std::to_string(mask) + " 0 R >> >>");
    }
    const Handle handle = open(fixture("masks.pdf", test::makePdf(pdf, pages)));
    ASSERT_TRUE(handle);
    const Handle copy(OpenDrawingCopy(handle.get()));
    ASSERT_TRUE(copy);
    // The document draws page 1 on this thread, then the copy draws page 2 on another. The numbers
    // 000 and 001 follow that order.
    PDF_DestroyPageBmp(PDF_GetPageBmp(handle.get(), 1));
    std::thread([&] { PDF_DestroyPageBmp(PDF_GetPageBmp(copy.get(), 2)); }).join();
    EXPECT_EQ(test::readFile(dir.file("cache/quillon/tmp-000.jpg")), "\xFF\xD8 first \xFF\xD9");
    EXPECT_EQ(test::readFile(dir.file("cache/quillon/tmp-001.jpg")), "\xFF\xD8 second \xFF\xD9");
    // The copy's counter reads 2, the count of both openings, so the counter belongs to the
    // document.
    EXPECT_EQ(copy->device->maskFiles().counter(), 2);
}

// Abandoned pages end early, holding what they drew; taken back, pages are drawn whole again.
TEST_F(DrawingCopy, AbandonedPagesEndEarly) {
    std::string content;
    // Four hundred one-point squares give a whole page at least 400 elements.
    for (int i = 0; i < 400; ++i)
        content += std::to_string(i) + " 10 1 1 re f ";
    const Handle handle = open(fixture("many.pdf", test::makePdf({content})));
    ASSERT_TRUE(handle);
    const auto elements = [&] {
        PageObject* page = PDF_GetPageObject(handle.get(), 1);
        const int count = page ? page->elementCount : -1;
        PDF_DestroyPageObject(page);
        return count;
    };
    const int whole = elements();
    ASSERT_GE(whole, 400);
    AbandonPages(handle.get(), true);
    // While pages are abandoned, drawing stops early with fewer than 100 elements. Clearing the
    // flag gives the full count again.
    EXPECT_LT(elements(), 100);
    AbandonPages(handle.get(), false);
    EXPECT_EQ(elements(), whole);
}

} // namespace
} // namespace quillon
