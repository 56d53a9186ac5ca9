#pragma once

#include "core/notices/MUpdateBase.h"
#include "render/bitmap/MDib.h"
#include "render/raster/MRasterizer.h"
#include "scene/engine/IVParEngine.h"
#include "scene/engine/MPaneLabels.h"
#include "scene/engine/MViewRect.h"
#include "scene/parameters/IVParClip.h"
#include "scene/parameters/IVParDepth.h"
#include "scene/parameters/IVParTriangle.h"
#include "scene/parameters/MStroke.h"

#include <optional>

class IVAxis;
class IVObject;
class IVScene;
class IVViewPoint;
class MTriangleMesh;

/// Where an engine's transforms end, and so in which units objects draw on the target.
enum class MappingMode : uint8_t {
    /// As an argument: the mode stays.
    Current = 0,
    /// In pixels of the back buffer; the target's mapping stretches them over the viewport.
    Buffer = 1,
    /// In pixels of the target.
    Pixel = 2
};

/// One viewport. It draws a scene in passes, through a back buffer, onto a device context. Objects draw
/// through it, and tools use it to get from the mouse to the scene.
///
/// A point goes from its object into the scene, from there into the back buffer (y up, larger z nearer), and
/// from there to the output. The scene, the view point and the target are not owned: take them away before
/// they go. Its notice part carries the view and the document, in whose name objects and tools send notices.
class IVEngine : public MUpdateBase {
    M_DECLARE_CLASS(IVEngine)

    static constexpr int kNoEntry = -1;

    IVEngine() = default;
    IVEngine(const IVEngine&) = delete;
    IVEngine& operator=(const IVEngine&) = delete;

    // What is drawn, and where.

    /// Also takes the scene as the view point.
    virtual void SetScene(IVScene* scene);
    /// The active entry is the image of a slice view. An index outside the scene means that there is none.
    virtual void SetActiveIndex(int index);
    void SetViewPoint(IVViewPoint* viewPoint);
    void SetDC(MDeviceContext* target) { m_target = target; }

    [[nodiscard]] IVScene* GetScene() const { return m_scene; }
    [[nodiscard]] IVViewPoint* GetViewPoint() const { return m_viewPoint; }
    [[nodiscard]] MDeviceContext* GetDC() const { return m_target; }
    [[nodiscard]] int GetActiveIndex() const { return m_activeIndex; }
    [[nodiscard]] IVObject* GetActiveObject() const;
    [[nodiscard]] IVPar* GetActiveParameter() const;
    [[nodiscard]] MDynHandle GetActiveObjectHandle() const;
    [[nodiscard]] MDynHandle GetActiveParameterHandle() const;

    // Settings.

    /// False when the settings call for a new back buffer and there is none afterwards.
    bool SetParameters(const IVParEngine& parameters);
    [[nodiscard]] const IVParEngine& GetParameters() const { return m_parameters; }
    void SetPalette(const IVPaletteRef& palette);
    [[nodiscard]] const IVPaletteRef& GetPalette() const { return m_palette; }
    /// A palette index is looked up at once, so the background outlasts changes of the palette.
    void SetBackgroundColour(IVColor colour);
    [[nodiscard]] IVColor GetBackgroundColour() const { return m_background; }
    /// Whether whole buffer coordinates are the centres of the stretched pixels, or their corners.
    void SetPixelCentreMode(bool centres) { m_pixelCentres = centres; }
    [[nodiscard]] bool GetPixelCentreMode() const { return m_pixelCentres; }

    // The back buffer and the viewport.

    /// False when there is no buffer afterwards. A buffer that could not be made is tried again by each
    /// Draw().
    bool Resize(int width, int height);
    /// Whether the last Resize() could not make the buffer, so that the engine draws no picture.
    [[nodiscard]] bool LacksBuffer() const { return m_missingBuffer.has_value(); }
    [[nodiscard]] const MDib& GetBuffer() const { return m_buffer; }
    /// The part of the buffer that is shown. Resets the zoom factors.
    void SetBufferRect(const MViewRect& rect);
    [[nodiscard]] const MViewRect& GetBufferRect() const { return m_bufferRect; }

