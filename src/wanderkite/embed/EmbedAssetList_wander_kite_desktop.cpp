#include "wanderkite/embed/EmbedAssetList_wander_kite_desktop.h"

#include "wanderkite/embed/EmbedAssetPackage_wander_kite.h"

#include "platform/assetpack/AssetPack.h"
#include "platform/core/PlatformError.h"

namespace {

// The asset id: the text after the last "/" up to the last "."; to the end when there is none.
std::string assetId(std::string_view name) {
    const auto slash = name.rfind('/');
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    return std::string(name);
}

}  // namespace

class EmbedAssetList_wander_kite_desktop::Context : public AssetLoaderContext {
public:
    Context(const wk::AssetPack& pack, std::vector<std::string>& missing) {
        for (const std::string& file : EmbedAssetPackage_wander_kite::fileNames()) {
            const std::string packed = EmbedAssetPackage_wander_kite::packedName(file);
            auto bytes = pack.read(packed);
            // A level asking for it gets no bytes and names the file; the rest of the game runs.
            if (!bytes) {
                missing.push_back(packed);
                continue;
            }
            byId_.emplace(assetId(file), std::move(*bytes));
        }
        for (const std::string& file : EmbedAssetPackage_wander_kite::pictureNames()) {
            auto bytes = pack.read(file);
            if (!bytes) throw wk::PlatformError("asset pack \"" + pack.path() + "\" lacks the picture \"" + file + "\"");
            byId_.emplace(assetId(file), std::move(*bytes));
        }
    }

    // The game asks for historical names ("g_button.awd", "t_button.atf") or bare ids; files of
    // one id are the same file.
    std::span<const std::uint8_t> bytesFor(std::string_view fileName) const override {
        const auto it = byId_.find(assetId(fileName));
        if (it == byId_.end()) return {};
        return {it->second.data(), it->second.size()};
    }

private:
    std::unordered_map<std::string, std::vector<std::uint8_t>> byId_;
};

EmbedAssetList_wander_kite_desktop::EmbedAssetList_wander_kite_desktop(const wk::AssetPack& pack)
    : packPath_(pack.path()), context_(std::make_unique<Context>(pack, missing_)) {}

std::string EmbedAssetList_wander_kite_desktop::missingMessage() const {
    if (missing_.empty()) return {};
    std::string message = "asset pack \"" + packPath_ + "\" lacks the asset file";
    if (missing_.size() > 1) message += "s";
    for (std::size_t i = 0; i < missing_.size(); ++i) message += (i ? ", \"" : " \"") + missing_[i] + "\"";
    return message;
}

EmbedAssetList_wander_kite_desktop::~EmbedAssetList_wander_kite_desktop() = default;

const AssetLoaderContext* EmbedAssetList_wander_kite_desktop::getAssetLoaderContext() const { return context_.get(); }
