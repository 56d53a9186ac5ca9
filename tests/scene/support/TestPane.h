#pragma once

#include "core/notices/MUpdateInfo.h"
#include "render/context/MMemoryDC.h"
#include "scene/base/IVObjectMouse.h"
#include "scene/base/IVScene.h"
#include "scene/engine/IVEngine.h"

/// A scene with an engine that draws it into an image on black, and a document that records its notices.
class TestPane : private MNoticeTarget {
public:
    struct Notice {
        NoticeCode code;
        const MDynBase* object;

        bool operator==(const Notice&) const = default;
    };

    explicit TestPane(MSize size = {200, 200});

    /// With its default parameter.
    void Add(const MRefHandle<IVObject>& object) { scene.AddEntry(object, object->CreateDefaultPar()); }
    /// Makes this a slice view of the plane through the point that faces the viewer. Call it after the last
    /// change of the view point.
    void ShowSliceThrough(Vec3f point);
    void Draw();

    /// Where a point of the scene shows.
    [[nodiscard]] MPoint GetPixelOf(Vec3f point) const;
    /// The pixels that are not black.
    [[nodiscard]] std::vector<MPoint> GetDrawnPixels() const;
    /// The mouse over a point of an object of the scene, as if something had been drawn there.
    [[nodiscard]] MMouseEvent PointAt(const IVObject& object, Vec3f point);
    void SavePicture(const std::string& name) const;

    IVScene scene;
    MMemoryDC dc;
    IVEngine engine;
    std::vector<Notice> notices;

private:
    void SendUpdate(MUpdateBase& notice) override;
};
