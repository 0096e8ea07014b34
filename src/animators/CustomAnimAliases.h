#pragma once

// Registers the class aliases the custom animation file is written with, in the set's order.
// Every load and save of "humanplayer_customanim.dat" registers them first.
void registerCustomAnimAliases();
