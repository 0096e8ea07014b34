#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace wk {

// Whether a part was seen in the frames before, by GL occlusion queries. A part hidden last time
// is tested by a cheap depth-only copy first and drawn under conditional rendering, so the
// picture stays exact whatever the guess; a multisampled software rasterizer otherwise shades
// every fragment of a hidden part. Entries unused for a while are freed.
class OcclusionQueries {
public:
    struct Entry {
        unsigned query = 0;
        bool hidden = false;   // no sample passed when it was last counted
        bool pending = false;  // a count was asked for and not read yet
        std::uint64_t lastUsedFrame = ~std::uint64_t{0};
    };

    OcclusionQueries() = default;
    ~OcclusionQueries();
    OcclusionQueries(const OcclusionQueries&) = delete;
    OcclusionQueries& operator=(const OcclusionQueries&) = delete;

    // The entry of a part (by its owner and index); at the first look in a frame a finished count
    // is read into `hidden`.
    Entry& entry(const void* owner, std::size_t part, std::uint64_t frame);
    // Frees entries not used since frame - maxAge.
    void evict(std::uint64_t frame, std::uint64_t maxAge);
    void clear();
    std::size_t size() const { return entries_.size(); }

private:
    struct Key {
        const void* owner;
        std::size_t part;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept {
            return std::hash<const void*>()(k.owner) ^ (k.part * 0x9E3779B97F4A7C15ull);
        }
    };
    std::unordered_map<Key, Entry, KeyHash> entries_;
};

}  // namespace wk
