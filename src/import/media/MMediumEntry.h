#pragma once

#include <memory>
#include <string>
#include <vector>

/// A node of the tree of everything that images can be taken from. It owns its children.
class MMediumEntry {
public:
    using Children = std::vector<std::unique_ptr<MMediumEntry>>;

    explicit MMediumEntry(std::string label)
        : m_label(std::move(label))
    {
    }
    MMediumEntry(const MMediumEntry&) = delete;
    MMediumEntry& operator=(const MMediumEntry&) = delete;
    virtual ~MMediumEntry() = default;

    [[nodiscard]] const std::string& GetLabel() const { return m_label; }
    [[nodiscard]] MMediumEntry* GetParent() const { return m_parent; }
    [[nodiscard]] const Children& GetChildren() const { return m_children; }
    void AddChild(std::unique_ptr<MMediumEntry> child);
    virtual void DeleteChildren() { m_children.clear(); }

    /// Reads the children from the medium.
    virtual bool Expand() { return false; }

    /// An entry with children is selected as long as one of them is.
    [[nodiscard]] bool IsAnySelected() const;
    /// Also for all descendants.
    void SetSelected(bool selected);

protected:
    std::string m_label;
    Children m_children;

private:
    MMediumEntry* m_parent = nullptr;
    bool m_selected = false;
};
