/*
 * Flips the stored pour speed on a click, then redraws the switch from the stored value.
 */
#include "game/ui/PourSpeedToggle.h"

#include "game/data/PourSpeedSetting.h"
#include "game/ui/SettingSwitch.h"

namespace decant {

void PourSpeedToggle::OnClick() {
  PourSpeedSetting::SetQuick(!PourSpeedSetting::Quick());
  Refresh();
}

void PourSpeedToggle::Refresh() {
  if (parts.view != nullptr) parts.view->Show(PourSpeedSetting::Quick());
}

}  // namespace decant
