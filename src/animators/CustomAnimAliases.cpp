/*
 * Registers nine class names in the global AMF alias registry, in array order; each element class
 * comes before the vector type that holds it.
 */
#include "animators/CustomAnimAliases.h"

#include "platform/bytes/AmfAliasRegistry.h"

void registerCustomAnimAliases() {
    static const char* const kAliases[] = {"Vector3D",      "Quaternion",         "JointPose",
                                           "Vector.<uint>", "Vector.<JointPose>", "SkeletonPose",
                                           "Vector.<SkeletonPose>", "SkeletonClipNode", "Vector.<SkeletonClipNode>"};
    for (const char* alias : kAliases) wk::amf::AmfAliasRegistry::global().registerClassAlias(alias);
}
