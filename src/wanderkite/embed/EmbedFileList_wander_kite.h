#pragma once

#include "wanderkite/embed/GameEmbedFileList.h"

// The product's embedded default story files: the six gallery canvases, the face picture and
// setting of each of the twelve characters that have one, and the custom animation set; the
// sample pictures come from the base list.
class EmbedFileList_wander_kite : public GameEmbedFileList {
public:
    explicit EmbedFileList_wander_kite(const wk::AssetPack& pack);

    std::optional<wk::Bytes> getEmbedFile(const std::string& name) const override;

    // Character unique names with embedded defaults, in the order they are tried.
    static const std::vector<std::string>& characterNames();
    // The list's own names, in table order (canvases, then face and setting per character, then
    // the custom animation set).
    static const std::vector<std::string>& fileNames();
};
