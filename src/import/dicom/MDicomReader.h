#pragma once

#include "import/dicom/MDicomDataSet.h"
#include "import/readers/MImageReader.h"
#include "import/readers/PlaneLean.h"

/// Reads DICOM files that hold one 16-bit grey image, native or as JPEG (docs/formats/dicom.md).
class MDicomReader final : public MImageReader {
public:
    [[nodiscard]] bool Identify() override;
    [[nodiscard]] std::string GetRefusal() const override { return m_refusal; }
    [[nodiscard]] bool ReadImage(MImageBuffer16& image) override;
    [[nodiscard]] std::string GetScanIdentity() const override { return m_scanIdentity; }
    [[nodiscard]] std::string GetSeriesName() const override { return m_seriesName; }
    [[nodiscard]] const ImagePlane* GetImagePlane() const override { return m_plane ? &*m_plane : nullptr; }
    void TakeSeriesLean(const PlaneLean& lean) override;

private:
    /// How stored samples become grey values, which are Hounsfield units plus 1024.
    struct SampleFormat {
        int bitsStored = 16;
        bool isSigned = true;
        std::optional<uint16_t> padding;
        bool hasRescale = false;
        double slope = 1;
        double intercept = 0;

        void ToGreyValues(std::span<uint16_t> samples) const;
    };

    bool Refuse(std::string reason);
    [[nodiscard]] bool TakeLayout(const MDicomDataSet& data);
    void TakeSampleFormat(const MDicomDataSet& data);
    void TakeNames(const MDicomDataSet& data);
    /// The image as the file stores it, before any turning.
    [[nodiscard]] bool ReadStoredImage(MImageBuffer16& image);
    [[nodiscard]] bool ReadJpegImage(MImageBuffer16& image);

    MDicomPixelData m_pixels;
    SampleFormat m_format;
    std::string m_scanIdentity;
    std::string m_seriesName;
    std::string m_refusal;
    /// Of an image whose plane the file gives, and the image as stored, before its series leans it.
    std::optional<ImagePlane> m_plane;
    MImageInfo m_stored;
    /// The stored rows are the columns of the image as it is read (`PlaneLean`).
    bool m_isTransposed = false;
};
