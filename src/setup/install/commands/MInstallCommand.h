#pragma once

#include "core/io/MPathName.h"

struct MInstallContext;

/// The directory that a relative target lies in.
enum class TargetBase { Main, Data };

/// One change to the system. Commands are values: each is prepared and carried out once, and a false result
/// of either stops the run.
class MInstallCommand {
public:
    virtual ~MInstallCommand() = default;

    /// Expands variables and resolves paths.
    [[nodiscard]] virtual bool PreProcess(const MInstallContext&) { return true; }
    [[nodiscard]] virtual bool Process(MInstallContext&) { return true; }

    /// Hands the comma-separated fields of a profile value to SetField(). A field that is left out keeps its
    /// number and its default. False for an empty value.
    bool Parse(std::string_view value);

protected:
    virtual void SetField(int /*index*/, const std::string& /*text*/) {}

private:
    /// Gives the position of the comma that ends the field, or the value's length.
    size_t ParseField(int index, std::string_view value, size_t start);
};
