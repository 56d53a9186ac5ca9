/*
 * Collects files and support parameters for one job in an MTarnParams, using a wizard of two
 * pages. The first page pairs inputs with output names and reads the profile of the output format.
 * The second is loaded from the result, so the first page's Commit has to run before GetNextPage.
 * RunTarnWizard wraps the dialog: it reads the last formats from the configuration beforehand and
 * writes formats and profile afterwards. Lengths are held as whole units and shown in millimetres.
 */
#include "shell/layers/CTarnWizard.h"

#include "controls/MCtrlList.h"
#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "layers/supports/MTarnJob.h"
#include "layers/supports/SupportFormats.h"
#include "platform/FileFailures.h"
#include "shell/layers/MOutputDirectory.h"
#include "shell/layers/MWizard.h"
#include "shell/layers/NumberFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

namespace {

// This section holds just the two chosen formats. The parameters have a section for each format.
constexpr char kTypesSection[] = "Tarn";
constexpr char kNothingChosen[] = "Please select some files and add them to the conversion list.";
// A float, so that dividing a whole number of units by it keeps the fraction.
constexpr auto kUnits = static_cast<float>(kUnitsPerMillimetre);

// Chooses the input files and a name for each output. Paths are appended to m_added and never
// taken out while the page lives, and the rows of the list refer to them by index. Rows can
// therefore be removed or sorted without renumbering.
class CPageTarn : public MWizardPage {
public:
    explicit CPageTarn(MTarnParams& params)
        : MWizardPage("Tarn - File Selection", "page_tarn_file.htm", Buttons::Next)
        , m_params(params)
    {
        constexpr int kOutputColumnWidth = 160;
        // Both boxes follow the order of kSupportFormats, so an index in a box is also the index
        // of a format. The input box gets one entry more at its end, which stands for no format.
        for (const MSupportFormat& format : kSupportFormats) {
            m_inputFormat->addItem(format.listTitle);
            m_outputFormat->addItem(format.listTitle);
        }
        m_inputFormat->addItem("All Files (*.*)");
        // The index comes from the configuration and may be out of range. With n formats the last
        // entry has index n, so n + 5 becomes n and -1 becomes 0.
        m_inputFormat->setCurrentIndex(std::clamp(params.inputFormat, 0, m_inputFormat->count() - 1));
        m_list->setTextElideMode(Qt::ElideMiddle);
        m_list->AddTextColumn("Outputfiles", kOutputColumnWidth, true);
        m_list->AddTextColumn("Inputfiles", 0);

        setLayout(
            Column({Row({Column({LabelFor("Input &Directory:", m_folders), m_folders}),
                         Column({LabelFor("&Input Files:", m_files), m_files})}),
                    Form({{"Input Format:", m_inputFormat},
                          {"Output Directory:", m_directory.MakeLayout()},
                          {"Output &Format:", m_outputFormat}}),
                    LabelFor("&Selected Files:", m_list),
                    Row({m_list, Column({MakeAddButton([this] { OnAddFiles(); }),
                                         MakeButton("&Remove", [this] { OnRemoveFiles(); }), kStretch})})}));
    }

