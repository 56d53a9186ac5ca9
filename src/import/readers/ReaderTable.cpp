#include "import/readers/ReaderTable.h"

#include "core/feedback/Messages.h"
#include "core/io/MFileStream.h"
#include "import/dicom/MDicomReader.h"

namespace {

struct ReaderRow {
    const char* description;
    std::unique_ptr<MImageReader> (*create)();
};

template <class Reader>
std::unique_ptr<MImageReader> Create()
{
    return std::make_unique<Reader>();
}

/// The order counts: a file may satisfy more than one reader.
constexpr ReaderRow kReaders[] = {
    {"a DICOM file", Create<MDicomReader>},
};

} // namespace

std::unique_ptr<MImageReader> DetectImageFileType(const MPathName& path)
{
    const std::string name = path.GetFullPath();
    MFileStream stream;
    if (!stream.OpenRead(path)) {
        StatusPrintf("\"%s\" cannot be opened.", name.c_str());
        return nullptr;
    }
    for (const ReaderRow& row : kReaders) {
        std::unique_ptr<MImageReader> reader = row.create();
        reader->AttachStream(&stream);
        const bool identified = stream.Seek(0) && reader->Identify();
        reader->AttachStream(nullptr);
        if (identified) {
            StatusPrintf("\"%s\" is %s", name.c_str(), row.description);
            return reader;
        }
        if (const std::string refusal = reader->GetRefusal(); !refusal.empty()) {
            StatusPrintf("\"%s\" is %s that cannot be imported: %s.", name.c_str(), row.description,
                         refusal.c_str());
            return nullptr;
        }
    }
    StatusPrintf("\"%s\" is an unknown file.", name.c_str());
    return nullptr;
}
