/*
 * Turns a table of short drawing commands into the strokes of each character, as chains of points
 * in millimetres. The text of a glyph is read command by command, arcs are broken into short
 * straight lines, and each point is scaled on its way into a stroke. The points mark the path of
 * the pen's centre; the width of the ink is added later, when MakeGlyphSolid samples the strokes
 * with the same pen radius that the scaling here allows for.
 */
#include "StrokeFont.h"

#include <sstream>

namespace {

constexpr double kCapitalHeight = 10;
// A full circle becomes 120 lines with 121 points, the last on top of the first, which closes the
// ring.
constexpr double kDegreesPerArcStep = 3;

struct GlyphPath {
    char character;
    const char* path;
};

// "M x y" starts a stroke and "L x y" draws a line. "A x y rx ry from to" goes on along an ellipse between
// two angles in degrees; "S" with the same numbers starts a stroke with it.
// The base line is y = 0; small letters reach up to 7 and down to -3, capitals up to 10.
constexpr GlyphPath kGlyphs[] = {
    {'A', "M 0 0 L 4 10 L 8 0 M 1.2 3 L 6.8 3"},
    {'B', "M 0 5.3 A 3.4 7.65 2.35 2.35 -90 90 L 0 10 L 0 0 A 3.7 2.65 2.65 2.65 -90 90 L 0 5.3"},
    {'C', "S 4.3 5 4.3 5 45 315"},
    {'D', "M 0 0 A 2.6 5 4.4 5 -90 90 L 0 10 L 0 0"},
    {'E', "M 6 10 L 0 10 L 0 0 L 6 0 M 0 5.2 L 5 5.2"},
    {'F', "M 6 10 L 0 10 L 0 0 M 0 5.2 L 5 5.2"},
    {'G', "S 4.3 5 4.3 5 45 315 L 7.34 4.5 L 4.4 4.5"},
    {'H', "M 0 0 L 0 10 M 7 0 L 7 10 M 0 5.2 L 7 5.2"},
    {'I', "M 0 0 L 3 0 M 1.5 0 L 1.5 10 M 0 10 L 3 10"},
    {'J', "M 5 10 A 2.5 2.5 2.5 2.5 0 -180"},
    {'K', "M 0 0 L 0 10 M 6.3 10 L 0 3.6 M 2.3 5.9 L 6.8 0"},
    {'L', "M 0 10 L 0 0 L 5.5 0"},
    {'M', "M 0 0 L 0 10 L 4.3 2 L 8.6 10 L 8.6 0"},
    {'N', "M 0 0 L 0 10 L 7 0 L 7 10"},
    {'O', "S 4.2 5 4.2 5 0 360"},
    {'P', "M 0 4.4 A 3.5 7.2 2.8 2.8 -90 90 L 0 10 L 0 0"},
    {'Q', "S 4.2 5 4.2 5 0 360 M 5 3 L 8.4 -0.4"},
    {'R', "M 0 4.6 A 3.5 7.3 2.7 2.7 -90 90 L 0 10 L 0 0 M 3.3 4.6 L 6.5 0"},
    {'S', "S 3.2 7.55 3 2.45 25 270 A 3.2 2.55 3.2 2.55 90 -155"},
    {'T', "M 0 10 L 7 10 M 3.5 10 L 3.5 0"},
    {'U', "M 0 10 A 3.5 3.3 3.5 3.3 180 360 L 7 10"},
    {'V', "M 0 10 L 3.8 0 L 7.6 10"},
    {'W', "M 0 10 L 2.6 0 L 5.5 9 L 8.4 0 L 11 10"},
    {'X', "M 0 0 L 7 10 M 0 10 L 7 0"},
    {'Y', "M 0 10 L 3.6 4.4 L 7.2 10 M 3.6 4.4 L 3.6 0"},
    {'Z', "M 0.2 10 L 6.5 10 L 0 0 L 6.7 0"},
    {'a', "S 2.8 3.5 2.8 3.5 0 360 M 5.6 7 L 5.6 0"},
    {'b', "S 2.8 3.5 2.8 3.5 0 360 M 0 10 L 0 0"},
    {'c', "S 3 3.5 3 3.5 45 315"},
    {'d', "S 2.8 3.5 2.8 3.5 0 360 M 5.6 10 L 5.6 0"},
    {'e', "M 0 3.6 A 2.9 3.5 2.9 3.5 2 320"},
    {'f', "M 1.4 0 A 3.4 8 2 2 180 70 M 0 6.6 L 3.8 6.6"},
    {'g', "S 2.8 3.6 2.8 3.4 0 360 M 5.6 7 A 2.9 -0.5 2.7 2.5 0 -145"},
    {'h', "M 0 10 L 0 0 S 2.6 4.4 2.6 2.6 180 0 L 5.2 0"},
    {'i', "M 0 0 L 0 7 M 0 10"},
    {'j', "M 2 7 A 0.2 -1.2 1.8 1.8 0 -95 M 2 10"},
    {'k', "M 0 10 L 0 0 M 4.6 7 L 0 2.6 M 1.8 4.3 L 5 0"},
    {'l', "M 0 10 A 1.6 1.6 1.6 1.6 180 275"},
    {'m', "M 0 7 L 0 0 S 2.2 4.7 2.2 2.3 180 0 L 4.4 0 S 6.6 4.7 2.2 2.3 180 0 L 8.8 0"},
    {'n', "M 0 7 L 0 0 S 2.6 4.4 2.6 2.6 180 0 L 5.2 0"},
    {'o', "S 3 3.5 3 3.5 0 360"},
    {'p', "S 2.8 3.5 2.8 3.5 0 360 M 0 7 L 0 -3"},
    {'q', "S 2.8 3.5 2.8 3.5 0 360 M 5.6 7 L 5.6 -3"},
    {'r', "M 0 7 L 0 0 S 2.8 4.2 2.8 2.8 180 75"},
    {'s', "S 2.5 5.3 2.3 1.7 25 270 A 2.5 1.8 2.5 1.8 90 -155"},
    {'t', "M 1.3 9.4 A 3.1 1.8 1.8 1.8 180 290 M 0 7 L 3.8 7"},
    {'u', "M 0 7 A 2.6 2.6 2.6 2.6 180 360 M 5.2 7 L 5.2 0"},
    {'v', "M 0 7 L 2.8 0 L 5.6 7"},
    {'w', "M 0 7 L 2.1 0 L 4.4 6.4 L 6.7 0 L 8.8 7"},
    {'x', "M 0 0 L 5.2 7 M 0 7 L 5.2 0"},
    {'y', "M 0 7 L 2.9 0 M 5.6 7 L 1.9 -2.5 L 1.2 -3 L 0.4 -3"},
    {'z', "M 0.2 7 L 5 7 L 0 0 L 5.2 0"},
    {'0', "S 3 5 3 5 0 360"},
    {'1', "M 0 7.6 L 2.8 10 L 2.8 0"},
    {'2', "S 3 7.2 2.8 2.8 165 -38 L 0 0 L 6 0"},
    {'3', "S 2.9 7.65 2.6 2.35 155 -90 L 2.2 5.3 A 2.9 2.65 3 2.65 90 -160"},
    {'4', "M 5 0 L 5 10 L 0 2.8 L 6.6 2.8"},
    {'5', "M 5.5 10 L 1 10 A 2.8 3.2 3.2 3.2 135 -150"},
    {'6', "S 3 3.1 3 3.1 0 360 M 0 3.1 A 3.6 5 3.6 5 180 60"},
    {'7', "M 0 10 L 6 10 L 1.8 0"},
    {'8', "S 3 7.65 2.6 2.35 0 360 S 3 2.65 3 2.65 0 360"},
    {'9', "S 3 6.9 3 3.1 0 360 M 6 6.9 A 2.4 5 3.6 5 0 -120"},
    {'!', "M 0 10 L 0 3 M 0 0"},
    {'#', "M 1.2 0 L 2.8 10 M 4.6 0 L 6.2 10 M 0 3.2 L 7 3.2 M 0.4 6.8 L 7.4 6.8"},
    {'$', "S 3.2 7.1 3 2 25 270 A 3.2 3 3.2 2.1 90 -155 M 3.2 10.6 L 3.2 -0.6"},
    {'%', "S 1.7 8 1.7 2 0 360 S 7.7 2 1.7 2 0 360 M 1.6 0 L 7.8 10"},
    {'&', "M 7.6 0 A 3.3 8.1 1.9 1.9 215 -45 A 3 2.6 3 2.6 130 320 L 7.4 4.6"},
    {'(', "S 5 4.5 5 7.5 125 235"},
    {')', "S 0 4.5 5 7.5 55 -55"},
    {'*', "M 2.6 10 L 2.6 4 M 0 8.5 L 5.2 5.5 M 0 5.5 L 5.2 8.5"},
    {'+', "M 0 4.5 L 6 4.5 M 3 1.5 L 3 7.5"},
    {'-', "M 0 4.5 L 4 4.5"},
    {'.', "M 0 0"},
    {'/', "M 0 0 L 4 10"},
    {':', "M 0 0 M 0 6"},
    {'<', "M 6 8 L 0 4.5 L 6 1"},
    {'=', "M 0 3 L 6 3 M 0 6.2 L 6 6.2"},
    {'>', "M 0 8 L 6 4.5 L 0 1"},
    {'_', "M 0 -1 L 6.5 -1"},
};

/// Shrinks the drawing grid so that the pen's rim, not its centre, meets base line and capital height.
Vec2d ToMillimetres(Vec2d point)
{
    // With a pen radius r, a centre at y = 0 moves to r and one at y = 10 to 10 - r, so the ink
    // runs from 0 to 10. Both axes shrink alike, which keeps circles round, and ink drawn at x = 0
    // starts at 0 too.
    return point * (1 - 2 * kPenRadius / kCapitalHeight) + Vec2d{kPenRadius, kPenRadius};
}

// Reads the four numbers that follow the centre and adds to the stroke as it stands. A stroke that
// already has points is therefore joined to the start of the arc by a straight line: in 'D' the
// pen goes from 0 0 along the base line to 2.6 0, where the arc begins. Angles grow
// counter-clockwise, and a `to` below `from` runs clockwise, as in the hook of 'J' from 0 to -180.
void AppendArc(Stroke& stroke, Vec2d centre, std::istream& numbers)
{
    Vec2d radius;
    double from = 0;
    double to = 0;
    numbers >> radius.x >> radius.y >> from >> to;
    // Rounding the count and dividing the sweep evenly puts the last point exactly on `to`. The 95
    // degrees of 'l' give 32 steps of just under 3 degrees. An arc must span enough for at least
    // one step, since the count is a divisor below.
    const int steps = RoundTo(std::abs(to - from) / kDegreesPerArcStep);
    for (int step = 0; step <= steps; ++step) {
        // The product is formed before the division, so the integers `step` and `steps` are never
        // divided by each other.
        const double angle = (from + (to - from) * step / steps) * kRadiansPerDegree;
        stroke.push_back(
            ToMillimetres(centre + Vec2d{radius.x * std::cos(angle), radius.y * std::sin(angle)}));
    }
}

std::vector<Stroke> ParsePath(const char* path)
{
    std::vector<Stroke> strokes;
    std::istringstream words(path);
    char command = 0;
    Vec2d point;
    // Each command has a letter and two numbers, and the loop ends when the text runs out. The
    // four further numbers of an arc must be consumed within the pass, or the next letter would be
    // read from the middle of them.
    while (words >> command >> point.x >> point.y) {
        // A path has to begin with one of these two, because the other commands add to the last
        // stroke. An 'M' with nothing after it leaves a stroke of one point, which the sampling
        // turns into a round dot: 'i' gives a stem of two points and such a dot.
        if (command == 'M' || command == 'S')
            strokes.emplace_back();
        if (command == 'A' || command == 'S')
            AppendArc(strokes.back(), point, words);
        else
            strokes.back().push_back(ToMillimetres(point));
    }
    return strokes;
}

} // namespace

std::vector<StrokeGlyph> MakeStrokeFont()
{
    std::vector<StrokeGlyph> font;
    // The order of the table is the order of the font, and so of the entries in the archive. A
    // character listed twice would get two entries.
    for (const auto& [character, path] : kGlyphs)
        font.push_back({character, ParsePath(path)});
    return font;
}
