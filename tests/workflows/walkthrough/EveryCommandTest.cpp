/*
 * Goes through the menus, the main toolbar, the property bars, the browser pages and the popup
 * menus, and chooses what is enabled there. TakeLooks captures what a user can see before and
 * after a choice, and NoteIfDead adds a choice that altered none of it to `unchanged`. The walks
 * answer the items they found disabled, so a test states which items may be disabled and, at its
 * end, which may be without effect. A popup is first opened without choosing anything, so that
 * PopupRecorder can list its items; then it is opened again for each choice.
 */
#include "controls/frame/MBitmapMenu.h"
#include "dental/curve/IVDentalPolyline.h"
#include "dental/implants/IVCylImplant.h"
#include "dental/nerves/IVNerve.h"
#include "dental/reslices/IVResliceSetReformat.h"
#include "import/support/ImportedPhantom.h"
#include "scene/image/IVParImageSeg3D.h"
#include "scene/notices/ObjectNotices.h"
#include "scene/objects/IVLabel.h"
#include "scene/objects/IVPoint.h"
#include "scene/objects/curves/IVCircle.h"
#include "scene/objects/curves/IVLine.h"
#include "scene/objects/freeform/IVNurbsCurve.h"
#include "scene/objects/solids/IVCone.h"
#include "scene/objects/solids/IVCylinder.h"
#include "scene/objects/solids/IVPlane.h"
#include "scene/objects/solids/IVSphere.h"
#include "scene/support/TestShapes.h"
#include "shell/cad/CFixtureTabDlg.h"
#include "shell/frame/MPropertyBar.h"
#include "shell/support/Workstation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

namespace {

using enum ViewKind;

/// As when the user opens each menu.
void UpdateAllStates(const QWidget& menu)
{
    // Each level is brought up to date before the recursion enters its sub-menus. Called on the
    // menu bar, it covers whatever TakeLooks reads afterwards.
    UpdateCommandStates(menu);
    for (const QAction* action : menu.actions()) {
        if (action->menu())
            UpdateAllStates(*action->menu());
    }
}

/// Commands that close the project, end the program or start another one.
const QRegularExpression kLeftOut("^Help|Open Project|Close Project|Exit|Template Order|View > 3D");
// The counterpart of kLeftOut for the toolbar, where an action is known by its command and not by
// a menu path. 3D is on both lists because the tests switch to it themselves, at a point where
// they are ready for it.
constexpr Command kCommandsLeftOut[] = {
    Command::OpenProject, Command::CloseProject,       Command::View3D,
    Command::HelpGeneral, Command::ContextHelp,        Command::Tutorial,
    Command::About,       Command::PrintTemplateOrder, Command::EditTemplateOrder};

/// The buttons of the browser that open a menu.
const QRegularExpression kPopupButtons("^(Automatic|Create\\.\\.\\.)$");

/// The items of a popup menu, sub-menus written "Modes > Measure", as it opens; before the driver answers it.
class PopupRecorder : public QObject {
public:
    // A filter on the application sees an event before the object it is meant for does, so a menu
    // is listed while it is still opening. Qt drops the filter when the recorder is destroyed.
    PopupRecorder() { qApp->installEventFilter(this); }

    struct Item {
        QString path;
        bool enabled = false;
        bool checkable = false;
        // Marks the title of an object's popup, which is the default action of its menu.
        // WalkThePopup does not expect such an item to do anything.
        bool isDefault = false;
    };
    /// Set to record the next one.
    bool armed = false;
    // Stays as it is until the recorder is armed again, so a test can still read the list after a
    // walk has made its choices.
    std::vector<Item> items;
    /// Of the windows, dialogs and menus that have opened.
    int windowsShown = 0;

private:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Child widgets are shown as well, but only those that are windows of their own count. A
        // dialog or menu is thereby noticed even if it has closed again by the time the looks are
        // compared.
        if (auto* widget = event->type() == QEvent::Show ? qobject_cast<QWidget*>(watched) : nullptr;
            widget && widget->isWindow())
            ++windowsShown;
        auto* menu = event->type() == QEvent::Show ? qobject_cast<QMenu*>(watched) : nullptr;
        if (menu && armed) {
            // Disarmed at the first menu, so that a sub-menu or a later popup does not replace the
            // list.
            armed = false;
            items.clear();
            Collect(*menu, {});
        }
        // The event is only watched and goes on to its receiver.
        return false;
    }
    void Collect(const QMenu& menu, const QString& prefix)
    {
        for (const QAction* action : menu.actions()) {
            // The mark for the shortcut letter is taken out, so "&Draw" is listed as "Draw". The
            // text is a copy, and the action keeps its own.
            const QString path = prefix + action->text().remove('&');
            if (action->isSeparator())
                continue;
            // A sub-menu adds its items but no entry of its own, as choosing it does nothing
            // beyond opening it.
            if (action->menu())
                Collect(*action->menu(), path + " > ");
            else
                items.push_back(
                    {path, action->isEnabled(), action->isCheckable(), action == menu.defaultAction()});
        }
    }
};

/// What a user can see of the program, so far as a command may change it.
struct Looks {
    // One picture of each of the four panes, or none while no project is open.
    std::vector<QImage> panes;
    /// The visible bars and panels, the ticked menu items and the browser's lists.
    QStringList shown;
    size_t objects = 0;
    // Counts rather than contents: a command that merely reports something or asks for a file
    // shows up here even if the panes stay the same.
    size_t messages = 0;
    size_t fileRequests = 0;
    int windowsShown = 0;
    bool modified = false;
    MouseToolId tool{};

    // Compares all members, the images by their pixels. A field added above takes part without
    // further work.
    bool operator==(const Looks&) const = default;
};

