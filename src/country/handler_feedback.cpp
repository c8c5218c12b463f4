/*
 * Gives the local player sound and map feedback; both functions do nothing when their condition
 * isn't met.
 */
#include "country/handler_feedback.h"

#include "country/country.h"
#include "shell/sound.h"
#include "world/map_modes.h"

void PlaySoundForLocalPlayer(const CKVCountry& country, std::int32_t sound) {
    if (country.IsLocalPlayer()) PlayEffectOnSoundDevice(sound);
}

void RedrawAlliancesMapMode() {
    if (GetCurrentMapMode() == kMapModeAlliances) SetMapMode(GetMapModeReferenceCountry(), kMapModeAlliances);
}
