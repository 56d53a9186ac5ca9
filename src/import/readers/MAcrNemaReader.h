#pragma once

#include "core/io/MByteOrder.h"
#include "import/dicom/MDicomCharacterSet.h"
#include "import/readers/MImageReader.h"
#include "import/readers/PlaneLean.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

/// Reads images made of ACR-NEMA data elements: group, element, a 32-bit length and the value, with no value
/// representations. This class reads ACR-NEMA 2.0 files, little-endian from byte 0, also those of Siemens
/// and Philips; the formats derived from it change the byte order, where the elements start and how a few
/// fields are found. The position of the reader is the file offset of the first element.
class MAcrNemaReader : public MImageReader {
public:
    MAcrNemaReader()
        : MAcrNemaReader(MByteOrder::kLittleEndian)
    {
    }

    [[nodiscard]] bool Identify() override;
    [[nodiscard]] std::string GetRefusal() const override { return m_refusal; }
    [[nodiscard]] std::string GetScanIdentity() const override { return m_scanIdentity; }
    [[nodiscard]] std::string GetSeriesName() const override { return m_seriesName; }
    /// Values that start at 0xF800 or 0xFC00 are offset by -1024 and get it added back.
    [[nodiscard]] bool ReadImage(MImageBuffer16& image) override;
    [[nodiscard]] const ImagePlane* GetImagePlane() const override { return m_plane ? &*m_plane : nullptr; }
    void TakeSeriesLean(const PlaneLean& lean) override;

protected:
    /// One element of the file, in file order. The value starts at `position` and has `length` bytes.
    struct Element {
        uint16_t group = 0;
        uint16_t element = 0;
        int32_t length = -1;
        int64_t position = -1;
    };

    explicit MAcrNemaReader(uint8_t byteOrder)
        : MImageReader(byteOrder)
    {
    }

    // The steps of Identify(), which the derived formats change where they differ. Each is false when the
    // file is not of the format.
    [[nodiscard]] virtual bool BuildElementIndex();
    /// Fills the header size and the data offset.
    virtual bool LocatePixelData();
    [[nodiscard]] virtual bool ReadExtraHeader() { return true; }
    [[nodiscard]] virtual bool ReadWidth();
    [[nodiscard]] virtual bool ReadHeight();
    [[nodiscard]] virtual bool ReadTablePosition();
    [[nodiscard]] virtual bool ReadPixelSize();
    virtual bool ReadGantryTilt();
    [[nodiscard]] virtual bool SetPixelType();
    [[nodiscard]] virtual bool ReadOrientation();
    [[nodiscard]] virtual bool ReadPatientName();
    virtual bool ReadInstitute();
    [[nodiscard]] virtual bool ReadModality();

    /// Places the stream at the value of the first such element. With `length`, an element of length 0
    /// counts as absent.
    [[nodiscard]] bool FindElement(uint16_t group, uint16_t element, int32_t* length = nullptr);
    /// The whole value as text; false when the element is absent or cannot be read.
    [[nodiscard]] bool ReadElementText(uint16_t group, uint16_t element, std::string& text);
    /// A value of exactly 2 bytes.
    [[nodiscard]] bool ReadElementShort(uint16_t group, uint16_t element, uint16_t& value);
    /// The number before the first "\" of the value.
    [[nodiscard]] bool ReadElementNumber(uint16_t group, uint16_t element, double& value);
    /// The first of the two spacings of a Pixel Spacing element. False when the element is absent, and, with
    /// the refusal, when its pixels are not square.
    [[nodiscard]] bool ReadPixelSpacing(uint16_t group, uint16_t element, double& size);
    /// Decoded by the Specific Character Set, without blanks at either end; empty when the element is absent.
    [[nodiscard]] std::string ReadTrimmedText(uint16_t group, uint16_t element);
    /// The code of (0020,0020) Patient Orientation; false when it is absent.
    [[nodiscard]] bool ReadPatientOrientation();
    /// Reads the index of elements from the start offset on, as ACR-NEMA stores them.
    [[nodiscard]] bool ReadSequentialIndex();
    /// Width x height 16-bit values from the data offset, in the stream's byte order, turned where the plane
    /// leans along its rows.
    [[nodiscard]] bool ReadStoredValues(MImageBuffer16& image);
    /// With the image position, the slices are sorted along `sliceAxis` (-1 for none), which gives the third
    /// letter of a code whose other letters the image orientation gave.
    void FixSliceLetter(int sliceAxis);
    /// Adds 1024 to stored Hounsfield units; what stays below 0 lies outside the scan and becomes 0.
    static void AddHounsfieldOffset(std::span<uint16_t> values);

    std::vector<Element> m_elements;
    /// Of the names and texts; files that DICOM readers left to this one may carry it.
    MDicomCharacterSet m_characterSet;
    bool m_hasOrientation = false;
    /// The image orientation, each cosine rounded to the nearest whole number.
    std::array<int, 3> m_rowDirection{};
    std::array<int, 3> m_columnDirection{};
    /// Set by the Compression Code "DEF ", which no reader here decodes.
    bool m_compressed = false;
    /// Whether the data offset says where the pixels are.
    bool m_hasPixelData = false;
    std::string m_refusal;

private:
    /// Patient ID, study, frame of reference and series: the DICOM elements that an archive may have kept.
    void ReadSeries();
    /// The plane of the image orientation (patient) of a CT image, with the image position (patient) as its
    /// corner, as the DICOM reader takes them.
    void TakePlane();
    /// The image as read is the stored one turned: its size and its first two orientation letters change.
    void TurnImage();
    [[nodiscard]] bool ReadValuesAsStored(MImageBuffer16& image);

    /// The cosines of (0020,0037), when it has six.
    std::optional<std::array<double, 6>> m_planeCosines;
    /// Of a CT image whose plane the file gives; its series decides how it leans.
    std::optional<ImagePlane> m_plane;
    std::optional<double> m_tiltTag;
    /// The image as stored, and its directions, before its series leans it.
    MImageInfo m_stored;
    std::array<int, 3> m_storedRowDirection{};
    std::array<int, 3> m_storedColumnDirection{};
    /// The stored rows are the columns of the image as it is read.
    bool m_isTransposed = false;
    /// The table position is the corner's coordinate along the slice axis.
    bool m_isPlacedByCorner = false;

    std::string m_scanIdentity;
    std::string m_seriesName;
};