// The notes in `unchanged` gather over a whole test and are judged once near its end, so each note
// names the menu, toolbar, button or popup it came from.
class EveryCommand : public Workstation {
protected:
    [[nodiscard]] Looks TakeLooks()
    {
        Looks looks;
        // Without a project there are no panes to paint, and the related fields keep their
        // defaults. Two such states can still be compared.
        if (Frame().GetChildFrame()) {
            for (const ViewKind pane : {Axial, Panoramic, Sagittal, CrossSections})
                looks.panes.push_back(Picture(pane));
            looks.objects = Doc().GetObjects().size();
            looks.modified = Doc().GetProject().IsModified();
            // The axial pane stands for the others.
            looks.tool = Pane(Axial).GetController().GetActiveToolId();
        }
        for (const QWidget* widget : Frame().findChildren<QWidget*>()) {
            if ((qobject_cast<const QToolBar*>(widget) || qobject_cast<const QDockWidget*>(widget))
                && widget->isVisible())
                looks.shown << widget->windowTitle();
            // A pressed toggle button counts as something the user sees, so one that switches
            // without further effect is not reported as dead.
            if (const auto* button = qobject_cast<const QAbstractButton*>(widget);
                button && button->isVisible() && button->isChecked())
                looks.shown << button->text();
            if (const auto* list = qobject_cast<const QTreeWidget*>(widget); list && list->isVisible()) {
                for (QTreeWidgetItemIterator item(const_cast<QTreeWidget*>(list)); *item; ++item) {
                    // Each cell becomes its text, a star if the row is selected, and the number of
                    // its check state. A change of selection or of a tick therefore differs even
                    // where the text is the same.
                    for (int column = 0; column < list->columnCount(); ++column)
                        looks.shown << (*item)->text(column) + ((*item)->isSelected() ? "*" : "")
                                           + QString::number((*item)->checkState(column));
                }
            }
        }
        // Ticks are refreshed as a menu opens, and no menu is open here, so the states have to be
        // updated before they are read.
        UpdateAllStates(*Frame().menuBar());
        for (const QString& path : MenuPaths()) {
            if (MenuItem(path).isChecked())
                looks.shown << path;
        }
        looks.messages = Sandbox::Current().messages.size();
        looks.fileRequests = dialogs.fileRequests.size();
        looks.windowsShown = m_popups.windowsShown;
        return looks;
    }
    /// Notes a command after which nothing looks different.
    void NoteIfDead(const QString& command, const Looks& before)
    {
        // Takes the second look itself, so it has to be called before any other command runs.
        // WalkTheMainToolbar, for one, returns to Selection after this call and not before it.
        if (TakeLooks() == before)
            unchanged << command;
    }
    /// The commands that changed nothing that a user can see.
    QStringList unchanged;

    EveryCommand()
    {
        // A dialog that no test has announced is cancelled, so a walk goes on past commands that
        // open one. That it opened still counts, through windowsShown.
        dialogs.onUnexpected = [](QDialog& dialog) { dialog.reject(); };
    }

    /// A scan of 128 x 128 x 20 voxels of 1 mm.
    void OpenSmallScan(TestScan::GreyFunction grey = {})
    {
        TestScan scan;
        scan.columns = scan.rows = 128;
        scan.positions = TestScan::EvenPositions(20, 1);
        // Without a function, the scan keeps the grey values that TestScan sets by itself.
        if (grey)
            scan.grey = std::move(grey);
        Open(scan);
    }

    /// Something to call that turns the tool on unless it already is.
    [[nodiscard]] std::function<void()> ChooseTool(const char* tool)
    {
        // Captures the pointer and not a copy of the text, so the text has to outlive the function
        // that is returned; the callers pass string literals.
        return [this, tool] {
            if (!MenuItem(tool).isChecked())
                Menu(tool);
        };
    }

    /// Chooses each item that leaves the project open and starts no other program; answers the disabled ones.
    QStringList WalkTheMenus()
    {
        QStringList disabled;
        // Whether an item is enabled is asked when its turn comes, since the commands chosen
        // before it may have changed that.
        for (const QString& path : MenuPaths()) {
            SCOPED_TRACE(qPrintable(path));
            if (!MenuItem(path).isEnabled())
                disabled << path;
            else if (!path.contains(kLeftOut)) {
                const Looks before = TakeLooks();
                Menu(path);
                NoteIfDead("menu " + path, before);
            }
        }
        return disabled;
    }

    /// Presses each command button of the main toolbar, as the menus do; answers the disabled ones.
    QStringList WalkTheMainToolbar()
    {
        QStringList disabled;
        auto& toolbar = *Frame().findChild<MColorToolBar*>();
        for (QAction* action : toolbar.actions()) {
            const Command command = GetActionCommand(*action);
            SCOPED_TRACE(qPrintable(action->toolTip()));
            // Actions without a command, such as separators, have nothing to press.
            if (command == Command::None || std::ranges::count(kCommandsLeftOut, command))
                continue;
            // The command before may have changed what is possible, so the states are refreshed
            // for each button.
            UpdateCommandStates(toolbar);
            if (!action->isEnabled()) {
                disabled << action->toolTip();
                continue;
            }
            const Looks before = TakeLooks();
            // Presses the button that stands for the action instead of triggering the action, so
            // that the path of a user's click is covered.
            Click(*qobject_cast<QAbstractButton*>(toolbar.widgetForAction(action)));
            Settle();
            NoteIfDead("toolbar " + action->toolTip(), before);
            // Each button starts from the same tool. This comes after the note, so that the return
            // to Selection does not count as an effect of the button.
            Menu("Tools > Selection");
        }
        return disabled;
    }

    /// Presses each button of a bar or page, those that delete or close last; answers the disabled ones.
    QStringList PressEveryButton(QWidget& root, const std::function<void()>& beforeEach = {})
    {
        // A press may delete other buttons along with their panel. A QPointer then turns null, and
        // the loop passes over the button instead of using a dangling pointer.
        std::vector<QPointer<QAbstractButton>> buttons;
        for (QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
            // Asks whether the button would be visible if `root` were, so the buttons of a page
            // that is not in front count as well. Those without text are left out.
            if (button->isVisibleTo(&root) && !button->text().isEmpty())
                buttons.emplace_back(button);
        }
        static const QRegularExpression ending("Delete|Remove|Close");
        // Buttons that delete or close would take away what the others act on. The partition is
        // stable, so the rest keep their order.
        std::ranges::stable_partition(buttons,
                                      [](const auto& button) { return !button->text().contains(ending); });
        QStringList disabled;
        for (const QPointer<QAbstractButton>& button : buttons) {
            if (beforeEach)
                beforeEach();
            // Tested after beforeEach, which may itself cause a button to go.
            if (!button)
                continue;
            // Read now, because the button may no longer exist when the note is written.
            const QString text = button->text();
            SCOPED_TRACE(qPrintable(root.windowTitle() + ": " + text));
            if (!button->isEnabled()) {
                disabled << text;
                continue;
            }
            // Taken after beforeEach, so that the selection made there is not credited to the
            // button.
            const Looks before = TakeLooks();
            if (text.contains(kPopupButtons))
                disabled << WalkTheButtonPopup(*button);
            else
                Click(*button);
            Settle();
            NoteIfDead("button " + root.windowTitle() + ": " + text, before);
        }
        return disabled;
    }

    /// Chooses each item of the menu that the button opens.
    QStringList WalkTheButtonPopup(QAbstractButton& button)
    {
        // The first press chooses nothing and serves to record the items; each enabled item then
        // needs a press of its own.
        m_popups.armed = true;
        dialogs.ExpectPopup({});
        Click(button);
        Settle();
        QStringList disabled;
        // Goes over a copy, so that a new recording could not disturb the loop.
        for (const PopupRecorder::Item& item : std::vector(m_popups.items)) {
            SCOPED_TRACE(qPrintable(item.path));
            if (!item.enabled) {
                disabled << item.path;
                continue;
            }
            dialogs.ExpectPopup(item.path);
            const Looks before = TakeLooks();
            Click(button);
            Settle();
            NoteIfDead("button popup " + item.path, before);
        }
        return disabled;
    }