    // Rebuilds both file lists from the rows, so that an input and its output share an index. The
    // lists are replaced even if the page is then refused. The formats and the profile are taken
    // over only once all checks have passed.
    bool Commit() override
    {
        // Cleared because the page can be committed more than once.
        m_params.inputs.clear();
        m_params.outputs.clear();
        for (int row = 0; row < m_list->GetRowCount(); ++row) {
            // The row's number finds the input, not its position. After the first of three rows is
            // removed, row 0 holds number 1 and yields m_added[1].
            m_params.inputs.push_back(m_added[m_list->GetRow(row)->GetData().number]);
            m_params.outputs.push_back(m_directory.Get());
            m_params.outputs.back().SetName(m_list->GetCell(row, 0)->text.toStdString());
        }
        if (m_params.inputs.empty()) {
            Warnf("%s", kNothingChosen);
            return false;
        }
        const MSupportFormat* format = FindSupportFormat(m_outputFormat->currentIndex());
        // Each output is compared with all the inputs, not just its own, and under the extension
        // of the output format. Without a format, the first entry of kSupportFormats lends its
        // extension.
        for (const MPathName& output : m_params.outputs) {
            if (!output.HasFileName()
                || NamesAnyOf(output.WithExtension((format ? format : kSupportFormats)->extension),
                              m_params.inputs)) {
                Warnf("Please give every output a name that is not that of an input file.");
                return false;
            }
        }
        m_params.inputFormat = m_inputFormat->currentIndex();
        // With no output format chosen, the index -1 is stored as 255.
        m_params.outputFormat = static_cast<uint8_t>(m_outputFormat->currentIndex());
        // Without a format there is no section to read, and the parameters stay as they are.
        if (format)
            m_params.ReadProfile(OpenConfiguration(), format->section);
        return true;
    }

private:
    void OnInitDialog() override
    {
        // Sets the filter and the output format for the input format chosen in the constructor.
        // setCurrentIndex does not emit activated, so this has to be called by hand.
        OnInputFormatChanged();
        m_folders->SetFileList(m_files);
        m_folders->Fill();
        m_folders->SelectPath(m_directory.Get());
        // Connected after SelectPath, so that only later changes of folder propose an output
        // directory.
        connect(m_folders, &MCtrlDirTree::PathChanged, this,
                [this] { m_directory.Propose(m_folders->GetPath()); });
        connect(m_inputFormat, &QComboBox::activated, this, [this] { OnInputFormatChanged(); });
    }

    void OnInputFormatChanged()
    {
        const MSupportFormat* format = FindSupportFormat(m_inputFormat->currentIndex());
        m_files->SetFilter(format ? format->extension : ".*");
        // The output format follows the input format, on opening as well as on each choice. "All
        // Files" leaves the box without a choice.
        m_outputFormat->setCurrentIndex(format ? m_inputFormat->currentIndex() : -1);
    }

    void OnAddFiles()
    {
        if (m_files->selectedItems().isEmpty())
            Warnf("%s", kNothingChosen);
        for (const MPathName& path : m_files->GetSelectedPaths()) {
            // The size before push_back is the index the path is about to get: the first file is
            // numbered 0 and becomes m_added[0]. The row must therefore be added before the path.
            MCtrlListRow& row = m_list->AddRow(static_cast<int>(m_added.size()));
            // The prefix keeps the proposed name apart from the input, since Commit refuses an
            // output that names an input file. A file named scan is proposed as s_scan.
            row.AddCell("s_" + ToQString(path.GetName()));
            row.AddCell(ToQString(path.GetFullPath()));
            m_added.push_back(path);
        }
        m_files->clearSelection();
    }

    void OnRemoveFiles()
    {
        if (m_list->selectedItems().isEmpty())
            Warnf("Please select a file from the conversion list to delete.");
        // Deleting a Qt item also takes it out of its list. The path stays in m_added, so the
        // numbers of the other rows remain valid.
        qDeleteAll(m_list->selectedItems());
    }

    MTarnParams& m_params;
    MCtrlDirTree* m_folders = new MCtrlDirTree;
    MCtrlFileList* m_files = new MCtrlFileList;
    QComboBox* m_inputFormat = new QComboBox;
    QComboBox* m_outputFormat = new QComboBox;
    MOutputDirectory m_directory;
    MCtrlList* m_list = new MCtrlList;
    /// A row of the list holds the index of its own.
    std::vector<MPathName> m_added;
};

// Edits the hatching, perforation and support values for the chosen output format. It does not
// load itself on opening: the wizard calls LoadFromParameters, because the values depend on the
// format chosen on the page before. Commit works on a copy and replaces the parameters only when
// they pass.
class CPageTarnParams : public MWizardPage {
public:
    explicit CPageTarnParams(MTarnParams& params)
        : MWizardPage("Tarn - Support Generation Parameters", "page_tarn_params.htm", Buttons::BackAndFinish)
        , m_params(params)
    {
        QGroupBox* hatching = Group("&Hatching", Form({FieldRow("X hatching space :", m_spacingX),
                                                       FieldRow("Y hatching space :", m_spacingY)}));
        QGroupBox* perforation = Group(
            "&Perforation", Column({Form({FieldRow("Number of straight layers :", m_straightLayers, ""),
                                          FieldRow("Perforation length :", m_perforationLength),
                                          FieldRow("Perforation angle :", m_perforationAngle, "degrees")}),
                                    m_borders}));
        QGroupBox* support = Group(
            "&Support",
            Column(
                {Form({FieldRow("Angle :", m_angle, "degrees"),
                       FieldRow("Starting height :", m_startingHeight), FieldRow("XY offset :", m_xyOffset),
                       FieldRow("Connection length :", m_connectionLength)}),
                 Row({m_toEndingHeight, FieldRow("", m_endingHeight).field}), m_fullHeight, kStretch}));
        setLayout(Column(
            {Form({{"Output Format:", m_format}}), Row({Column({hatching, perforation}), support}),
             Row({kStretch, MakeButton("Restore Defaults", [this] { OnRestoreDefaults(); })}), kStretch}));
        // The signal carries the new state, so choosing Full Height disables the field and leaving
        // it enables the field again.
        connect(m_fullHeight, &QRadioButton::toggled, m_endingHeight, &QWidget::setDisabled);
    }

