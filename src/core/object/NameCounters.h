#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// The counters that number the names of new things: "Point 3", "PC2", "N1", "A4", "sweep_5.stl".
///
/// Each counter belongs to one kind of thing and counts how many of that kind the program has made (a fit:
/// tried) since it started, over all its windows and documents. None is ever reset or stored: closing a
/// project or opening another one leaves every counter where it is, and the next run of the program starts
/// again at 1. A counter is advanced before its number is used, so the first thing of a kind gets 1. Things
/// made by reading a file take a number as well, before their stored name replaces it.
///
/// So a counter's number says nothing about a project. The scene objects that a project holds take it as a
/// proposal only: the project numbers them by the objects that it already holds (project/NewObjectNames).
///
/// The numbers follow the order in which the program makes things, so they are taken on the program's
/// thread only. A body that runs on the pool (`ParallelParts`) makes no named thing: taking a number there
/// stops the program, since the name would depend on how the threads were scheduled.
enum class NameCounter : uint8_t {
    Point,          ///< "Point %lu"
    Line,           ///< "Line %lu"
    Circle,         ///< "Circle %lu"
    Plane,          ///< "Plane %lu"
    Sphere,         ///< "Sphere %lu", also the marks of a fixture, which are spheres
    Cone,           ///< "Cone %lu"
    Cylinder,       ///< "Cylinder %lu"
    NurbsCurve,     ///< "Nurbs Curve %lu"
    NurbsSurface,   ///< "Nurbs Surface %lu"
    Implant,        ///< "%lu"; an implant also makes an abutment and a restorative space first
    Abutment,       ///< "A%lu"
    Space,          ///< "R%lu", restorative spaces
    Curve,          ///< "PC%lu", panoramic curves and the curves offset from them
    Tube,           ///< "Tube%lu", tubes and nerves, since a nerve is a tube
    Nerve,          ///< "N%lu"
    FreeReslice,    ///< "F%lu"
    RegularReslice, ///< "%lu", the cross-sections of a reformat and the strips of a panoramic image
    InPointReslice, ///< "P%lu", renamed afterwards by its place on the curve
    ChildReslice,   ///< counted, though each is named "child"
    TurnedReslice,  ///< "T%lu"
    SweptMesh,      ///< "sweep_%d.stl", the mesh of a tube; the name takes the number's low 16 bits
    PlaneFit,       ///< "Plane%lu", every fit of a mesh region, whether it succeeds or not
    CylinderFit,    ///< "Cylinder%lu"
    SphereFit,      ///< "Sphere%lu"
    ConeFit,        ///< "Cone%lu"
};

/// Advances the counter and gives its new value.
[[nodiscard]] unsigned long TakeNameNumber(NameCounter counter);

/// A name that holds the number of a counter: a printf format with at most one unsigned long in it.
struct NumberedName {
    const char* format;
    NameCounter counter;
};

/// Advances the counter and formats its new value: {"Circle %lu", NameCounter::Circle} gives "Circle 3".
[[nodiscard]] std::string TakeName(NumberedName name);

/// Whether the text is a name that the counter could have given: the format with a decimal number in it.
/// A format without a number ("child") gives no such names.
[[nodiscard]] bool IsNumberedName(NumberedName name, std::string_view text);

/// The number in a name that the counter could have given, as long as the number after it has a name too.
[[nodiscard]] std::optional<unsigned long> GetNameNumber(NumberedName name, std::string_view text);

/// The name that the counter gives for that number, without advancing it.
[[nodiscard]] std::string FormatName(NumberedName name, unsigned long number);
