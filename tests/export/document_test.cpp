/*
 * Tests opening and closing documents through PDF_Open and PDF_Close. They cover the handle's
 * leading magic value and stored fields, password handling, files that must be refused, repair of
 * damaged tables, and the early refusal of object numbers past the limit. They also cover the
 * written-bytes budget tied to the page count and the engine configuration shared by open
 * documents. Each test gets its own isolated user and temporary folder, and every fixture is
 * written there at run time.
 */
#include "export/document_handle.h"
#include "platform/resource_limits.h"
#include "platform/safe_files.h"

#include "support/pdf_writer.h"
#include "support/peak_memory.h"

#include "support/test_env.h"
#include <GlobalParams.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace quillon {
namespace {

using test::makeTextPdf;
using test::writeFile;

class DocumentTest : public ::testing::Test {
  protected:
    // Writes the content under the name in the temporary folder and returns the full path.
    std::string fixture(const std::string& name, const std::string& content) {
        writeFile(dir.file(name), content);
        return dir.file(name);
    }

    // Runs qpdf to make an encrypted copy; fixtures are never kept in the repository.
    std::string encrypted(const std::string& user, const std::string& owner, const std::string& extra = "") {
        // Each call rewrites plain.pdf with three pages. The outputs are numbered, so the first
        // call writes enc-1.pdf and a second call cannot overwrite it.
        const std::string plain = fixture("plain.pdf", makeTextPdf(3));
        const std::string out = dir.file("enc-" + std::to_string(++m_encrypted) + ".pdf");
        // Passwords are single-quoted for the shell, while extra is passed as is. qpdf's messages
        // are merged into standard output.
        const std::string command = "qpdf --encrypt '" + user + "' '" + owner + "' 256 " + extra + " -- '" +
                                    plain + "' '" + out + "' 2>&1";
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return out;
    }

    test::IsolatedUser user;
    test::TempDir dir;

