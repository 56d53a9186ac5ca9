/*
 * Builds two fixed-size dialogs out of the layout helpers: one turns through picture pages, the
 * other lists version and system facts. Both do their work in the constructor and then only wait
 * to be closed, apart from the page buttons and the button that opens the second dialog from the
 * first.
 */
#include "controls/dialogs/CAboutDlg.h"

#include "controls/Icons.h"
#include "core/system/MSystemInfo.h"
#include "core/system/MVersionInfo.h"
#include "core/text/Format.h"

#include <QStackedWidget>

namespace {

constexpr QSize kTopSize(560, 110);
constexpr QSize kPageSize(560, 260);
constexpr QSize kIconSize(64, 64);

QLabel* Picture(const QString& name, QSize size)
{
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setPixmap(LoadIcon(name).pixmap(size));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

// An entry that cannot be found gives an empty text, so the labels around it still appear.
QString VersionText(std::string_view entry)
{
    return ToQString(MVersionInfo::GetString(entry).value_or(""));
}

QLabel* Megabytes(uint64_t bytes)
{
    constexpr uint64_t kMegabyte = 1 << 20;
    // Adding half a megabyte rounds to the nearest: 1.5 MB, or 1572864 bytes, shows as 2 MB.
    return ValueLabel(ToQString(Sprintf("%lu MB", (bytes + kMegabyte / 2) / kMegabyte)));
}

} // namespace

CAboutDlg::CAboutDlg(const QString& topPicture, const QStringList& pages)
    : MDialog("About", {}, QDialogButtonBox::Ok)
{
    auto* stack = new QStackedWidget;
    for (const QString& page : pages)
        stack->addWidget(Picture(page, kPageSize));
    const auto turn = [stack](int step) {
        // Adding count() keeps the left side of % from going negative when stepping back: on the
        // first of three pages, (0 + 3 - 1) % 3 gives 2, the last page.
        stack->setCurrentIndex((stack->currentIndex() + stack->count() + step) % stack->count());
    };

    AddButton("System Information", [] { CSystemInfoDlg().DoModal(); });
    // Each button's lambda holds its own copy of `turn`, and with it the pointer to the stack, so
    // it still works after the constructor has returned.
    SetContent(Column({Picture(topPicture, kTopSize), stack,
                       Row({kStretch, MakeButton("<<", [turn] { turn(-1); }),
                            MakeButton(">>", [turn] { turn(1); }), kStretch})}));
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

CSystemInfoDlg::CSystemInfoDlg(Variant variant)
    : MDialog("About " + VersionText("ProductName"), {}, QDialogButtonBox::Ok)
{
    // Queried while the dialog is built; the memory figures do not change while it is open.
    const MSystemInfo system;
    const QString processor = ToQString(system.GetProcessorName() + " " + system.GetProcessorLevelName());
    // The version line names the kind of processor that the program was built for.
    QLabel* version = ValueLabel(VersionText("ProductName") + " V" + VersionText("FileVersion") + " for "
                                 + "Intel X86 (486+)");
    QFormLayout* facts = Form({
        {"Operating System :", ValueLabel(ToQString(system.GetOsName() + " - " + system.GetServicePack()))},
        {"Processor :", ValueLabel(processor)},
        {"Total RAM :", Megabytes(system.GetTotalMemory())},
        {"Free RAM :", Megabytes(system.GetFreeMemory())},
    });
    // This variant replaces the title set above and appends one more row to the same form.
    if (variant == Variant::Uninstaller) {
        setWindowTitle("About Pelory");
        facts->addRow("Free Virtual Memory :", Megabytes(system.GetFreeVirtualMemory()));
    }
    SetContent(
        Row({Picture("application", kIconSize),
             Column({version, ValueLabel(VersionText("LegalCopyright") + " " + VersionText("CompanyName")),
                     Group({}, facts)})}));
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}
