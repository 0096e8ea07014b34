#pragma once

#include "platform/bytes/AmfValue.h"

#include <memory>
#include <string>
#include <vector>

namespace wk {
class SkeletonClipNode;
}

// The AMF3 shape of the custom clip list: a "Vector.<SkeletonClipNode>" of "SkeletonClipNode"
// {name, looping, highQuality, fixedFrameRate, frames: "Vector.<SkeletonPose>" of "SkeletonPose"
// {jointPoses: "Vector.<JointPose>" of "JointPose" {orientation "Quaternion" {x, y, z, w},
// translation "Vector3D" {x, y, z, w}}}, durations: uint vector}. Files arrive by import,
// download and merge, so reading checks every clip.
class CustomAnimFile {
public:
    static wk::amf::Value toValue(const std::vector<std::shared_ptr<wk::SkeletonClipNode>>& clips);

    struct Read {
        bool bList = false;  // the value was a clip list at all
        std::vector<std::shared_ptr<wk::SkeletonClipNode>> clips;
        // Names (or "#index" for unnamed ones) of the clips left out.
        std::vector<std::string> skipped;
    };
    // A clip is kept only when it has as many durations as frames and every frame holds
    // `jointCount` joint poses of finite numbers with orientations of non-zero length.
    static Read fromValue(const wk::amf::Value& value, std::size_t jointCount);
};
