/*
 * Turns the text of an implant list into records, and one record into a cylindrical implant. The
 * start of the text selects a row of kFormats, and that row's function reads each later line that
 * is not blank through a LineReader, which uses up the line as it goes. Reading ends at the first
 * line that fails; the records before it are kept, and isComplete stays false.
 */
#include "dental/implants/ImplantLists.h"

namespace {

/// Reads the items of one line from left to right, passing over blanks. Each is false when it is not there.
class LineReader {
public:
    // Holds only a view, so the text of the line must outlive the reader.
    explicit LineReader(std::string_view line)
        : m_rest(line)
    {
    }

    bool Literal(std::string_view text)
    {
        m_rest = Trimmed(m_rest);
        // The text is used up only when it matches; the blanks in front of it are gone either way.
        return m_rest.starts_with(text) && Skip(text.size());
    }
    bool Integer() { return TakeInt(m_rest).has_value(); }
    bool Number(float& value)
    {
        const auto number = TakeDouble(m_rest);
        // Written as a negated `<=` so that NaN fails too. The check must precede the cast,
        // because converting a double beyond the range of float is undefined.
        if (!number || !(std::abs(*number) <= kLargestFloat))
            return false;
        value = static_cast<float>(*number);
        return true;
    }
    bool Point(Vec3f& point) { return Number(point.x) && Number(point.y) && Number(point.z); }
    /// Its length, and unless that is 0 a blank and so many characters.
    bool Name()
    {
        const auto length = TakeInt(m_rest);
        // The length is needed because a name may itself contain blanks: for "5 Mk II 1.9" it
        // takes the 5, skips one blank and then the five characters "Mk II", leaving " 1.9".
        return length && *length >= 0 && (*length == 0 || (Skip(1) && Skip(*length)));
    }

private:
    bool Skip(size_t count)
    {
        if (count > m_rest.size())
            return false;
        m_rest.remove_prefix(count);
        return true;
    }

    std::string_view m_rest;
};

bool ReadFfpisa11(LineReader& line, MImplantRecord& record)
{
    float radius = 0;
    // The line gives p2 before p1, and `&&` keeps the reads in that order.
    if (!(line.Literal("FFCYLINDER") && line.Name() && line.Point(record.p2) && line.Point(record.p1)
          && line.Number(radius) && line.Integer()))
        return false;
    // This format states a radius and no length: radius 2 gives diameter 4, and the length is the
    // distance between the two points.
    record.diameter = 2 * radius;
    record.length = Length(record.p2 - record.p1);
    return true;
}

bool ReadFfpisa10(LineReader& line, MImplantRecord& record)
{
    // Such a line is a 1.1 line with a stated length behind it, which replaces the one computed
    // from the points.
    return ReadFfpisa11(line, record) && line.Literal("len=") && line.Number(record.length);
}

bool ReadCylinder(LineReader& line, MImplantRecord& record)
{
    return line.Literal("Cylinder") && line.Number(record.diameter) && line.Literal(",")
           && line.Number(record.length) && line.Literal(",") && line.Point(record.p1) && line.Literal(",")
           && line.Point(record.p2) && line.Literal(",") && line.Integer() && line.Literal("-")
           && line.Integer();
}

struct Format {
    std::string_view signature;
    ImplantListFormat id;
    bool (*readRecord)(LineReader&, MImplantRecord&);
};

constexpr Format kFormats[] = {{"FFPISA 1.0", ImplantListFormat::Ffpisa10, ReadFfpisa10},
                               {"FFPISA 1.1", ImplantListFormat::Ffpisa11, ReadFfpisa11},
                               {"# Cylinder", ImplantListFormat::Cylinder, ReadCylinder}};

bool IsSize(float value)
{
    // Finite input is not enough, since doubling a very large radius can overflow to infinity.
    return std::isfinite(value) && value > 0;
}

} // namespace

MImplantList ParseImplantList(std::string_view text)
{
    const Format* const format = std::ranges::find_if(kFormats, [&](const Format& candidate) {
        // `substr` shortens itself to the text, so a text shorter than the signature simply fails
        // to match.
        return EqualsIgnoringCase(text.substr(0, candidate.signature.size()), candidate.signature);
    });
    if (format == std::end(kFormats))
        return {};

    MImplantList list{format->id};
    const std::vector<std::string_view> lines = Split(text, '\n');
    // A signature matched, so there is a first line to leave out.
    for (const std::string_view line : std::span(lines).subspan(1)) {
        if (Trimmed(line).empty())
            continue;
        LineReader reader(line);
        MImplantRecord record;
        // Sizes are checked here for all formats; two equal points in a 1.1 line give length 0 and
        // end the list.
        if (!format->readRecord(reader, record) || !IsSize(record.diameter) || !IsSize(record.length))
            return list;
        list.records.push_back(record);
    }
    list.isComplete = true;
    return list;
}

MRefHandle<IVCylImplant> CreateImplant(const MImplantRecord& record, const IVAxis& axis)
{
    auto implant = MakeRef<IVCylImplant>();
    const CFixtureSpec defaults;
    implant->SetAxis(axis);
    // A record has one diameter, so top and bottom get the same; brand and type come from the
    // default fixture.
    implant->SetFixture(
        {defaults.GetBrand(), defaults.GetType(), record.diameter, record.diameter, record.length});
    implant->SetPoints(record.p1, record.p2);
    return implant;
}
