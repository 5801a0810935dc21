#include "repeated_work.h"

#include <jpegint.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace quillon::jpeg {

namespace {

using ConvertRows = void (*)(j_compress_ptr, JSAMPARRAY, JSAMPIMAGE, JDIMENSION, int);
using TransformBlocks = void (*)(j_compress_ptr, jpeg_component_info*, JSAMPARRAY, JBLOCKROW, JDIMENSION,
                                 JDIMENSION, JDIMENSION);

// The coefficients libjpeg gave a block whose samples all have one value, for one quantisation
// table. A page has a handful of such values (its background, a rule's grey, a fill).
struct UniformBlock {
    int table;
    JSAMPLE value;
    JBLOCK coefficients;
};

constexpr std::size_t kUniformBlocksKept = 32;

} // namespace

class RepeatedWork {
  public:
    explicit RepeatedWork(const jpeg_compress_struct& cinfo)
        : m_convert(cinfo.cconvert->color_convert), m_transform(cinfo.fdct->forward_DCT),
          m_inputBytes(std::size_t(cinfo.image_width) * std::size_t(cinfo.input_components)),
          m_width(cinfo.image_width), m_components(cinfo.num_components), m_lastInput(m_inputBytes),
          m_lastOutput(std::size_t(m_components) * m_width) {}

    // Converts rows one at a time, each row equal to the one before getting that row's result.
    static void convertRows(j_compress_ptr cinfo, JSAMPARRAY input, JSAMPIMAGE output, JDIMENSION outputRow,
                            int rows) {
        auto& work = *static_cast<RepeatedWork*>(cinfo->client_data);
        for (int i = 0; i < rows; ++i)
            work.convertRow(cinfo, input + i, output, outputRow + JDIMENSION(i));
    }

    // Transforms the blocks not of one value as libjpeg would, a run at a time, and gives each
    // block of one value the coefficients such a block got first.
    static void transformBlocks(j_compress_ptr cinfo, jpeg_component_info* component, JSAMPARRAY samples,
                                JBLOCKROW coefficients, JDIMENSION startRow, JDIMENSION startColumn,
                                JDIMENSION blocks) {
        auto& work = *static_cast<RepeatedWork*>(cinfo->client_data);
        JDIMENSION runStart = 0; // the first block not yet transformed
        for (JDIMENSION block = 0; block < blocks; ++block) {
            const JDIMENSION column = startColumn + block * DCTSIZE;
            const JBLOCK* known = work.uniformBlock(cinfo, component, samples + startRow, column);
            if (!known)
                continue;
            if (runStart < block)
                work.m_transform(cinfo, component, samples, coefficients + runStart, startRow,
                                 startColumn + runStart * DCTSIZE, block - runStart);
            std::memcpy(coefficients[block], *known, sizeof(JBLOCK));
            runStart = block + 1;
        }
        if (runStart < blocks)
            work.m_transform(cinfo, component, samples, coefficients + runStart, startRow,
                             startColumn + runStart * DCTSIZE, blocks - runStart);
    }

  private:
    void convertRow(j_compress_ptr cinfo, JSAMPARRAY input, JSAMPIMAGE output, JDIMENSION outputRow) {
        if (m_haveLast && std::memcmp(*input, m_lastInput.data(), m_inputBytes) == 0) {
            for (int c = 0; c < m_components; ++c)
                std::memcpy(output[c][outputRow], m_lastOutput.data() + std::size_t(c) * m_width, m_width);
            return;
        }
        m_convert(cinfo, input, output, outputRow, 1);
        std::memcpy(m_lastInput.data(), *input, m_inputBytes);
        for (int c = 0; c < m_components; ++c)
            std::memcpy(m_lastOutput.data() + std::size_t(c) * m_width, output[c][outputRow], m_width);
        m_haveLast = true;
    }

    // The coefficients for the block at column when its samples all have one value and such a
    // block was (or now is) transformed; otherwise null.
    const JBLOCK* uniformBlock(j_compress_ptr cinfo, jpeg_component_info* component, JSAMPARRAY rows,
                               JDIMENSION column) {
        const JSAMPLE value = rows[0][column];
        const std::uint64_t pattern = value * 0x0101010101010101u;
        for (int r = 0; r < DCTSIZE; ++r) {
            std::uint64_t eight;
            std::memcpy(&eight, rows[r] + column, sizeof eight);
            if (eight != pattern)
                return nullptr;
        }
        const int table = component->quant_tbl_no;
        for (std::size_t i = 0; i < m_uniformCount; ++i) {
            if (m_uniform[i].value == value && m_uniform[i].table == table)
                return &m_uniform[i].coefficients;
        }
        if (m_uniformCount == kUniformBlocksKept)
            return nullptr;
        UniformBlock& made = m_uniform[m_uniformCount++];
        made.table = table;
        made.value = value;
        JSAMPLE sampleRows[DCTSIZE][DCTSIZE];
        JSAMPROW rowPointers[DCTSIZE];
        for (int r = 0; r < DCTSIZE; ++r) {
            std::memset(sampleRows[r], value, DCTSIZE);
            rowPointers[r] = sampleRows[r];
        }
        m_transform(cinfo, component, rowPointers, &made.coefficients, 0, 0, 1);
        return &made.coefficients;
    }

    const ConvertRows m_convert;
    const TransformBlocks m_transform;
    const std::size_t m_inputBytes;
    const std::size_t m_width;
    const int m_components;
    std::vector<JSAMPLE> m_lastInput;  // the last row converted, as it came
    std::vector<JSAMPLE> m_lastOutput; // its converted samples, component after component
    bool m_haveLast = false;
    UniformBlock m_uniform[kUniformBlocksKept];
    std::size_t m_uniformCount = 0;
};

RepeatedWorkSkipper::RepeatedWorkSkipper() = default;
RepeatedWorkSkipper::~RepeatedWorkSkipper() = default;

bool RepeatedWorkSkipper::install(jpeg_compress_struct& cinfo) {
    if (!cinfo.cconvert || !cinfo.fdct || !cinfo.cconvert->color_convert || !cinfo.fdct->forward_DCT)
        return false;
    try {
        m_work = std::make_unique<RepeatedWork>(cinfo);
    } catch (const std::bad_alloc&) {
        return false;
    }
    cinfo.client_data = m_work.get();
    cinfo.cconvert->color_convert = &RepeatedWork::convertRows;
    cinfo.fdct->forward_DCT = &RepeatedWork::transformBlocks;
    return true;
}

} // namespace quillon::jpeg
