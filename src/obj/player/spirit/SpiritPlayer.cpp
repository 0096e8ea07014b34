#include "obj/player/spirit/SpiritPlayer.h"

SpiritPlayer::SpiritPlayer(GameLevel* gameLevel) : GameObject(UNIQUE_NAME, gameLevel) {}
