#include "game/ui/SymbolToggle.h"

#include "engine/media/UI.h"
#include "game/data/SymbolSetting.h"

namespace decant {

void SymbolToggle::OnClick() {
  SymbolSetting::SetOn(!SymbolSetting::On());
  Refresh();
}

void SymbolToggle::Refresh() {
  if (parts.label) parts.label->text = SymbolSetting::On() ? parts.onText : parts.offText;
}

}  // namespace decant
