#pragma once

#include "core/io/MPathName.h"
#include "import/media/MMediumEntry.h"
#include "import/readers/MImageReader.h"

/// One image on a medium, with the reader that has recognised it.
class MMediumFile : public MMediumEntry {
public:
    static constexpr uint16_t kNoOriginalIndex = 0xFFFF;

    explicit MMediumFile(std::unique_ptr<MImageReader> reader, uint16_t originalIndex = kNoOriginalIndex);

    [[nodiscard]] const MImageReader& GetReader() const { return *m_reader; }
    /// Writes the image file, and a status line. The caller syncs the folder.
    [[nodiscard]] bool Convert(const MPathName& target, ConversionMode mode);

protected:
    /// Null when the source cannot be read any more.
    [[nodiscard]] virtual std::unique_ptr<MFileStream> OpenSource() const = 0;

private:
    [[nodiscard]] bool WriteImageFile(const MPathName& target);

    std::unique_ptr<MImageReader> m_reader;
    uint16_t m_originalIndex;
};

class MDiskFile final : public MMediumFile {
public:
    MDiskFile(MPathName source, std::unique_ptr<MImageReader> reader)
        : MMediumFile(std::move(reader))
        , m_source(std::move(source))
    {
    }

private:
    [[nodiscard]] std::unique_ptr<MFileStream> OpenSource() const override;

    MPathName m_source;
};
