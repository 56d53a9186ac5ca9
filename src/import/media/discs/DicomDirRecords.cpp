#include "import/media/discs/DicomDirRecords.h"

#include "import/dicom/MDicomCharacterSet.h"
#include "import/dicom/MDicomDataSet.h"

using namespace DiscBytes;

namespace {

constexpr size_t kPreambleSize = 128;
constexpr uint32_t kUndefinedLength = 0xFFFF'FFFF;
constexpr uint16_t kItemGroup = 0xFFFE;
constexpr uint32_t kItem = 0xFFFE'E000;
constexpr uint32_t kItemEnd = 0xFFFE'E00D;
constexpr uint32_t kSequenceEnd = 0xFFFE'E0DD;
constexpr uint32_t kRecordSequence = 0x0004'1220;
constexpr uint32_t kRecordType = 0x0004'1430;
constexpr uint32_t kFileId = 0x0004'1500;
constexpr uint32_t kPatientName = 0x0010'0010;
constexpr uint32_t kCharacterSet = 0x0008'0005;
constexpr int kDeepestNesting = 64;

/// Where the walker stands: what an element met there means.
enum class Level { DataSet, RecordSequence, Record, Nested };

enum class Outcome {
    /// Go on with the next element.
    Next,
    /// The element closed its container.
    Delimiter,
    /// The container was closed by its length or its delimiter.
    Closed,
    /// The data ended cleanly at an element boundary.
    DataEnd,
    Broken,
};

struct Element {
    uint32_t tag = 0;
    std::string type;
    uint32_t length = 0;
};

class Walker {
public:
    Walker(Span bytes, const std::function<void()>& onElement, MDicomDirContent& content)
        : m_bytes(bytes)
        , m_onElement(onElement)
        , m_content(content)
    {
    }

    Outcome Walk(std::optional<size_t> end, Level level, bool implicit, int depth)
    {
        if (depth > kDeepestNesting)
            return Outcome::Broken;
        const bool overruns = end && *end > m_bytes.size();
        while (!end || m_position < *end) {
            Element element;
            const Outcome header = ReadHeader(element, implicit);
            if (header != Outcome::Next)
                return overruns || header == Outcome::Broken ? Outcome::Broken : Outcome::DataEnd;
            if (m_onElement)
                m_onElement();
            const Outcome outcome = Handle(element, level, implicit, depth);
            if (outcome == Outcome::Delimiter)
                return Outcome::Closed;
            if (outcome != Outcome::Next)
                return outcome;
        }
        // An element that reaches past the end of its container breaks the structure.
        return m_position == *end ? Outcome::Closed : Outcome::Broken;
    }

    /// Decodes the names by the character set of their record, or else by that of the file, which only
    /// comes after the records.
    void DecodeNames() const
    {
        for (size_t index = 0; index < m_content.records.size(); ++index) {
            std::optional<std::string>& name = m_content.records[index].patientName;
            if (name) {
                const std::optional<std::string>& own = m_recordCharacterSets[index];
                name = MDicomCharacterSet(own ? *own : m_characterSet).DecodePersonName(*name);
            }
        }
    }

private:
    static bool IsDelimiter(uint32_t tag) { return tag == kItemEnd || tag == kSequenceEnd; }

    Outcome ReadHeader(Element& element, bool implicit)
    {
        if (!Has(4))
            return Outcome::DataEnd;
        const uint16_t group = Little16(m_bytes, m_position);
        element.tag = uint32_t{group} << 16 | Little16(m_bytes, m_position + 2);
        m_position += 4;
        bool longLength = true;
        if (!implicit && group != kItemGroup) {
            if (!Has(2))
                return Outcome::DataEnd;
            element.type = Text(m_bytes, m_position, 2);
            m_position += 2;
            longLength = MDicomDataSet::HasLongLength(element.type);
            if (longLength) {
                if (!Has(2))
                    return Outcome::Broken;
                m_position += 2;
            }
        }
        if (!Has(longLength ? 4 : 2))
            return Outcome::Broken;
        element.length = longLength ? Little32(m_bytes, m_position) : Little16(m_bytes, m_position);
        m_position += longLength ? 4 : 2;
        return Outcome::Next;
    }

    Outcome Handle(const Element& element, Level level, bool implicit, int depth)
    {
        if (element.tag >> 16 == kItemGroup) {
            if (IsDelimiter(element.tag))
                return Outcome::Delimiter;
            if (element.tag != kItem)
                return Outcome::Next;
            if (level == Level::RecordSequence) {
                m_content.records.emplace_back();
                m_recordCharacterSets.emplace_back();
            }
            return Enter(element, level == Level::RecordSequence ? Level::Record : Level::Nested, implicit,
                         depth);
        }
        if (element.tag == kRecordSequence && level == Level::DataSet)
            return Enter(element, Level::RecordSequence, implicit, depth);
        if (element.length == kUndefinedLength)
            return Enter(element, Level::Nested, implicit || element.type == "UN", depth);
        if ((level == Level::Record
             && (element.tag == kRecordType || element.tag == kFileId || element.tag == kPatientName))
            || (element.tag == kCharacterSet && (level == Level::Record || level == Level::DataSet)))
            return TakeValue(element, level);
        return Skip(element.length);
    }

    Outcome Enter(const Element& element, Level level, bool implicit, int depth)
    {
        std::optional<size_t> end;
        if (element.length != kUndefinedLength)
            end = m_position + element.length;
        const Outcome outcome = Walk(end, level, implicit, depth + 1);
        return outcome == Outcome::Closed ? Outcome::Next : outcome;
    }

    Outcome TakeValue(const Element& element, Level level)
    {
        if (!Has(element.length))
            return Outcome::Broken;
        std::string value = TrimRight(Text(m_bytes, m_position, element.length));
        m_position += element.length;
        if (level == Level::DataSet) {
            m_characterSet = std::move(value);
            return Outcome::Next;
        }
        MDicomDirRecord& record = m_content.records.back();
        if (element.tag == kCharacterSet)
            m_recordCharacterSets.back() = std::move(value);
        else if (element.tag == kRecordType)
            record.type = std::move(value);
        else if (element.tag == kFileId)
            record.fileId = std::move(value);
        else
            record.patientName = std::move(value);
        return Outcome::Next;
    }

    Outcome Skip(uint32_t length)
    {
        if (!Has(length))
            return Outcome::Broken;
        m_position += length;
        return Outcome::Next;
    }

    [[nodiscard]] bool Has(size_t count) const { return count <= m_bytes.size() - m_position; }

    Span m_bytes;
    const std::function<void()>& m_onElement;
    MDicomDirContent& m_content;
    size_t m_position = kPreambleSize + 4;
    std::string m_characterSet;
    /// One for each record, when it has one of its own.
    std::vector<std::optional<std::string>> m_recordCharacterSets;
};

} // namespace

MDicomDirContent ReadDicomDirRecords(Span bytes, const std::function<void()>& onElement)
{
    MDicomDirContent content;
    if (bytes.size() < kPreambleSize + 4 || Text(bytes, kPreambleSize, 4) != "DICM")
        return content;
    Walker walker(bytes, onElement, content);
    content.complete = walker.Walk(std::nullopt, Level::DataSet, false, 0) != Outcome::Broken;
    walker.DecodeNames();
    return content;
}
