#pragma once

#include "support/file/IEmbedFileList.h"

#include <string>
#include <vector>

namespace wk {
class AssetPack;
}

// The base list of embedded story files: the eighteen template sample pictures
// "t_samplepic1.png" ... "t_samplepic18.png", read from the asset pack.
class GameEmbedFileList : public IEmbedFileList {
public:
    explicit GameEmbedFileList(const wk::AssetPack& pack);

    std::optional<wk::Bytes> getEmbedFile(const std::string& name) const override;

    static const std::vector<std::string>& samplePictureNames();

protected:
    // A fresh buffer of the packed file when `name` is one of `names`, else none.
    std::optional<wk::Bytes> fromPack(const std::string& name, const std::vector<std::string>& names) const;

private:
    const wk::AssetPack& pack_;
};
