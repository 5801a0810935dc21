// A whole file mapped read-only into memory.
#pragma once

#include <cstddef>
#include <string>

namespace quillon::jpeg {

// The encoder reads each BMP once, right after the converter wrote it: mapping its cached pages
// costs a fraction of copying them into a buffer of our own, which at page size was most of a
// run's time. The file must not shrink while it is mapped.
class MappedFile {
  public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps a regular file; false with a reason in error otherwise. An empty file maps to no bytes.
    bool open(const std::string& path, std::string& error);

    const unsigned char* data() const { return m_data; }
    std::size_t size() const { return m_size; }

  private:
    const unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
};

} // namespace quillon::jpeg
