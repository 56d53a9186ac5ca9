#pragma once

#include "import/media/MFamilyFile.h"
#include "import/media/MMediumVolume.h"
#include "import/media/ge/AdvantageDictionary.h"

#include <optional>

class MAdvantageDirectory;
class MAdvantageFile;

/// A magneto-optical disc of a GE Advantage scanner. Its image records are described by data dictionaries
/// on the disc itself. There are two layouts: a chain of tagged records from block 10 ("DDIC" dictionaries,
/// "CLFR" image records, "NCFA" links, "CEOD" at the end), and a stream from block 22 of dictionaries,
/// skipped areas and image records, whose image files are found by searching. Blocks have 512 bytes, and
/// all numbers are big-endian.
class MAdvantageVolume final : public MMediumVolume {
public:
    static constexpr uint32_t kBlockSize = 512;

    enum class Layout { Directory, Stream };

    explicit MAdvantageVolume(MScsiDevice* device);

    /// "vendor: GE Advantage" when the disc has one of the layouts.
    bool Recognise() override;
    /// One directory per patient and series, with one file per image.
    bool Expand() override;

    /// Tells the layout from blocks 10 and 22. A blank block 10 is no refusal.
    bool Probe();
    [[nodiscard]] Layout GetLayout() const { return m_layout; }

private:
    /// Where the current scan stands, and what it has made so far.
    struct Scan {
        int acceptedImages = 0;
        /// Where the stream layout searches for the next image file.
        uint64_t searchBlock = 0;
        MAdvantageDirectory* previousDirectory = nullptr;
        std::string previousPatient;
        std::string previousSeries;
    };
    /// What an image record says of its image.
    struct Image;

    bool ScanDirectory();
    bool ScanStream();
    /// Reads blocks onward from `block` until one holds the end marker; `block` then follows it.
    bool SkipToMarker(uint64_t& block);
    bool ReadDictionary(uint64_t block);
    /// Adds the image that the record describes to the directory of its patient and series, unless the
    /// record cannot be read or (on a stream disc) that directory has its number already.
    void HandleImageRecord(std::span<const uint8_t> record);
    /// Nothing, or a status line, for a record that no dictionary describes or whose pixels are not square.
    [[nodiscard]] std::optional<Image> ReadImageRecord(std::span<const uint8_t> record);
    /// A file for the image, its reader preset from the record, at the place that the record gives or (on
    /// a stream disc) that the search finds.
    [[nodiscard]] std::unique_ptr<MAdvantageFile> MakeFile(const Image& image, const std::string& patient);
    [[nodiscard]] MAdvantageFieldLayout* FindLayout(int16_t recordType);
    [[nodiscard]] MAdvantageDirectory& FindDirectory(const Image& image);
    /// The first block of the next image file from the search block on; empty when none is found.
    [[nodiscard]] std::optional<uint64_t> SearchImageFile(uint32_t size);
    bool ReadBlocks(uint64_t block, uint32_t count, Bytes& bytes);

    Layout m_layout = Layout::Directory;
    std::vector<MAdvantageDictionaryEntry> m_dictionary;
    std::vector<MAdvantageFieldLayout> m_layouts;
    Scan m_scan;
};

/// A patient and series of a GE Advantage disc, or an image set made of it.
class MAdvantageDirectory final : public MFamilyDirectory {
public:
    explicit MAdvantageDirectory(std::string label = "Directory");

    /// The scan of the volume has made the files.
    bool Expand() override { return !m_children.empty(); }
    /// The files stay: they cannot be read again without scanning the whole disc.
    bool Collapse() override { return true; }

protected:
    [[nodiscard]] std::unique_ptr<MMediumDirectory> MakeSetDirectory() const override;
};

/// One image of a GE Advantage disc: an "IMGF" image file at a known place, read by the Advantage reader,
/// which the scan has preset from the image record.
class MAdvantageFile final : public MFamilyFile {
public:
    MAdvantageFile();

    /// The image record has told everything that grouping needs.
    bool Recognise() override { return MMediumItem::Recognise(); }

    [[nodiscard]] MImageReader& GetPresetReader() const { return *m_reader; }
    void SetPlace(uint64_t firstBlock, uint32_t size);
    [[nodiscard]] std::optional<uint64_t> GetFirstBlock() const { return m_firstBlock; }
    [[nodiscard]] uint32_t GetSize() const { return m_size; }

protected:
    /// Only for a selected file: its bytes, which must begin with "IMGF".
    bool ReadFileBytes(Extent extent, Bytes& bytes) override;

private:
    std::optional<uint64_t> m_firstBlock;
    uint32_t m_size = 0;
};
