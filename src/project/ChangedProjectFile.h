#pragma once

class MProject;

/// True when the project file is as `project` read or saved it last, or when the user will replace it. The
/// file on the disk, which another window may have saved, is then kept as a project of its own, so that
/// nothing that it names is lost. Every command that writes a project over its own file asks this first;
/// false means that nothing may be written.
[[nodiscard]] bool KeepChangedFile(MProject& project);
