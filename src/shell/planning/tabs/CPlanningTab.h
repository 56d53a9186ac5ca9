#pragma once

#include "project/CPeloryNTDoc.h"
#include "shell/browser/CProjectTab.h"
#include "shell/browser/ListSelection.h"

#include <QTimer>

/// A page that lists planning objects of the open project. However many notices a command sends about them,
/// the page is filled once, when the command is over.
class CPlanningTab : public CProjectTab {
public:
    void OnUpdateNotice(MUpdateBase& notice) override;

protected:
    CPlanningTab(const QString& title, const char* helpPage);

    /// Whether a notice about that object calls for FillList().
    [[nodiscard]] virtual bool Lists(const MDynBase& object) const = 0;
    virtual void FillList() = 0;

    /// Null while no project is open; the lists are empty then.
    [[nodiscard]] CPeloryNTDoc* GetDoc() const { return m_document; }
    /// Those of the project that are of this class, in the order of one of the document's lists.
    template <class T>
    [[nodiscard]] std::vector<MRefHandle<T>> GetObjects(const MPickList& (CCadDocument::*list)() const) const
    {
        std::vector<MRefHandle<T>> objects;
        if (m_document) {
            for (const MDynHandle& object : (m_document->GetCadDocument().*list)())
                objects.emplace_back(object.As<T>());
        }
        return objects;
    }

    /// The selected objects, when there are any and the user agrees to delete them.
    [[nodiscard]] static MDynHandleArray ChooseForDeletion(const MCtrlList& list, const char* none,
                                                           const char* question);
    /// Also deletes what depends on it.
    void DeleteTreeItem(const MDynHandle& object) const;

private:
    void SetDocument(CPeloryNTDoc* document);

    CPeloryNTDoc* m_document = nullptr;
    QTimer m_refill;
};
