#include "setup/install/commands/MInstallCommand.h"

bool MInstallCommand::Parse(std::string_view value)
{
    int index = 0;
    for (size_t position = 0; position < value.size();) {
        if (value[position] == ' ' || value[position] == ',')
            index += value[position++] == ',';
        else
            position = ParseField(index, value, position);
    }
    return !value.empty();
}

size_t MInstallCommand::ParseField(int index, std::string_view value, size_t start)
{
    const bool quoted = value[start] == '"';
    start += quoted;
    const size_t end = value.find(quoted ? '"' : ',', start);
    std::string_view text = value.substr(start, end - start);
    while (end != std::string_view::npos && text.ends_with(' '))
        text.remove_suffix(1);
    SetField(index, std::string(text));
    return std::min(value.find(',', end), value.size());
}
