#pragma once

#include "platform/anim/AnimationSet.h"
#include "platform/scene/Skeleton.h"

#include <memory>
#include <string>
#include <vector>

class GameSupport;

namespace wk {
class SkeletonClipNode;
}

// An animation set that also keeps the player's custom clips in a list of their own (newest
// first), adds, removes and renames them, and stores them as one file in the current story.
// Names beginning with "anim_" belong to the set's own clips and nodes, and no two nodes share a
// name: a custom clip against either rule is neither added nor renamed.
class GameUserCustomAnimationSet : public wk::AnimationSet {
public:
    static constexpr const char* SYSTEM_PREFIX = "anim_";

    explicit GameUserCustomAnimationSet(int jointsPerVertex = 4) : wk::AnimationSet(jointsPerVertex) {}

    const std::vector<std::shared_ptr<wk::SkeletonClipNode>>& customAnim_v() const { return customAnim_v_; }

    // Front of the list, end of the set; false when refused.
    bool addCustomAnimation(std::shared_ptr<wk::SkeletonClipNode> clip);
    // Acts only on a clip of the custom list.
    void removeCustomAnimation(const std::string& name);
    void removeAllCustomAnimation();
    // The clip keeps its place in the list; false when refused.
    bool renameCustomAnimation(const std::string& oldName, const std::string& newName);
    // Removes a node that is not a custom clip.
    void removeSystemAnimation(const std::string& name);
    bool bHasCustomAnimName(const std::string& name) const;

    // Loads the story's clip file (or its embedded default) and appends its clips in stored
    // order. A file that cannot be read, or clips that are skipped or renamed, are reported in
    // one message naming the file; an unreadable file or one with skipped clips is first kept
    // under its name plus ".bad". The clips that loaded stay. False when the file could not be
    // read at all.
    bool loadCustomAnim_v(GameSupport* support);
    // Whether the write succeeded (a failure has been shown to the player).
    bool saveCustomAnim_v(GameSupport* support);

    // Joints per frame of the clips the set stores.
    virtual std::size_t customAnimJointCount() const { return 21; }
    virtual void mirorSkeletonPose(wk::SkeletonPose& pose) const;
    virtual std::string customAnimSetPath() const;
    virtual std::string generateCustomAnimName();

    // A name a custom clip may bear: letters, digits and "_" only, not empty, not "anim_"...
    static bool isSafeCustomName(const std::string& name);

private:
    void report(GameSupport* support, const std::string& message) const;

    std::vector<std::shared_ptr<wk::SkeletonClipNode>> customAnim_v_;
};
