#pragma once

#include <glm/glm.hpp>

#include <cstddef>

namespace wk {

class Entity;

// The lists an entity keeps of what hangs on it, each in build order. Unlisted attachments
// (query-only shapes) are kept only so the entity can tell them when it goes.
enum class AttachmentList : std::size_t {
    CollisionSpheres,
    CollisionCapsules,
    CollisionBoxes,
    PathSurfaces,
    Unlisted,
    Count
};

// Something hung on an entity or on one of its joints that follows it: collision shapes and
// path surfaces. Its frame is the entity's scene transform times the joint's model transform.
// Either side may go first: the attachment leaves the entity's list when destroyed, and the
// entity detaches everything still on it when it is.
class EntityAttachment {
public:
    virtual ~EntityAttachment();
    EntityAttachment(const EntityAttachment&) = delete;
    EntityAttachment& operator=(const EntityAttachment&) = delete;

    // Moves the attachment onto entity (joint -1 for the entity itself), at the end of the list.
    void attachTo(Entity& entity, int jointIndex = -1);
    void detach();

    Entity* entity() const { return entity_; }
    int jointIndex() const { return jointIndex_; }
    AttachmentList list() const { return list_; }

    // Local-to-scene frame; the identity while detached.
    void frame(glm::dmat4& out) const;

protected:
    explicit EntityAttachment(AttachmentList list) : list_(list) {}
    // A listed attachment can be made query-only before it is attached.
    void setList(AttachmentList list);

private:
    friend class Entity;
    Entity* entity_ = nullptr;
    int jointIndex_ = -1;
    AttachmentList list_;
};

}  // namespace wk