    /// Opens the popup menu at a point that `at` finds anew each time, and chooses each of its items in turn,
    /// "Visible" and those that match `last` at the end. Other toggles are chosen twice, so that the object
    /// stays as it was; a hidden object cannot be clicked, so `showAgain` shows it. Answers the items that
    /// were disabled.
    QStringList WalkThePopup(ViewKind pane, const std::function<QPoint()>& at,
                             const std::function<void()>& afterEach, const std::function<void()>& showAgain,
                             const QString& last = "Delete")
    {
        // The first opening chooses nothing and fills the recorder; the items are copied from it
        // before the choices begin.
        m_popups.armed = true;
        dialogs.ExpectPopup({});
        ClickIn(pane, at(), Qt::RightButton);
        std::vector<PopupRecorder::Item> items = m_popups.items;
        EXPECT_FALSE(items.empty()) << "no popup menu";
        // Lower ranks go first. A menu of "Delete", "Visible", "Properties" is walked as
        // "Properties", "Visible", "Delete", so that the object can still be clicked for as long
        // as an item needs it.
        const auto rank = [&](const PopupRecorder::Item& item) {
            return item.path.contains(last) ? 2 : item.path == "Visible" ? 1 : 0;
        };
        // Stable, so items of one rank stay in the order of the menu, and a title at the top comes
        // first.
        std::ranges::stable_sort(items, {}, rank);

        QStringList disabled;
        for (const PopupRecorder::Item& item : items) {
            SCOPED_TRACE(qPrintable(item.path));
            if (!item.enabled) {
                disabled << item.path;
                continue;
            }
            const bool hides = item.path == "Visible";
            // A toggle runs twice, on and off again. "Visible" runs once, because after it there
            // is nothing left to click; showAgain undoes it below.
            for (int times = item.checkable && !hides ? 2 : 1; times > 0; --times) {
                dialogs.ExpectPopup(item.path);
                const Looks before = TakeLooks();
                // Found anew for each choice, as the one before may have moved or resized the
                // object.
                const QPoint point = at();
                // The pointer is brought to the place before the second look is taken, so that a
                // change from hovering alone is not credited to the item.
                MoveMouse(Pane(pane).GetCanvas(), point);
                // Counts only what the choice shows, not the menu.
                const Looks withMenu = [&] {
                    Looks looks = TakeLooks();
                    // The popup itself adds one window. From 7, an item without effect ends at 8
                    // and equals this look, while one that opens a dialog ends at 9 and differs.
                    looks.windowsShown = before.windowsShown + 1;
                    return looks;
                }();
                ClickIn(pane, point, Qt::RightButton);
                // A title names its object and does nothing.
                if (!item.isDefault)
                    NoteIfDead("popup " + item.path, withMenu);
                // Runs after the note, typically to bring back the tool that the click at `at`
                // needs.
                if (afterEach)
                    afterEach();
            }
            if (hides && showAgain)
                showAgain();
        }
        return disabled;
    }

    // Lives as long as the test, so windowsShown grows throughout; just the difference between two
    // looks has a meaning.
    PopupRecorder m_popups;
};

} // namespace

TEST_F(EveryCommand, RunsOnAnImportedScanOnSlicesAndIn3D)
{
    Open(ImportPhantom());
    // These may be disabled for lack of something to act on. Being a subset, the walk's answer may
    // leave some out, but a disabled item that is not listed fails the test.
    const QStringList lackingASubject{"View > Tool Properties", "Planning > Hide Implants",
                                      "Planning > Show Implants", "Tools > Gantry Tilt Correction..."};
    EXPECT_THAT(
        WalkTheMenus(),
        testing::IsSubsetOf(lackingASubject + QStringList{"View > Transparent mode", "View > Rotate"}));

    // An import leaves it to the user to say which way is up, and 3D waits for that.
    for (IVDentalPolyline* curve : Pane(ViewKind::Axial).GetScene().GetObjectsOfClass<IVDentalPolyline>())
        MUpdateDeleteTreeItem(this, &Doc(), curve->MakeHandle()).Send();
    Menu("Tools > Selection");
    Menu("View > Indicators > Orientation");
    (void)Picture(ViewKind::Sagittal);
    // The topmost label is the hot spot whose rectangle starts highest, whatever letter it shows
    // at the moment.
    const MRect label =
        std::ranges::min(Pane(ViewKind::Sagittal).GetShownSlice()->hotSpots, {}, [](const MHotSpot& spot) {
            return spot.rect.top;
        }).rect;
    dialogs.ExpectPopup("Top");
    ClickIn(ViewKind::Sagittal, {(label.left + label.right) / 2, (label.top + label.bottom) / 2});
    Menu("View > 3D");
    ASSERT_TRUE(Pane(ViewKind::Sagittal).Is3D());
    // Transparent mode and Rotate are no longer excused here: in 3D they have to be enabled.
    EXPECT_THAT(WalkTheMenus(), testing::IsSubsetOf(lackingASubject));
    Activate(Sagittal);
    EXPECT_THAT(PressEveryButton(Bar(PropertyBar::Visual3D)), testing::IsEmpty());
    // A point near the corner of the pane, meant to miss the objects and open the menu of the pane
    // itself.
    EXPECT_THAT(WalkThePopup(
                    Sagittal, [] { return QPoint(8, 8); }, [this] { Menu("Tools > Selection"); }, {}),
                testing::IsEmpty());

    // With nothing to save, to undo or to change.
    EXPECT_THAT(unchanged, testing::Each(testing::AnyOfArray(
                               QStringList{"menu File > Save Project", "menu Tools > Selection",
                                           "popup Unzoom", "popup Modes > Selection"})));

    // What the walk has left in the project has to survive saving and loading.
    const size_t objects = Doc().GetObjects().size();
    SaveAndReopen();
    EXPECT_EQ(Doc().GetObjects().size(), objects);
}

