// A whole file read into memory of its own.
#pragma once

#include <cstddef>
#include <string>

namespace quillon::jpeg {

// The encoder reads each BMP once, right after the converter wrote it. Its bytes are read into
// memory on huge pages: touching a mapping of the file's cached pages costs a fault for every
// 4 KiB on first use, which made reading a mapped page bitmap take longer than this copy.
class FileBuffer {
  public:
    FileBuffer() = default;
    ~FileBuffer();
    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;

    // Reads a regular file; false with a reason in error otherwise. An empty file gives no bytes.
    bool open(const std::string& path, std::string& error);

    const unsigned char* data() const { return m_data; }
    std::size_t size() const { return m_size; }

  private:
    unsigned char* m_data = nullptr;
    std::size_t m_size = 0;     // bytes read
    std::size_t m_reserved = 0; // bytes of m_data's mapping
};

} // namespace quillon::jpeg
