/*
 * Serves packed files by name through a fixed table: getEmbedFile() gives fromPack() the sample
 * pictures, and a derived list can give it another table.
 */
#include "wanderkite/embed/GameEmbedFileList.h"

#include "platform/assetpack/AssetPack.h"

#include <algorithm>

// Only a reference is kept, so the pack must outlive this list.
GameEmbedFileList::GameEmbedFileList(const wk::AssetPack& pack) : pack_(pack) {}

const std::vector<std::string>& GameEmbedFileList::samplePictureNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int k = 1; k <= 18; ++k) n.push_back("t_samplepic" + std::to_string(k) + ".png");
        return n;
    }();
    return names;
}

std::optional<wk::Bytes> GameEmbedFileList::fromPack(const std::string& name, const std::vector<std::string>& names) const {
    // Only the list's own names are answered, even if the pack holds other files.
    if (std::find(names.begin(), names.end(), name) == names.end()) return std::nullopt;
    auto bytes = pack_.read(name);
    // A listed file absent from the pack gives the same empty answer as an unlisted name.
    if (!bytes) return std::nullopt;
    return wk::Bytes(std::move(*bytes));
}

std::optional<wk::Bytes> GameEmbedFileList::getEmbedFile(const std::string& name) const {
    return fromPack(name, samplePictureNames());
}
