#pragma once

#include "phantom/JawPhantom.h"

#include <string>

struct PhantomOptions {
    int columns = 512;
    int rows = 512;
    int slices = 400;
    /// Millimetres.
    double pixelSize = 0.25;
    /// Along the table.
    double sliceDistance = 0.2;
    /// Degrees; when positive, the lower rows of an image lie nearer the feet.
    double gantryTilt = 0;
    /// The standard deviation, in Hounsfield units.
    double noise = 25;

    /// The whole jaw in fewer voxels: `factor` 4 gives 128 x 128 x 100.
    [[nodiscard]] static PhantomOptions Coarse(int factor);
};

/// An axial CT scan of the jaw phantom. Columns run to the patient's left, rows to the back and slices
/// upwards; the same options always give the same pixels.
class PhantomScan {
public:
    explicit PhantomScan(const PhantomOptions& options = {});

    [[nodiscard]] const PhantomOptions& GetOptions() const { return m_options; }
    /// The patient coordinates of a voxel's centre.
    [[nodiscard]] Vec3d GetPosition(double column, double row, double slice) const;
    /// The reverse: column, row and slice.
    [[nodiscard]] Vec3d GetVoxel(Vec3d position) const;
    /// Hounsfield units, row by row.
    [[nodiscard]] std::vector<int16_t> RenderSlice(int slice) const;

private:
    PhantomOptions m_options;
    std::vector<JawPhantom::Column> m_columns;
};

/// Writes one DICOM file for each slice, named IM0001.dcm and so on, and makes the folder if need be.
[[nodiscard]] bool WriteDicomSeries(const PhantomScan& scan, const std::string& folder);
