/*
 * Maps voxels to patient coordinates and back, and renders slices of the jaw. The constructor
 * prepares one Column for each pixel, which all slices share; RenderSlice then asks each for its
 * density at the row's height and adds noise.
 */
#include "phantom/PhantomScan.h"

namespace {

/// The height of the middle of the scanned block.
constexpr double kMiddleHeight = 40;
constexpr double kLowestDensity = -1024;
constexpr double kHighestDensity = 3071;

/// Bell-shaped with a standard deviation of 1, and a function of the voxel's number alone.
double NoiseOf(uint64_t voxel)
{
    // Without the + 1, voxel 0 would stay 0 through the mixing.
    uint64_t bits = (voxel + 1) * 0x9E3779B97F4A7C15;
    bits = (bits ^ bits >> 30) * 0xBF58476D1CE4E5B9;
    bits = (bits ^ bits >> 27) * 0x94D049BB133111EB;
    int sum = 0;
    for (const int shift : {16, 32, 48})
        sum += static_cast<int16_t>(bits >> shift);
    // Three even spreads over -32768 to 32767 have a standard deviation of 32768 / sqrt(3) each,
    // so their sum has 32768. The result stays within -3 to 3.
    return sum / 32768.0;
}

Vec3d MiddleVoxel(const PhantomOptions& options)
{
    // Half the count, not half of count - 1: with 512 columns, voxel 256 lies exactly at x = 0.
    return Vec3i{options.columns, options.rows, options.slices}.As<double>() / 2.0;
}

} // namespace

PhantomOptions PhantomOptions::Coarse(int factor)
{
    PhantomOptions options;
    options.columns /= factor;
    options.rows /= factor;
    options.slices /= factor;
    options.pixelSize *= factor;
    options.sliceDistance *= factor;
    return options;
}

PhantomScan::PhantomScan(const PhantomOptions& options)
    : m_options(options)
{
    // The table moves along z only, so a pixel keeps its x and y in every slice, tilted or not.
    for (int row = 0; row < options.rows; ++row) {
        for (int column = 0; column < options.columns; ++column)
            m_columns.emplace_back(GetPosition(column, row, 0).XY());
    }
}

Vec3d PhantomScan::GetPosition(double column, double row, double slice) const
{
    const Vec3d offset = Vec3d{column, row, slice} - MiddleVoxel(m_options);
    const double tilt = m_options.gantryTilt * kRadiansPerDegree;
    const double down = offset.y * m_options.pixelSize;
    // At a tilt of 30, a row 10 mm below the middle lies at y = 8.66 and 5 mm lower in z.
    return {offset.x * m_options.pixelSize, down * std::cos(tilt),
            kMiddleHeight + offset.z * m_options.sliceDistance - down * std::sin(tilt)};
}

Vec3d PhantomScan::GetVoxel(Vec3d position) const
{
    const double tilt = m_options.gantryTilt * kRadiansPerDegree;
    // y has to be undone first, because the shift in z depends on `down`.
    const double down = position.y / std::cos(tilt);
    const double table = position.z - kMiddleHeight + down * std::sin(tilt);
    return MiddleVoxel(m_options)
           + Vec3d{position.x / m_options.pixelSize, down / m_options.pixelSize,
                   table / m_options.sliceDistance};
}

std::vector<int16_t> PhantomScan::RenderSlice(int slice) const
{
    const double blur = 1.5 * std::max(m_options.pixelSize, m_options.sliceDistance);
    std::vector<int16_t> pixels(m_columns.size());
    size_t pixel = 0;
    for (int row = 0; row < m_options.rows; ++row) {
        // The tilt moves whole rows, so one height serves every column.
        const double z = GetPosition(0, row, slice).z;
        for (int column = 0; column < m_options.columns; ++column, ++pixel) {
            // Numbering voxels through the whole scan gives the same noise in whatever order
            // slices are rendered. `pixel` must run in the order in which the constructor filled
            // m_columns.
            const double density = m_columns[pixel].DensityAt(z, blur)
                                   + m_options.noise * NoiseOf(slice * pixels.size() + pixel);
            pixels[pixel] = RoundTo<int16_t>(std::clamp(density, kLowestDensity, kHighestDensity));
        }
    }
    return pixels;
}