  private:
    int m_encrypted = 0;
};

TEST_F(DocumentTest, OpensCountsAndCloses) {
    DocumentHandle* handle = PDF_Open(fixture("three.pdf", makeTextPdf(3)).c_str(), nullptr, nullptr, 100);
    ASSERT_NE(handle, nullptr);
    // The handle starts with a float magic of 1.3f. The same four bytes read as an integer pin its
    // exact bit pattern, not just a value that compares equal.
    float magic;
    std::memcpy(&magic, handle, sizeof magic);
    EXPECT_EQ(magic, 1.3f);
    std::uint32_t bits;
    std::memcpy(&bits, handle, sizeof bits);
    EXPECT_EQ(bits, 0x3FA66666u);
    EXPECT_STREQ(handle->version, "20020108");
    EXPECT_EQ(handle->zoom, 100);
    EXPECT_EQ(PDF_GetPageCount(handle), 3);
    // No passwords given means none are stored.
    EXPECT_FALSE(handle->ownerPassword);
    EXPECT_FALSE(handle->userPassword);
    PDF_Close(handle);
}

TEST_F(DocumentTest, EmptyPasswordsAreStoredAsNone) {
    // Empty strings count as no password and are stored as null, just like nullptr.
    DocumentHandle* handle = PDF_Open(fixture("one.pdf", makeTextPdf(1)).c_str(), "", "", 72);
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(handle->ownerPassword);
    EXPECT_FALSE(handle->userPassword);
    PDF_Close(handle);
}

TEST_F(DocumentTest, HandleCheckRefusesForeignPointers) {
    EXPECT_EQ(PDF_GetPageCount(nullptr), -1);
    PDF_Close(nullptr);
    // The remaining bytes are zero. The array lives on the stack, so PDF_Close must refuse it
    // rather than free it.
    alignas(DocumentHandle) unsigned char fake[sizeof(DocumentHandle)] = {0x66, 0x66, 0xA6, 0x3E};
    EXPECT_EQ(PDF_GetPageCount(reinterpret_cast<DocumentHandle*>(fake)), -1) << "1.3 in the wrong byte order";
    PDF_Close(reinterpret_cast<DocumentHandle*>(fake)); // must not touch it
    // The value is close to 1.3f but not equal: the check is an exact match, not a tolerance.
    float almost = 1.3000001f;
    std::memcpy(fake, &almost, sizeof almost);
    EXPECT_EQ(PDF_GetPageCount(reinterpret_cast<DocumentHandle*>(fake)), -1);
}

TEST_F(DocumentTest, BadFilesGiveNullAndNoLeak) {
    const std::string pdf = makeTextPdf(2);
    // Deterministic bytes from a multiplicative step, so a failure can be repeated.
    std::string random(5000, '\0');
    for (std::size_t i = 0; i < random.size(); ++i)
        random[i] = static_cast<char>((i * 2654435761u) >> 13);
    std::filesystem::create_directory(dir.file("folder.pdf"));
    ASSERT_EQ(::mkfifo(dir.file("fifo.pdf").c_str(), 0600), 0); // the engine would wait for a writer
    // The cases are missing, a folder, a FIFO, empty, junk, cut to a third of a real file, and a
    // header alone. Each must give null.
    const std::string cases[] = {
        dir.file("missing.pdf"),
        dir.file("folder.pdf"),
        dir.file("fifo.pdf"),
        fixture("empty.pdf", ""),
        fixture("random.pdf", random),
        fixture("truncated.pdf", pdf.substr(0, pdf.size() / 3)),
        fixture("header-only.pdf", "%PDF-1.4\n"),
    };
    for (const auto& file : cases)
        EXPECT_EQ(PDF_Open(file.c_str(), nullptr, nullptr, 100), nullptr) << file;
    // A null name and an empty name are refused too.
    EXPECT_EQ(PDF_Open(nullptr, nullptr, nullptr, 100), nullptr);
    EXPECT_EQ(PDF_Open("", nullptr, nullptr, 100), nullptr);
}

TEST_F(DocumentTest, BrokenCrossReferenceTableIsRepaired) {
    std::string pdf = makeTextPdf(2);
    // Shift every object by inserting bytes after the header: all offsets in the table are now wrong.
    pdf.insert(pdf.find("1 0 obj"), std::string(37, '\n'));
    DocumentHandle* handle = PDF_Open(fixture("shifted.pdf", pdf).c_str(), nullptr, nullptr, 100);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(PDF_GetPageCount(handle), 2);
    PDF_Close(handle);

    std::string badStart = makeTextPdf(2);
    // One digit of the startxref offset is replaced by 99999, so the table is looked for in the
    // wrong place. For example, an offset of 612 becomes 9999912.
    badStart.replace(badStart.find("startxref\n") + 10, 1, "99999");
    handle = PDF_Open(fixture("bad-startxref.pdf", badStart).c_str(), nullptr, nullptr, 100);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(PDF_GetPageCount(handle), 2);
    PDF_Close(handle);
}

// Damaged files that name object numbers past PDF's limit, in a header that the engine's rebuilding
// of a broken table finds, in a table subsection or as the trailer's size: the engine would size
// its table for 30 million objects (1.2 GB and seconds of work). They are refused as damaged before
// the engine reads them.
TEST_F(DocumentTest, ObjectNumbersPastTheLimitAreRefusedAtOnce) {
    const std::string pdf = makeTextPdf(2);
    // bytes is a copy, so pdf stays unchanged for the next case.
    const auto replaced = [&](std::string bytes, const std::string& from, const std::string& to) {
        return bytes.replace(bytes.find(from), from.size(), to);
    };
    // A 9 put before the offset breaks the table, for example turning 612 into 9612. That makes
    // the engine rebuild and read the object header planted in the next line.
    const std::string brokenStart = replaced(pdf, "startxref\n", "startxref\n9");
    const std::pair<const char*, std::string> cases[] = {
        {"header.pdf", replaced(brokenStart, "\n3 0 obj", "\n0030000167 0 obj")},
        {"subsection.pdf", replaced(pdf, "xref\n0 8\n", "xref\n0 30000000\n")},
        {"size.pdf", replaced(pdf, "/Size 8 ", "/Size 30000000 ")},
    };
    for (const auto& [name, bytes] : cases) {
        const std::string file = fixture(name, bytes);
        // Peak memory is only checked where it can be measured. A growth under 64 MB shows the
        // file was refused before the engine sized its table.
        if (test::kPeakMemoryMeasurable) {
            const int growth =
                test::peakMemoryGrowthOf([&] { PDF_Close(PDF_Open(file.c_str(), nullptr, nullptr, 100)); });
            EXPECT_GE(growth, 0) << name;
            EXPECT_LT(growth, 64) << name << ": MB";
        }
        // The refusal itself is checked on every platform.
        EXPECT_EQ(PDF_Open(file.c_str(), nullptr, nullptr, 100), nullptr) << name;
    }
}

TEST_F(DocumentTest, PasswordsOfEncryptedFiles) {
    const std::string locked = encrypted("userpw", "ownerpw");
    struct Case {
        const char* owner;
        const char* user;
        bool opens;
    };
    // Each case lists the owner password, the user password, and whether the file opens. The owner
    // password alone is enough, even beside a wrong user password.
    const Case cases[] = {
        {nullptr, nullptr, false}, {nullptr, "wrong", false},  {"wrong", nullptr, false},
        {nullptr, "userpw", true}, {"ownerpw", nullptr, true}, {"ownerpw", "wrong", true},
    };
    for (const auto& c : cases) {
        DocumentHandle* handle = PDF_Open(locked.c_str(), c.owner, c.user, 100);
        EXPECT_EQ(handle != nullptr, c.opens)
            << (c.owner ? c.owner : "-") << " / " << (c.user ? c.user : "-");
        if (handle) {
            EXPECT_EQ(PDF_GetPageCount(handle), 3);
            // The user password is stored whenever one was given. In {"ownerpw", "wrong"}, the
            // handle keeps "wrong" although the owner password opened it.
            EXPECT_EQ(handle->userPassword != nullptr, c.user != nullptr);
        }
        PDF_Close(handle);
    }

    // Passwords stored for another file must not lock out one that needs none.
    const std::string openToAll = encrypted("", "ownerpw");
    // The user password is empty, so this file opens with any stored pair, including a wrong owner
    // password.
    const Case storedForOthers[] = {{nullptr, nullptr, true},
                                    {nullptr, "userpw", true},
                                    {"other", nullptr, true},
                                    {"other", "userpw", true}};
    for (const auto& c : storedForOthers) {
        DocumentHandle* handle = PDF_Open(openToAll.c_str(), c.owner, c.user, 100);
        ASSERT_NE(handle, nullptr) << (c.owner ? c.owner : "-") << " / " << (c.user ? c.user : "-");
        EXPECT_EQ(PDF_GetPageCount(handle), 3);
        PDF_Close(handle);
    }
}

// The files written while a document is open may take what its page count allows, and no more.
TEST_F(DocumentTest, WrittenFilesAreBoundByThePageCount) {
    // A sparse file of the given size: its bytes count without taking the disk.
    const auto writeSparse = [&](std::uint64_t size) {
        // Seeking to size - 1 and writing one byte gives a file of the full size without filling
        // the disk.
        quillon::ReplacementFile file(dir.file("big.bin"));
        return file.file() && fseeko(file.file(), static_cast<off_t>(size - 1), SEEK_SET) == 0 &&
               std::fputc(0, file.file()) == 0 && file.commit();
    };
    DocumentHandle* handle = PDF_Open(fixture("two.pdf", makeTextPdf(2)).c_str(), nullptr, nullptr, 72);
    ASSERT_NE(handle, nullptr);
    // One byte past the budget for two pages is refused, and the refusal is reported.
    EXPECT_FALSE(writeSparse(quillon::WrittenBytesLimit(2) + 1));
    EXPECT_TRUE(quillon::writtenBytesLimitReached());
    // A write within the budget still succeeds after a refused one.
    EXPECT_TRUE(writeSparse(quillon::WrittenBytesLimit(2) / 2));
    PDF_Close(handle);
    // Once the document is closed, the same size is allowed again.
    EXPECT_TRUE(writeSparse(quillon::WrittenBytesLimit(2) + 1)) << "the budget goes with the document";
    std::filesystem::remove(dir.file("big.bin"));
}

TEST_F(DocumentTest, TwoOpenDocumentsShareTheEngineConfiguration) {
    DocumentHandle* first = PDF_Open(fixture("a.pdf", makeTextPdf(1)).c_str(), nullptr, nullptr, 100);
    DocumentHandle* second = PDF_Open(fixture("b.pdf", makeTextPdf(4)).c_str(), nullptr, nullptr, 100);
    ASSERT_TRUE(first && second);
    PDF_Close(first);
    // The configuration outlives the first close because the second document is still open. After
    // the last close it is gone.
    EXPECT_NE(globalParams, nullptr) << "the open document keeps its configuration";
    EXPECT_EQ(PDF_GetPageCount(second), 4);
    PDF_Close(second);
    EXPECT_EQ(globalParams, nullptr);
}

} // namespace
} // namespace quillon
