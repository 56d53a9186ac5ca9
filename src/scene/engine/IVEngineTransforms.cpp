/*
 * Keeps the chain of matrices that carries points from an object through the scene and the back
 * buffer to the output. The view point supplies the scene-to-buffer step, each drawn object
 * supplies its own matrix, and UpdateMapping multiplies them into the total and the normal
 * transform. The order matters: setting the view resets the total to the scene's own, so an
 * object's transform has to be set again afterwards. The mapping mode decides whether the matrices
 * or the target do the final stretch and flip.
 */
#include "scene/base/IVScene.h"
#include "scene/engine/IVEngine.h"

namespace {

MPoint FirstPixel(const MViewRect& rect)
{
    return {rect.left, rect.top};
}

MPoint LastPixel(const MViewRect& rect)
{
    return {rect.right, rect.bottom};
}

// Falls back to 1 for an empty output or buffer, which avoids a division by zero and keeps the
// matrix invertible.
float Stretch(int outputLength, int bufferLength)
{
    return outputLength > 0 && bufferLength > 0
               ? static_cast<float>(outputLength) / static_cast<float>(bufferLength)
               : 1;
}

} // namespace

void IVEngine::SetViewPoint(IVViewPoint* viewPoint)
{
    m_viewPoint = viewPoint;
    RebuildViewTransform(m_zoom);
}

void IVEngine::RebuildViewTransform(Vec2f zoom)
{
    // Without a view point or with an empty buffer the former matrices stay in force. The zoom is
    // used for this one rebuild and not stored.
    if (m_viewPoint && !m_bufferRect.IsEmpty())
        SetViewTransform(
            m_viewPoint->GetViewportMatrix(FirstPixel(m_bufferRect), LastPixel(m_bufferRect), zoom));
}

void IVEngine::SetViewTransform(const MTransform& sceneToBuffer)
{
    m_sceneToBuffer = sceneToBuffer;
    // Compose applies its second argument first: scene to buffer, then buffer to output.
    m_sceneToOutput = MTransform::Compose(m_bufferToOutput, m_sceneToBuffer);
    m_total = m_sceneToOutput;
    m_normalTransform = m_total.CopyWithoutScale();
    ApplyClipPlane();
}

void IVEngine::SetObjectTransform(const MTransform& objectToScene, MappingMode mode)
{
    m_objectToScene = objectToScene;
    UpdateMapping(mode == MappingMode::Current ? m_mappingMode : mode);
}

void IVEngine::SetObjectTransformFor(const IVObject& object, MappingMode mode)
{
    if (!m_scene)
        return SetObjectTransform(object.GetMatrix(), mode);
    const int index = m_scene->FindObjectByPointer(&object);
    // An index at or beyond the count means that the object is no entry of the scene, so its
    // matrix is worked out relative to the scene instead.
    SetObjectTransform(index < m_scene->GetCount() ? m_scene->GetEntryMatrix(index)
                                                   : object.GetRelativeMatrix(*m_scene),
                       mode);
}

void IVEngine::SetObjectAxis(const IVAxis& axis, MappingMode mode)
{
    SetObjectTransform(m_scene ? axis.GetRelativeMatrix(*m_scene) : axis.GetMatrix(), mode);
}

void IVEngine::SetMappingMode(MappingMode mode)
{
    if (mode != m_mappingMode)
        UpdateMapping(mode);
}

void IVEngine::UpdateMapping(MappingMode mode)
{
    m_mappingMode = mode;
    // With Current stored as the mode, the combined matrices and the target's mapping keep their
    // values.
    if (mode == MappingMode::Current)
        return;

    const bool inBuffer = mode == MappingMode::Buffer;
    // In Buffer mode this is the identity because the target's own mapping does the stretch and
    // flip below; doing both would apply them twice.
    m_bufferToOutput = inBuffer ? MTransform() : GetPixelMapping();
    m_objectToBuffer = MTransform::Compose(m_sceneToBuffer, m_objectToScene);
    m_sceneToOutput = MTransform::Compose(m_bufferToOutput, m_sceneToBuffer);
    m_total = MTransform::Compose(m_bufferToOutput, m_objectToBuffer);
    m_normalTransform = m_total.CopyWithoutScale();
    if (m_target)
        m_target->SetMapping(inBuffer ? GetTargetMapping() : MMapping());
}

MTransform IVEngine::GetPixelMapping() const
{
    const bool flipped = !m_parameters.Has(IVParEngine::kRowZeroAtTop);
    const MViewRect& output = GetOutputRect();
    Vec2f from = FirstPixel(m_bufferRect).As<float>();
    // When flipped, the first buffer row lands on the bottom output row and the vertical scale is
    // negative. With 100 rows shown on 0 to 199 and no half-pixel shifts, row 0 goes to 199 and
    // row 99 to 1.
    Vec2f to = MPoint{output.left, flipped ? output.bottom : output.top}.As<float>();
    if (m_hasOutput) {
        constexpr Vec2f kHalfPixel{0.5f, 0.5f};
        to += kHalfPixel;
        if (m_pixelCentres)
            from -= kHalfPixel;
    }

    MTransform mapping;
    mapping.SetScaleAbout({Stretch(output.GetWidth(), m_bufferRect.GetWidth()),
                           Stretch(output.GetHeight(), m_bufferRect.GetHeight()) * (flipped ? -1.0f : 1.0f),
                           1});
    mapping.SetPointMapping({from.x, from.y, 0}, {to.x, to.y, 0});
    return mapping;
}

MMapping IVEngine::GetTargetMapping() const
{
    const bool flipped = !m_parameters.Has(IVParEngine::kRowZeroAtTop);
    const MViewRect& output = GetOutputRect();
    // The negative height makes the target count upwards from the bottom row, the same flip that
    // GetPixelMapping puts into its matrix.
    return {.windowOrigin = FirstPixel(m_bufferRect),
            .windowExtent = m_bufferRect.ToRect().GetSize(),
            .viewportOrigin = {output.left, flipped ? output.bottom : output.top},
            .viewportExtent = {output.GetWidth(), flipped ? -output.GetHeight() : output.GetHeight()}};
}

MTransform IVEngine::GetDeviceTransform() const
{
    const Box2f& window = m_viewPoint ? m_viewPoint->GetWindow() : IVViewPoint::kDefaultWindow;
    MTransform windowToBuffer;
    windowToBuffer.SetWindowMapping(window.min, window.max, FirstPixel(m_bufferRect).As<float>(),
                                    LastPixel(m_bufferRect).As<float>());
    return MTransform::Compose(m_bufferToOutput, windowToBuffer);
}

MTransform IVEngine::GetSceneTransform() const
{
    return m_scene ? MTransform::Compose(m_sceneToOutput, m_scene->GetMatrix().Inverted()) : m_sceneToOutput;
}

float IVEngine::GetDepthAtOutput(Vec2f point) const
{
    // Goes back through the current mapping, so in Buffer mode the point already counts as a
    // buffer pixel.
    const Vec3f pixel = m_bufferToOutput.ApplyInverse({point.x, point.y, 0});
    const float depth = GetDepth(TruncateTo(pixel.x), TruncateTo(pixel.y));
    return depth == kOutsideDepth ? kNoDepth : depth;
}
