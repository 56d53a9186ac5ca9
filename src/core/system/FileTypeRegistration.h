#pragma once

#include <string>
#include <vector>

/// One file through which the desktop learns that the program opens project files, for the current user.
struct MDesktopRegistration {
    std::string path;
    /// As the program writes it: byte for byte the same for the same program, so that a file that holds it
    /// is known to be the program's own.
    std::string text;
    /// The desktop's database that the file belongs to, whose cache must follow every change.
    std::string database;
    std::string rebuilder;
    /// What the rebuilder makes of the database: a folder or a file that every program that registers there
    /// shares, and that withdrawing a registration therefore leaves.
    std::string madeByDesktop;
};

/// What the program at `executable` registers: the definitions of the project file types, then the
/// desktop entry that opens them with that program.
[[nodiscard]] std::vector<MDesktopRegistration> GetFileTypeRegistration(const std::string& executable);

/// Whether what the desktop made of the registration's database still describes a file type: one of a
/// package that is left, or one that a desktop entry that is left opens.
[[nodiscard]] bool DescribesAnyType(const MDesktopRegistration& registration);

/// Writes the file when it differs, and then has its database rebuilt. Not every desktop has the programs
/// that rebuild the databases, and the workstation does not need them. The folders that it makes, and what
/// the rebuilding adds to the database, are noted as the program's (NoteMadeByProgram()). A symbolic link of
/// that name, or anything else but a plain file, is left as it is.
void PublishRegistration(const MDesktopRegistration& registration);
/// Removes the file when it is this program's own: a plain file that holds the registration's text. Its
/// database is rebuilt, and stays: the program cannot tell whether it or another program made it, nor
/// whether another program's registration will need it. A symbolic link of that name, or a file that holds
/// anything else, stays as it is. False when the program's own file could not be removed.
[[nodiscard]] bool WithdrawRegistration(const MDesktopRegistration& registration);
