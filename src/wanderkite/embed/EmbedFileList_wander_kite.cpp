/*
 * Answers requests for default story files by trying the inherited sample pictures first and then
 * its own table, both read from the asset pack.
 */
#include "wanderkite/embed/EmbedFileList_wander_kite.h"

EmbedFileList_wander_kite::EmbedFileList_wander_kite(const wk::AssetPack& pack) : GameEmbedFileList(pack) {}

const std::vector<std::string>& EmbedFileList_wander_kite::characterNames() {
    static const std::vector<std::string> names = {"Ada",  "Amanda", "Andy", "Andy2", "Andy3", "Andy3_OP",
                                                   "Andy4", "John",  "Lucy", "Wang",  "Kate",  "Mike"};
    return names;
}

const std::vector<std::string>& EmbedFileList_wander_kite::fileNames() {
    // Built once from characterNames(), so a character added there brings two names here: 6
    // canvases + 12 * 2 + 1 animation set = 31.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (int i = 0; i <= 5; ++i) n.push_back("wanderkite_" + std::to_string(i) + "_c.jpg");
        for (const std::string& c : characterNames()) {
            n.push_back(c + "_f.png");
            n.push_back(c + "_s.dat");
        }
        n.push_back("humanplayer_customanim.dat");
        return n;
    }();
    return names;
}

std::optional<wk::Bytes> EmbedFileList_wander_kite::getEmbedFile(const std::string& name) const {
    // An empty base result is not final; the name may still be in this list's table.
    if (auto base = GameEmbedFileList::getEmbedFile(name)) return base;
    return fromPack(name, fileNames());
}