TEST_F(EveryCommand, TheCadShapesAnswerTheirPopups)
{
    OpenSmallScan(TestScan::Ball({40, 30, 10}, 8));
    // The slice through the middle of the ball; the shapes below are all placed in or across it.
    constexpr float kSlice = 10;
    Pane(Axial).ScrollToSliceIndex(static_cast<int>(kSlice), true);
    const auto reselect = ChooseTool("Tools > Selection");
    // Shapes are typed in the millimetres of the objects, and found again in the pane's pixels.
    const auto inObject = [this](Vec3f voxel) {
        // Goes from voxels to the space that both axes share, and from there back into the
        // coordinates of the objects.
        return Doc().GetObjectAxis().GetMatrix().ApplyInverse(Doc().GetImageAxis().GetMatrix().Apply(voxel));
    };
    const auto onObject = [this](const std::function<Vec3f()>& point) {
        // The point is computed on each call, so a click still hits a shape that its Properties
        // have just moved or resized. The function is copied in, as the caller's temporary is gone
        // by then.
        return [=, this] { return PixelAt(Axial, point(), &Doc().GetObjectAxis()); };
    };
    const auto clickAt = [this](float column, float row) {
        ClickIn(Axial, PixelAt(Axial, {column, row, kSlice}));
    };
    const auto typeTriple = [](const QDialog& dialog, const QString& group, Vec3f value) {
        const QWidget& fields = Find(dialog, group);
        Type(fields, "x", QString::number(value.x));
        Type(fields, "y", QString::number(value.y));
        Type(fields, "z", QString::number(value.z));
    };
    const auto typeAndConfirm = [](const char* label, float value) {
        // Label and value are copied, because the handler runs later, when the dialog opens.
        return [=](QDialog& dialog) {
            Type(dialog, label, QString::number(value));
            Click(dialog, "OK");
        };
    };
    const auto shownItems = [this] {
        QStringList paths;
        // Reads the latest recording, that is the whole menu in its own order, not the order in
        // which a walk chose the items.
        for (const PopupRecorder::Item& item : m_popups.items)
            paths << item.path;
        return paths;
    };
    // A title comes first and does nothing; Properties is answered with a change that shows in the pane, or
    // with none when `edits` is false; Delete comes last. Answers the disabled items.
    const auto walk = [&](const std::function<QPoint()>& at, bool edits = true) {
        // Starts with the state before any choice; afterEach adds one picture for each item
        // chosen. A menu with a title ends with four: before, title, Properties, Delete. One
        // without ends with three.
        std::vector<QImage> pictures{Picture(Axial)};
        const QStringList disabled = WalkThePopup(Axial, at,
                                                  [&] {
                                                      reselect();
                                                      pictures.push_back(Picture(Axial));
                                                  },
                                                  {});
        const bool titled = pictures.size() == 4;
        if (!titled)
            EXPECT_EQ(pictures.size(), 3U);
        else
            EXPECT_TRUE(pictures[1] == pictures[0]) << "the title did something";
        // Points at the picture after Properties, which is second to last in both cases. The one
        // before it shows the state that Properties started from, and the one after it the state
        // after Delete.
        const auto properties = pictures.end() - 2;
        EXPECT_EQ(properties[0] == properties[-1], !edits) << "Properties";
        EXPECT_FALSE(properties[1] == properties[0]) << "Delete";
        return disabled;
    };

    Menu("Torvix > Line > Draw");
    clickAt(15, 15);
    clickAt(45, 15);
    ASSERT_EQ(All<IVLine>().size(), 1U);
    const MRefHandle<IVLine> line = All<IVLine>()[0];
    dialogs.Expect("Line info", [&](QDialog& dialog) {
        // Moves one end by 4 mm, so that the line visibly turns and its midpoint, where the next
        // click goes, moves along.
        typeTriple(dialog, "Point 2", line->GetEnd() + Vec3f{0, 4, 0});
        Click(dialog, "OK");
    });
    reselect();
    EXPECT_THAT(walk(onObject([&] { return (line->GetStart() + line->GetEnd()) / 2.0f; })),
                testing::IsEmpty());
    EXPECT_THAT(shownItems(), testing::ElementsAre("Line", "Delete", "Properties"));
    EXPECT_THAT(All<IVLine>(), testing::IsEmpty());

    Menu("Torvix > Circle > Draw");
    // The three clicks lie on a circle about column 30, row 50 with a radius of 10 voxels.
    clickAt(40, 50);
    clickAt(30, 60);
    clickAt(20, 50);
    ASSERT_EQ(All<IVCircle>().size(), 1U);
    const MRefHandle<IVCircle> circle = All<IVCircle>()[0];
    // The new radius is worked out here, from the circle as it was drawn, before its Properties
    // open.
    dialogs.Expect("Circle Info", typeAndConfirm("radius", circle->GetRadius() + 2));
    reselect();
    EXPECT_THAT(walk(onObject([&] { return circle->GetPoints()[0]; })), testing::IsEmpty());
    EXPECT_THAT(shownItems(), testing::ElementsAre("Circle", "Delete", "Properties"));
    EXPECT_THAT(All<IVCircle>(), testing::IsEmpty());

    dialogs.Expect("Sphere Info", [&](QDialog& dialog) {
        typeTriple(dialog, "Coordinates", inObject({85, 25, kSlice}));
        Type(dialog, "radius", "6");
        Click(dialog, "OK");
    });
    Menu("Torvix > Sphere > Keyboard");
    ASSERT_EQ(All<IVSphere>().size(), 1U);
    const MRefHandle<IVSphere> sphere = All<IVSphere>()[0];
    // The direction of the columns in object coordinates. Taking the difference of two converted
    // points cancels any shift between the axes and leaves a direction.
    const Vec3f across = Normalized(inObject({1, 0, 0}) - inObject({}));
    dialogs.Expect("Sphere Info", typeAndConfirm("radius", 9));
    // Clicks the rim, one radius from the centre. The radius is read on each click, so the point
    // follows from 6 to 9.
    EXPECT_THAT(walk(onObject([&] { return sphere->GetCentre() + across * sphere->GetRadius(); })),
                testing::IsEmpty());
    EXPECT_THAT(shownItems(), testing::ElementsAre("Sphere", "Delete", "Properties"));
    EXPECT_THAT(All<IVSphere>(), testing::IsEmpty());

    // Seen edge on, as a line across the slice.
    dialogs.Expect("Plane Info", [&](QDialog& dialog) {
        typeTriple(dialog, "Coordinates", inObject({100, 60, kSlice}));
        typeTriple(dialog, "Direction", across);
        Click(dialog, "OK");
    });
    Menu("Torvix > Plane > KeyBoard");
    ASSERT_EQ(All<IVPlane>().size(), 1U);
    const MRefHandle<IVPlane> plane = All<IVPlane>()[0];
    dialogs.Expect("Plane Info", [&](QDialog& dialog) {
        // Moved along its own normal. A move within the plane would leave the same line on the
        // slice and look like no change.
        typeTriple(dialog, "Coordinates", plane->GetPoint() + across * 3.0f);
        Click(dialog, "OK");
    });
    EXPECT_THAT(walk(onObject([&] { return plane->GetPoint(); })), testing::IsEmpty());
    EXPECT_THAT(shownItems(), testing::ElementsAre("Plane", "Delete", "Properties"));
    EXPECT_THAT(All<IVPlane>(), testing::IsEmpty());

    // Standing across the slice, so that the slice cuts a ring out of it.
    dialogs.Expect("Cylinder info", [&](QDialog& dialog) {
        // Reaches 5 slices below and above the shown one, so its middle lies in the slice.
        typeTriple(dialog, "Point 1", inObject({70, 90, kSlice - 5}));
        typeTriple(dialog, "Point 2", inObject({70, 90, kSlice + 5}));
        Type(dialog, "radius", "4");
        Click(dialog, "OK");
    });
    Menu("Torvix > Cylinder > Keyboard");
    ASSERT_EQ(All<IVCylinder>().size(), 1U);
    const MRefHandle<IVCylinder> cylinder = All<IVCylinder>()[0];
    dialogs.Expect("Cylinder info", typeAndConfirm("radius", 6));
    // The middle of the axis lies in the slice, and one radius across from it is the ring that can
    // be clicked.
    EXPECT_THAT(walk(onObject([&] {
                    return (cylinder->GetStart() + cylinder->GetEnd()) / 2.0f
                           + across * cylinder->GetRadius();
                })),
                testing::IsEmpty());
    EXPECT_THAT(shownItems(), testing::ElementsAre("Distance", "Delete", "Properties"));
    EXPECT_THAT(All<IVCylinder>(), testing::IsEmpty());

    // A free-form curve has no title, and its Properties only lists what it is.
    Menu("Torvix > Freeform Curves > Draw");
    clickAt(20, 100);
    clickAt(35, 112);
    clickAt(50, 100);
    // The double click ends the curve on its last point without adding to it: the dialog below
    // still lists 3 control points.
    QTest::mouseDClick(&Pane(Axial).GetCanvas(), Qt::LeftButton, {}, PixelAt(Axial, {50, 100, kSlice}));
    Settle();
    ASSERT_EQ(All<IVNurbsCurve>().size(), 1U);
    const MRefHandle<IVNurbsCurve> curve = All<IVNurbsCurve>()[0];
    QStringList listed;
    dialogs.Expect("Freeform Curve info", [&](QDialog& dialog) {
        const auto& list = Find<QListWidget>(dialog);
        for (int row = 0; row < list.count(); ++row)
            listed << list.item(row)->text();
        Click(dialog, "OK");
    });
    reselect();
    // Properties alters nothing in the picture here, hence `false`. Its dialog does open, which is
    // enough to keep it out of `unchanged`.
    EXPECT_THAT(walk(onObject([&] { return curve->GetPoints()[curve->GetPoints().size() / 2]; }), false),
                testing::IsEmpty());
    EXPECT_THAT(shownItems(), testing::ElementsAre("Delete", "Properties"));
    EXPECT_THAT(listed, testing::ElementsAre("Order: 3", "Number of control points: 3", "Open"));
    EXPECT_THAT(All<IVNurbsCurve>(), testing::IsEmpty());

    // A cone has no menu of its own: a right click on it opens the pane's.
    Send(Command::DrawCone);
    clickAt(90, 100);
    clickAt(110, 100);
    clickAt(90, 105);
    clickAt(110, 108);
    ASSERT_EQ(All<IVCone>().size(), 1U);
    reselect();
    const auto popupAt = [&](QPoint at) {
        m_popups.armed = true;
        dialogs.ExpectPopup({});
        ClickIn(Axial, at, Qt::RightButton);
        return shownItems();
    };
    // Halfway along the cone the radius is (5 + 8) / 2 = 6.5, so row 106.5 is on its outline. The
    // menu there has to list the same items as the one near the corner of the pane.
    EXPECT_EQ(popupAt(PixelAt(Axial, {100, 106.5f, kSlice})), popupAt({8, 8}));

    // Titles name their objects and do nothing; everything else changed what the pane shows.
    EXPECT_THAT(unchanged, testing::IsEmpty());
    SaveAndReopen();
    EXPECT_EQ(All<IVCone>().size(), 1U);
}

