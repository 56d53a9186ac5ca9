#pragma once

#include "core/io/MByteOrder.h"
#include "import/readers/MImageReader.h"

/// A sample p becomes the grey value (add + p) x scale.
struct MRawMapping {
    /// Also derives `add` and `scale`, so that the range fits the grey values. The ends come in either order.
    void SetRange(double first, double second);

    /// A whole number, which may need more than 32 bits.
    double add = 0;
    double scale = 1;
    /// The range of the samples. Only the dialog and the templates use it.
    double minimum = 0;
    double maximum = 65535;
    bool invert = false;
    /// The flags of MByteOrder.
    uint8_t swapType = MByteOrder::kLittleEndian;
};

/// Reads images whose layout the user describes: a header, and then images with gaps between them.
class MRawReader final : public MImageReader {
public:
    [[nodiscard]] bool Identify() override { return true; }
    [[nodiscard]] bool ReadImage(MImageBuffer16& image) override;
    void SaveSettings(MProfileFile& profile) const override;
    void LoadSettings(const MProfileFile& profile) override;

    [[nodiscard]] MRawMapping& GetMapping() { return m_mapping; }
    [[nodiscard]] const MRawMapping& GetMapping() const { return m_mapping; }
    [[nodiscard]] int64_t GetDataOffset(int index) const;
    [[nodiscard]] float GetTablePosition(int index) const;
    /// A copy that reads that image of the file.
    [[nodiscard]] MRawReader ForImage(int index) const;

private:
    template <class Sample>
    [[nodiscard]] bool ReadSamples(MImageBuffer16& image);

    MRawMapping m_mapping;
};
