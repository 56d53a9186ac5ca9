#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct MVariable {
    /// With its percent signs.
    std::string name;
    std::string value;
};

/// The variables through which a profile names directories, such as "%main%".
class MVariableTable {
public:
    // Both find a name in any case.
    /// False when the variable was there already; it then takes the value.
    bool Add(std::string_view name, std::string_view value = {});
    /// False when there is no such variable.
    bool Set(std::string_view name, std::string_view value);

    /// Replaces the first occurrence of each variable, in the table's order and minding case.
    [[nodiscard]] std::string Expand(std::string_view text) const;
    /// The same for a path, which becomes native. Nothing when it names a variable without a value, for
    /// "%data%\x" would then lie in the root.
    [[nodiscard]] std::optional<std::string> ExpandPath(std::string_view profilePath) const;

private:
    std::vector<MVariable> m_variables;
};