TEST_F(EveryCommand, TheMarksAndAxesOfAFixtureAnswerTheirPopups)
{
    Frame().GetTabSet().AddPage(BrowserPage::Fixture1, new CFixtureTabDlg(1));
    OpenSmallScan();
    const auto reselect = ChooseTool("Tools > Selection");
    CProjectTab& page = Page(BrowserPage::Fixture1);
    Click(page, "Screw Tip 1");
    ClickIn(Axial, PixelAt(Axial, {30, 40, 10}));
    Click(page, "Marker 1");
    ClickIn(Axial, PixelAt(Axial, {90, 40, 10}));
    // The two marks together bring about the axis between them; no command asks for it.
    ASSERT_EQ(All<IVCylinderQvd>().size(), 1U);
    const MRefHandle<IVCylinderQvd> axis = All<IVCylinderQvd>()[0];
    const MRefHandle<IVSphereQvd> marker = All<IVSphereQvd>().at(1);
    // Guards the index above: the second sphere has to be the marker and not the screw tip.
    ASSERT_EQ(marker->GetPointKind(), 1);

    // The Properties of each are answered with a change; Delete goes last.
    const auto onObject = [this](const std::function<Vec3f()>& point) {
        return [=, this] { return PixelAt(Axial, point(), &Doc().GetObjectAxis()); };
    };
    dialogs.Expect("Cylinder info", [](QDialog& dialog) {
        Type(dialog, "radius", "3");
        Click(dialog, "OK");
    });
    // Kept as a value, because the axis is deleted before the marker's popup needs this direction.
    const Vec3f across = Normalized(axis->GetEnd() - axis->GetStart());
    // Along the rows, square to the axis.
    const MTransform toObject = Doc().GetObjectAxis().GetMatrix().Inverted();
    // The row direction is carried from the image into the objects' coordinates as a direction, so
    // that the shift between the two does not enter.
    const Vec3f aside =
        Normalized(toObject.ApplyToDirection(Doc().GetImageAxis().GetMatrix().ApplyToDirection({0, 1, 0})));
    // Clicks the side of the cylinder halfway along, one radius off its axis and away from the
    // marks at its ends. The radius is read anew, as Properties changes it.
    EXPECT_THAT(WalkThePopup(Axial, onObject([&] {
                                 return (axis->GetStart() + axis->GetEnd()) / 2.0f
                                        + aside * axis->GetRadius();
                             }),
                             reselect, {}),
                testing::IsEmpty());
    EXPECT_THAT(All<IVCylinderQvd>(), testing::IsEmpty()) << "a deleted axis stays deleted";

    dialogs.Expect("Sphere Info", [](QDialog& dialog) {
        Type(dialog, "radius", "4");
        Click(dialog, "OK");
    });
    EXPECT_THAT(WalkThePopup(Axial,
                             onObject([&] { return marker->GetCentre() + across * marker->GetRadius(); }),
                             reselect, {}),
                testing::IsEmpty());
    // The marker went with its own Delete, and the screw tip remains.
    EXPECT_EQ(All<IVSphereQvd>().size(), 1U);
    EXPECT_THAT(unchanged, testing::IsEmpty());

    // Marked again, the point brings its axis back.
    Click(page, "Marker 1");
    ClickIn(Axial, PixelAt(Axial, {90, 60, 10}));
    EXPECT_EQ(All<IVCylinderQvd>().size(), 1U);
    // The axis that came back has to be in the saved project too.
    SaveAndReopen();
    EXPECT_EQ(All<IVCylinderQvd>().size(), 1U);
}

