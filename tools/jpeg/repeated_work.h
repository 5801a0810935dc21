// Lets the encoder skip work it has done before on the same samples. A page picture is mostly
// background: row after row the same, block after block one colour. libjpeg converts and
// transforms each of them again; here a row equal to the row before takes that row's converted
// samples, and a block of one value takes the coefficients the first such block got. The file
// written is the same byte for byte, since each result is one libjpeg computed for equal input.
#pragma once

#include <cstdio> // jpeglib.h needs FILE
#include <memory>

#include <jpeglib.h>

namespace quillon::jpeg {

class RepeatedWork;

// Installs the shortcuts on a compressor between jpeg_start_compress and the first scanline; it
// keeps them until the compressor is destroyed or another pass starts. The object must outlive the
// compressor's use and owns all the memory the shortcuts need, so they allocate nothing while
// libjpeg runs them (its errors leave by longjmp).
class RepeatedWorkSkipper {
  public:
    RepeatedWorkSkipper();
    ~RepeatedWorkSkipper();
    RepeatedWorkSkipper(const RepeatedWorkSkipper&) = delete;
    RepeatedWorkSkipper& operator=(const RepeatedWorkSkipper&) = delete;

    // Takes the compressor's client_data. False when the memory for it could not be had; the
    // compressor then works as it would.
    bool install(jpeg_compress_struct& cinfo);

  private:
    std::unique_ptr<RepeatedWork> m_work;
};

} // namespace quillon::jpeg
