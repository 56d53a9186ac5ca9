/*
 * Keeps the entries of a view sorted by level, caches the placement of their objects relative to
 * the scene's axis, and fits the view point to what they show. During a manipulation the affected
 * entries hold proxies that share one transform: wrapping puts them in, updates refresh their
 * matrices, and unwrapping commits the move and takes them out. A file holds references to the
 * objects and parameters; reading rebuilds the list through AddEntry(), so order and matrices are
 * derived anew.
 */
#include "scene/base/IVScene.h"

#include "core/io/MFileStream.h"
#include "scene/notices/ManipulationNotices.h"

#include <unordered_set>

M_REGISTER_PERSISTENT(IVScene, "IVSCN", 2, 2, IVViewPoint, IVAxisOrient);

namespace {

constexpr std::string_view kReferenceMarker = "SC";
// Data below this subversion has neither levels nor the name and the value behind the entries.
constexpr uint8_t kLevelsSubversion = 1;
constexpr uint8_t kVisibilitySubversion = 2;

struct ViewDirection {
    MOrientationCode code;
    Vec3f extraAngles;
};

/// In the order of StandardView.
constexpr ViewDirection kStandardViews[] = {
    {"ABR", {}},
    {"PBL", {}},
    {"LPB", {0, 0, 180}},
    {"LAT", {}},
    {"RBP", {}},
    {"LBA", {}},
    {"RBP", {20, -20, 0}},
    {"RBP", {20, 20, 0}},
    {"RBP", {-20, -20, 0}},
    {"RBP", {-20, 20, 0}},
    {"LBA", {20, 20, 0}},
    {"LBA", {20, -20, 0}},
    {"LBA", {-20, 20, 0}},
    {"LBA", {-20, -20, 0}},
};

// Grows the box on each side by 5 percent of its diagonal: 300 by 400 has the diagonal 500, gets
// 25 per side and becomes 350 by 450.
Box2f WithMargin(const Box2f& box)
{
    constexpr float kShareOfDiagonal = 0.05f;
    const float margin = kShareOfDiagonal * Length(box.GetSize());
    return box.Inflated({margin, margin});
}

template <class Predicate>
int FindIndex(const MArray<IVScene::Entry>& entries, Predicate matches)
{
    // Without a match find_if() answers the end, which makes the result the number of entries.
    return static_cast<int>(std::ranges::find_if(entries, matches) - entries.begin());
}

/// The entry's object, or the one that it stands in for.
const MRefHandle<IVObject>& GetRealObject(const IVScene::Entry& entry)
{
    const auto* proxy = entry.object.As<IVObjectTrans>();
    return proxy && proxy->GetObject() ? proxy->GetObject() : entry.object;
}

// WriteData() leaves out an object that fails this test. A parameter that fails is noted as
// absent, and reading then asks the object for its default one.
bool CanBeReferredTo(const MDynHandle& object)
{
    return object && object->GetDynClass().IsPersistent() && object->IsKindOf<MUID>();
}

bool WriteReference(MFileStream& stream, const MDynHandle& object)
{
    return stream.WriteString(kReferenceMarker) && MUID::WriteReference(stream, object);
}

template <class T>
bool ReadReference(MFileStream& stream, MRefHandle<T>& object)
{
    std::string marker;
    MDynHandle found;
    if (!stream.ReadString(marker, kReferenceMarker.size()) || marker != kReferenceMarker
        || !MUID::ReadReference(stream, found))
        return false;
    // An object of the wrong class leaves the handle empty, and so counts as a failure to read.
    object = found.As<T>();
    return static_cast<bool>(object);
}

bool WriteEntry(MFileStream& stream, const IVScene::Entry& entry)
{
    const bool hasPar = CanBeReferredTo(entry.par);
    return WriteReference(stream, entry.object) && stream.WriteValues(uint8_t{hasPar})
           && (!hasPar || WriteReference(stream, entry.par))
           && stream.WriteValues(entry.level, uint8_t{entry.visible});
}

} // namespace

int IVScene::AddEntry(MRefHandle<IVObject> object, MRefHandle<IVPar> par, int8_t level)
{
    // The first entry of a higher level marks the place. With the levels 0, 0, 2 a new entry of
    // level 0 goes to index 2, and one of level 2 goes to the end.
    const int index = FindIndex(m_entries, [level](const Entry& entry) { return entry.level > level; });
    m_entries.InsertAt({std::move(object), std::move(par), level}, index);
    UpdateEntryMatrix(m_entries[index]);
    return index;
}

void IVScene::RemoveEntry(int index)
{
    m_entries.RemoveAt(index);
}

bool IVScene::RemoveObject(const MDynHandle& object)
{
    // The first comparison finds an entry by the handle that it holds, the second finds an object
    // behind its proxy.
    return std::erase_if(
               m_entries,
               [&](const Entry& entry) { return entry.object == object || GetRealObject(entry) == object; })
           > 0;
}

void IVScene::RemoveAll()
{
    m_entries.RemoveAll();
}

