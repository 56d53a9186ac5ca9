#include "platform/FileSystem.h"
#include "shell/frame/MainMenuBar.h"
#include "support/Sandbox.h"

#include <QMenu>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

/// A menu's entries by the names that a reader sees: no mnemonic, no shortcut and no dots.
using Entries = std::vector<std::pair<std::string, QMenu*>>;

std::string ShownName(const QAction& action)
{
    QString text = action.text().section('\t', 0, 0);
    text.replace(QRegularExpression("&(.)"), "\\1");
    while (text.endsWith('.'))
        text.chop(1);
    return text.simplified().toStdString();
}

void AddEntries(const QList<QAction*>& actions, Entries& entries)
{
    for (const QAction* action : actions) {
        if (!action->isSeparator())
            entries.emplace_back(ShownName(*action), action->menu());
    }
}

/// The text that a reader of the page sees, on one line.
std::string PageText(const std::string& path)
{
    QString text = QString::fromStdString(ReadText(path));
    text.remove(QRegularExpression("<[^>]*>"));
    text.replace("&gt;", ">").replace("&lt;", "<").replace("&nbsp;", " ").replace("&amp;", "&");
    return text.simplified().toStdString();
}

/// The longest entry whose name stands at the start of the text as whole words.
const std::pair<std::string, QMenu*>* FindEntry(const Entries& entries, std::string_view text)
{
    const std::pair<std::string, QMenu*>* found = nullptr;
    for (const auto& entry : entries) {
        const std::string& name = entry.first;
        if (!text.starts_with(name) || (found && found->first.size() >= name.size()))
            continue;
        if (text.size() == name.size() || !std::isalnum(static_cast<unsigned char>(text[name.size()])))
            found = &entry;
    }
    return found;
}

} // namespace

TEST(HelpPages, NameMenuPathsThatTheMenusHave)
{
    // Both sets of menus, those without a project and those with one, as one.
    MainMenuBar bar([](const MPathName&) {});
    Entries menus;
    for (const bool withProject : {false, true}) {
        bar.ShowMenus(withProject);
        AddEntries(bar.actions(), menus);
    }
    const std::string step = " > ";
    int paths = 0;
    for (const fs::directory_entry& file : fs::directory_iterator(SourcePath("data/help"))) {
        if (file.path().extension() != ".htm")
            continue;
        const std::string text = PageText(file.path().string());
        for (size_t start = text.find(step); start != std::string::npos; start = text.find(step, start + 1)) {
            const size_t wordStart = text.find_last_of(' ', start - 1) + 1;
            const std::string_view top = std::string_view(text).substr(wordStart, start - wordStart);
            if (!std::ranges::any_of(menus, [&](const auto& menu) { return menu.first == top; }))
                continue;
            ++paths;
            // Every menu of that name: the two sets share their names.
            Entries entries;
            for (const auto& [name, menu] : menus) {
                if (name == top)
                    AddEntries(menu->actions(), entries);
            }
            size_t at = start;
            while (text.compare(at, step.size(), step) == 0) {
                at += step.size();
                const auto* entry = FindEntry(entries, std::string_view(text).substr(at));
                if (!entry) {
                    ADD_FAILURE() << file.path().filename().string() << ": no menu item at \""
                                  << text.substr(wordStart, at - wordStart + 30) << "\"";
                    break;
                }
                at += entry->first.size();
                entries.clear();
                if (entry->second)
                    AddEntries(entry->second->actions(), entries);
            }
        }
    }
    EXPECT_GT(paths, 50);
}