    void LoadFromParameters()
    {
        for (const auto& [field, length] : GetLengths(m_params))
            ShowFraction(field, static_cast<float>(*length) / kUnits);
        m_straightLayers->SetUInt(m_params.straightLayers);
        ShowFraction(m_perforationAngle, m_params.perforationAngle);
        ShowFraction(m_angle, m_params.supportAngle);
        m_borders->setChecked(m_params.perforateBorders);
        // INT32_MAX as ending height means full height. The field then shows the starting height
        // instead of that huge number. Whoever switches to an ending height has to raise it, as
        // Commit refuses equal heights.
        const bool full = m_params.endingHeight == INT32_MAX;
        (full ? m_fullHeight : m_toEndingHeight)->setChecked(true);
        ShowFraction(m_endingHeight,
                     static_cast<float>(full ? m_params.supportHeight : m_params.endingHeight) / kUnits);

        const MSupportFormat* format = FindSupportFormat(m_params.outputFormat);
        // Ssl turns off the Y spacing, the perforation fields and the straight layers, and turns
        // on the connection length. Without a known format both spacings and the perforation
        // fields are off, while the straight layers stay open.
        const bool paths = format && format->format == LayerFormat::Ssl;
        m_format->setText(format ? format->title : "Unknown");
        m_spacingX->setEnabled(format != nullptr);
        for (QWidget* field :
             std::initializer_list<QWidget*>{m_spacingY, m_perforationLength, m_perforationAngle, m_borders})
            field->setEnabled(format && !paths);
        m_connectionLength->setEnabled(paths);
        m_straightLayers->setEnabled(!paths);
    }

    bool Commit() override
    {
        // The ending height counts only when Full Height is off, and it has to be strictly
        // greater: 5 and 5 are refused.
        if (!m_fullHeight->isChecked() && m_endingHeight->GetFloat() <= m_startingHeight->GetFloat()) {
            Warnf("Please enter an ending height greater than %.4f", m_startingHeight->GetFloat());
            return RefuseField(m_endingHeight);
        }
        // Starting from a copy carries over what has no field here, such as the files and formats,
        // and a refusal leaves m_params untouched.
        MTarnParams entered = m_params;
        // The pointers lead into the copy, so writing through them fills `entered` and not
        // m_params.
        for (const auto& [field, length] : GetLengths(entered))
            *length = TruncateTo(field->GetFloat() * kUnits);
        entered.endingHeight =
            m_fullHeight->isChecked() ? INT32_MAX : TruncateTo(m_endingHeight->GetFloat() * kUnits);
        // Limited before the cast, which would wrap around otherwise: 70000 becomes 65535 instead
        // of 4464.
        entered.straightLayers =
            static_cast<uint16_t>(std::min<unsigned>(m_straightLayers->GetUInt(), UINT16_MAX));
        entered.perforationAngle = m_perforationAngle->GetFloat();
        entered.supportAngle = m_angle->GetFloat();
        entered.perforateBorders = m_borders->isChecked();
        // An empty text means that no fault was found.
        if (const std::string fault = FindSupportFault(entered); !fault.empty()) {
            Warnf("%s", fault.c_str());
            return false;
        }
        m_params = entered;
        return true;
    }

private:
    // Pairs each length field with its parameter, for loading and storing alike. The struct is an
    // argument because loading passes m_params and Commit passes its copy. The pointers are valid
    // only as long as that struct. The starting height is kept in supportHeight.
    [[nodiscard]] std::vector<std::pair<MCtrlNumEdit*, int32_t*>> GetLengths(MTarnParams& params) const
    {
        return {{m_spacingX, &params.hatchSpacing.x},
                {m_spacingY, &params.hatchSpacing.y},
                {m_perforationLength, &params.perforationLength},
                {m_startingHeight, &params.supportHeight},
                {m_xyOffset, &params.xyOffset},
                {m_connectionLength, &params.connectionLength}};
    }