int IVScene::FindEntry(const MDynHandle& object, const MDynHandle& par) const
{
    return FindIndex(m_entries,
                     [&](const Entry& entry) { return entry.object == object && entry.par == par; });
}

// Unlike RemoveObject(), this does not look behind proxies, so an object that is wrapped in one is
// not found by its own handle.
int IVScene::FindObject(const MDynHandle& object) const
{
    return FindObjectByPointer(object.As<IVObject>());
}

int IVScene::FindEntryByPointers(const IVObject* object, const IVPar* par) const
{
    return FindIndex(m_entries, [&](const Entry& entry) {
        return entry.object.Get() == object && entry.par.Get() == par;
    });
}

int IVScene::FindObjectByPointer(const IVObject* object) const
{
    return FindIndex(m_entries, [&](const Entry& entry) { return entry.object.Get() == object; });
}

bool IVScene::IsEntryVisible(int index) const
{
    return index >= 0 && index < GetCount() && m_entries[index].visible;
}

void IVScene::SetEntryVisible(int index, bool visible)
{
    if (index >= 0 && index < GetCount())
        m_entries[index].visible = visible;
}

int IVScene::GetPickIndex(int step, int activeIndex) const
{
    // With 4 entries and the active index 2, the steps 0 to 3 give 3, 1, 0, 2. Above the active
    // entry the count from the end is used as it is, from there on it skips one, and the last step
    // gives the active one. An active index outside the list gives the plain order 3, 2, 1, 0.
    const int fromEnd = GetCount() - 1 - step;
    if (activeIndex >= GetCount() || fromEnd > activeIndex)
        return fromEnd;
    return fromEnd > 0 ? fromEnd - 1 : activeIndex;
}

void IVScene::UpdateEntryMatrices()
{
    for (Entry& entry : m_entries)
        UpdateEntryMatrix(entry);
    SetChanged();
}

void IVScene::UpdateEntryMatrix(Entry& entry)
{
    // The object's own matrix applies first, then the inverse of the scene's. The result is a
    // cached copy, so it goes stale when either axis changes.
    entry.matrix = MTransform::Compose(GetMatrix().Inverted(), entry.object->GetMatrix());
    SetChanged();
}

void IVScene::SetStandardView(StandardView view)
{
    // The enumeration starts at 1, so Left is row 0. A value outside the table leaves the rotation
    // as it is.
    const int index = static_cast<int>(view) - static_cast<int>(StandardView::Left);
    if (index < 0 || index >= std::ssize(kStandardViews))
        return;
    MTransform rotation;
    SetTransformFromOrientation(rotation, GetOrientation(), kStandardViews[index].code);
    rotation.Rotate(kStandardViews[index].extraAngles);
    SetRotation(rotation.GetAngles());
}

void IVScene::FitViewToObjects(IVViewPoint* viewPoint)
{
    FitView(viewPoint ? *viewPoint : *this);
}

bool IVScene::IsCentredOnShownObjects() const
{
    // The fit runs on a scratch view point by the same steps as a real one, so unchanged boxes
    // give the same centre.
    IVViewPoint fitted;
    FitView(fitted);
    return fitted.GetCenter() == GetCenter();
}

void IVScene::FitView(IVViewPoint& view) const
{
    Box3f solids;
    Box2f flats;
    for (const Entry& entry : m_entries) {
        if (!entry.IsShown())
            continue;
        if (const Box3f box = entry.object->GetBox3D(); !box.IsEmpty())
            solids.Add(entry.matrix.ApplyToBox(box));
        // Flat boxes are added without the entry's matrix and affect only the window; the centre
        // comes from the solids.
        if (const Box2f box = entry.object->GetBox2D(); !box.IsEmpty())
            flats.Add(box);
    }

    Vec3f centre;
    Box2f window = flats.IsEmpty() ? Box2f{} : WithMargin(flats);
    if (!solids.IsEmpty()) {
        centre = solids.GetCentre();
        // Half the diagonal is the radius of a sphere around the joint box, which fits at any
        // rotation. A box of 30 by 40 by 120 has the diagonal 130, so the window reaches 65 to
        // each side of the centre.
        const float radius = Length(solids.GetSize()) / 2;
        window.Add(Box2f{centre.XY(), centre.XY()}.Inflated({radius, radius}));
    }
    // Nothing shown has an extent. A scene with entries gets the default window with a margin,
    // about 18 more on each side; an empty scene gets it unchanged.
    if (window.IsEmpty())
        window = m_entries.empty() ? kDefaultWindow : WithMargin(kDefaultWindow);

    view.SetCenter(centre);
    view.SetWindow(window);
}

void IVScene::ZoomWindow(float factor, IVViewPoint* viewPoint)
{
    IVViewPoint& view = viewPoint ? *viewPoint : *this;
    const Box2f window = view.GetWindow();
    // Half of the change goes to each side, which keeps the window's centre. A factor of 1.5 adds
    // 75 on both sides of a width of 300 and gives 450.
    view.SetWindow(window.Inflated(window.GetSize() * ((factor - 1) / 2)));
}

