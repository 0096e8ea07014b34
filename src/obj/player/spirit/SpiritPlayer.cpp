#include "obj/player/spirit/SpiritPlayer.h"

SpiritPlayer::SpiritPlayer(GameLevel* gameLevel) : LiveGameObject(UNIQUE_NAME, gameLevel) {}

void SpiritPlayer::requestToFree(const std::string& uniqueName) {
    if (ref_AttentionFGOName_ == uniqueName) ref_AttentionFGOName_.clear();
    if (ref_WatchFGOName_ == uniqueName) ref_WatchFGOName_.clear();
    if (ref_ControlFGOName_ == uniqueName) ref_ControlFGOName_.clear();
}
