#include "obj/base/GameObject.h"

#include <utility>

GameObject::GameObject(std::string uniqueName, GameLevel* gameLevel, std::string nickName)
    : uniqueName_(std::move(uniqueName)), nickName_(std::move(nickName)), gameLevel_(gameLevel) {
    if (nickName_.empty()) nickName_ = uniqueName_;
}

GameObject::~GameObject() = default;
