#pragma once

#include "imaging/files/MImageInfo.h"
#include "imaging/pixels/GreyValues.h"

#include <cstdint>
#include <optional>

class MCompressedImage;
class MFileStream;
class MImageBuffer16;
class MProfileFile;
struct ImagePlane;
struct PlaneLean;

/// How an image is packed. Packing makes grey values 0 that lie below 200 (Ct) or below 10 (Mr).
enum class ConversionMode { Ct, Mr, Minimal, Plain };
enum class Modality { Unknown, Ct, Mr };
enum class PixelType { Byte = 1, UByte, Short, UShort, Long, ULong, Float };

/// One pixel size serves both axes of an image, so the spacings of its columns and rows must agree, up to the
/// rounding of the texts that hold them (a part in 10000).
[[nodiscard]] bool AreSquarePixels(double along, double across);

/// What a reader knows of its file. Offsets and sizes of headers are in bytes.
struct MReaderSettings {
    MImageInfo image{
        .width = 512, .height = 512, .pixelSize = 0.5F, .orientation = "XXX", .patientName = "Unknown"};
    std::string institute = "Unknown";
    ConversionMode mode = ConversionMode::Ct;
    Modality modality = Modality::Unknown;
    PixelType pixelType = PixelType::UShort;
    int64_t dataOffset = 0;
    int headerSize = 0;
    int interHeaderSize = 0;
    int imageCount = 1;
    /// In millimetres.
    float sliceDistance = 1;
};

/// Recognises one file format, and reads one image of it as grey values.
class MImageReader {
public:
    virtual ~MImageReader() = default;

    /// The stream is not owned; detach it with null before it goes. A reader whose format has one byte order
    /// gives it to the stream here.
    void AttachStream(MFileStream* stream);
    /// True when the stream holds an image that this reader can deliver. Fills the settings.
    [[nodiscard]] virtual bool Identify() = 0;
    /// After Identify() has failed: why, when the file is of this format all the same. After ReadImage() has
    /// failed: why, when the reader knows. Otherwise empty.
    [[nodiscard]] virtual std::string GetRefusal() const { return {}; }
    /// The buffer has the size of the image.
    [[nodiscard]] virtual bool ReadImage(MImageBuffer16& image) = 0;
    /// Images with different identities come from different scans, however alike they look.
    [[nodiscard]] virtual std::string GetScanIdentity() const { return {}; }
    /// What tells the user one series of a scan from another ("series 3 Bone"); empty when the format has
    /// no series.
    [[nodiscard]] virtual std::string GetSeriesName() const { return {}; }

    /// Where the image lies in the patient's frame, for formats whose files say so and whose slices a
    /// gantry may have tilted; null otherwise. Identify() reads such an image as stored, neither turned nor
    /// tilted by its plane, until its series gives it the lean of the whole stack (`StackSeries`).
    [[nodiscard]] virtual const ImagePlane* GetImagePlane() const { return nullptr; }
    /// From now on the image is read as `lean`, the lean of its series, says: turned, tilted and placed.
    virtual void TakeSeriesLean(const PlaneLean& /*lean*/) {}

    /// Where the image starts in a file that holds more than one: its header (`position`) and its pixels.
    /// What the position means is the reader's own; Identify() may fill in the data offset anew.
    void SetImagePosition(int64_t position, int64_t dataOffset);
    [[nodiscard]] int64_t GetPosition() const { return m_position; }

    [[nodiscard]] MReaderSettings& GetSettings() { return m_settings; }
    [[nodiscard]] const MReaderSettings& GetSettings() const { return m_settings; }
    [[nodiscard]] const MImageInfo& GetImageInfo() const { return m_settings.image; }
    [[nodiscard]] const char* GetModalityName() const;
    [[nodiscard]] int GetPixelBytes() const;
    void FillImageFileHeader(MImageFile& file) const;

    virtual void SaveSettings(MProfileFile& profile) const;
    /// A missing key leaves its setting as it is.
    virtual void LoadSettings(const MProfileFile& profile);

    /// Reads the image, and packs it as the conversion mode says.
    [[nodiscard]] bool ConvertImage(MCompressedImage& image);

protected:
    static constexpr char kSection[] = "Settings";

    MImageReader() = default;
    explicit MImageReader(uint8_t byteOrder)
        : m_byteOrder(byteOrder)
    {
    }
    MImageReader(const MImageReader&) = default;
    MImageReader& operator=(const MImageReader&) = default;

    MReaderSettings m_settings;
    MFileStream* m_stream = nullptr;
    int64_t m_position = 0;

private:
    /// The flags of MByteOrder; none when the reader sets the order itself.
    std::optional<uint8_t> m_byteOrder;
    MGreyRange m_valueRange = kFullGreyRange;
};
