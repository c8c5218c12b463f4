/*
 * Turns a dialog kind into a yes/no question for the player, without building or charging anything
 * itself. AskImprovementConfirmation picks the text key, price and build time for one of five
 * kinds and hands them to AskBuildConfirmation, which checks the province, fills in the text,
 * stores it and then opens the dialog. The result of either function tells whether a dialog was
 * opened.
 */
#include "windows/build_questions.h"

#include <memory>

#include "core/defines.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "ui/confirm_dialog.h"
#include "ui/player.h"
#include "world/Province.h"

bool AskBuildConfirmation(CKVPlayer& player, std::int32_t province, std::int32_t kind, const char* key,
                          std::int32_t price, float months) {
    // The range test comes first, so GetProvince is only asked for ids on the map; an id of 0 ends
    // in the refusal below, before any text or dialog of the player is touched.
    const CProvince* target =
        province >= kFirstProvinceId && province <= kLastProvinceId ? GetProvince(province) : nullptr;
    if (target == nullptr) {
        MOD_LOG("Build question refused: province %d is outside 1..%d\n", static_cast<int>(province),
                static_cast<int>(kLastProvinceId));
        return false;
    }
    player.SetRollOverTexts("", "");
    char question[kConfirmQuestionSize];
    // The float months are cut toward zero for the text: 12.9 shows as 12.
    FormatArgsTemplate(question, sizeof question, GetText(key),
                       {target->GetName(), static_cast<int>(price), static_cast<int>(months)});
    SetConfirmQuestion(question);
    player.SetConfirmDialog(std::make_unique<CConfirmDialog>(&player, province, kind));
    return true;
}

bool AskImprovementConfirmation(CKVPlayer& player, std::int32_t province, std::int32_t kind) {
    switch (kind) {
        case kConfirmBailiff:
            return AskBuildConfirmation(player, province, kind, "CONFIRMBAILIFF", player.GetBailiffPrice(),
                                        GetDefine(DEF_BUILD_BAILIFF_MONTHS));
        case kConfirmCourthouse:
            return AskBuildConfirmation(player, province, kind, "CONFIRMCOURTHOUSE", player.GetCourthousePrice(),
                                        GetDefine(DEF_BUILD_COURTHOUSE_MONTHS));
        case kConfirmCityRights:
            return AskBuildConfirmation(player, province, kind, "CONFIRMCITYRIGHTS", player.GetCityRightsPrice(),
                                        GetDefine(DEF_BUILD_CITYRIGHTS_MONTHS));
        case kConfirmBarracks:
            return AskBuildConfirmation(player, province, kind, "CONFIRMBARRACKS", player.GetBarracksPrice(),
                                        GetDefine(DEF_BUILD_BARRACK_MONTHS));
        case kConfirmShipyard:
            return AskBuildConfirmation(player, province, kind, "CONFIRMSHIPYARD", player.GetShipyardPrice(),
                                        GetDefine(DEF_BUILD_SHIPYARD_MONTHS));
        default: return false;
    }
}
