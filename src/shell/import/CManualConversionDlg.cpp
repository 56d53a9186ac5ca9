/*
 * Turns form fields into an MRawReader that describes the layout of raw files, and back.
 * RunForFiles() checks and sorts the files, then runs the dialog. A template fills the fields
 * through SetFromReader(); the fields return through ReadLayout(), which FillReader() and
 * Validate() wrap. The preview is handed Validate() too, and OK stores the template only after
 * that has passed. m_files refers to the caller's vector, so sorting and moving take effect there
 * at once.
 */
#include "shell/import/CManualConversionDlg.h"

#include "controls/MCtrlPathStatic.h"
#include "core/feedback/Messages.h"
#include "shell/import/CConversionPreviewDlg.h"

#include <QScrollBar>

namespace {

constexpr int kDecimals = 7;
constexpr int kMostImages = 32767;
// Indexes of the byte order box, so they follow the order in which MakeImageFields() adds its
// texts.
enum ByteOrderItem { kHighByteFirst, kLowByteFirst };

/// The field's label greys out with it.
void EnableField(QWidget& field, bool enabled)
{
    field.setEnabled(enabled);
    // The label is found through the window, so the field must already be in the dialog: a call
    // before SetContent() would miss it.
    for (QLabel* label : field.window()->findChildren<QLabel*>()) {
        if (label->buddy() == &field)
            label->setEnabled(enabled);
    }
}

} // namespace

std::optional<MRawReader> CManualConversionDlg::RunForFiles(std::vector<MPathName>& files)
{
    const auto differs = [&](const MPathName& file) {
        return file.GetFileSize() != files.front().GetFileSize();
    };
    if (files.empty())
        return std::nullopt;
    // One layout has to fit all the files, and Validate() tests it against the size of the first
    // alone.
    if (std::any_of(files.begin(), files.end(), differs)) {
        MessageBoxf({MessageIcon::None},
                    "Not all the files are equal in size.\nPlease only select files of equal size.");
        return std::nullopt;
    }
    // Matches the button that MakeMultipleFilesPage() checks at the start. The new order stays in
    // the caller's vector even after Cancel.
    SortRawFiles(files, FileOrder::Numerical);
    CManualConversionDlg dialog(files);
    return dialog.DoModal() ? dialog.FillReader() : std::nullopt;
}

CManualConversionDlg::CManualConversionDlg(std::vector<MPathName>& files)
    : MDialog("Manual Conversion Options", "dlg_unformatted.htm")
    , m_files(files)
    , m_isSingleFile(files.size() == 1)
{
    auto* filePage = new QWidget;
    filePage->setLayout(m_isSingleFile ? MakeSingleFilePage() : MakeMultipleFilesPage());
    m_templates = new CTemplatesPage([this] { return FillReader(); },
                                     [this](const MRawReader& reader) { SetFromReader(reader); });
    m_pages->addTab(filePage, m_isSingleFile ? "Single File" : "Multiple Files");
    m_pages->addTab(m_templates, "Templates");
    SetContent(Row({Column({m_pages, Group("C&ompression", Row({m_compression})), MakePreviewSwitch()}),
                    MakeImageFields()}));
    m_templates->ApplyCurrentTemplate();
    // A template that changes neither the type nor the image count raises no signal, so the fields
    // are set here once in any case.
    EnableFields();
}

QLayout* CManualConversionDlg::MakeSingleFilePage()
{
    auto* path = new MCtrlPathStatic;
    path->SetPath(ToQString(m_files.front().GetFullPath()));
    m_interHeaderSize = new MCtrlNumEdit;
    m_imageCount = new QSpinBox;
    // Lifts the value from 0 to 1 before the slot is connected; EnableFields() would otherwise run
    // while the type box is still empty.
    m_imageCount->setRange(1, kMostImages);
    connect(m_imageCount, &QSpinBox::valueChanged, this, [this] { EnableFields(); });
    return Column({path,
                   Form({{"File Size :", ValueLabel(QString::number(m_files.front().GetFileSize()))},
                         {"File Header Size :", m_headerSize},
                         {"Number of Images per File :", m_imageCount},
                         {"Inter-Image Header Size :", m_interHeaderSize}}),
                   kStretch});
}

