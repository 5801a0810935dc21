#include "jpeg_file.h"

#include <sys/stat.h>
#include <unistd.h>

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

// Only plain C objects and ones constructed before setjmp live in this frame, so the jump skips
// no destructor.
bool compress(const BmpImage& image, const EncodeOptions& options, std::FILE* out, std::string& error) {
    // The encoder reads the BMP's own BGR rows in place: no pixel is copied or converted by us.
    std::vector<JSAMPROW> rows(static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        rows[y] = const_cast<JSAMPROW>(image.topRow + std::ptrdiff_t(y) * image.rowStep);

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
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    if (options.grayscale)
        jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    jpeg_set_quality(&cinfo, options.quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
        jpeg_write_scanlines(&cinfo, rows.data() + cinfo.next_scanline,
                             cinfo.image_height - cinfo.next_scanline);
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

bool writeJpeg(const BmpImage& image, const EncodeOptions& options, const std::string& path,
               std::string& error) {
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
