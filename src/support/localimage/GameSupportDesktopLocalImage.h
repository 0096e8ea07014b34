#pragma once

#include "support/localimage/GameSupportLocalImage.h"

// The desktop picker: there is no picture library, so every request browses the documents
// folder.
class GameSupportDesktopLocalImage : public GameSupportLocalImage {
public:
    using GameSupportLocalImage::GameSupportLocalImage;

    wk::FsPath getLocalImageBrowseFileReference() override;
    int maxSupportPickImageBmdSize() const override { return 1048576; }
    int maxSupportPickImageBmdDimension() const override { return 1024; }
};
