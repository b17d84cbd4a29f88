/*
 * Flips the symbol setting on a click, then rereads it so the label shows the stored value.
 */
#include "game/ui/SymbolToggle.h"

#include "engine/media/UI.h"
#include "game/data/SymbolSetting.h"

namespace decant {

void SymbolToggle::OnClick() {
  SymbolSetting::SetOn(!SymbolSetting::On());
  Refresh();
}

void SymbolToggle::Refresh() {
  if (_label) _label->text = SymbolSetting::On() ? _onText : _offText;
}

}  // namespace decant
