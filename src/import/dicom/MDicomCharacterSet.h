#pragma once

#include <string>
#include <string_view>

/// How the texts of a DICOM data set are encoded, after its Specific Character Set (0008,0005). It governs
/// person names (PN) and the texts of the value representations LO, SH, ST, LT, UT and UC; code strings,
/// numbers, dates and UIDs keep the default repertoire and are not decoded through it.
///
/// A term names a single-byte set, UTF-8 or GB18030 (which stand alone), or, as "ISO 2022 ...", a set that
/// escape sequences may switch to another one of the terms while a value is read. The first term is the set
/// that every value starts in; an empty first term is ASCII. Without the element, or when the first term
/// names no known set, texts are read as other outside text: UTF-8 when valid, otherwise Windows-1252.
/// Bytes that the named set cannot decode are read in the same way, so that no byte is lost.
class MDicomCharacterSet {
public:
    /// `terms` is the value of the element as stored, the terms separated by "\".
    explicit MDicomCharacterSet(std::string_view terms = {});

    /// A text value as UTF-8, without the padding at its end (a zero byte and what follows, white space).
    /// The values of a multi-valued text, its lines and what follows a tab each start in the first set.
    [[nodiscard]] std::string DecodeText(std::string_view bytes) const;
    /// A person name as UTF-8, likewise, in which every component ("^") and component group ("=") also
    /// starts in the first set. Its groups are kept as they stand, empty ones at the end too.
    [[nodiscard]] std::string DecodePersonName(std::string_view bytes) const;

private:
    enum class Mode {
        /// No Specific Character Set, or none that is known.
        OutsideText,
        /// UTF-8 or GB18030, which take no escape sequences.
        Whole,
        /// A set of ISO/IEC 2022 for the bytes below 0x80 (G0) and one for the bytes from 0x80 on (G1).
        CodeExtensions,
    };

    [[nodiscard]] std::string Decode(std::string_view bytes, std::string_view delimiters) const;

    Mode m_mode = Mode::OutsideText;
    /// For Whole, the converter's name of the encoding.
    std::string m_encoding;
    /// For CodeExtensions, the indices of the initial G0 and G1 sets in the table of code sets; -1 for none.
    int m_initialG0 = -1;
    int m_initialG1 = -1;
};
