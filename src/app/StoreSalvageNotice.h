#pragma once

#include "stagekit/platform/UserDefault.h"

#include <string>

// The player's word that their saved progress was damaged, and how much of it came back.
std::string storeSalvageText(const stagekit::UserDefault::SalvageReport& report);

// From now on every salvage of the store (the ones made before included) is told to the
// player as a message in the current language; the string table must be loaded.
void listenForStoreSalvage();
