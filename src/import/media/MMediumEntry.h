#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// What an entry of the medium tree is; an entry may be several of these.
namespace MediumFlag {
constexpr uint8_t kItem = 1;
constexpr uint8_t kFile = 2;
constexpr uint8_t kDirectory = 4;
constexpr uint8_t kVolume = 8;
/// The entry is converted as one project.
constexpr uint8_t kImageSet = 0x10;
} // namespace MediumFlag

/// A node of the tree of everything that images can be taken from: the SCSI adapter with its volumes, the
/// directories and files on a medium, and the disk files that the user adds. It owns its children.
class MMediumEntry {
public:
    using Children = std::vector<std::unique_ptr<MMediumEntry>>;

    explicit MMediumEntry(std::string label, uint8_t flags = 0)
        : m_label(std::move(label))
        , m_flags(flags)
    {
    }
    MMediumEntry(const MMediumEntry&) = delete;
    MMediumEntry& operator=(const MMediumEntry&) = delete;
    virtual ~MMediumEntry() = default;

    virtual void DeleteChildren() { m_children.clear(); }
    /// Reads the children from the medium. False when there is nothing to read.
    virtual bool Expand() { return false; }
    /// Drops the children again.
    virtual bool Collapse();

    [[nodiscard]] const std::string& GetLabel() const { return m_label; }
    void SetLabel(std::string label) { m_label = std::move(label); }
    [[nodiscard]] uint8_t GetFlags() const { return m_flags; }
    [[nodiscard]] bool Is(uint8_t flag) const { return (m_flags & flag) != 0; }
    void AddFlags(uint8_t flags) { m_flags |= flags; }
    /// The trees show a placeholder under an expandable entry until it has been expanded.
    [[nodiscard]] bool IsExpandable() const { return m_expandable; }
    void SetExpandable(bool expandable) { m_expandable = expandable; }

    [[nodiscard]] MMediumEntry* GetParent() const { return m_parent; }
    [[nodiscard]] const Children& GetChildren() const { return m_children; }
    [[nodiscard]] int GetChildCount() const { return static_cast<int>(m_children.size()); }
    [[nodiscard]] MMediumEntry& GetChild(int index) const { return *m_children[static_cast<size_t>(index)]; }
    /// Returns the child, now owned by this entry.
    MMediumEntry& AddChild(std::unique_ptr<MMediumEntry> child);
    /// Hands the children over, in order; the entry is left without any.
    [[nodiscard]] Children TakeChildren();

    /// A leaf answers its own flag. An entry with children takes as its flag whether one of them is
    /// selected, and answers that.
    bool IsAnySelected();
    /// Also for every descendant. Selecting recomputes the parent's flag from its children.
    void SetSelected(bool selected);

protected:
    std::string m_label;
    Children m_children;

private:
    MMediumEntry* m_parent = nullptr;
    uint8_t m_flags;
    bool m_selected = false;
    bool m_expandable = true;
};
