#pragma once

#include "core/io/MByteOrder.h"
#include "core/io/MPathName.h"
#include "import/readers/MImageReader.h"

#include <memory>
#include <vector>

/// Reads one image of an Analyze volume: a big-endian header of 348 bytes, and 16-bit samples in the ".img"
/// file beside it, which this reader opens itself. Images are square: a smaller stored image lies in the
/// middle, with 0 around it. Stored values are grey values; negative ones become 0.
class MAnalyzeReader final : public MImageReader {
public:
    static constexpr int kHeaderSize = 348;

    /// The stream to attach is that of the header file.
    explicit MAnalyzeReader(MPathName headerPath);

    [[nodiscard]] bool Identify() override;
    [[nodiscard]] bool ReadImage(MImageBuffer16& image) override;
    /// The volume's images, each with its position in the data file and along the table. Call it after
    /// Identify(); empty when the volume holds none or the data file is too short for them.
    [[nodiscard]] std::vector<std::unique_ptr<MImageReader>> SplitImages() const;

private:
    /// The bytes of one stored image.
    [[nodiscard]] int64_t GetStoredImageSize() const;

    MPathName m_headerPath;
    MPathName m_dataPath;
    int m_storedColumns = 0;
    int m_storedRows = 0;
};
