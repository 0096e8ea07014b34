#include "obj/player/script/human/HumanPlayerCameraHandler.h"

#include "obj/player/script/human/HumanPlayer.h"
#include "obj/player/script/human/animators/HumanPlayerSkeletonAnimator.h"
#include "obj/player/script/human/animators/HumanSkeletonConst.h"
#include "obj/player/script/human/HumanBodyMesh.h"

void HumanPlayerCameraHandler::populateFocusPosition(glm::dvec3& pos) const {
    if (humanPlayer_->skeletonAnimator() && humanPlayer_->bodyMesh())
        humanPlayer_->skeletonAnimator()->getSceneSkeletonTranslation(HumanSkeletonConst::SKELETONID_HIP, *humanPlayer_->bodyMesh(), pos);
}
