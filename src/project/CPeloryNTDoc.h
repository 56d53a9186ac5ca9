#pragma once

#include "cad/CCadDocument.h"
#include "core/MServiceSlot.h"
#include "core/feedback/CommandGuard.h"
#include "core/notices/NoticeCode.h"
#include "framework/MDocument.h"
#include "project/ImageUnloading.h"
#include "project/MProject.h"
#include "project/document/MDocumentAxes.h"
#include "scene/base/IVObject.h"
#include "scene/image/MPanoramicCurveQuery.h"
#include "segmentation/editing/FloodTools.h"
#include "segmentation/model/MModelQuality.h"

#include <exception>
#include <functional>
#include <set>
#include <string>

class IVImageSeg3D;
class IVParImageSeg3D;
class IVSTLBased;
class IVSrf;
class MLabelTable;
class MUpdateDeleteTreeItem;
class MUpdateInfo;
class MUpdateSTLBased;
struct MLyfStlParams;
struct MStlFacet;

/// A scene object of the project, with the display parameter that all views share. That may be empty.
struct MDocumentObject {
    MRefHandle<IVObject> object;
    MRefHandle<IVPar> par;
};

enum class ProjectFormat { Current, Old };

/// The open project, as the views and the commands see it. Only one may exist at a time.
///
/// The application opens it with OnOpenDocument(), makes the views, and calls FinishOpening(). It closes it
/// with SaveModified() and OnCloseDocument(), and then destroys the views and the document.
/// An operation that fails has told the user why. A command that runs out of memory takes back the objects
/// that it has added, and one that changes masks the changes of its masks (RunCommand()).
///
/// Its commands are Save Project, Load STL File, Mirror Axial View, and those of the Reformat and Planning
/// menus that need no mouse.
class CPeloryNTDoc : public MDocument, public MPanoramicCurveQuery, private MCommandRecovery {
public:
    CPeloryNTDoc();
    ~CPeloryNTDoc() override;

    /// The document of the main frame; null when no project is open.
    [[nodiscard]] static CPeloryNTDoc* GetActive();

    // Opening, saving and closing.

    /// Refuses: projects are made from images.
    bool OnNewDocument();
    /// Reads everything and sends no notice. An old project is converted, so GetPathName() may differ from
    /// the path. After a failure the document is good for nothing.
    [[nodiscard]] bool OnOpenDocument(const MPathName& path, ProjectFormat format);
    /// The extension tells the format.
    [[nodiscard]] bool OnOpenDocument(const MPathName& path);
    /// Once the views exist: SendOpenedNotices(), then the questions about a gantry tilt and read-only files.
    void FinishOpening();
    /// Tells views, bars and tabs what the project holds, and leaves the modified flag as it is. Also for
    /// after a refused close, when they have let go of the project.
    void SendOpenedNotices();

    bool DoFileSave() { return OnSaveDocument(GetPathName()); }
    bool OnSaveDocument(const MPathName& path);
    /// Sends NoticeCode::ProjectClosing and offers to save. False only when that save has failed.
    [[nodiscard]] bool SaveModified();
    /// Takes the planning objects out of the views and the tabs. Changes nothing on the disk.
    void OnCloseDocument();

    void SetModifiedFlag(bool modified = true) override;
    /// "Modified", or empty.
    [[nodiscard]] std::string GetTitle() const;
    /// Is called whenever the title changes.
    void SetTitleObserver(std::function<void()> observer) { m_titleObserver = std::move(observer); }

    // What the views show.

    [[nodiscard]] MProject& GetProject() { return m_project; }
    [[nodiscard]] const MProject& GetProject() const { return m_project; }
    /// Loads the images that a command unloaded to make room for itself, and shows them again. When memory
    /// cannot be had for them they stay unloaded, and the panes say so.
    void LoadImagesAgain();
    /// Whether the images are unloaded because memory for them could not be had.
    [[nodiscard]] bool AreImagesKeptOutByShortage() const { return m_imagesWanted; }
    [[nodiscard]] MMaskVolume& GetMasks() const { return *m_project.GetMaskVolume(); }
    [[nodiscard]] CCadDocument& GetCadDocument() const { return *m_cadDocument; }
    [[nodiscard]] bool HasPanoramicCurve() const override;

