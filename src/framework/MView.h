#pragma once

#include "framework/MCommandTarget.h"

class MDocument;
class MUpdateBase;

/// One pane that shows a document. Either may go away first; the other then forgets it.
class MView : public MCommandTarget {
public:
    ~MView() override { SetDocument(nullptr); }

    void SetDocument(MDocument* document);
    [[nodiscard]] MDocument* GetDocument() const { return m_document; }

    /// Gets every notice for the document, after the document itself.
    virtual void OnUpdate(MUpdateBase& notice) = 0;

private:
    MDocument* m_document = nullptr;
};
