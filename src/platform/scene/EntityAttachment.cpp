/*
 * Keeps an attachment's entity pointer and its place in that entity's list in step, and computes
 * the frame it follows. Moves go through detach, so it sits in one list at most.
 */
#include "platform/scene/EntityAttachment.h"

#include "platform/scene/Entity.h"

#include <algorithm>

namespace wk {

EntityAttachment::~EntityAttachment() { detach(); }

void EntityAttachment::attachTo(Entity& entity, int jointIndex) {
    detach();
    entity_ = &entity;
    jointIndex_ = jointIndex;
    entity.attachments_[static_cast<std::size_t>(list_)].push_back(this);
}

void EntityAttachment::detach() {
    if (!entity_) return;
    auto& v = entity_->attachments_[static_cast<std::size_t>(list_)];
    // Erasing in place keeps the attachment order of the others.
    if (auto it = std::find(v.begin(), v.end(), this); it != v.end()) v.erase(it);
    entity_ = nullptr;
    jointIndex_ = -1;
}

void EntityAttachment::setList(AttachmentList list) {
    // detach clears both fields and searches the list named by list_, so they are saved first and
    // list_ changes afterwards.
    Entity* e = entity_;
    const int joint = jointIndex_;
    detach();
    list_ = list;
    if (e) attachTo(*e, joint);
}

void EntityAttachment::frame(glm::dmat4& out) const {
    if (!entity_) {
        out = glm::dmat4(1.0);
        return;
    }
    out = entity_->sceneTransform();
    glm::dmat4 joint;
    if (jointIndex_ >= 0 && entity_->jointTransform(jointIndex_, joint)) out = out * joint;
}

}  // namespace wk
