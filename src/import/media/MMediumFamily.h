#pragma once

#include "import/media/MMediumVolume.h"

#include <vector>

/// The media that the probe tells apart by device kind.
enum class MediumKind { Tape, Disc };

/// The order in which the probe tries the families of one kind: lower first.
namespace MediumRank {
constexpr int kGeTape = 10;
constexpr int kPhilips = 10;
constexpr int kDicom = 20;
constexpr int kSiemens = 30;
constexpr int kGeAdvantage = 40;
constexpr int kGeYms = 50;
constexpr int kToshiba = 60;
} // namespace MediumRank

/// How the probe makes the volume of one medium family for a device. The probe keeps the first volume
/// whose Recognise() succeeds.
struct MMediumFamily {
    MediumKind kind = MediumKind::Disc;
    int rank = 0;
    std::unique_ptr<MMediumVolume> (*create)(MScsiDevice& device) = nullptr;
};

/// The volume of one family for a device; a family's `create`.
template <class Volume>
std::unique_ptr<MMediumVolume> CreateVolumeOf(MScsiDevice& device)
{
    return std::make_unique<Volume>(&device);
}

/// Enters a family during static initialisation, in any order:
///     const MMediumFamilyRegistration kDicomMedia{
///         {MediumKind::Disc, MediumRank::kDicom, CreateVolumeOf<MDicomVolume>}};
class MMediumFamilyRegistration {
public:
    explicit MMediumFamilyRegistration(const MMediumFamily& family);
};

/// The registered families of one kind, by rank.
[[nodiscard]] std::vector<MMediumFamily> GetMediumFamilies(MediumKind kind);
