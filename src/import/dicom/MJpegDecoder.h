#pragma once

#include "import/dicom/MJpegBits.h"

#include <optional>
#include <string>

class MImageBuffer16;

/// The alternate form is that of some scanners: one running sum over all rows, with its sign reversed. Their
/// scans name a table that the data never define, beside the one table that they do define.
enum class JpegProcess { Lossless, AlternateLossless, Dct };

/// Decodes one grey JPEG image: lossless with the first predictor, or extended sequential DCT. Tables are
/// found by their class and identifier, as the frame and the scan select them.
class MJpegDecoder {
public:
    /// The bytes must outlive the decoder.
    explicit MJpegDecoder(std::span<const uint8_t> bytes)
        : m_rest(bytes)
    {
    }

    /// Fills every pixel with its stored sample. Nothing when the data is damaged, ends before the image is
    /// full, is of another size than the buffer, or of a kind that is not supported (GetFailure() says why).
    [[nodiscard]] std::optional<JpegProcess> Decode(MImageBuffer16& image);
    /// After Decode() has failed: why, as a phrase that follows "its".
    [[nodiscard]] const std::string& GetFailure() const { return m_failure; }

private:
    using Segment = std::span<const uint8_t>;
    using Block = std::array<double, 64>;
    /// In zigzag order.
    using Quantisation = std::array<uint16_t, 64>;
    static constexpr int kTableIdentifiers = 4;

    bool Fail(std::string failure);
    [[nodiscard]] bool ScanMarkers(const MImageBuffer16& image);
    [[nodiscard]] bool ReadFrame(Segment segment, uint8_t marker, const MImageBuffer16& image);
    [[nodiscard]] bool ReadHuffmanTables(Segment segment);
    [[nodiscard]] bool ReadQuantisation(Segment segment);
    [[nodiscard]] bool ReadScanHeader(Segment segment);
    [[nodiscard]] const MHuffmanTable* FindTable(bool isAc, int identifier) const;
    [[nodiscard]] std::optional<JpegProcess> DecodeLossless(MImageBuffer16& image);
    [[nodiscard]] bool DecodeStandardLossless(const MHuffmanTable& table, MImageBuffer16& image) const;
    [[nodiscard]] bool DecodeAlternateLossless(const MHuffmanTable& table, MImageBuffer16& image) const;
    [[nodiscard]] bool DecodeDct(MImageBuffer16& image);
    [[nodiscard]] bool DecodeAcCoefficients(MJpegBits& bits, const MHuffmanTable& table,
                                            const Quantisation& quantisation, Block& block) const;

    std::span<const uint8_t> m_rest;
    /// In the order of their definition; a later table of the same class and identifier replaces an earlier.
    std::vector<MHuffmanTable> m_tables;
    std::array<std::optional<Quantisation>, kTableIdentifiers> m_quantisations;
    bool m_isDct = false;
    /// 0 until there is a frame.
    int m_precision = 0;
    int m_quantisationSelector = 0;
    int m_dcSelector = 0;
    int m_acSelector = 0;
    int m_predictor = 0;
    int m_pointTransform = 0;
    std::string m_failure;
};
