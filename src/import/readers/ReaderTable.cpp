/*
 * Finds the reader for a file by trying the detectors in the order of their table, all on one open
 * stream. A detector answers with images, with a refusal, or with neither, and only the last lets
 * the search go on. The outcome is written to the status window.
 */
#include "import/readers/ReaderTable.h"

#include "core/feedback/Messages.h"
#include "core/io/MFileStream.h"
#include "import/dicom/MDicomReader.h"
#include "import/readers/MAcrNema1Reader.h"
#include "import/readers/MAdvantageReader.h"
#include "import/readers/MAnalyzeReader.h"
#include "import/readers/MElscintReader.h"
#include "import/readers/MGe9800Reader.h"
#include "import/readers/MHiLightReader.h"
#include "import/readers/MIscReader.h"
#include "import/readers/MPhilipsReader.h"
#include "import/readers/MPickerReader.h"
#include "import/readers/MSiemensReader.h"
#include "import/readers/MToshibaXReader.h"
#include "import/readers/MYmsReader.h"

namespace {

using Images = std::vector<std::unique_ptr<MImageReader>>;

/// Leaves the refusal of a reader that knows the file for one it cannot import.
using Detector = Images (*)(MFileStream& stream, const MPathName& path, std::string& refusal);

struct ReaderRow {
    const char* description;
    Detector detect;
};

// An earlier detector may have left the stream anywhere, so it is rewound first. The reader is
// detached again whatever the result, because it can outlive the stream, which DetectImageFileType
// closes over as a local.
bool IdentifyOn(MImageReader& reader, MFileStream& stream)
{
    reader.AttachStream(&stream);
    const bool identified = stream.Seek(0) && reader.Identify();
    reader.AttachStream(nullptr);
    return identified;
}

// A reader that does not know the file has to leave its refusal empty, or the search would stop at
// it.
template <class Reader>
Images DetectImage(MFileStream& stream, const MPathName& /*path*/, std::string& refusal)
{
    auto reader = std::make_unique<Reader>();
    Images images;
    if (IdentifyOn(*reader, stream))
        images.push_back(std::move(reader));
    else
        refusal = reader->GetRefusal();
    return images;
}

// The volume is gone on return, and only the readers split from it live on. A volume that splits
// into no images counts as not recognised.
Images DetectAnalyzeVolume(MFileStream& stream, const MPathName& path, std::string& /*refusal*/)
{
    MAnalyzeReader volume(path);
    return IdentifyOn(volume, stream) ? volume.SplitImages() : Images();
}

Images DetectPickerArchive(MFileStream& stream, const MPathName& /*path*/, std::string& /*refusal*/)
{
    return stream.Seek(0) && MPickerReader::IsPickerFile(stream) ? MPickerReader::SplitFile(stream)
                                                                 : Images();
}

/// The order counts: a file may satisfy more than one reader.
constexpr ReaderRow kReaders[] = {
    {"a DICOM file", DetectImage<MDicomReader>},
    {"a Philips file", DetectImage<MPhilipsReader>},
    {"a YMS file", DetectImage<MYmsReader>},
    {"a Advantage file", DetectImage<MAdvantageReader>},
    {"an HiLight file", DetectImage<MHiLightReader>},
    {"a Elscint file", DetectImage<MElscintReader>},
    {"a GE9800 file", DetectImage<MGe9800Reader>},
    {"a ACR-Nema V2.0 file", DetectImage<MAcrNemaReader>},
    {"a ACR-Nema V1.0 file", DetectImage<MAcrNema1Reader>},
    {"a Toshiba IS&C file", DetectImage<MIscReader>},
    {"a Siemens file", DetectImage<MSiemensReader>},
    {"an Analyze file", DetectAnalyzeVolume},
    {"a Toshiba X Series file", DetectImage<MToshibaXReader>},
    {"a Picker file", DetectPickerArchive},
};

} // namespace

// An empty result stands for a file that cannot be opened, is refused or is unknown; only the
// status line tells which. These lines go out directly, so an MHeldReaderLines does not hold them
// back.
std::vector<std::unique_ptr<MImageReader>> DetectImageFileType(const MPathName& path)
{
    const std::string name = path.GetFullPath();
    MFileStream stream;
    if (!stream.OpenRead(path)) {
        StatusPrintf("\"%s\" cannot be opened.", name.c_str());
        return {};
    }
    for (const ReaderRow& row : kReaders) {
        // Fresh for each row, so that no refusal carries over to the next reader.
        std::string refusal;
        Images images = row.detect(stream, path, refusal);
        if (!images.empty()) {
            StatusPrintf("\"%s\" is %s", name.c_str(), row.description);
            return images;
        }
        // The file is known, so later readers, which might also accept it, are not asked.
        if (!refusal.empty()) {
            StatusPrintf("\"%s\" is %s that cannot be imported: %s.", name.c_str(), row.description,
                         refusal.c_str());
            return {};
        }
    }
    StatusPrintf("\"%s\" is an unknown file.", name.c_str());
    return {};
}
