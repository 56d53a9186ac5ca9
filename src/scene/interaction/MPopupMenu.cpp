/*
 * Fills the menu's list; a title's ampersands are doubled so that they are shown and mark no
 * shortcut: "A&B" becomes "A&&B".
 */
#include "scene/interaction/MPopupMenu.h"

void MPopupMenu::Add(PopupCommand command, std::string text)
{
    m_items.push_back({command, std::move(text)});
}

void MPopupMenu::AddTitle(std::string_view title)
{
    std::string text;
    for (const char character : title)
        text.append(character == '&' ? 2 : 1, character);
    m_items.push_back({.command = PopupCommand::Title, .text = std::move(text), .isDefault = true});
}
