#pragma once

#include "import/dicom/MJpegBits.h"

#include <optional>

class MImageBuffer16;

/// The alternate form is that of some scanners: one running sum over all rows, with its sign reversed.
enum class JpegProcess { Lossless, AlternateLossless, Dct };

/// Decodes one grey JPEG image: lossless with the first predictor, or extended sequential DCT.
class MJpegDecoder {
public:
    /// The bytes must outlive the decoder.
    explicit MJpegDecoder(std::span<const uint8_t> bytes)
        : m_rest(bytes)
    {
    }

    /// Fills every pixel with its stored sample. Nothing when the data is damaged, of another size than the
    /// buffer, or of a kind that is not supported.
    [[nodiscard]] std::optional<JpegProcess> Decode(MImageBuffer16& image);

private:
    using Segment = std::span<const uint8_t>;
    using Block = std::array<double, 64>;

    [[nodiscard]] bool ScanMarkers(const MImageBuffer16& image);
    [[nodiscard]] bool ReadFrame(Segment segment, bool isDct, const MImageBuffer16& image);
    [[nodiscard]] bool ReadQuantisation(Segment segment);
    [[nodiscard]] bool ReadScanHeader(Segment segment);
    [[nodiscard]] bool DecodeLossless(MImageBuffer16& image) const;
    [[nodiscard]] bool DecodeAlternateLossless(MImageBuffer16& image) const;
    [[nodiscard]] bool DecodeDct(MImageBuffer16& image) const;
    [[nodiscard]] bool DecodeAcCoefficients(MJpegBits& bits, const MHuffmanTable& table, Block& block) const;

    std::span<const uint8_t> m_rest;
    /// In the order of their segments.
    std::vector<MHuffmanTable> m_tables;
    /// In zigzag order.
    Segment m_quantisation;
    bool m_isDct = false;
    /// 0 until there is a frame.
    int m_precision = 0;
    int m_dcSelector = 0;
    int m_predictor = 0;
    int m_pointTransform = 0;
};
