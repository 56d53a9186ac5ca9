/*
 * Holds the line of a cut, its kind and its place on the curve, and keeps the picture in step with
 * them. Changes to the line go through SetPoints, which tells the image parameter among the
 * dependants to take its plane anew. The set is found as the first supplier. View count and print
 * mark record where the reslice is on show, and are not stored in files.
 */
#include "dental/reslices/IVReslice.h"

#include "core/geometry/Angles.h"
#include "core/io/MFileStream.h"
#include "core/object/NameCounters.h"
#include "dental/TextExport.h"
#include "dental/reslices/IVParImageSeg3DReslice.h"
#include "dental/reslices/IVResliceSetReformat.h"
#include "scene/notices/ObjectNotices.h"

M_REGISTER_CLASS(IVParReslice, IVPar);
M_REGISTER_PERSISTENT(IVReslice, "IVRESL", 1, 3, IVDependency);

namespace {

// A chunk before subversion 2 holds the two points and nothing that is read after them. Subversion
// 2 has the kind and the centre, but not yet the position on the curve.
constexpr uint8_t kSubversionWithKind = 2;
constexpr uint8_t kSubversionWithPosition = 3;
constexpr float kTurnedHalfLength = 50;

/// By the number of the kind.
constexpr NumberedName kNames[] = {{"F%lu", NameCounter::FreeReslice},
                                   {"%lu", NameCounter::RegularReslice},
                                   {"P%lu", NameCounter::InPointReslice},
                                   {"child", NameCounter::ChildReslice},
                                   {"T%lu", NameCounter::TurnedReslice}};

} // namespace

IVReslice::IVReslice()
{
    SetKindMask(DrawPass::Raster | DrawPass::Overlay);
}

void IVReslice::SetKind(ResliceKind kind)
{
    m_kind = kind;
    // The table is indexed by the number of the kind, so its order must follow ResliceKind. A
    // number beyond it proposes no name.
    if (const auto index = static_cast<size_t>(kind); index < std::size(kNames))
        ProposeName(kNames[index]);
}

void IVReslice::SetPoints(Vec3f p1, Vec3f p2)
{
    m_p1 = p1;
    m_p2 = p2;
    RefreshImageParameter();
}

void IVReslice::SetTurned(Vec3f centre, float angle)
{
    SetKind(ResliceKind::Turned);
    const Vec2f half = AngleToDirection2D(angle) * kTurnedHalfLength;
    // Half the length goes to either side of the centre. Its height is dropped, because the plane
    // contains the z axis anyway.
    SetPoints({centre.x - half.x, centre.y - half.y, 0}, {centre.x + half.x, centre.y + half.y, 0});
}

float IVReslice::GetTurnAngle() const
{
    return SegmentAngleToY(m_p2, m_p1);
}

void IVReslice::SetPlaceOnCurve(Vec3f centre, MCurvePosition position)
{
    m_centre = centre;
    m_position = position;
}

bool IVReslice::HasPlaceOnCurve() const
{
    return m_kind == ResliceKind::Regular || m_kind == ResliceKind::InPoint;
}

IVResliceSet* IVReslice::GetSet() const
{
    return GetSupplier<IVResliceSet>(0);
}

// A set that is not a reformat set gives null here, and so no siblings.
bool IVReslice::HasSiblings() const
{
    const auto* const set = GetSupplier<IVResliceSetReformat>(0);
    return set && set->GetMemberCount() > 1;
}

IVParImageSeg3DReslice* IVReslice::GetImageParameter() const
{
    int index = 0;
    return FindNextDependant<IVParImageSeg3DReslice>(index);
}

// This can cost the reslice its parameter: when p1 equals p2, RefreshFromReslice gives up its
// supplier.
void IVReslice::RefreshImageParameter()
{
    if (IVParImageSeg3DReslice* const parameter = GetImageParameter())
        parameter->RefreshFromReslice();
}

void IVReslice::CountView(bool add)
{
    // A slot that only repeats an outer member lets go of it without having been counted.
    if (m_printMark == PrintMark::None)
        m_viewCount = std::max(m_viewCount + (add ? 1 : -1), 0);
}

void IVReslice::SetPrintMark(PrintMark mark)
{
    // OnPage is taken only over a mark that is already set: from InPrintout it is, from None it is
    // ignored. The other marks are always taken.
    if (mark != PrintMark::OnPage || m_printMark != PrintMark::None)
        m_printMark = mark;
}

void IVReslice::LookAt(NoticeSender sender, MNoticeTarget* document, PopupCommand command)
{
    using Layout = MUpdateLookAt::Layout;
    // A reslice without siblings is shown alone, even for LookAtNx1.
    const bool wholeSet = command == PopupCommand::LookAtNx1 && HasSiblings();
    MUpdateLookAt(sender, document, MakeHandle(), wholeSet ? Layout::WholeSet : Layout::Single).Send();
}

bool IVReslice::ExportText() const
{
    if (m_active) {
        ExportTextFile("cyl1.txt", Sprintf("# Reslice :  float float[3] p1, float[3] p2\n"
                                           "Reslice  %f %f %f, %f %f %f\n",
                                           m_p1.x, m_p1.y, m_p1.z, m_p2.x, m_p2.y, m_p2.z));
    }
    // Tells whether the reslice is active, not whether a file was written.
    return m_active;
}

void IVReslice::ApplyTransform(const MTransform& transform)
{
    m_centre = transform.Apply(m_centre);
    // Goes through SetPoints so that the picture moves too.
    SetPoints(transform.Apply(m_p1), transform.Apply(m_p2));
}

bool IVReslice::WriteData(MFileStream& stream) const
{
    // The kind comes before the centre and the position, because the reader needs it to know
    // whether they follow.
    return stream.WriteValues(m_p1, m_p2, GetName(), m_kind)
           && (!HasPlaceOnCurve()
               || stream.WriteValues(m_centre, m_position.fraction, int32_t{m_position.segment}));
}

bool IVReslice::ReadData(MFileStream& stream, MChunkVersion stored)
{
    // Stays so for a chunk that is too old to hold a kind.
    m_kind = ResliceKind::Free;
    if (!stream.ReadValues(m_p1, m_p2) || !IsFinite(m_p1) || !IsFinite(m_p2))
        return false;
    if (stored.subversion < kSubversionWithKind)
        return true;

    // The base class reads its part between the points and the kind, where WriteData puts the
    // name.
    if (!IVDependency::ReadData(stream, stored) || !stream.ReadValues(m_kind))
        return false;
    // Reslices of these kinds come back from a file with their ends locked against dragging.
    if (m_kind == ResliceKind::Regular || m_kind == ResliceKind::Child)
        m_active = false;
    if (!HasPlaceOnCurve())
        return true;
    return stream.ReadValues(m_centre)
           && (stored.subversion < kSubversionWithPosition
               || stream.ReadValues(m_position.fraction, m_position.segment));
}
