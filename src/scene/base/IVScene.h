#pragma once

#include "core/text/MText.h"
#include "scene/base/IVAxisOrient.h"
#include "scene/base/IVObject.h"
#include "scene/base/IVViewPoint.h"

class MUpdateObjectManipulate;
class MUpdateObjectManipulateEnd;
class MUpdateObjectManipulateInit;

/// The oblique views are the front and the back view, turned by 20 degrees about x and about y.
enum class StandardView {
    Left = 1,
    Right,
    Top,
    Bottom,
    Front,
    Back,
    FrontOblique1,
    FrontOblique2,
    FrontOblique3,
    FrontOblique4,
    BackOblique1,
    BackOblique2,
    BackOblique3,
    BackOblique4,
};

/// What one view draws: objects, each with the parameter that it is drawn with, sorted by level. The scene
/// is also the view's view point, and the axis in which the placements of its entries are cached.
class IVScene : public IVViewPoint, public IVAxisOrient {
    M_DECLARE_PERSISTENT(IVScene)

    struct Entry {
        /// Never empty.
        MRefHandle<IVObject> object;
        MRefHandle<IVPar> par;
        int8_t level = 0;
        bool visible = true;
        /// From the object's coordinates into the scene's.
        MTransform matrix{};

        [[nodiscard]] bool IsShown() const { return visible && object->IsVisible(); }
    };

    /// Goes behind the entries of the same or a lower level. Returns its index.
    int AddEntry(MRefHandle<IVObject> object, MRefHandle<IVPar> par, int8_t level = 0);
    /// An index outside the list does nothing.
    void RemoveEntry(int index);
    /// Removes every entry of the object, also while it is being manipulated. False when there was none.
    bool RemoveObject(const MDynHandle& object);
    void RemoveAll();

    // Each finds the first entry, and answers GetCount() when there is none.
    [[nodiscard]] int FindEntry(const MDynHandle& object, const MDynHandle& par) const;
    [[nodiscard]] int FindObject(const MDynHandle& object) const;
    [[nodiscard]] int FindEntryByPointers(const IVObject* object, const IVPar* par) const;
    [[nodiscard]] int FindObjectByPointer(const IVObject* object) const;

    [[nodiscard]] int GetCount() const { return m_entries.GetCount(); }
    [[nodiscard]] const MArray<Entry>& GetEntries() const { return m_entries; }
    [[nodiscard]] IVObject* GetObject(int index) const { return m_entries[index].object.Get(); }
    [[nodiscard]] IVPar* GetPar(int index) const { return m_entries[index].par.Get(); }
    [[nodiscard]] MDynHandle GetObjectHandle(int index) const { return m_entries[index].object; }
    [[nodiscard]] MDynHandle GetParHandle(int index) const { return m_entries[index].par; }
    [[nodiscard]] const MTransform& GetEntryMatrix(int index) const { return m_entries[index].matrix; }
    // These two accept any index.
    [[nodiscard]] bool IsEntryVisible(int index) const;
    void SetEntryVisible(int index, bool visible);

    /// The entry to try at a step of a pick: from the last to the first, but the active one at the end.
    [[nodiscard]] int GetPickIndex(int step, int activeIndex) const;
    /// Call after the axis of the scene or of an object has changed.
    void UpdateEntryMatrices();

    void SetStandardView(StandardView view);
    // These two act on the scene's own view point when given none.
    /// Centres on what is shown, with a window that holds all of it however it is turned.
    void FitViewToObjects(IVViewPoint* viewPoint = nullptr);
    /// Whether the centre is the one that `FitViewToObjects` would give for what is shown now. Zooming and
    /// moving change only the window, so they keep it.
    [[nodiscard]] bool IsCentredOnShownObjects() const;
    /// A factor above 1 zooms out.
    void ZoomWindow(float factor, IVViewPoint* viewPoint = nullptr);

    // A view's answers to the three notices of a move or rotation with the mouse.
    void WrapInTransformProxies(const MUpdateObjectManipulateInit& notice);
    void ApplyTransformProxies(const MUpdateObjectManipulate& notice);
    void UnwrapTransformProxies(const MUpdateObjectManipulateEnd& notice);

    [[nodiscard]] const MText& GetName() const { return m_name; }
    void SetName(MText name) { m_name = std::move(name); }

    /// Copies the view point and the axis, not the entries.
    void CopyFrom(const MDynBase& source) override;

private:
    void FitView(IVViewPoint& view) const;
    void UpdateEntryMatrix(Entry& entry);
    void CommitProxies();
    void RemoveProxies();
    bool ReadEntry(MFileStream& stream, uint8_t subversion);

    MArray<Entry> m_entries;
    MText m_name = "Scene 1";
    int32_t m_reserved = 1;
};
