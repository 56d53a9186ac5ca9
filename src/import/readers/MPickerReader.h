#pragma once

#include "core/io/MByteOrder.h"
#include "import/readers/MImageReader.h"

#include <memory>
#include <vector>

/// Reads one image of a Picker archive: an 8192-byte header of keywords at the reader's position (or one
/// 512-byte block after it), then big-endian 16-bit values. Grey values are the stored values plus 1000.
class MPickerReader final : public MImageReader {
public:
    static constexpr int kKeywordHeaderSize = 8192;
    static constexpr int kBlockSize = 512;

    /// `headerAtPosition`: the keyword header starts at the position; otherwise one block after it.
    explicit MPickerReader(bool headerAtPosition = true);

    /// True when the first block, or a block that the archive's entries lead to, marks a Picker image.
    [[nodiscard]] static bool IsPickerFile(MFileStream& stream);
    /// One reader for each image of the archive, identified; those that fail are left out. The
    /// stream's position changes.
    [[nodiscard]] static std::vector<std::unique_ptr<MImageReader>> SplitFile(MFileStream& stream);

    [[nodiscard]] bool Identify() override;
    [[nodiscard]] bool ReadImage(MImageBuffer16& image) override;

private:
    bool m_headerAtPosition;
    uint16_t m_valueOffset = 0;
};