    [[nodiscard]] const IVAxisOrient& GetImageAxis() const { return m_axes.image; }
    /// That of every new object.
    [[nodiscard]] const IVAxisOrient& GetObjectAxis() const { return m_axes.object; }
    [[nodiscard]] const IVAxisOrient& GetViewAxis() const { return m_axes.view; }
    [[nodiscard]] const IVAxisOrient& GetProfileAxis() const { return m_axes.image; }
    [[nodiscard]] const IVAxisOrient& GetPolylineAxis() const { return m_axes.polyline; }

    /// Empty until the project is open.
    [[nodiscard]] const MRefHandle<IVImageSeg3D>& GetImageObject() const { return m_imageObject; }
    /// Axial, coronal and sagittal.
    [[nodiscard]] const std::vector<MRefHandle<IVParImageSeg3D>>& GetImageParameters() const
    {
        return m_imageParameters;
    }
    [[nodiscard]] const MDocumentObject& GetCoordSystem() const { return m_coordSystem; }
    /// Objects join with NoticeCode::ObjectAdded, and leave with ObjectDeleted or an MUpdateDeleteTreeItem.
    [[nodiscard]] const std::vector<MDocumentObject>& GetObjects() const { return m_objects; }

    /// Gives the object the axis of its kind and its default display parameter, and announces it.
    void AddNewObject(IVObject& object);

    /// Has the views draw it again, and marks the document modified.
    void SendObjectChanged(IVObject& object);

    // A mask model is shown while its visible flag is set. Its triangles may wait in its file meanwhile, to
    // save memory while no view is in 3D: these two move them, and change neither that choice nor the
    // project.

    /// Leaves the triangles of a model in its file. False when they are in no file and stay in memory.
    bool FreeModelMesh(IVSTLBased& model);
    /// Reads back the triangles of a shown model. False, with a message, when they cannot be read; the model
    /// is then hidden.
    bool RestoreModelMesh(IVSTLBased& model);

    /// False, with a message, when there is none.
    [[nodiscard]] bool CheckPanoramicCurve() const;
    /// Deletes the curves that exist, with their cross-sections. False when the user keeps them.
    [[nodiscard]] bool MakeWayForPanoramicCurve();

    // Operations for dialogs and bars. A mask is an index or kCurrentMask.

    /// False, with a warning, until the user has said how the patient lies.
    [[nodiscard]] bool CheckOrientation() const;
    /// Shows the statistics of the mask's grey values (see MMaskHistogramDialog).
    bool CalcMaskHistogram(int mask);
    /// Asks for the file; true when the user cancels.
    bool OnExport3dd(int mask);
    /// A placeholder has the header and the labels, but empty slices.
    bool Export3dd(int mask, const MPathName& path, bool placeholder);
    [[nodiscard]] bool CheckMaskForSurface(int mask) const;
    /// Adds a 3D model of the mask to the project.
    bool MaskToSurface(int mask, QualityPreset quality);
    /// Writes the mask's surface to the first output of the settings. With `addObject` the surface becomes a
    /// 3D model instead; only a reduction, which works through files, then writes that file and deletes it.
    bool AddSurfaceObject(int mask, const MLyfStlParams& settings, bool addObject,
                          QualityPreset quality = QualityPreset::Low);
    void CalcPolylines(int mask);
    /// Brings the mask's polylines on one slice up to date, or offers to make them all.
    void EnsurePolylines(int mask, int slice);
    /// Offers to read the images again with the contrast window as their load window.
    void ReloadWithContrast();
    /// Runs a change of the masks as a command of its own, which leaves them as they were when memory runs
    /// short.
    void ChangeMasks(const char* name, const std::function<void()>& change);

protected:
    void OnUpdateNotice(MUpdateBase& notice) override;

private:
    [[nodiscard]] bool ReadProjectFiles(const MPathName& path);
    [[nodiscard]] bool ConvertOldProject(const MPathName& path);
    void SetupAxes();
    void SetupTilt(float gantryTilt);
    void SetLabelLimits(Vec3i voxels) const;
    void BuildImageParameters();
    void BuildObjectScenes();
    [[nodiscard]] MRefHandle<IVPar> PrepareStoredObject(IVObject& object) const;
    void PlaceObject(IVObject& object) const;
    void ThresholdUnsetMasks();
    void ThresholdWithDefaults(int mask);
    void SendGreyWindow(MGreyRange window);
    void SendGreyRange(NoticeCode code, MGreyRange range);

