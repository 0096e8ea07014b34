/*
 * Checks an object's words for "[free]" and, on a match, releases the object by its unique name
 * and reattaches its entity.
 */
#include "obj/base/BGOKeywordHandler.h"

#include "game/GameLevel.h"
#include "obj/base/BuildableGameObject.h"
#include "obj/player/spirit/SpiritPlayer.h"
#include "obj/system/GameObjectManager.h"
#include "platform/scene/Entity.h"
#include "platform/scene/Scene.h"
#include "say/Keyword.h"

BGOKeywordHandler::BGOKeywordHandler(BuildableGameObject* buildableObject) : buildableObject_(buildableObject) {}

bool BGOKeywordHandler::handleKeyword(const std::string* words) {
    if (!Keyword::bHasKeywordOf(words, "[free]")) return false;
    GameLevel* level = buildableObject_->gameLevel();
    // Spirit player and entity are each optional; the keyword counts as handled even when both are
    // absent.
    if (SpiritPlayer* spirit = level->gameObjectManager()->getSpiritPlayer())
        spirit->requestToFree(buildableObject_->uniqueName());
    if (wk::Entity* entity = buildableObject_->bgoEntity()) level->scene().attach(*entity, true);
    return true;
}
