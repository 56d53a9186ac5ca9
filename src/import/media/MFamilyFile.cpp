/*
 * Reads image files from a medium by way of memory and sorts a directory's files into image sets.
 * Recognise() reads the identification extent alone; Convert() and ReadPixels() read the whole
 * file, for a target file or the caller's buffer. CreateImageSets() calls Recognise() on each file
 * before it uses the reader's details, and drops those that fail.
 */
#include "import/media/MFamilyFile.h"

#include "core/feedback/MProgressMonitor.h"
#include "core/feedback/Messages.h"
#include "imaging/pixels/MCompressedImage.h"
#include "import/scsi/MScsiDevice.h"

#include <algorithm>

namespace {

constexpr char kUnreadableImage[] = "The image could not be read from the medium";

} // namespace

MFamilyFile::MFamilyFile(const MFamilyTraits& traits, std::unique_ptr<MImageReader> reader)
    : MMediumFile(std::move(reader))
    , m_traits(traits)
{
}

bool MFamilyFile::Recognise()
{
    Bytes bytes;
    if (!m_reader || !ReadFileBytes(Extent::Identification, bytes))
        return false;
    MMemoryStream stream(bytes);
    m_reader->AttachStream(&stream);
    const bool identified = m_reader->Identify();
    // The stream is local to this call, so the reader must let go of it before the return.
    m_reader->AttachStream(nullptr);
    if (identified)
        UpdateLabel();
    return identified;
}

bool MFamilyFile::Convert(const MPathName& target, ConversionMode mode, MFilePlacer* placer)
{
    if (!IsAnySelected())
        return false;
    const MPathName path = target.GetFolder().WithFileName(m_targetName);
    StartConversion();
    Bytes bytes;
    bool written = ReadFileBytes(Extent::Whole, bytes);
    if (written) {
        MMemoryStream stream(bytes);
        written = WriteImageFile(stream, path, mode, placer);
    } else {
        NoteUnreadableSource({}, kUnreadableImage);
    }
    StatusPrintf("%s : Conversion of %s to \"%s\"%s", written ? "Success" : "Failed", m_traits.imageWord,
                 path.GetFullPath().c_str(), DescribeFailure(!written).c_str());
    return written;
}

// The capacity counts pixels, not bytes. The buffer is written only when everything before has
// succeeded.
bool MFamilyFile::ReadPixels(uint16_t* buffer, size_t capacity)
{
    if (!IsAnySelected())
        return false;
    StartConversion();
    Bytes bytes;
    bool read = m_reader && ReadFileBytes(Extent::Whole, bytes);
    // Without a reader no read was tried, so the medium is not given as the reason.
    if (m_reader && !read)
        NoteUnreadableSource({}, kUnreadableImage);
    if (read) {
        MMemoryStream stream(bytes);
        m_reader->AttachStream(&stream);
        m_reader->GetSettings().mode = ConversionMode::Plain;
        MCompressedImage image;
        const MImageInfo& info = m_reader->GetImageInfo();
        // The size is tested after Identify(), through a reference to the reader's own details.
        // The 64-bit product keeps a size such as 65536 by 65536, which is 4294967296 pixels, from
        // overflowing.
        read = m_reader->Identify() && int64_t{info.width} * info.height <= static_cast<int64_t>(capacity)
               && m_reader->ConvertImage(image);
        m_reader->AttachStream(nullptr);
        if (!read)
            NoteUnreadableSource({}, m_reader->GetRefusal());
        if (read) {
            const std::span<const uint16_t> pixels = image.GetCache().GetData();
            std::copy(pixels.begin(), pixels.end(), buffer);
        }
    }
    StatusPrintf("%s : Conversion of %s%s", read ? "Success" : "Failed", m_traits.memoryWord,
                 DescribeFailure(!read).c_str());
    return read;
}

bool MFamilyDirectory::CreateImageSets()
{
    if (m_imageSets || Is(MediumFlag::kImageSet))
        return true;
    Expand();
    if (m_children.empty())
        return false;
    MImageSetList& sets = ProvideImageSetList();

    // Taken out of the tree first, because the loop adds the set directories to the same list of
    // children.
    Children pending = TakeChildren();
    std::vector<MMediumEntry*> setDirectories;
    {
        const MProgressPass pass(0, static_cast<double>(pending.size()), "%s", m_label.c_str());
        for (size_t index = 0; index < pending.size(); ++index) {
            // Progress moves before a file can be passed over, so skipped files count as well.
            if (m_traits.progressByIndex)
                pass.SetPosition(static_cast<double>(index));
            else
                pass.Step();
            auto* file = dynamic_cast<MMediumFile*>(pending[index].get());
            if (!file || !file->Recognise() || !file->GetReader())
                continue;
            const MImageReader& reader = *file->GetReader();
            // Sets are named after this directory, but a directory may hold several patients, and those
            // must not merge: the reader's patient name still tells the sets apart.
            MImageInfo info = reader.GetImageInfo();
            // The line break keeps the two parts apart: "AB" with "C" and "A" with "BC" would
            // otherwise join to the same text.
            const std::string scan = info.patientName + '\n' + reader.GetScanIdentity();
            info.patientName = m_label;
            const MImageSetList::Place place = sets.FindOrAdd(info, scan, reader.GetSeriesName());
            // Directories are made in the order of the set numbers, so a number equal to their
            // count starts a new one and a lower one finds its directory by index.
            if (place.set >= std::ssize(setDirectories)) {
                std::unique_ptr<MMediumDirectory> directory = MakeSetDirectory();
                directory->SetDevice(m_device);
                if (m_device && m_traits.setBlockSize != 0)
                    m_device->SetLogicalBlockSize(m_traits.setBlockSize);
                directory->AddFlags(MediumFlag::kImageSet);
                directory->SetTargetName(sets.MakeSetFolderName(place.set));
                directory->SetLabel(sets.GetPatientName(place.set));
                setDirectories.push_back(&AddChild(std::move(directory)));
            }
            // Named before the move, after which pending holds null at this place.
            file->SetTargetName(sets.MakeImageFileName(place.set, place.image));
            MMediumEntry& directory = *setDirectories[static_cast<size_t>(place.set)];
            directory.AddChild(std::move(pending[index]));
            directory.IsAnySelected();
        }
    }
    LabelImageSets(setDirectories, sets);
    // What was not recognised leaves the tree with the pending list.
    return true;
}