    /// `pixelAspect` is the height of a buffer pixel over its width. Where the aspect is kept the viewport
    /// shrinks towards its top left corner; the result is how many more columns and rows would have fitted.
    Vec2i SetViewport(const MViewRect& output, float pixelAspect = 1);
    Vec2i ApplyPixelAspect(float pixelAspect);
    /// The viewport, or the buffer rectangle while there is none.
    [[nodiscard]] const MViewRect& GetOutputRect() const { return m_hasOutput ? m_viewport : m_bufferRect; }
    /// What SetViewport() was given.
    [[nodiscard]] const MViewRect& GetRequestedOutputRect() const { return m_output; }
    [[nodiscard]] bool IsInViewport(MPoint point) const { return m_viewport.ToRect().Contains(point); }

    /// Makes the window of the view point the buffer rectangle, at `zoom` scene units for each pixel.
    void SetZoom(IVViewPoint& viewPoint, Vec2f zoom);
    /// For a buffer that holds an image: shows the pixels that lie in the window, and as many more as fill
    /// the output, and then makes the window exactly those.
    void FitBufferToWindow(IVViewPoint& viewPoint, MSize image, Vec2f spacing, float pixelAspect);

    // Drawing.

    void Invalidate(DrawPass passes = kAllPasses) { m_dirty = m_dirty | passes; }
    [[nodiscard]] DrawPass GetDirtyPasses() const { return m_dirty; }
    /// Runs the passes that are due; without a target only the buffer is drawn. False when an object failed.
    bool Draw();
    /// Shows the buffer as it is.
    void Blit();
    /// Fills the target outside the rectangle.
    void FillBackground(const MViewRect& keep);
    void ResetDepth(float depth) { m_rasterizer.ResetDepth(depth); }

    // Transforms. Changing the view alone leaves the object's placement out of the total transform until the
    // mapping is worked out again.

    /// Also sets the mapping of the target.
    void SetMappingMode(MappingMode mode);
    void SetViewTransform(const MTransform& sceneToBuffer);
    void SetObjectTransform(const MTransform& objectToScene, MappingMode mode = MappingMode::Current);
    /// The placement of the object's first entry, or its axis when it is not in the scene.
    void SetObjectTransformFor(const IVObject& object, MappingMode mode = MappingMode::Current);
    void SetObjectAxis(const IVAxis& axis, MappingMode mode = MappingMode::Current);

    /// From the object into the scene.
    [[nodiscard]] const MTransform& GetObjectTransform() const { return m_objectToScene; }
    /// From the scene into the buffer.
    [[nodiscard]] const MTransform& GetViewTransform() const { return m_sceneToBuffer; }
    [[nodiscard]] const MTransform& GetObjectToBuffer() const { return m_objectToBuffer; }
    [[nodiscard]] const MTransform& GetSceneToOutput() const { return m_sceneToOutput; }
    [[nodiscard]] const MTransform& GetBufferToOutput() const { return m_bufferToOutput; }
    /// From the object to the output.
    [[nodiscard]] const MTransform& GetTotalTransform() const { return m_total; }
    /// The same for directions, without the scale.
    [[nodiscard]] const MTransform& GetNormalTransform() const { return m_normalTransform; }
    /// From the window of the view point to the output.
    [[nodiscard]] MTransform GetDeviceTransform() const;
    /// From the document to the output.
    [[nodiscard]] MTransform GetSceneTransform() const;

    // Between the output, with the depth as z, and the coordinates of the current object.
    [[nodiscard]] Vec3f DeviceToWorld(Vec3f point) const { return m_total.ApplyInverse(point); }
    [[nodiscard]] Vec3f WorldToDevice(Vec3f point) const { return m_total.Apply(point); }
    /// At a pixel of the buffer: kNoDepth where nothing was drawn, kOutsideDepth outside.
    [[nodiscard]] float GetDepth(int column, int row) const { return m_rasterizer.GetDepth(column, row); }
    /// Under a point of the output: kNoDepth where nothing was drawn, and outside too.
    [[nodiscard]] float GetDepthAtOutput(Vec2f point) const;

    // For objects while they draw.

    /// Takes over each of the clip, point, line, triangle and depth parts that the parameter has; false when
    /// it has none. A forced part gives way only to a forced one. The engine starts with a forced clip that
    /// is off, so that the default clip of an object's parameter never cuts anything.
    bool SetParameter(const IVPar& parameter);
    /// Fills those parts, but not the forced flag, with what is current.
    void GetParameter(IVPar& parameter) const;
    /// As it was given. In a slice view that is the plane of the slice, in output coordinates.
    [[nodiscard]] const MClipPlane& GetClipPlane() const { return m_clip.value; }

