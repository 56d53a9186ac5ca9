/*
 * Combines rotation, centre and target into a transform that the setters keep current, and derives
 * the matrix into pixels from it on request. The window enters only that second step, so setting
 * it leaves the transform alone.
 */
#include "scene/base/IVViewPoint.h"

#include "core/io/MFileStream.h"

M_REGISTER_PERSISTENT(IVViewPoint, "IVVPNT", 2, 0, MDynBase);

void IVViewPoint::SetCenterAndTarget(Vec3f centre, Vec3f target)
{
    m_centre = centre;
    m_target = target;
    UpdateTransform();
}

void IVViewPoint::SetRotation(Vec3f angles)
{
    m_rotation = angles;
    UpdateTransform();
}

void IVViewPoint::SetWindow(const Box2f& window)
{
    m_window = window;
    m_changed = true;
}

MTransform IVViewPoint::GetViewportMatrix(MPoint first, MPoint last, Vec2f aspect) const
{
    const Box2f output{first.As<float>(), last.As<float>()};
    // The first and the last pixel both count: 0 to 299 makes 300.
    Vec2f scale{(output.GetSize().x + 1) / (m_window.GetSize().x + 1),
                (output.GetSize().y + 1) / (m_window.GetSize().y + 1)};
    // The direction with the smaller scale decides for both, so the whole window fits: 2 and 3
    // become 2 and 2 for square pixels. The sign is kept, and with it a mirrored direction.
    if (std::abs(scale.x * aspect.x) < std::abs(scale.y * aspect.y))
        scale.y = std::copysign(scale.x * aspect.x / aspect.y, scale.y);
    else
        scale.x = std::copysign(scale.y * aspect.y / aspect.x, scale.x);

    const Vec2f from = m_window.GetCentre();
    const Vec2f to = output.GetCentre();
    MTransform toPixels;
    toPixels.SetScaleAbout({scale.x, scale.y, scale.x});
    toPixels.SetPointMapping({from.x, from.y, 0}, {to.x, to.y, 0});
    return MTransform::Compose(toPixels, m_transform);
}

void IVViewPoint::CopyFrom(const MDynBase& source)
{
    const auto* other = source.DynCast<IVViewPoint>();
    if (!other)
        return;
    // These are set directly because the call below rebuilds the transform for them too.
    m_rotation = other->m_rotation;
    m_window = other->m_window;
    SetCenterAndTarget(other->m_centre, other->m_target);
}

void IVViewPoint::UpdateTransform()
{
    m_transform.SetRotationAbout(m_rotation);
    m_transform.SetPointMapping(m_centre, m_target);
    m_changed = true;
}

bool IVViewPoint::WriteData(MFileStream& stream) const
{
    return stream.WriteValues(m_rotation, m_centre, m_target, m_window.min, m_window.max);
}

bool IVViewPoint::ReadData(MFileStream& stream, MChunkVersion)
{
    const bool complete = stream.ReadValues(m_rotation, m_centre, m_target, m_window.min, m_window.max);
    // The transform is not stored. It is rebuilt even after a failed read, to match the fields.
    UpdateTransform();
    return complete;
}