    // Reads the section named after the format with " Defaults" added, straight into m_params and
    // so ahead of Commit. Without a known format it only reloads the fields, which drops entries
    // not yet committed.
    void OnRestoreDefaults()
    {
        if (const MSupportFormat* format = FindSupportFormat(m_params.outputFormat))
            m_params.ReadProfile(OpenConfiguration(), format->section + std::string(" Defaults"));
        LoadFromParameters();
    }

    MTarnParams& m_params;
    QLabel* m_format = ValueLabel();
    MCtrlNumEdit* m_spacingX = new MCtrlNumEdit;
    MCtrlNumEdit* m_spacingY = new MCtrlNumEdit;
    MCtrlNumEdit* m_straightLayers = new MCtrlNumEdit;
    MCtrlNumEdit* m_perforationLength = new MCtrlNumEdit;
    MCtrlNumEdit* m_perforationAngle = new MCtrlNumEdit;
    QCheckBox* m_borders = new QCheckBox("Perforated borders");
    MCtrlNumEdit* m_angle = new MCtrlNumEdit;
    MCtrlNumEdit* m_startingHeight = new MCtrlNumEdit;
    QRadioButton* m_toEndingHeight = new QRadioButton("Ending Height :");
    QRadioButton* m_fullHeight = new QRadioButton("Full Height");
    MCtrlNumEdit* m_endingHeight = new MCtrlNumEdit;
    MCtrlNumEdit* m_xyOffset = new MCtrlNumEdit;
    MCtrlNumEdit* m_connectionLength = new MCtrlNumEdit;
};

// Leads from the file page to the parameter page, both working on the caller's parameters. The
// parameter page is kept as a member because it has to be loaded again on the way forward.
class CTarnWizard : public MWizard {
public:
    explicit CTarnWizard(MTarnParams& params)
        : MWizard("Tarn - Support Generator Wizard")
        , m_parameters(new CPageTarnParams(params))
    {
        auto* files = new CPageTarn(params);
        AddPage(files);
        AddPage(m_parameters);
        ShowPage(*files);
    }

private:
    // The only step forward leads to the parameter page, so the current page does not matter.
    // Loading here, and not in the constructor, shows the profile that the file page has just
    // read.
    MWizardPage* GetNextPage(MWizardPage&) override
    {
        m_parameters->LoadFromParameters();
        return m_parameters;
    }

    CPageTarnParams* m_parameters;
};

} // namespace

// Returns true only for a finished wizard. The caller's parameters may have changed even when it
// returns false, since the pages write into them directly.
bool RunTarnWizard(MTarnParams& params)
{
    const MProfileFile before = OpenConfiguration();
    params.inputFormat = before.GetInt(kTypesSection, "InputType", params.inputFormat);
    params.outputFormat =
        static_cast<uint8_t>(before.GetInt(kTypesSection, "OutputType", params.outputFormat));
    // Taken after the configuration is read, so that only changes made in the wizard count as a
    // difference.
    const std::pair shown{params.inputFormat, params.outputFormat};
    const bool finished = CTarnWizard(params).DoModal();
    // A wizard that was only looked at leaves the settings alone.
    if (!finished && std::pair{params.inputFormat, params.outputFormat} == shown)
        return false;

    FileFailures::Forget();
    MProfileFile configuration = OpenConfiguration();
    // The profile is written only for a finished wizard with a known format. The two format
    // choices below are also kept when the wizard was cancelled after changing them.
    if (const MSupportFormat* format = FindSupportFormat(params.outputFormat); format && finished)
        params.WriteProfile(configuration, format->section);
    configuration.SetInt(kTypesSection, "InputType", params.inputFormat);
    configuration.SetInt(kTypesSection, "OutputType", params.outputFormat);
    // A failed save only warns. A finished wizard still returns true, so its job goes ahead.
    if (!configuration.Save())
        Warnf("The settings could not be written to %s.%s", kConfigurationFileName,
              SaveFailureNote().c_str());
    return finished;
}
