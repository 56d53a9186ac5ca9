#pragma once

#include <vector>

class IVObject;
struct MDocumentObject;

/// A new object is named by the counter of its kind, which starts again at 1 with every run of the program
/// while the names that a project has stored, or that its user has typed, stay as they were. So the next
/// number may be a name that the project already holds: two implants "3" in one plan. Each name of the new
/// object (a set of cross-sections: those of its members) that has the form of its counter and that another
/// object of its kind in the project already bears is replaced by the counter's next name that none bears.
/// Names of other forms (a fixture mark, a name typed by the user) are left as they are.
void GiveFreeNames(IVObject& added, const std::vector<MDocumentObject>& project);