TEST_F(EveryCommand, ToolbarsPopupsAndBrowserPagesAllWork)
{
    OpenSmallScan(TestScan::Ball({40, 30, 10}, 8));
    const auto reselect = ChooseTool("Tools > Selection");
    // Rotating needs 3D, and the tilt correction a tilted scan.
    EXPECT_THAT(WalkTheMainToolbar(), testing::IsSubsetOf(QStringList{"Rotate", "Gantry Tilt Correction"}));

    for (const auto& [mode, bar] : {std::pair{"Segmentation > Thresholding", PropertyBar::Threshold},
                                    {"Segmentation > Region Growing", PropertyBar::RegionGrow},
                                    {"Segmentation > Cavity Fill", PropertyBar::CavityFill},
                                    {"Segmentation > Edit", PropertyBar::MaskDraw},
                                    {"Torvix > Polyline Growing", PropertyBar::PolylineSelector}}) {
        SCOPED_TRACE(mode);
        Menu(mode);
        // Choosing a mode has to bring up its own bar before the buttons on it are pressed.
        ASSERT_TRUE(Bar(bar).isVisible());
        // Swapping needs a target mask that is in use, and a new project has only the one mask.
        EXPECT_THAT(PressEveryButton(Bar(bar)), testing::IsSubsetOf(QStringList{"< >"}));
    }
    Menu("Tools > Selection");
    EXPECT_THAT(PressEveryButton(Bar(PropertyBar::Visual2D)), testing::IsEmpty());

    // The line that marks the axial slice in the sagittal pane.
    Menu("Tools > Selection");
    Activate(Sagittal);
    const QImage marked = Picture(Sagittal);
    // Painting with and without the indicators shows where the line runs; the second choice of the
    // toggle puts it back for the clicks that follow.
    Menu("View > Indicators > Slice Indicators");
    const QImage plain = Picture(Sagittal);
    Menu("View > Indicators > Slice Indicators");
    const QPoint onIndicator = [&] {
        // Searches a single column from the top for the first pixel in which the two pictures
        // differ. QPoint() stands for none found and is caught by the check below.
        const int x = PixelAt(Sagittal, {64, 40, 10}).x();
        for (int y = 0; y < plain.height(); ++y) {
            if (plain.pixel(x, y) != marked.pixel(x, y))
                return QPoint(x, y);
        }
        return QPoint();
    }();
    ASSERT_FALSE(onIndicator.isNull());
    EXPECT_THAT(WalkThePopup(Sagittal, [&] { return onIndicator; }, reselect, {}), testing::IsEmpty());
    Activate(Axial);

    // From here the test gathers one object of each kind, spread over the axial pane so that a
    // click reaches the one that is meant.
    Menu("Reformat > Automatic Panoramic Curve Down");
    Menu("Reformat > Reformat Panoramic Curve");
    ASSERT_EQ(All<IVDentalPolyline>().size(), 1U);
    const IVDentalPolyline& curve = *All<IVDentalPolyline>()[0];
    ImportImplants({{50, 50, 15}});
    ASSERT_EQ(All<IVCylImplant>().size(), 1U);
    dialogs.Expect("Label Properties", [](QDialog& dialog) {
        Type(dialog, "Label", "AB");
        Click(dialog, "OK");
    });
    Menu("Segmentation > Label");
    // In pixels of the pane, not in voxels; the walk over the label's popup below clicks the same
    // pixel.
    ClickIn(Axial, {30, 30});
    dialogs.Expect("Sphere Info", [](QDialog& dialog) {
        Type(dialog, "radius", "15");
        Click(dialog, "OK");
    });
    Menu("Torvix > Sphere > Keyboard");
    Menu("Planning > Draw Nerve");
    // The nerve gets one point on this slice and one two slices further, both at the same pixel,
    // where its popup is opened later.
    ClickIn(Axial, {60, 90}, Qt::RightButton);
    Send(Command::NextSlice);
    Send(Command::NextSlice);
    ClickIn(Axial, {60, 90}, Qt::RightButton);
    ASSERT_EQ(All<IVNerve>().size(), 1U);
    Menu("Torvix > Point > Draw");
    ClickIn(Axial, {90, 40});
    ASSERT_EQ(All<IVPoint>().size(), 1U);

    const auto atObject = [this](ViewKind pane, const std::function<Vec3f()>& point, bool inImage = false) {
        // `point` is copied into the function and evaluated on each click, so it finds the object
        // where it is at that moment.
        return [=, this] {
            return PixelAt(pane, point(), inImage ? &Doc().GetImageAxis() : &Doc().GetObjectAxis());
        };
    };

    // Masks, models and the polyline database have no popup menu of their own; a right click on them opens
    // the pane's, which comes first. Rotating needs 3D.
    for (const ViewKind pane : {Axial, Panoramic, Sagittal, CrossSections}) {
        SCOPED_TRACE(static_cast<int>(pane));
        EXPECT_THAT(WalkThePopup(pane, [] { return QPoint(8, 8); }, reselect, {}),
                    testing::IsSubsetOf(QStringList{"Rotate"}));
    }
    Activate(Axial);
    const auto selectImplants = ChooseTool("Planning > Select Implant");
    selectImplants();
    // An implant answers while Select Implant is on, and a chosen item may switch the tool, so the
    // tool is chosen again after each. Once hidden, the implant comes back through the Planning
    // menu.
    EXPECT_THAT(WalkThePopup(Axial, atObject(Axial, [&] { return All<IVCylImplant>()[0]->GetP1(); }),
                             selectImplants, [this] { Menu("Planning > Show Implants"); }),
                testing::IsEmpty());
    reselect();
    EXPECT_THAT(WalkThePopup(Axial, [] { return QPoint(30, 30); }, reselect, {}), testing::IsEmpty());
    EXPECT_THAT(WalkThePopup(Axial, [] { return QPoint(90, 40); }, reselect, {}), testing::IsEmpty());
    // A hidden nerve cannot be clicked; no menu shows it again.
    EXPECT_THAT(WalkThePopup(
                    Axial, [] { return QPoint(60, 90); }, reselect,
                    [this] {
                        // Sends the nerve the same command as its popup would, which shows it
                        // again.
                        All<IVNerve>()[0]->OnCommand(PopupCommand::Visible, nullptr,
                                                     Pane(Axial).GetGrid().GetEngine(0));
                        Settle();
                    }),
                testing::IsEmpty());
    // The set goes last, with its "Delete Set".
    const auto firstSection = [&] {
        // Looked up on each click, since the items that delete run one after the other and the
        // first section may have gone by then. Without one the answer is the origin, which avoids
        // reading from an empty list.
        const std::vector<IVResliceSetReformat*> sets = All<IVResliceSetReformat>();
        return sets.empty() || sets[0]->GetReslices().empty() ? Vec3f{}
                                                              : sets[0]->GetReslices()[0]->GetCentre();
    };
    EXPECT_THAT(WalkThePopup(
                    Axial, atObject(Axial, firstSection), reselect,
                    [this] { Menu("Reformat > Show Reformat"); }, "Delete"),
                testing::IsEmpty());
    EXPECT_THAT(WalkThePopup(Axial,
                             atObject(Axial,
                                      [&] {
                                          // The middle of segment 2, an arbitrary place along the
                                          // curve. The curve goes after its set, as both walks end
                                          // by deleting.
                                          return curve.PointOnSegment({2, 0.5f});
                                      }),
                             reselect, {}),
                testing::IsEmpty());

    // The model and surface pages act on something.
    const size_t surfaces = All<IVSTLBased>().size();
    Menu("Segmentation > Thresholding");
    Click(Bar(PropertyBar::Threshold), "Apply");
    reselect();
    // The model of mask 0 is one new surface and the loaded ball the other, hence `surfaces + 2`
    // below.
    Calculate3D({0});
    ASSERT_TRUE(MakeTestBall({20, 20, 10}, 5)->SaveSTL(TempPath("ball.stl")));
    // Queued before the menu item that asks for a file.
    dialogs.ChooseFile(TempPath("ball.stl"));
    Menu("File > Load STL File..");
    ASSERT_EQ(All<IVSTLBased>().size(), surfaces + 2);

    // The fixture pages live with the browser but are never shown in it.
    for (int place = 0; place <= static_cast<int>(BrowserPage::Fixture3); ++place) {
        // Not all places have a page: the fixture pages are there only if something has added
        // them.
        if (!Frame().GetTabSet().GetPage(static_cast<BrowserPage>(place)))
            continue;
        CProjectTab& page = Page(static_cast<BrowserPage>(place));
        SCOPED_TRACE(qPrintable(page.windowTitle()));
        // Passed as beforeEach: a button that deletes an item may leave nothing selected, and the
        // next one would then be disabled.
        const auto selectFirst = [&page] {
            for (QTreeWidget* list : page.findChildren<QTreeWidget*>()) {
                if (list->topLevelItemCount() > 0)
                    list->setCurrentItem(list->topLevelItem(0));
            }
        };
        EXPECT_THAT(PressEveryButton(page, selectFirst), testing::IsEmpty());
    }

    reselect();
    ChooseTool("View > Indicators > Orientation")();
    (void)Picture(Axial);
    const auto onLabel = [this] {
        const MRect label = Pane(Axial).GetShownSlice()->hotSpots.at(0).rect;
        return QPoint{(label.left + label.right) / 2, (label.top + label.bottom) / 2};
    };
    // Deleting an orientation label is announced, and nothing acts on it.
    const qsizetype unchangedBefore = unchanged.size();
    EXPECT_THAT(WalkThePopup(Axial, onLabel, {}, {}), testing::IsEmpty());
    EXPECT_THAT(m_popups.items, testing::SizeIs(1));
    unchanged.resize(unchangedBefore);

    // An implant answers in 3D too.
    ImportImplants({{50, 50, 15}});
    IVCylImplant& implant = *All<IVCylImplant>().back();
    Activate(Sagittal);
    Menu("View > 3D");
    ASSERT_TRUE(Pane(Sagittal).Is3D());
    selectImplants();
    EXPECT_THAT(WalkThePopup(
                    Sagittal,
                    [&, this] {
                        return PixelAt(Sagittal, (implant.GetP1() + implant.GetEndPoint()) / 2.0f,
                                       &Doc().GetObjectAxis());
                    },
                    selectImplants, [this] { Menu("Planning > Show Implants"); }),
                testing::IsEmpty());
    ASSERT_FALSE(m_popups.items.empty());
    // The title proves that the click hit the implant. A miss would have opened the menu of the
    // pane, and its items might have passed as well.
    EXPECT_THAT(m_popups.items.front().path.toStdString(), testing::StartsWith("Implant "));
    // Returns to the slices, so that the project is saved from the view that it was opened in.
    Activate(Sagittal);
    Menu("View > 3D");

    // What was noted has to be on this list, but an entry need not have occurred. A newly dead
    // command therefore fails here until it works or is listed with its reason.
    EXPECT_THAT(unchanged, testing::Each(testing::AnyOfArray(QStringList{
                               // Nothing to save or to undo, or it is so already.
                               "menu File > Save Project", "toolbar Save Project", "toolbar Zoom Out",
                               "popup Unzoom", "popup Modes > Selection", "button Drawing Properties: &Draw",
                               "popup Make all Cross-Sections Visible", "button Implants: Select All",
                               "button Cross-Sections: Select All",
                               // Without a preview, the mask keeps the thresholds that it has.
                               "button Thresholding: &Cancel",
                               // The set is on show from that cross-section already.
                               "popup Look At Nx1",
                               // An inactive curve looks the same; it only refuses to be edited.
                               "popup Active"})));

    const size_t objects = Doc().GetObjects().size();
    SaveAndReopen();
    EXPECT_EQ(Doc().GetObjects().size(), objects);
}