void IVScene::WrapInTransformProxies(const MUpdateObjectManipulateInit& notice)
{
    // "Move" may follow "Rotate" without an End notice between them.
    RemoveProxies();
    // Base points of an earlier manipulation go before the new one is added.
    std::erase_if(m_entries, [](const Entry& entry) { return entry.object->IsKindOf<IVBasePoint>(); });

    // Several entries of one object get a proxy each, and these share the transform of the notice.
    for (Entry& entry : m_entries) {
        if (notice.objects.IndexOf(entry.object) >= 0)
            entry.object = MakeRef<IVObjectTrans>(entry.object, notice.transform);
    }
    const int index = AddEntry(notice.basePoint, notice.basePointPar);
    // In a move the base point has its entry too, but stays hidden.
    SetEntryVisible(index, notice.kind != ManipulationKind::Move);
}

void IVScene::ApplyTransformProxies(const MUpdateObjectManipulate& notice)
{
    // Committing changes the geometry and resets the shared transform, so it must precede the
    // matrices. Taken earlier, they would show the preview on top of the moved geometry.
    if (notice.apply)
        CommitProxies();
    for (Entry& entry : m_entries) {
        if (entry.object->IsKindOf<IVObjectTrans>())
            UpdateEntryMatrix(entry);
    }
    SetChanged();
}

void IVScene::UnwrapTransformProxies(const MUpdateObjectManipulateEnd& notice)
{
    // Committing needs the proxies, so it comes before their removal. If the last update has
    // already applied the preview, the transform is the identity and the objects do not move
    // again.
    CommitProxies();
    RemoveProxies();
    RemoveObject(notice.basePoint);
    SetChanged();
}

void IVScene::CommitProxies()
{
    std::vector<IVObjectTrans*> proxies;
    // An object with two entries has two proxies. Only the first is applied, since the second
    // would move the same geometry again.
    std::unordered_set<const IVObject*> moved;
    for (const Entry& entry : m_entries) {
        auto* proxy = entry.object.As<IVObjectTrans>();
        if (proxy && moved.insert(proxy->GetObject().Get()).second)
            proxies.push_back(proxy);
    }
    for (IVObjectTrans* proxy : proxies)
        proxy->Apply();
    // Only now, because the proxies share it. A scene without any leaves it to the next one.
    for (const IVObjectTrans* proxy : proxies)
        proxy->GetTransform()->SetIdentity();
}

void IVScene::RemoveProxies()
{
    for (Entry& entry : m_entries) {
        if (entry.object->IsKindOf<IVObjectTrans>()) {
            // A proxy without an object answers itself here, so the entry does not become empty.
            entry.object = GetRealObject(entry);
            UpdateEntryMatrix(entry);
        }
    }
}

void IVScene::CopyFrom(const MDynBase& source)
{
    IVViewPoint::CopyFrom(source);
    IVAxisOrient::CopyFrom(source);
    // The cached matrices are relative to the scene's axis, which has just been replaced.
    UpdateEntryMatrices();
}

bool IVScene::WriteData(MFileStream& stream) const
{
    const auto isStored = [](const Entry& entry) { return CanBeReferredTo(entry.object); };
    const auto write = [&](const Entry& entry) { return !isStored(entry) || WriteEntry(stream, entry); };
    // The count and the writing use the same test, so the number matches the entries that follow.
    return stream.WriteValues(static_cast<uint32_t>(std::ranges::count_if(m_entries, isStored)))
           && std::ranges::all_of(m_entries, write) && stream.WriteValues(m_name, m_reserved);
}

// After a failure the scene holds the entries read up to then, not the old ones.
bool IVScene::ReadData(MFileStream& stream, MChunkVersion stored)
{
    uint32_t count = 0;
    if (!stream.ReadValues(count))
        return false;
    // The old entries may hold the only references to objects that the stored ones name.
    const MArray<Entry> oldEntries = std::exchange(m_entries, {});
    for (uint32_t i = 0; i < count; ++i) {
        if (!ReadEntry(stream, stored.subversion))
            return false;
    }
    return stored.subversion < kLevelsSubversion || stream.ReadValues(m_name, m_reserved);
}

bool IVScene::ReadEntry(MFileStream& stream, uint8_t subversion)
{
    MRefHandle<IVObject> object;
    uint8_t hasPar = 0;
    if (!ReadReference(stream, object) || !stream.ReadValues(hasPar))
        return false;

    MRefHandle<IVPar> par;
    if (!hasPar)
        par = object->CreateDefaultPar();
    else if (!ReadReference(stream, par))
        return false;

    // These defaults stand for what an older subversion does not store.
    int8_t level = 0;
    uint8_t visible = 1;
    if ((subversion >= kLevelsSubversion && !stream.ReadValues(level))
        || (subversion >= kVisibilitySubversion && !stream.ReadValues(visible)))
        return false;
    // The index must come from AddEntry(), because sorting by level may put the entry before
    // others.
    SetEntryVisible(AddEntry(object, par, level), visible != 0);
    return true;
}
