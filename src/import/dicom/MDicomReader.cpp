/*
 * Turns a DICOM file with a single 16-bit grey image into image settings and grey values. Identify
 * reads the data set, refuses what the later steps cannot handle, and stores the layout, plane,
 * names, sample format and place of the pixels. ReadImage depends on that state and reads the
 * pixels themselves, native or JPEG, before SampleFormat maps them to grey values. In between,
 * TakeSeriesLean may replace the image settings and have the image transposed. Failures leave
 * their reason in m_refusal.
 */
#include "import/dicom/MDicomReader.h"

#include "core/geometry/Vec.h"
#include "imaging/pixels/MImageBuffer.h"
#include "import/dicom/DicomGeometry.h"
#include "import/dicom/MJpegDecoder.h"
#include "import/readers/PlaneLean.h"
#include "platform/TextEncoding.h"

namespace {

constexpr int kSampleBits = 16;
constexpr int kGreyValueOfWater = 1024;

} // namespace

bool MDicomReader::Identify()
{
    // Clears what an earlier file may have left, since a new one need not set it again.
    m_refusal.clear();
    m_isTransposed = false;
    m_plane.reset();
    MDicomDataSet data;
    switch (data.Read(*m_stream)) {
    case MDicomDataSet::Status::NotDicom:
        // No reason is recorded: the file is simply of another format, not a DICOM file that is
        // refused.
        return false;
    case MDicomDataSet::Status::UnsupportedSyntax:
        return Refuse("its transfer syntax " + data.GetText(DicomTag::TransferSyntax) + " is not supported");
    case MDicomDataSet::Status::NoPixelData:
        return Refuse("it is damaged or holds no image");
    case MDicomDataSet::Status::Directory:
        return Refuse(
            "it is the DICOMDIR of a medium, which lists images but holds none; import the files it lists");
    case MDicomDataSet::Status::Read:
        break;
    }
    // Asks Appears, not Contains, because a sequence that is long or of undefined length is passed
    // over and has no kept value.
    if (data.Appears(DicomTag::SharedFunctionalGroups) || data.Appears(DicomTag::PerFrameFunctionalGroups))
        return Refuse("it is an enhanced image, whose frames are described in functional groups, "
                      "which are not supported");
    // Comes before the placement, which is given the image settings filled in here.
    if (!TakeLayout(data))
        return false;
    const DicomPlacement placement = ReadDicomPlacement(data, m_settings.image);
    if (!placement.refusal.empty())
        return Refuse(placement.refusal);
    m_plane = placement.plane;
    TakeSampleFormat(data);
    // Writes the patient name into the image settings, so it must run before they are copied to
    // m_stored, from which TakeSeriesLean builds them anew.
    TakeNames(data);
    // Read as stored, neither turned nor tilted by its plane, until its series says how it leans: one
    // slice cannot tell a tilted gantry from a reformatted stack, and slices of one series whose
    // directions differ by their rounding must not fall apart into several sets.
    m_stored = m_settings.image;
    m_pixels = data.GetPixelData();
    m_settings.dataOffset = m_pixels.offset;
    m_settings.headerSize = TruncateTo<int>(static_cast<double>(m_pixels.offset));
    return true;
}

// Starts from the image as stored and not from the current settings, so a second call does not
// build on the first. Without a plane, the image stays as stored.
void MDicomReader::TakeSeriesLean(const PlaneLean& lean)
{
    if (!m_plane)
        return;
    m_isTransposed = lean.isTransposed;
    m_settings.image = StackDicomImage(*m_plane, lean, m_stored);
}

// Returns false in every case, so that a caller can record the reason and fail in one statement.
bool MDicomReader::Refuse(std::string reason)
{
    m_refusal = std::move(reason);
    return false;
}

// Missing counts of frames, samples and bits pass as one frame, one sample and 16 bits. A missing
// size or spacing is refused, as nothing can stand in for it.
bool MDicomReader::TakeLayout(const MDicomDataSet& data)
{
    if (data.GetNumber(DicomTag::NumberOfFrames).value_or(1) > 1)
        return Refuse("it holds several frames");
    if (data.GetWord(DicomTag::SamplesPerPixel).value_or(1) != 1)
        return Refuse("it is a colour image");
    if (data.GetWord(DicomTag::BitsAllocated).value_or(kSampleBits) != kSampleBits)
        return Refuse("its pixels do not have 16 bits");

    MImageInfo& image = m_settings.image;
    image.width = data.GetWord(DicomTag::Columns).value_or(0);
    image.height = data.GetWord(DicomTag::Rows).value_or(0);
    if (image.width == 0 || image.height == 0)
        return Refuse("it has no image size");

    const std::vector<double> spacing = data.GetNumbers(DicomTag::PixelSpacing);
    const double along = spacing.empty() ? 0 : spacing[0];
    // A single value holds for both directions. Without any, both are 0 and the check below
    // refuses the image.
    const double across = spacing.size() > 1 ? spacing[1] : along;
    if (!(std::min(along, across) > 0))
        return Refuse("it has no valid pixel spacing");
    if (!AreSquarePixels(along, across))
        return Refuse("its pixels are not square");
    image.pixelSize = static_cast<float>(along);
    return true;
}

void MDicomReader::TakeSampleFormat(const MDicomDataSet& data)
{
    const int bits = data.GetWord(DicomTag::BitsStored).value_or(0);
    // Missing or impossible bit counts become 16, which keeps the table in ToGreyValues between 2
    // and 65536 entries. Without a pixel representation the samples count as signed.
    m_format = {
        .bitsStored = bits >= 1 && bits <= kSampleBits ? bits : kSampleBits,
        .isSigned = data.GetWord(DicomTag::PixelRepresentation).value_or(1) != 0,
        .padding = data.GetWord(DicomTag::PixelPaddingValue),
        .hasRescale = data.Has(DicomTag::RescaleSlope) || data.Has(DicomTag::RescaleIntercept),
        .slope = data.GetNumber(DicomTag::RescaleSlope).value_or(1),
        .intercept = data.GetNumber(DicomTag::RescaleIntercept).value_or(0),
    };
}