    void OnLoadStl();
    void OnMirrorAxialView();

    void AddPlanningCommands();
    void CreateAutoPanoramicCurve(bool upOnScreen);
    void OnReformatPanoramicCurve();
    void SetReformatVisible(bool visible);
    void SetImplantsVisible(bool visible);
    void OnPrintTemplateOrder();
    bool OnExportPlanning();
    void OnImportPlanning();
    void OnExportImplants();
    void OnImportImplants();

    void OnInfoNotice(const MUpdateInfo& notice);
    void OnObjectLoadNotice(const MUpdateSTLBased& notice);
    void OnDeleteTreeItemNotice(const MUpdateDeleteTreeItem& notice);
    void OnObjectChanged(const MUpdateInfo& notice);
    void InsertObject(const MUpdateInfo& notice);
    bool RemoveObject(const MDynHandle& object);
    void DeleteProfiles();
    void OnGantryTilt(const MUpdateInfo& notice);
    void OnGreyWindow(const MUpdateInfo& notice);
    void OnOrientationChanged();

    void ApplyThreshold(const MUpdateInfo& notice);
    void OnMaskTableNotice(const MUpdateInfo& notice);
    void NewMask(bool withDefaultThresholds);
    void DeleteMask(int mask);
    void RegionGrow(const MUpdateInfo& notice) { Flood(FloodTool::RegionGrowing, notice); }
    void CavityFill(const MUpdateInfo& notice) { Flood(FloodTool::CavityFill, notice); }
    void Flood(FloodTool tool, const MUpdateInfo& notice);
    void SendMaskChange(MaskChange change, int parameter);

    [[nodiscard]] std::unique_ptr<MCommandMark> Mark() override;

    [[nodiscard]] bool CheckMaskHasVoxels(int mask) const;
    /// Into the first output of the settings, or into the facets when they are given.
    [[nodiscard]] bool CalculateSurface(int mask, const MLyfStlParams& settings,
                                        std::vector<MStlFacet>* facets = nullptr);
    void CollectMaskLabels(MLabelTable& labels, int mask) const;
    [[nodiscard]] bool AddModel(int mask, IVSrf& model, const MLyfStlParams& settings, QualityPreset quality);
    void SendPolylinesChanged();
    /// Keeps the record of the project beside it, and says once when it cannot.
    void TakeRecord();
    /// Says once for each folder that keeps no locks that this window cannot keep others from saving there.
    void TellOfNoLocks();
    /// After a save found the project's folder gone: asks where to save, and saves there.
    bool SaveElsewhere();
    /// A step after a save that took effect: whatever stops it, the save stays done.
    static void AfterSave(MCommandBody step);
    /// Tells the user that an exception stopped the save before it took effect, so nothing was saved.
    bool ReportSaveException(const std::exception& failure, const MPathName& path);

    MProject m_project;
    /// The user has been told that no record of the open project can be kept.
    bool m_isToldOfNoRecord = false;
    /// The folders whose file system keeps no locks that the user has been told of, each once.
    std::set<std::string> m_foldersToldOfNoLocks;
    MDocumentAxes m_axes;
    MRefHandle<CCadDocument> m_cadDocument;
    MRefHandle<IVImageSeg3D> m_imageObject;
    std::vector<MRefHandle<IVParImageSeg3D>> m_imageParameters;
    MDocumentObject m_coordSystem;
    std::vector<MDocumentObject> m_objects;
    std::function<void()> m_titleObserver;
    std::optional<MServiceSlot<MPanoramicCurveQuery>> m_curveQuery;
    /// What commands went back to before this document; documents live one inside the other.
    MCommandRecovery* m_previousRecovery = nullptr;
    /// Set while images that a command unloaded could not be loaded again for want of memory.
    bool m_imagesWanted = false;
    /// The scan is tilted, and the user has not yet confirmed which way.
    bool m_tiltUnconfirmed = false;
};
