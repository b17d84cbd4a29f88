#pragma once
// The level store's presence in the scenes: a single-instance component that
// carries no state. Every level-store operation stays a static member of
// ResourceManager and needs no instance.

#include "game/data/ResourceManager.h"
#include "game/ui/Singleton.h"

namespace decant {

class ResourceManagerComponent : public Singleton<ResourceManagerComponent> {};

}  // namespace decant
