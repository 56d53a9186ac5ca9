/*
 * Creates a directory's set list on first use and drops it together with the children.
 */
#include "import/media/MMediumDirectory.h"

void MMediumDirectory::DeleteChildren()
{
    MMediumItem::DeleteChildren();
    m_imageSets.reset();
}

MImageSetList& MMediumDirectory::ProvideImageSetList()
{
    if (!m_imageSets)
        m_imageSets = std::make_unique<MImageSetList>();
    return *m_imageSets;
}
