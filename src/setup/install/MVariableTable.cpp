/*
 * Keeps variables in the order of their first Add() and puts their values into profile text.
 */
#include "setup/install/MVariableTable.h"

#include "core/text/MText.h"
#include "setup/system/SetupFiles.h"

bool MVariableTable::Add(std::string_view name, std::string_view value)
{
    // Going through Set() keeps names unique in any case, so "%Main%" after "%main%" changes the
    // value and adds no second entry.
    if (Set(name, value))
        return false;
    m_variables.push_back({std::string(name), std::string(value)});
    return true;
}

bool MVariableTable::Set(std::string_view name, std::string_view value)
{
    for (MVariable& variable : m_variables) {
        if (EqualsIgnoringCase(variable.name, name)) {
            variable.value = value;
            return true;
        }
    }
    return false;
}

std::string MVariableTable::Expand(std::string_view text) const
{
    MText expanded(text);
    // Each replacement works on the result of those before it, so a value may itself name a
    // variable that stands later in the table.
    for (const auto& [name, value] : m_variables)
        expanded.ReplaceFirst(name, value);
    return expanded;
}

std::optional<std::string> MVariableTable::ExpandPath(std::string_view profilePath) const
{
    for (const auto& [name, value] : m_variables) {
        if (value.empty() && profilePath.find(name) != std::string_view::npos)
            return std::nullopt;
    }
    return Expand(NativePath(profilePath));
}