QLayout* CManualConversionDlg::MakeMultipleFilesPage()
{
    m_fileNames = new MCtrlListBoxEx;
    const auto makeOrder = [this](const char* text, FileOrder order) {
        auto* button = new QRadioButton(text);
        button->setChecked(order == FileOrder::Numerical);
        // clicked, unlike toggled, also comes for a button that is already checked, so a second
        // click undoes moves made by hand.
        connect(button, &QRadioButton::clicked, this, [this, order] {
            SortRawFiles(m_files, order);
            ShowFiles(-1);
        });
        return button;
    };
    QGroupBox* sort = Group("Sort", Column({makeOrder("Num.", FileOrder::Numerical),
                                            makeOrder("Alpha.", FileOrder::Alphabetical)}));
    QGroupBox* move = Group("Move", Column({MakeButton("Up", [this] { MoveFile(-1); }),
                                            MakeButton("Down", [this] { MoveFile(1); })}));
    move->setEnabled(false);
    connect(m_fileNames, &QListWidget::currentRowChanged, move,
            [move](int row) { move->setEnabled(row >= 0); });
    // Fills the list before its width is measured, since sizeHintForColumn() looks at the items.
    ShowFiles(-1);
    // Wide enough for the names that scanners give; longer ones scroll.
    constexpr int kShownCharacters = 40;
    // With characters 7 pixels wide the cap is 280: names of 180 pixels keep 180, names of 400 get
    // 280 and scroll.
    const int names =
        std::min(m_fileNames->sizeHintForColumn(0), kShownCharacters * fontMetrics().averageCharWidth());
    m_fileNames->setMinimumWidth(names + m_fileNames->verticalScrollBar()->sizeHint().width()
                                 + 2 * m_fileNames->frameWidth());
    return Column({Row({m_fileNames, Column({sort, move, kStretch})}),
                   Form({{"File Size :", ValueLabel(QString::number(m_files.front().GetFileSize()))},
                         {"File Header Size :", m_headerSize}})});
}

QLayout* CManualConversionDlg::MakeImageFields()
{
    for (const MSampleTypeInfo& type : kSampleTypes)
        m_type->addItem(type.name);
    m_byteOrder->addItems({"High byte first (SGI)", "Low byte first (DOS)"});
    m_orientation->setMaxLength(3);
    m_height->setObjectName("Height");
    // Connected after the items are added, because the first addItem() already changes the current
    // index.
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] {
        ProposeRange();
        EnableFields();
    });
    return Column({Group("Scan", Form({{"Patient Name :", m_patient},
                                       {"Institute :", m_institute},
                                       {"Orientation :", m_orientation},
                                       {"Size :", Row({m_width, "X", m_height})},
                                       {"First Table Position :", Row({m_position, "mm"})},
                                       {"Slice Distance :", Row({m_sliceDistance, "mm"})},
                                       {"Pixel Size :", Row({m_pixelSize, "mm"})},
                                       {"Gantry Tilt :", Row({m_tilt, "degrees"})}})),
                   Group("Pixels", Form({{"Type :", m_type},
                                         {"Byte Swapping :", m_byteOrder},
                                         {"Minimum Image Value :", m_minimum},
                                         {"Maximum Image Value :", m_maximum},
                                         {"", m_invert}}))});
}

QCheckBox* CManualConversionDlg::MakePreviewSwitch()
{
    auto* shown = new QCheckBox("&Show Preview");
    auto* preview = new CConversionPreviewDlg(
        m_files, [this] { return Validate(); }, this);
    // setChecked() does not raise clicked, so unchecking the box when the preview closes does not
    // come back here.
    connect(shown, &QCheckBox::clicked, preview, [preview](bool checked) {
        preview->setVisible(checked);
        if (checked)
            preview->UpdatePreview();
    });
    connect(preview, &QDialog::finished, shown, [shown] { shown->setChecked(false); });
    return shown;
}

