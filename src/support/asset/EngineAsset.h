/*
 * Holds at most one loaded asset under shared ownership, so copying the wrapper shares the asset
 * instead of duplicating it. The constructor fixes which kind is stored, and the accessors ask for
 * one kind: asking for another kind, or asking an empty wrapper, gives null instead of throwing.
 */
#pragma once

#include <memory>
#include <variant>

namespace wk {
class Geometry;
class Skeleton;
class Texture;
struct SkeletonClipData;
}  // namespace wk

// One loaded engine asset: a texture, a geometry, a skeleton or an animation clip.
class EngineAsset {
public:
    EngineAsset() = default;
    explicit EngineAsset(std::shared_ptr<wk::Texture> t) : v_(std::move(t)) {}
    explicit EngineAsset(std::shared_ptr<wk::Geometry> g) : v_(std::move(g)) {}
    explicit EngineAsset(std::shared_ptr<wk::Skeleton> s) : v_(std::move(s)) {}
    explicit EngineAsset(std::shared_ptr<wk::SkeletonClipData> c) : v_(std::move(c)) {}

    // Index 0 is std::monostate, the default-constructed state, so it must stay the first
    // alternative of v_. A wrapper built from a null shared_ptr does not count as empty, though
    // its accessor returns null.
    bool empty() const { return v_.index() == 0; }
    wk::Texture* texture() const { return get<wk::Texture>(); }
    wk::Geometry* geometry() const { return get<wk::Geometry>(); }
    wk::Skeleton* skeleton() const { return get<wk::Skeleton>(); }
    wk::SkeletonClipData* clip() const { return get<wk::SkeletonClipData>(); }

    std::shared_ptr<wk::Texture> sharedTexture() const { return share<wk::Texture>(); }
    std::shared_ptr<wk::Geometry> sharedGeometry() const { return share<wk::Geometry>(); }
    std::shared_ptr<wk::Skeleton> sharedSkeleton() const { return share<wk::Skeleton>(); }
    std::shared_ptr<wk::SkeletonClipData> sharedClip() const { return share<wk::SkeletonClipData>(); }

private:
    // The raw pointer is borrowed: a caller that keeps it beyond the life of this wrapper needs
    // share() instead.
    template <class T>
    T* get() const {
        const auto* p = std::get_if<std::shared_ptr<T>>(&v_);
        return p ? p->get() : nullptr;
    }
    template <class T>
    std::shared_ptr<T> share() const {
        const auto* p = std::get_if<std::shared_ptr<T>>(&v_);
        return p ? *p : nullptr;
    }

    std::variant<std::monostate, std::shared_ptr<wk::Texture>, std::shared_ptr<wk::Geometry>,
                 std::shared_ptr<wk::Skeleton>, std::shared_ptr<wk::SkeletonClipData>>
        v_;
};
