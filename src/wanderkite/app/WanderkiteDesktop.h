#pragma once

#include "wanderkite/app/Wanderkite.h"

#include <memory>

class IEmbedAssetList;
class IEmbedFileList;

// The desktop entry class: the low-graphics flag from the settings and the product's support
// object over the embedded file and asset lists.
class WanderkiteDesktop : public Wanderkite {
public:
    WanderkiteDesktop(IEmbedFileList* embedFileList, IEmbedAssetList* embedAssetList);
};