void MDicomReader::TakeNames(const MDicomDataSet& data)
{
    // A missing modality leaves the setting as it was; one that does not start with "MR" counts as
    // CT.
    if (data.Has(DicomTag::Modality))
        m_settings.modality =
            data.GetText(DicomTag::Modality).starts_with("MR") ? Modality::Mr : Modality::Ct;
    // Contains, not Has: a name that is present but empty still replaces the one in the settings.
    if (data.Contains(DicomTag::PatientName))
        m_settings.image.patientName = data.GetPersonName(DicomTag::PatientName);
    if (data.Contains(DicomTag::InstitutionName))
        m_settings.institute = data.GetDecodedText(DicomTag::InstitutionName);
    // Reconstructions of one scan share its frame of reference; only the series tells them apart.
    m_scanIdentity = data.GetDecodedText(DicomTag::PatientId) + '\\' + data.GetText(DicomTag::StudyUid) + '\\'
                     + data.GetText(DicomTag::FrameOfReferenceUid) + '\\' + data.GetText(DicomTag::SeriesUid);
    const std::string number(Trimmed(data.GetText(DicomTag::SeriesNumber)));
    const std::string description(Trimmed(data.GetDecodedText(DicomTag::SeriesDescription)));
    // Number 3 and description "Chest" give "series 3 Chest"; without a number, the description
    // stands alone.
    m_seriesName = number.empty() ? description : "series " + number;
    if (!number.empty() && !description.empty())
        m_seriesName += " " + description;
}

bool MDicomReader::ReadImage(MImageBuffer16& image)
{
    if (!m_isTransposed)
        return ReadStoredImage(image);
    // The callback fills a buffer in the stored orientation, which is then turned into the
    // caller's image.
    return ReadTransposed(image, [this](MImageBuffer16& stored) { return ReadStoredImage(stored); });
}

// The image must have its size already, as its buffer decides how much is read: 512 x 512 samples
// need 524288 bytes. Longer pixel data are accepted and the rest is ignored.
bool MDicomReader::ReadStoredImage(MImageBuffer16& image)
{
    if (m_pixels.isJpeg)
        return ReadJpegImage(image);
    m_refusal.clear();
    // Identify left the stream in the byte order of the data set, which the pixels need not share.
    m_stream->SetFileByteOrder(m_pixels.byteOrder);
    if (m_pixels.length < image.GetData().size_bytes())
        return Refuse("its pixel data are shorter than its image");
    if (!m_stream->Seek(m_pixels.offset) || !m_stream->ReadArray(image.GetData()))
        return Refuse("its pixel data are cut short");
    m_format.ToGreyValues(image.GetData());
    return true;
}

bool MDicomReader::ReadJpegImage(MImageBuffer16& image)
{
    m_refusal.clear();
    const std::optional<Bytes> bytes = MDicomDataSet::ReadFragments(*m_stream, m_pixels.offset);
    if (!bytes)
        return Refuse("its pixel data are cut short");
    MJpegDecoder decoder(*bytes);
    const std::optional<JpegProcess> process = decoder.Decode(image);
    if (!process)
        return Refuse("its " + decoder.GetFailure());

    // A copy, so that adjustments for this JPEG process do not carry over into another reading.
    SampleFormat format = m_format;
    // Here the samples are taken as whole signed 16-bit words, whatever the data set says of their
    // bits; its rescale and padding still apply.
    if (*process == JpegProcess::AlternateLossless) {
        format.bitsStored = kSampleBits;
        format.isSigned = true;
    } else if (*process == JpegProcess::Dct && !format.hasRescale) {
        // These samples are grey values already.
        format = {.isSigned = false, .padding = std::nullopt, .intercept = -kGreyValueOfWater};
    }
    format.ToGreyValues(image.GetData());
    return true;
}

// Computes the grey value of each possible stored value once and then looks the samples up, in
// place. With 12 bits the table has 4096 entries; a signed 0xFFF is 4095 - 4096 = -1, and with
// slope 1 and intercept 0 it becomes 1023.
void MDicomReader::SampleFormat::ToGreyValues(std::span<uint16_t> samples) const
{
    const int count = 1 << bitsStored;
    const int mask = count - 1;
    // Added in 64 bits, so that an intercept near the limit of 32 bits cannot overflow.
    const int64_t offset = int64_t{TruncateTo<int32_t>(intercept)} + kGreyValueOfWater;
    std::vector<uint16_t> greyValues(count);
    for (int stored = 0; stored < count; ++stored) {
        const int value = isSigned && stored >= count / 2 ? stored - count : stored;
        // Compared as a sign-extended 16-bit word: with 12 signed bits, stored 0x830 is -2000 and
        // matches a padding of 0xF830.
        const bool isPadding = padding && *padding == static_cast<uint16_t>(value);
        greyValues[stored] = isPadding ? 0 : ToGreyValue(TruncateTo<int32_t>(value * slope) + offset);
    }
    // Padding may lie outside the stored bits, where the mask would turn it into tissue.
    const int paddingWord = padding ? *padding : -1;
    // The whole word is compared before masking: with 12 bits, a padding of 0x8000 would otherwise
    // be looked up as 0. Without padding the word is -1, which no unsigned sample equals. The mask
    // drops bits above the stored ones and keeps the index inside the table.
    for (uint16_t& sample : samples)
        sample = sample == paddingWord ? 0 : greyValues[sample & mask];
}
