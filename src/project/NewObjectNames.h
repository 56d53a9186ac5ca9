#pragma once

#include <vector>

class IVObject;
struct MDocumentObject;

// A new object is named by the counter of its kind, which counts what the program has made and read in this
// run, over all its projects. Its number is a proposal only (IVDependency::ProposeName): a project numbers a
// new object by the objects that it holds, so that the numbers do not depend on what else the program has
// done, such as how often a project was opened.
//
// The kinds are those named by a counter: implants ("3") with their abutments ("A3") and restorative spaces
// ("R3"), nerves, tubes, panoramic curves, free and turned cross-sections, and the geometric objects. An
// object bears a number when its name has the form of its kind's counter, whoever gave it: "N7" bears 7,
// while "N7b" and "Pilot" bear none. Nerves are a kind of their own, not tubes.

/// When the project takes in a new object (a set of cross-sections: each of its members), each name that
/// its counter proposed, and each name of that form that another object of its kind in the project already
/// bears (the copy of an object, an object read from a planning file), becomes the name of the number after
/// the highest that an object of its kind bears in the project. Other names stay as they are.
void GiveFreeNames(IVObject& added, const std::vector<MDocumentObject>& project);

/// After a project is read: numbers likewise each name that no file gave, such as that of an object written
/// before its kind stored its name, or of the parts of an implant, which are not stored. The names that were
/// read stay as they are, and count.
void NameUnnamedParts(const std::vector<MDocumentObject>& project);
