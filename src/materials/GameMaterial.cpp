/*
 * Switches light fall-off off on each new material and keeps one process-wide running number,
 * starting at 0.
 */
#include "materials/GameMaterial.h"

namespace {
int& runningNumber() {
    static int n = 0;
    return n;
}
}  // namespace

GameMaterial::GameMaterial() { lightFallOff = false; }

int GameMaterial::materailNum() { return runningNumber()++; }

void GameMaterial::resetMaterailNumForTest() { runningNumber() = 0; }
