#pragma once

#include "core/io/MTypedHeaderFile.h"
#include "layers/labels/MLabelPlacement.h"

/// What a distance volume says about itself. The file keeps every digit of each float; older files hold
/// three decimals.
struct M3ddHeader {
    /// Columns, rows and slices.
    Vec3i size;
    /// In millimetres.
    float pixelSize = 0;
    /// In degrees.
    float gantryTilt = 0;
    std::string orientation;
    bool rightHanded = false;
    std::string patientName;
    std::string institute;
    /// Only with a tilt: the position of the slice that is not sheared, and the rows of the sheared volume.
    std::optional<float> tiltBaseZ;
    std::optional<float> tiltedRows;
};

/// A segmented volume as signed distance slices, with its labels (docs/formats/3dd.md).
///
/// To write: SetHeader(), SetDataBox() and the labels; Create(); WriteSlice() for each slice in order;
/// Close(). The file appears only when all of these succeed. To read: Open(), then slices in any order.
class M3ddFile : public MTypedHeaderFile {
public:
    M3ddFile();

    [[nodiscard]] M3ddHeader GetHeader() const;
    void SetHeader(const M3ddHeader& header);
    /// The voxels that hold data, both bounds included. Open() widens it by the labels.
    [[nodiscard]] const Box3i& GetDataBox() const { return m_dataBox; }
    void SetDataBox(const Box3i& box) { m_dataBox = box; }

    /// After Open() their letters are in label units and their outlines in voxels.
    [[nodiscard]] MLabelTable& GetLabels() { return m_labels; }
    [[nodiscard]] const MLabelTable& GetLabels() const { return m_labels; }
    [[nodiscard]] MLabelPlacement& GetLabelPlacement() { return m_placement; }
    /// Whether Open() reads the labels; it does unless told otherwise.
    void SetReadLabels(bool read) { m_readLabels = read; }

    [[nodiscard]] bool Create(const MPathName& path);
    /// The grey values from `low` to `high` (kOpenBand for no limit) are inside, and the rim of the image
    /// must be outside. The image may be narrower than the volume. With `skip` it is not looked at, and only
    /// the position, in millimetres, is stored. A failure drops the file.
    [[nodiscard]] bool WriteSlice(const MImageBuffer16& source, int low, int high, float position,
                                  bool skip = false);
    /// Completes a file that is being written.
    bool Close() override;

    /// This and the two below warn when they fail.
    [[nodiscard]] bool Open(const MPathName& path);
    /// Fills the image with distances (contours/tracing/ImaDistances.h) and returns the slice's position in
    /// millimetres. A skipped slice is all outside. The image's height is left to the caller.
    [[nodiscard]] std::optional<float> ReadSlice(MImageBuffer32& image, int index);
    [[nodiscard]] std::optional<float> ReadSliceHeight(int index);

private:
    using MTypedHeaderFile::Open;

    [[nodiscard]] bool WriteHeader();
    [[nodiscard]] bool WriteDataBox();
    [[nodiscard]] bool AppendSlice(const MImageBuffer16& source, int low, int high, float position,
                                   bool skip);
    [[nodiscard]] bool ReadHeader();
    [[nodiscard]] bool ReadDataBox();
    void ReadLabels();
    /// 0 for a slice that was not written.
    [[nodiscard]] int64_t ReadSliceOffset(int index);
    [[nodiscard]] bool SeekTableEntry(int index);

    Vec3i m_size;
    Box3i m_dataBox{{}, {}};
    MLabelTable m_labels;
    MLabelPlacement m_placement;
    bool m_readLabels = true;
    int64_t m_tablePosition = 0;
    int m_slicesWritten = 0;
    bool m_writeFailed = false;
};
