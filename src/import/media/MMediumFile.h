#pragma once

#include "import/media/MMediumItem.h"

class MCompressedImage;
class MFilePlacer;

/// One image on a medium, with the reader that recognises it. A file has no children.
class MMediumFile : public MMediumItem {
public:
    /// What the converted image file holds as original index when the medium gives none.
    static constexpr uint16_t kNoOriginalIndex = 0xFFFF;

    explicit MMediumFile(std::unique_ptr<MImageReader> reader = nullptr, std::string label = "File");

    /// Reads the image as plain grey values into `buffer`, which holds `capacity` values. False when the
    /// entry is not selected, the image cannot be read or does not fit.
    virtual bool ReadPixels(uint16_t* buffer, size_t capacity);
    /// "CT (+12.50)": the modality and the table position; nothing without a reader.
    virtual void UpdateLabel();
    /// Reads and packs the image for the next Convert() with this mode, which then only writes the file and
    /// its status line. May run on any thread, on one file each, so that the files of a set are converted
    /// side by side and still written and reported in order. Files that their medium gives one after the
    /// other do nothing here.
    virtual void PrepareConversion(ConversionMode /*mode*/) {}

    /// Null until the image has been recognised.
    [[nodiscard]] MImageReader* GetReader() const { return m_reader.get(); }
    /// The image's number on its medium; -1 while it is not known.
    [[nodiscard]] int GetOriginalIndex() const { return m_originalIndex; }
    void SetOriginalIndex(int index) { m_originalIndex = index; }
    /// As stored in the converted image file.
    [[nodiscard]] uint16_t GetStoredOriginalIndex() const;
    /// The distance of the slices of its set, in millimetres; the file names none while it is 0.
    void SetSliceDistance(float distance) { m_sliceDistance = distance; }
    /// Why the last conversion of this image wrote no file, such as "No space left on device"; empty when
    /// it succeeded or nobody said why.
    [[nodiscard]] const std::string& GetFailure() const { return m_failure; }

protected:
    /// Converts the reader's image, attached to `source`, into the file `path`; the mode is applied first.
    /// True when the conversion step succeeded and the file was written, through the placer where there is
    /// one (MFile::PlaceThrough).
    [[nodiscard]] bool WriteImageFile(MFileStream& source, const MPathName& path, ConversionMode mode,
                                      MFilePlacer* placer);
    /// The two halves of WriteImageFile(): the conversion step into `image`, and the file of its result.
    /// Each notes why it failed.
    [[nodiscard]] bool ConvertImage(MFileStream& source, ConversionMode mode, MCompressedImage& image);
    [[nodiscard]] bool WriteConvertedImage(const MCompressedImage& image, const MPathName& path,
                                           MFilePlacer* placer);
    /// Forgets why the previous conversion failed; the first step of every conversion.
    void StartConversion() { m_failure.clear(); }
    /// Notes, for a source that could not be opened or read, why; `reason` when the system gave none.
    void NoteUnreadableSource(const std::string& path, const std::string& reason);
    /// What follows a conversion's status line: ": " and the reason, when the image failed and it is known.
    [[nodiscard]] std::string DescribeFailure(bool failed) const;

    std::unique_ptr<MImageReader> m_reader;
    int m_originalIndex = -1;
    float m_sliceDistance = 0;
    std::string m_failure;
};
