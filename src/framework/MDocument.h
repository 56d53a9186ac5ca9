#pragma once

#include "core/io/MPathName.h"
#include "core/notices/MUpdateBase.h"
#include "framework/MCommandTarget.h"

class MView;

/// The base of the project document: its file, its modified flag and its views.
class MDocument : public MNoticeTarget, public MCommandTarget {
public:
    ~MDocument() override;

    [[nodiscard]] bool IsModified() const { return m_modified; }
    virtual void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    [[nodiscard]] const MPathName& GetPathName() const { return m_path; }
    void SetPathName(const MPathName& path) { m_path = path; }

    /// In the order in which they were attached.
    [[nodiscard]] const std::vector<MView*>& GetViews() const { return m_views; }

    /// The document's own handler first, then every view.
    void SendUpdate(MUpdateBase& notice) final;

protected:
    virtual void OnUpdateNotice(MUpdateBase& notice);

private:
    friend class MView;

    MPathName m_path;
    std::vector<MView*> m_views;
    bool m_modified = false;
};
