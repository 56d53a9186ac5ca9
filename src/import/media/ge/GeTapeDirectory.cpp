/*
 * Copies the big-endian records of three tape files into arrays of exams, series and images, then
 * turns the indices by which they name each other into links that can be followed. The parsers
 * only copy fields, so ResolveLinks has to run after all three of them: it checks each index
 * against the size of the array it points into. It also hands the type of an exam down to its
 * series and images. SeriesOf and ImagesOf walk the resolved links and give empty lists before
 * that step, as every link starts as kNoLink.
 */
#include "import/media/ge/GeTapeDirectory.h"

#include "core/io/MByteOrder.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr MByteOrder kBigEndian{.file = MByteOrder::kBigEndian};
constexpr int16_t kExamType = 1;
constexpr int16_t kSeriesType = 2;
constexpr size_t kExamNameOffset = 30;
constexpr size_t kExamNameSize = 25;
constexpr size_t kExamTypeOffset = 99;
constexpr size_t kExamTypeSize = 3;

int16_t Short(const uint8_t* record, size_t offset)
{
    return kBigEndian.Load<int16_t>(record + offset);
}

/// The text up to its first zero byte, at most `size` bytes.
std::string Text(const uint8_t* record, size_t offset, size_t size)
{
    const auto* start = reinterpret_cast<const char*>(record + offset);
    // A text that fills its whole field has no zero byte, so the search for one must stop at
    // `size`.
    return DecodeStoredText(std::string_view(start, strnlen(start, size)));
}

/// The records in whole steps of `size`, no more than links can reach.
size_t CountRecords(std::span<const uint8_t> bytes, size_t size)
{
    // The division drops an incomplete record at the end: 600 bytes in steps of 256 are 2 records.
    return std::min(bytes.size() / size, MGeTapeDirectory::kMostRecords);
}

int Resolve(int16_t index, size_t count)
{
    // Any negative index counts as no link, not just -1. With 3 records, index 2 stays 2 and index
    // 3 becomes kNoLink.
    return index >= 0 && static_cast<size_t>(index) < count ? index : MGeTapeDirectory::kNoLink;
}

/// The entries from `first` on along `next`, until the chain ends or comes back to one it has met.
template <class Entry>
std::vector<int> Chain(const std::vector<Entry>& entries, int first, int Entry::*next)
{
    std::vector<int> chain;
    std::vector<bool> met(entries.size());
    // The test for kNoLink must come first, since -1 cannot index `met`. Links that run 0, 2, 1
    // and back to 0 give the list 0, 2, 1.
    for (int at = first; at != MGeTapeDirectory::kNoLink && !met[at]; at = entries[at].*next) {
        met[at] = true;
        chain.push_back(at);
    }
    return chain;
}

} // namespace

void MGeTapeDirectory::ParseExams(std::span<const uint8_t> bytes)
{
    for (size_t i = 0; i < CountRecords(bytes, kExamRecordSize); ++i) {
        const uint8_t* record = bytes.data() + i * kExamRecordSize;
        // Parsing stops here instead of skipping the record: an entry's place in the array must
        // equal its index in the file, or the links would point to the wrong entries.
        if (Short(record, 0) != kExamType)
            break;
        exams.push_back({.otherIndex = Short(record, 6),
                         .nextIndex = Short(record, 8),
                         .firstSeriesIndex = Short(record, 10),
                         .name = Text(record, kExamNameOffset, kExamNameSize),
                         .type = Text(record, kExamTypeOffset, kExamTypeSize)});
    }
}

void MGeTapeDirectory::ParseSeries(std::span<const uint8_t> bytes)
{
    for (size_t i = 0; i < CountRecords(bytes, kSeriesRecordSize); ++i) {
        const uint8_t* record = bytes.data() + i * kSeriesRecordSize;
        if (Short(record, 0) != kSeriesType)
            break;
        series.push_back({.otherIndex = Short(record, 6),
                          .nextIndex = Short(record, 8),
                          .firstImageIndex = Short(record, 10),
                          .number = Short(record, 16),
                          .value32 = kBigEndian.Load<uint32_t>(record + 18),
                          .value16 = kBigEndian.Load<uint16_t>(record + 22)});
    }
}

void MGeTapeDirectory::ParseImages(std::span<const uint8_t> bytes)
{
    for (size_t i = 0; i < CountRecords(bytes, kImageRecordSize); ++i) {
        const uint8_t* record = bytes.data() + i * kImageRecordSize;
        const int16_t fileNumber = Short(record, 2);
        const int16_t tested = Short(record, 12);
        // These records are not tested for a type number; a negative value in either field marks
        // the end of the list.
        if (fileNumber < 0 || tested < 0)
            break;
        images.push_back({.otherIndex = Short(record, 4),
                          .nextIndex = Short(record, 6),
                          .fileNumber = fileNumber,
                          .tested = tested});
    }
}

void MGeTapeDirectory::ResolveLinks()
{
    // Each chain is walked by its raw indices, resolving as it goes, so that a loop ends where it closes.
    for (Exam& exam : exams) {
        exam.next = Resolve(exam.nextIndex, exams.size());
        exam.other = Resolve(exam.otherIndex, exams.size());
        exam.firstSeries = Resolve(exam.firstSeriesIndex, series.size());
        std::vector<bool> seriesMet(series.size());
        // The step to the next series reads the link that the loop body has just resolved. A
        // series that no exam reaches keeps kNoLink in all its links and an empty type.
        for (int s = exam.firstSeries; s != kNoLink && !seriesMet[s]; s = series[s].next) {
            seriesMet[s] = true;
            Series& entry = series[s];
            // The marks are kept per exam, so a series that two exams reach is visited twice. Its
            // links come out the same, but it ends up with the type of the later exam.
            entry.type = exam.type;
            entry.next = Resolve(entry.nextIndex, series.size());
            entry.other = Resolve(entry.otherIndex, series.size());
            entry.firstImage = Resolve(entry.firstImageIndex, images.size());
            std::vector<bool> imageMet(images.size());
            for (int i = entry.firstImage; i != kNoLink && !imageMet[i]; i = images[i].next) {
                imageMet[i] = true;
                images[i].type = exam.type;
                images[i].next = Resolve(images[i].nextIndex, images.size());
                images[i].other = Resolve(images[i].otherIndex, images.size());
            }
        }
    }
}

std::vector<int> MGeTapeDirectory::SeriesOf(const Exam& exam) const
{
    return Chain(series, exam.firstSeries, &Series::next);
}

std::vector<int> MGeTapeDirectory::ImagesOf(const Series& entry) const
{
    return Chain(images, entry.firstImage, &Image::next);
}
