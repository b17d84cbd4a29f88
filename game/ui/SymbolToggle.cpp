/*
 * Flips the symbol setting on a click, then redraws the switch from what the setting now reads.
 */
#include "game/ui/SymbolToggle.h"

#include "game/data/SymbolSetting.h"
#include "game/ui/SettingSwitch.h"

namespace decant {

void SymbolToggle::OnClick() {
  SymbolSetting::SetOn(!SymbolSetting::On());
  Refresh();
}

void SymbolToggle::Refresh() {
  if (parts.view != nullptr) parts.view->Show(SymbolSetting::On());
}

}  // namespace decant