    /// In object coordinates, with an outward normal of unit length. Back faces are drawn only when the
    /// current triangle parameter is two-sided.
    void RasterTriangle(Vec3f a, Vec3f b, Vec3f c, Vec3f normal);
    /// The fast way for a whole mesh, whose units are the object coordinates. The normals follow from the
    /// corners, since those of an STL file may be missing or wrong.
    void RasterMesh(const MTriangleMesh& mesh);
    /// In object coordinates.
    void RasterLine(Vec3f from, Vec3f to);
    /// In output coordinates.
    void RasterPoint(Vec3f point);

    /// Writes an object's name at a position of the context. While the engine draws as part of a pane that
    /// names each object once (see MPaneLabels), the name on the target is only offered to the pane.
    void WriteName(MDeviceContext& dc, MPaneLabels::Offer offer, MPoint position,
                   std::string_view name) const;
    /// Not owned; null while the engine names objects by itself.
    void SetPaneLabels(MPaneLabels* labels) { m_paneLabels = labels; }

protected:
    void AttachScene(IVScene* scene, IVViewPoint* viewPoint);

private:
    template <class T>
    struct Current {
        T value{};
        bool forced = false;

        /// False when what is current stays.
        bool Take(const T& other, bool otherIsForced)
        {
            if (forced && !otherIsForced)
                return false;
            *this = {other, otherIsForced};
            return true;
        }
    };

    struct DepthShading {
        std::vector<MDepthRamp> ramps;
        float minimumBrightness = 0;
    };

    [[nodiscard]] bool HasActiveEntry() const;
    [[nodiscard]] bool Runs(DrawPass pass, DrawPass dirty) const;
    bool CreateBuffer(int width, int height);
    void RebuildViewTransform(Vec2f zoom);
    void UpdateMapping(MappingMode mode);
    [[nodiscard]] MTransform GetPixelMapping() const;
    [[nodiscard]] MMapping GetTargetMapping() const;

    [[nodiscard]] DrawPass TakeDirtyPasses();
    void DrawEmptyScene();
    [[nodiscard]] bool HasActiveImage() const;
    bool DrawActiveImage();
    bool DrawRasterPass(bool clear);
    bool DrawIntoBuffer();
    bool DrawOntoTarget(DrawPass dirty);
    bool Draw2DPass(MDeviceContext& context, DrawPass pass);

    [[nodiscard]] IVColor MatchToRenderMode(IVColor colour);
    void MatchCurrentColours();
    void ApplyClipPlane();
    void ApplyFaceStyle();
    void FinishRasterPass();
    void SelectFaceColours(bool front);
    void RasterFaces(const MRasterizer::CornerList& triangles);

    IVScene* m_scene = nullptr;
    IVViewPoint* m_viewPoint = nullptr;
    MDeviceContext* m_target = nullptr;
    MPaneLabels* m_paneLabels = nullptr;
    int m_activeIndex = kNoEntry;
    DrawPass m_dirty = kAllPasses;

    IVParEngine m_parameters;
    IVPaletteRef m_palette;
    IVColor m_background;
    MDib m_buffer;
    /// The size of a buffer that the last Resize() could not make.
    std::optional<MSize> m_missingBuffer;
    MRasterizer m_rasterizer;

    MViewRect m_bufferRect;
    bool m_hasOutput = false;
    MViewRect m_output{-1, -1, -1, -1};
    MViewRect m_viewport{-1, -1, -1, -1};
    Vec2f m_zoom{1, 1};
    bool m_pixelCentres = false;

    MappingMode m_mappingMode = MappingMode::Current;
    MTransform m_objectToScene;
    MTransform m_sceneToBuffer;
    MTransform m_objectToBuffer;
    MTransform m_sceneToOutput;
    MTransform m_bufferToOutput;
    MTransform m_total;
    MTransform m_normalTransform;

    Current<MClipPlane> m_clip{{.enabled = false}, true};
    Current<MStroke> m_marker;
    Current<MStroke> m_line;
    Current<MFaceStyle> m_faces;
    Current<DepthShading> m_depthShading;
    /// The vertices of the last mesh in output coordinates; kept so that no frame has to allocate.
    std::vector<Vec3f> m_mappedVertices;
};
