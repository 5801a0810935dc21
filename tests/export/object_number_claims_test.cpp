/*
 * Tests the scan that finds the largest object number a file claims, before the engine sizes its
 * table from that claim. LargestClaimedObjectNumber reads bytes and returns -1 when nothing is
 * claimed. ObjectNumbersWithinLimit reads a file by path and refuses anything that is not a
 * regular file. The cases cover object headers, cross-reference subsections, /Size, /Index pairs,
 * line breaks, number conversion, and claims that straddle the borders of the stretches read.
 */
#include "export/object_number_claims.h"

#include "platform/resource_limits.h"
#include "support/pdf_writer.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

namespace quillon {
namespace {

// What the engine's table is sized for, read from bytes the way the engine reads them.
TEST(ObjectNumberClaims, FindsWhatTheEngineSizesItsTableFor) {
    const std::string line255(255, 'x');
    struct Case {
        const char* what;
        std::string bytes;
        std::int64_t largest;
    };
    // A subsection claims first + count - 1: "0 30000000" gives 29999999, "40 2" gives 41. /Size N
    // gives N - 1, and /Index [30000000 5] gives 30000004.
    const Case cases[] = {
        {"nothing", "%PDF-1.4\nhello\n", -1},
        {"a header", "%PDF-1.4\n12 0 obj\n<< >>\nendobj\n", 12},
        {"leading zeros, as a damaged offset", "%PDF-1.4\n0030000167 0 obj\n", 30000167},
        {"parts on lines of their own", "%PDF-1.4\n30000167\n0\nobj\n", 30000167},
        {"after an endobj on the same line", "%PDF-1.4\n1 0 obj 5 endobj 30000167 0 obj\n", 30000167},
        {"cut by the end of the engine's line buffer", "%PDF-1.4\n" + line255 + "30000167 0 obj\n", 30000167},
        {"not at the start of a line", "%PDF-1.4\nx 30000167 0 obj\n", -1},
        {"no space before obj", "%PDF-1.4\n30000167 0obj\n", -1},
        {"C conversion wraps past 32 bits", "%PDF-1.4\n4294967297 0 obj\n", 1},
        {"C conversion turns negative", "%PDF-1.4\n2147483648 0 obj\n", -1},
        {"lines begin at the header", "junk\r%PDF-1.4\r\n77 0 obj\r", 77},
        {"subsection of a table", "xref\n0 30000000\n0000000000 65535 f \n", 29999999},
        {"second subsection after its entries", "xref\n0 1\n0000000000 65535 f \n40 2\n", 41},
        {"subsection after an entry that is no entry", "xref\n0 2\n0000000000 65535 f \n9 30000000\n", 1},
        {"the offset after startxref", "startxref\n30000000\n%%EOF\n5 0 obj\n", 5},
        {"numbers of any length", "xref 99999999999999999999 1", std::int64_t(1) << 60},
        {"trailer size", "trailer\n<< /Size 30000000 /Root 1 0 R >>\n", 29999999},
        {"size spelt with #xx", "<< /S#69ze 30000000 >>", 29999999},
        {"size as a real number", "<< /Size 30000000.0 >>", -1},
        {"index pairs of a stream", "<< /Type /XRef /Index [0 10 30000000 5] >>", 30000004},
        {"large numbers elsewhere", "<< /Length 99999999 /L 123456789 /Prev 88888888 >>", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LargestClaimedObjectNumber(c.bytes), c.largest) << c.what;

    // Line breaks are looked for several bytes at a time: every place of a break within those
    // bytes counts, and bytes next to a break's value are no break.
    for (std::size_t before = 0; before < 20; ++before) {
        // Breaks are tried after every prefix from 0 to 19 bytes, so each alignment within the
        // bytes looked at together is covered.
        const std::string text(before, 'x');
        for (const char* lineBreak : {"\n", "\r", "\r\n"})
            EXPECT_EQ(LargestClaimedObjectNumber("%PDF-1.4\n" + text + lineBreak + "12 0 obj\n"), 12)
                << before << " bytes before a break";
        EXPECT_EQ(LargestClaimedObjectNumber("%PDF-1.4\n" + text + "\x0b\x0c\x0e\x8a\x8d\x09" + "12 0 obj\n"),
                  -1)
            << before << " bytes before no break";
    }
}

// Files are read a megabyte at a time: a claim is found wherever it lies across the border of two.
TEST(ObjectNumberClaims, ClaimsAcrossTheBordersOfTheStretchesReadAreFound) {
    // The border sits at 2 MiB, and the filler of 71-byte lines runs 4096 bytes past it.
    constexpr std::size_t kBorder = std::size_t(2) << 20;
    std::string filler = "%PDF-1.4\n";
    while (filler.size() < kBorder + 4096)
        filler += std::string(70, 'x') + "\n";
    struct Case {
        const char* claim;
        std::int64_t largest;
    };
    const Case cases[] = {
        {"\n30000167 0 obj\n", 30000167},         {" endobj 40000000 0 obj\n", 40000000},
        {" xref\n0 30000000\n", 29999999},        {" /Size 30000000 ", 29999999},
        {" /Index [0 10 30000000 5] ", 30000004},
    };
    for (const Case& c : cases) {
        const std::size_t length = std::strlen(c.claim);
        // The claim moves from lying wholly after the border to lying wholly before it, one byte
        // per step. The same length is replaced, so the file size stays unchanged.
        for (std::size_t before = 0; before <= length; ++before) {
            std::string bytes = filler;
            bytes.replace(kBorder - before, length, c.claim);
            EXPECT_EQ(LargestClaimedObjectNumber(bytes), c.largest) << c.claim << before << " bytes before";
        }
    }

    // Past the first megabytes, which a file's reading lets go again.
    test::TempDir dir;
    // substr(9) drops the nine-byte "%PDF-1.4\n" header from the second and third copies, so the
    // header appears once in three fillers.
    std::string large = filler + filler.substr(9) + filler.substr(9);
    test::writeFile(dir.file("sound.pdf"), large);
    EXPECT_TRUE(ObjectNumbersWithinLimit(dir.file("sound.pdf").c_str()));
    // Seventeen bytes are replaced by a seventeen-byte header, 100 bytes before the end, far past
    // the early megabytes.
    large.replace(large.size() - 100, 17, "\n0030000167 0 obj");
    test::writeFile(dir.file("damaged.pdf"), large);
    EXPECT_FALSE(ObjectNumbersWithinLimit(dir.file("damaged.pdf").c_str()));
}

TEST(ObjectNumberClaims, SoundFilesStayWithinTheLimitAndOnlyRegularFilesPass) {
    test::TempDir dir;
    const std::string pdf = test::makeTextPdf(3);
    EXPECT_EQ(LargestClaimedObjectNumber(pdf), 9); // "xref 0 10" and /Size 10
    test::writeFile(dir.file("sound.pdf"), pdf);
    EXPECT_TRUE(ObjectNumbersWithinLimit(dir.file("sound.pdf").c_str()));

    std::string damaged = pdf;
    // The eight bytes of "\n3 0 obj" become a header claiming 30000167.
    damaged.replace(damaged.find("\n3 0 obj"), 8, "\n0030000167 0 obj");
    test::writeFile(dir.file("damaged.pdf"), damaged);
    EXPECT_FALSE(ObjectNumbersWithinLimit(dir.file("damaged.pdf").c_str()));

    ASSERT_EQ(::mkfifo(dir.file("fifo.pdf").c_str(), 0600), 0);
    // A missing file and a folder are refused as well.
    EXPECT_FALSE(ObjectNumbersWithinLimit(dir.file("fifo.pdf").c_str())) << "a FIFO would block the engine";
    EXPECT_FALSE(ObjectNumbersWithinLimit(dir.file("missing.pdf").c_str()));
    EXPECT_FALSE(ObjectNumbersWithinLimit(dir.path().c_str()));
}

} // namespace
} // namespace quillon
