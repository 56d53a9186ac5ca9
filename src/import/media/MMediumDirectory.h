#pragma once

#include "import/media/MImageSetList.h"
#include "import/media/MMediumItem.h"

/// A directory of a medium. Once it has been grouped into image sets it keeps its set list, so that
/// later groupings go on numbering the same sets.
class MMediumDirectory : public MMediumItem {
public:
    explicit MMediumDirectory(std::string label = "Directory")
        : MMediumItem(std::move(label), MediumFlag::kDirectory)
    {
    }

    /// Also drops the set list: the directory can be grouped anew.
    void DeleteChildren() override;

protected:
    /// Creates the list when there is none.
    MImageSetList& ProvideImageSetList();

    std::unique_ptr<MImageSetList> m_imageSets;
};
