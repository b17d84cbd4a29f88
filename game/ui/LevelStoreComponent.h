#pragma once
// The level store's presence in the scenes: a single-instance component that
// carries no state. Every level-store operation stays a static member of
// LevelStore and needs no instance.

#include "game/common/Singleton.h"
#include "game/data/LevelStore.h"

namespace decant {

class LevelStoreComponent : public Singleton<LevelStoreComponent> {};

}  // namespace decant