void CManualConversionDlg::ShowFiles(int currentRow)
{
    // clear() drops the current row without a signal. Letting it go first raises
    // currentRowChanged, which greys out the Move box; a row set at the end turns it on again.
    m_fileNames->setCurrentRow(-1);
    m_fileNames->clear();
    for (const MPathName& file : m_files)
        m_fileNames->addItem(ToQString(file.GetFileName()));
    m_fileNames->setCurrentRow(currentRow);
}

void CManualConversionDlg::MoveFile(int step)
{
    const int from = m_fileNames->currentRow();
    const int to = from + step;
    // With three files, Down on row 2 gives 3 and Up on row 0 gives -1; both leave the order
    // alone.
    if (from < 0 || to < 0 || to >= std::ssize(m_files))
        return;
    std::swap(m_files[from], m_files[to]);
    ShowFiles(to);
}

PixelType CManualConversionDlg::GetPixelType() const
{
    // kSampleTypes must follow the order of PixelType, starting at value 1: box index 0 gives 1,
    // and SetFromReader() takes the 1 off again.
    return static_cast<PixelType>(m_type->currentIndex() + 1);
}

void CManualConversionDlg::ProposeRange()
{
    const MSampleTypeInfo& info = kSampleTypes[m_type->currentIndex()];
    m_minimum->SetDouble(info.lowest, 0);
    // UShort gets kMaxGreyValue instead of the highest value in its table entry.
    m_maximum->SetDouble(GetPixelType() == PixelType::UShort ? kMaxGreyValue : info.highest, 0);
}

// Relies on the order of PixelType: the single-byte types stand before Short.
void CManualConversionDlg::EnableFields()
{
    // Single bytes have no order, and one image has no gap after it.
    EnableField(*m_byteOrder, GetPixelType() >= PixelType::Short);
    // The two fields exist only on the page for a single file and are null otherwise.
    if (m_isSingleFile)
        EnableField(*m_interHeaderSize, m_imageCount->value() > 1);
}

void CManualConversionDlg::SetFromReader(const MRawReader& reader)
{
    const MReaderSettings& settings = reader.GetSettings();
    m_patient->setText(ToQString(settings.image.patientName));
    m_institute->setText(ToQString(settings.institute));
    m_orientation->setText(ToQString(settings.image.orientation));
    m_width->SetInt(settings.image.width);
    m_height->SetInt(settings.image.height);
    m_position->SetFloat(settings.image.slicePosition, kDecimals);
    m_sliceDistance->SetFloat(settings.sliceDistance, kDecimals);
    m_pixelSize->SetFloat(settings.image.pixelSize, kDecimals);
    m_tilt->SetFloat(settings.image.gantryTilt, kDecimals);
    m_compression->SetMode(settings.mode);
    m_headerSize->SetInt(settings.headerSize);
    if (m_isSingleFile) {
        m_interHeaderSize->SetInt(settings.interHeaderSize);
        m_imageCount->setValue(settings.imageCount);
    }

    // The type goes first, because it proposes a range.
    const MRawMapping& mapping = reader.GetMapping();
    // If the index changes, ProposeRange() runs at once and overwrites both ends; the range of the
    // reader is written below, after it.
    m_type->setCurrentIndex(static_cast<int>(settings.pixelType) - 1);
    // An order that neither choice names leaves the choice as it is.
    if (mapping.swapType == MByteOrder::kBigEndian || mapping.swapType == MByteOrder::kLittleEndian)
        m_byteOrder->setCurrentIndex(mapping.swapType == MByteOrder::kBigEndian ? kHighByteFirst
                                                                                : kLowByteFirst);
    m_minimum->SetDouble(mapping.minimum, 0);
    m_maximum->SetDouble(mapping.maximum, 0);
    m_invert->setChecked(mapping.invert);
    // Brings the page with the file fields to the front, as the call can come from the Templates
    // tab.
    m_pages->setCurrentIndex(0);
}