TEST_F(EveryCommand, PopupsInsideThePanoramicAndCrossSectionPanesAllWork)
{
    OpenSmallScan(TestScan::Ball({40, 30, 10}, 8));
    const auto reselect = ChooseTool("Tools > Selection");
    const auto selectImplants = ChooseTool("Planning > Select Implant");
    Menu("Reformat > Automatic Panoramic Curve Down");
    Menu("Reformat > Reformat Panoramic Curve");
    ASSERT_EQ(All<IVDentalPolyline>().size(), 1U);
    const IVDentalPolyline& curve = *All<IVDentalPolyline>()[0];
    ASSERT_EQ(All<IVResliceSetReformat>().size(), 1U);
    const IVResliceSetReformat& sections = *All<IVResliceSetReformat>()[0];
    // The middle section leaves neighbours on both sides: the nerve uses the next one and the
    // panoramic pane the third before it.
    const int middle = static_cast<int>(sections.GetReslices().size() / 2);
    const auto centreOf = [&](int index) { return sections.GetReslices().at(index)->GetCentre(); };
    // The cell in which a section appears after ScrollToSliceIndex; `plant` counts on this for its
    // clicks.
    const auto centreCell = [this] { return Pane(CrossSections).GetGrid().GetCount() / 2; };
    const std::optional<MCurvePosition> onCurve = curve.FindNearestSegment(centreOf(middle).XY());
    ASSERT_TRUE(onCurve);
    // The panoramic pane draws each segment of the curve in a cell of its own, so the segment
    // nearest to the middle section is also the number of its cell.
    const int strip = onCurve->segment;
    const IVAxis& objects = Doc().GetObjectAxis();
    const auto atHeight = [](Vec3f point, float z) { return Vec3f{point.x, point.y, z}; };

    // An upright implant on the middle cross-section, and below it a nerve traced from that cross-section
    // to the next; both lie in the panoramic image too.
    IVCylImplant* implant = nullptr;
    IVNerve* nerve = nullptr;
    // Runs once for each pane, as a walk ends by deleting both objects, and sets the two pointers
    // afresh. It leaves the middle section in the centre cell and the Selection tool on.
    const auto plant = [&] {
        Pane(CrossSections).ScrollToSliceIndex(middle, true);
        Settle();
        const Vec3f top = atHeight(centreOf(middle), 16);
        ImportImplants({top});
        implant = All<IVCylImplant>().back();
        Menu("Planning > Draw Nerve");
        const auto below = [&](int index) { return atHeight(centreOf(index), 3); };
        // A left click sets the first point on the middle section. After the scroll the next
        // section stands in the same cell, where a right click sets the last point and ends the
        // nerve.
        ClickIn(CrossSections, PixelAt(CrossSections, below(middle), &objects, centreCell()));
        Pane(CrossSections).ScrollToSliceIndex(middle + 1, true);
        Settle();
        ClickIn(CrossSections, PixelAt(CrossSections, below(middle + 1), &objects, centreCell()),
                Qt::RightButton);
        // Null if no nerve came about; the caller checks both pointers before it uses them.
        nerve = All<IVNerve>().empty() ? nullptr : All<IVNerve>().back();
        Pane(CrossSections).ScrollToSliceIndex(middle, true);
        Settle();
        reselect();
    };
    const auto showNerve = [&] {
        nerve->OnCommand(PopupCommand::Visible, nullptr, Pane(Axial).GetGrid().GetEngine(0));
        Settle();
    };
    const auto showImplants = [this] { Menu("Planning > Show Implants"); };

    // The cell of the panoramic pane is fixed, whereas -1 stands for the centre cell, which is
    // looked up at each click.
    for (const auto& [pane, cell] : {std::pair{Panoramic, strip}, {CrossSections, -1}}) {
        SCOPED_TRACE(pane == Panoramic ? "panoramic" : "cross-sections");
        plant();
        ASSERT_TRUE(implant && nerve);
        const auto at = [&, pane, cell](const std::function<Vec3f()>& point) {
            // `point` is a parameter of the outer function and has to be copied, because the inner
            // one is called after that has returned. The objects it refers to outlive both.
            return [&, pane, cell, point] {
                return PixelAt(pane, point(), &objects, cell < 0 ? centreCell() : cell);
            };
        };
        // The image itself, away from every object and from the line that marks the axial slice: further
        // along the curve, or across it.
        const auto away = [&, pane] {
            // The direction from one end of the section to the other, 5 mm long, leads sideways
            // past the implant without leaving the section.
            const IVReslice& section = *sections.GetReslices().at(middle);
            const Vec3f across = Normalized(section.GetP2() - section.GetP1()) * 5.0f;
            return atHeight(pane == Panoramic ? centreOf(middle - 3) : centreOf(middle) + across, 13);
        };
        // Rotating needs 3D.
        EXPECT_THAT(WalkThePopup(pane, at(away), reselect, {}), testing::IsSubsetOf(QStringList{"Rotate"}));
        selectImplants();
        EXPECT_THAT(WalkThePopup(pane, at([&] { return (implant->GetP1() + implant->GetEndPoint()) / 2.0f; }),
                                 selectImplants, showImplants),
                    testing::IsEmpty());
        // Stops before front() is called on an empty list. The title then shows that the implant
        // answered and not the pane.
        ASSERT_FALSE(m_popups.items.empty());
        EXPECT_THAT(m_popups.items.front().path.toStdString(), testing::StartsWith("Implant "));
        reselect();
        // The path starts on the middle section, which is the one in the centre cell.
        EXPECT_THAT(WalkThePopup(pane, at([&] { return nerve->GetPath().front(); }), reselect, showNerve),
                    testing::IsEmpty());
        ASSERT_FALSE(m_popups.items.empty());
        EXPECT_THAT(m_popups.items.front().path.toStdString(), testing::StartsWith("Nerve "));
        // Last, since looking at the axial slice turns the pane to it.
        Activate(pane);
        // Makes sure that the lines are on whatever the walks have left, so that the two toggles
        // below give off and then on again.
        ChooseTool("View > Indicators > Slice Indicators")();
        const QImage marked = Picture(pane);
        Menu("View > Indicators > Slice Indicators");
        const QImage plain = Picture(pane);
        Menu("View > Indicators > Slice Indicators");
        const QPoint onIndicator = [&] {
            // In a cell without the implant, or beside it.
            const int cell = pane == Panoramic ? (strip == 0 ? 1 : 0) : centreCell();
            const MRect shown = Pane(pane).GetGrid().GetEngine(cell).GetOutputRect().ToRect();
            const int column = pane == Panoramic ? shown.GetCentre().x : shown.left + 20;
            for (int y = 0; y < plain.height(); ++y) {
                if (plain.pixel(column, y) != marked.pixel(column, y))
                    return QPoint(column, y);
            }
            return QPoint();
        }();
        // A null point means that the two pictures agree along the whole column, so there is no
        // line to click.
        ASSERT_FALSE(onIndicator.isNull());
        EXPECT_THAT(WalkThePopup(pane, [&] { return onIndicator; }, reselect, {}), testing::IsEmpty());
    }

    EXPECT_THAT(unchanged,
                testing::Each(testing::AnyOfArray(QStringList{"popup Unzoom", "popup Modes > Selection"})));
    // Implants and nerves have been planted and deleted twice by now; what is left has to be the
    // same after loading.
    const size_t objectCount = Doc().GetObjects().size();
    SaveAndReopen();
    EXPECT_EQ(Doc().GetObjects().size(), objectCount);
}
