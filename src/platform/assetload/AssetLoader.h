#pragma once

#include "platform/assetload/SkeletonClipData.h"
#include "platform/core/Signal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wk {

class Geometry;
class Skeleton;
class Texture;

// Loads engine asset files: .glb models (geometries, skeletons, clips) and .png/.jpg images
// (one texture named after the file), told apart by content. Parsing happens in load(), but
// every notice is delivered later, never inside the call that started it: load() posts one
// delivery task through the poster (the host's main-thread queue), or, without a poster, the
// caller runs deliverPending(). Per file the notices come in order: each parsed asset under the
// id of its own name, then endOfFile. A broken file gives loadFailed naming the file, then still
// endOfFile, so a level switch never waits forever. A loader destroyed before delivery drops
// its notices.
class AssetLoader {
public:
    using Task = std::function<void()>;
    using Poster = std::function<void(Task)>;

    explicit AssetLoader(Poster poster = {});
    ~AssetLoader();
    AssetLoader(const AssetLoader&) = delete;
    AssetLoader& operator=(const AssetLoader&) = delete;

    void load(const std::string& name, std::span<const std::uint8_t> bytes);

    // One file for one loader; the bytes stay valid until loadAll returns.
    struct Job {
        AssetLoader* loader = nullptr;
        std::string name;
        std::span<const std::uint8_t> bytes;
    };
    // As load() for each job in order, but the files are parsed side by side on up to
    // maxThreads threads (the caller's among them). Parsing touches nothing but the job's own
    // loader; the deliveries are posted afterwards from the caller's thread, in job order.
    static void loadAll(std::span<const Job> jobs, unsigned maxThreads);

    // Delivers every queued notice in order; returns how many.
    std::size_t deliverPending();
    bool hasPending() const { return !pending_.empty(); }

    // The asset id of a file or asset name: the text after the last "/" up to the last ".";
    // without a ".", up to the end.
    static std::string assetId(std::string_view name);

    Signal<const std::string&, const std::shared_ptr<Texture>&> textureParsed;
    Signal<const std::string&, const std::shared_ptr<Geometry>&> geometryParsed;
    Signal<const std::string&, const std::shared_ptr<Skeleton>&> skeletonParsed;
    Signal<const std::string&, const std::shared_ptr<SkeletonClipData>&> clipParsed;
    // (file name, message)
    Signal<const std::string&, const std::string&> loadFailed;
    // (file name)
    Signal<const std::string&> endOfFile;

private:
    // Parses into pending_ without posting.
    void parse(const std::string& name, std::span<const std::uint8_t> bytes);
    void post();

    struct Notice {
        enum class Kind { Texture, Geometry, Skeleton, Clip, Error, End };
        Kind kind;
        std::string name;  // asset id, or the file name for Error and End
        std::string message;
        std::shared_ptr<Texture> texture;
        std::shared_ptr<Geometry> geometry;
        std::shared_ptr<Skeleton> skeleton;
        std::shared_ptr<SkeletonClipData> clip;
    };
    void parseModel(const std::string& name, std::span<const std::uint8_t> bytes);
    void parseImage(const std::string& name, std::span<const std::uint8_t> bytes);

    Poster poster_;
    std::shared_ptr<bool> alive_;  // posted tasks hold it weakly
    std::vector<Notice> pending_;
};

}  // namespace wk