std::optional<MRawReader> CManualConversionDlg::FillReader()
{
    // Tested here as well as in ReadLayout(), since the exchange below already reads two numbers.
    if (!CheckNumericFields(*this))
        return std::nullopt;
    // Ends that were typed the wrong way round are exchanged on the screen too.
    if (const double minimum = m_minimum->GetDouble(); minimum > m_maximum->GetDouble()) {
        // minimum keeps the old lower end, so this write does not lose it: 4095 and 0 become 0 and
        // 4095.
        m_minimum->SetDouble(m_maximum->GetDouble(), 0);
        m_maximum->SetDouble(minimum, 0);
    }
    return ReadLayout();
}

std::optional<MRawReader> CManualConversionDlg::ReadLayout() const
{
    if (!CheckNumericFields(*this))
        return std::nullopt;
    MRawReader reader;
    MReaderSettings& settings = reader.GetSettings();
    // The orientation is stored in capitals: "sag" becomes "SAG".
    settings.image = {.width = m_width->GetInt(),
                      .height = m_height->GetInt(),
                      .pixelSize = m_pixelSize->GetFloat(),
                      .orientation = ToUpper(m_orientation->text().toStdString()),
                      .patientName = m_patient->text().toStdString(),
                      .gantryTilt = m_tilt->GetFloat(),
                      .slicePosition = m_position->GetFloat()};
    settings.institute = m_institute->text().toStdString();
    settings.sliceDistance = m_sliceDistance->GetFloat();
    settings.mode = m_compression->GetMode();
    settings.pixelType = GetPixelType();
    settings.headerSize = m_headerSize->GetInt();
    // For several files the two settings keep what a new MRawReader has.
    if (m_isSingleFile) {
        settings.interHeaderSize = m_interHeaderSize->GetInt();
        settings.imageCount = m_imageCount->value();
    }

    MRawMapping& mapping = reader.GetMapping();
    mapping.SetRange(m_minimum->GetDouble(), m_maximum->GetDouble());
    mapping.invert = m_invert->isChecked();
    // Set for single-byte types too, where the greyed-out box still has a choice.
    mapping.swapType =
        m_byteOrder->currentIndex() == kHighByteFirst ? MByteOrder::kBigEndian : MByteOrder::kLittleEndian;
    return reader;
}

std::optional<MRawReader> CManualConversionDlg::Validate()
{
    std::optional<MRawReader> reader = ReadLayout();
    if (!reader)
        return std::nullopt;
    // Ends that were typed the wrong way round are refused here, not exchanged.
    reader->GetMapping().minimum = m_minimum->GetDouble();
    reader->GetMapping().maximum = m_maximum->GetDouble();
    // The first file stands for all, because RunForFiles() lets only files of equal size through.
    const std::optional<MRawProblem> problem = FindRawProblem(*reader, m_files.front().GetFileSize());
    if (!problem)
        return reader;

    const MessageIcon icon = problem->field == RawField::Orientation ? MessageIcon::Warning
                             : problem->field == RawField::FileSize  ? MessageIcon::Error
                                                                     : MessageIcon::Question;
    MessageBoxf({icon}, "%s", problem->message.c_str());
    // In the order of RawField.
    QWidget* const fields[] = {m_orientation, m_sliceDistance, m_pixelSize,       m_width,   m_height,
                               m_imageCount,  m_headerSize,    m_interHeaderSize, m_minimum, m_width};
    // The value of the field is the index, so a RawField added or moved needs the same change in
    // the table.
    RefuseField(fields[static_cast<int>(problem->field)]);
    return std::nullopt;
}

// RunForFiles() reads the fields again after this; they are those that Validate() has just passed.
bool CManualConversionDlg::OnOK()
{
    const std::optional<MRawReader> reader = Validate();
    if (reader)
        m_templates->StoreCurrentTemplate(reader);
    return reader.has_value();
}

bool CManualConversionDlg::OnCancel()
{
    // Hands over no layout, in contrast to OK, which passes the one it has checked.
    m_templates->StoreCurrentTemplate(std::nullopt);
    return true;
}
