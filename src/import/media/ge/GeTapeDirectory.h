#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

/// The directory of a GE scanner tape: three files of big-endian records, for the exams, their series and
/// the image files of each series. Records name each other by their index in their own file, -1 for none.
/// A resolved link is an index into the directory's own arrays, kNoLink when the record names none or names
/// one that is not there.
struct MGeTapeDirectory {
    static constexpr int kNoLink = -1;
    static constexpr size_t kExamRecordSize = 256;
    static constexpr size_t kSeriesRecordSize = 256;
    static constexpr size_t kImageRecordSize = 34;
    /// Records that links can reach: their indices are signed 16-bit numbers.
    static constexpr size_t kMostRecords = 32768;

    struct Exam {
        int16_t otherIndex = -1;
        int16_t nextIndex = -1;
        int16_t firstSeriesIndex = -1;
        std::string name;
        std::string type;
        int next = kNoLink;
        int other = kNoLink;
        int firstSeries = kNoLink;
    };

    struct Series {
        int16_t otherIndex = -1;
        int16_t nextIndex = -1;
        int16_t firstImageIndex = -1;
        int16_t number = 0;
        uint32_t value32 = 0;
        uint16_t value16 = 0;
        std::string type;
        int next = kNoLink;
        int other = kNoLink;
        int firstImage = kNoLink;
    };

    struct Image {
        int16_t otherIndex = -1;
        int16_t nextIndex = -1;
        /// The image's file in the image area of the tape, counted from 0.
        int16_t fileNumber = 0;
        int16_t tested = 0;
        std::string type;
        int next = kNoLink;
        int other = kNoLink;
    };

    std::vector<Exam> exams;
    std::vector<Series> series;
    std::vector<Image> images;

    /// Each parser takes whole records in order and stops at the first one that does not belong.
    void ParseExams(std::span<const uint8_t> bytes);
    void ParseSeries(std::span<const uint8_t> bytes);
    void ParseImages(std::span<const uint8_t> bytes);
    /// Gives every series the type of its exam and every image that of its series, and resolves the links.
    /// Each chain is followed only until it comes back to a record that it has met before.
    void ResolveLinks();

    /// The series of the exam, following the next links, each once.
    [[nodiscard]] std::vector<int> SeriesOf(const Exam& exam) const;
    /// The images of the series, following the next links, each once.
    [[nodiscard]] std::vector<int> ImagesOf(const Series& entry) const;
};
