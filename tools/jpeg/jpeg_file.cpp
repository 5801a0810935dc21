#include "jpeg_file.h"

#include "repeated_work.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace quillon::jpeg {

namespace {

// libjpeg reports errors through a callback that must not return; it jumps back to compress().
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void onJpegError(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    cinfo->err->format_message(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

// Rows are handed to the encoder in bands of about this many bytes: small enough to stay in the
// processor's cache from reading to encoding, large enough that reading costs few calls.
constexpr std::size_t kBandBytes = std::size_t(64) << 10;

// Only plain C objects and ones constructed before setjmp live in this frame, so the jump skips
// no destructor.
bool compress(BmpFile& image, const EncodeOptions& options, std::FILE* out, std::string& error) {
    const BmpLayout& layout = image.layout();
    const std::size_t rowBytes = std::size_t(layout.width) * 3;
    const int bandRows = int(std::clamp<std::size_t>(kBandBytes / rowBytes, 1, std::size_t(layout.height)));
    std::vector<unsigned char*> rows;
    RepeatedWorkSkipper skipper;

    jpeg_compress_struct cinfo;
    ErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onJpegError;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        error = errors.message;
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, out);
    cinfo.image_width = static_cast<JDIMENSION>(layout.width);
    cinfo.image_height = static_cast<JDIMENSION>(layout.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR; // the BMP's own rows, read as they are
    jpeg_set_defaults(&cinfo);
    if (options.grayscale)
        jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    jpeg_set_quality(&cinfo, options.quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    skipper.install(cinfo);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int first = int(cinfo.next_scanline);
        if (!image.readRows(first, std::min(bandRows, layout.height - first), rows, error)) {
            jpeg_destroy_compress(&cinfo);
            return false;
        }
        // The encoder converts the rows it is given before it returns: the band can be read anew.
        jpeg_write_scanlines(&cinfo, rows.data(), JDIMENSION(rows.size()));
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// A file under a temporary name beside its final name; removed unless committed.
class PendingFile {
  public:
    explicit PendingFile(const std::string& finalPath)
        : m_finalPath(finalPath), m_path(finalPath + ".XXXXXX") {
        const int fd = ::mkstemp(m_path.data());
        if (fd < 0) {
            m_path.clear();
            return;
        }
        // mkstemp makes the file private; the picture gets the permissions any new file would.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        m_file = ::fdopen(fd, "wb");
        if (!m_file)
            ::close(fd);
    }
    ~PendingFile() {
        if (m_file)
            std::fclose(m_file);
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    std::FILE* file() const { return m_file; }

    // Closes the file and gives it its final name; false with errno set when either fails.
    bool commit() {
        std::FILE* file = m_file;
        m_file = nullptr;
        if (std::fclose(file) != 0 || std::rename(m_path.c_str(), m_finalPath.c_str()) != 0)
            return false;
        m_path.clear();
        return true;
    }

  private:
    std::string m_finalPath;
    std::string m_path;
    std::FILE* m_file = nullptr;
};

} // namespace

bool writeJpeg(BmpFile& image, const EncodeOptions& options, const std::string& path, std::string& error) {
    PendingFile pending(path);
    if (!pending.file()) {
        error = std::strerror(errno);
        return false;
    }
    if (!compress(image, options, pending.file(), error))
        return false;
    if (!pending.commit()) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace quillon::jpeg
