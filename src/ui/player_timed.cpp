// The local player's timed work: the monthly rank message, the automatic
// merchants and the labels of the centres of trade, the yearly autosave
// with its one backup, the victory check, the declaration of the winner
// when the game ends and the game-start work.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/data_file_replace.h"
#include "core/file.h"
#include "core/event.h"
#include "core/event_ids.h"
#include "core/game_date.h"
#include "core/game_services.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/random.h"
#include "country/countrydb.h"
#include "country/diplomacy.h"
#include "country/event_kinds_diplomacy.h"
#include "country/event_kinds_game.h"
#include "frontend/config_record.h"
#include "game/game.h"
#include "game/global.h"
#include "game/scenario_information.h"
#include "game/victory_targets.h"
#include "shell/network.h"
#include "shell/palette.h"
#include "shell/sprite.h"
#include "ui/interface.h"
#include "ui/message_types.h"
#include "ui/player.h"
#include "ui/player_timed.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/cot.h"

namespace {

// Message types, each noted with its name in the message table; RankMessageFor returns two of them
// and PlaceMerchantsAutomatically posts the third.
enum : std::int32_t {
    kMessageMerchantSent = 19,  // MERCSEND
    kMessagePromoted = 174,     // PROMOTED
    kMessageDemoted = 175,      // DEMOTED
};

constexpr const char* kAutosavePath = "scenarios\\save games\\autosave.kvs";
constexpr const char* kAutosaveBackupPath = "scenarios\\save games\\oldautosave.kvs";
// The copy is built under this name in the backup's own folder, so a copy that breaks off never
// touches the old backup.
constexpr const char* kAutosaveBackupTemporary = "scenarios\\save games\\oldautosave.kvs.tmp";

// One key for each hundred points: 0 to 99 give MESS_RANK1 and 400 to 499 MESS_RANK5, so 250 / 100
// = 2 picks MESS_RANK3. The two tests before the lookup keep the index within 0 to 4.
const char* RankKey(std::int32_t points) {
    static const char* const keys[] = {"MESS_RANK1", "MESS_RANK2", "MESS_RANK3", "MESS_RANK4", "MESS_RANK5"};
    if (points < 0) return "MESS_RANK0";
    if (points >= 500) return "MESS_RANK6";
    return keys[points / 100];
}

// The size of a province's label text.
constexpr std::size_t kProvinceLabelSize = 32;

// False in a game without a network as well as on the host, so the victory check and the choice of
// the winner run in both of those places.
bool PlayerTimedIsNetworkClient() { return CNetwork::IsNetworkGame() && !CNetwork::IsHost(); }

// Event 372 for every machine, delivered here too.
void QueueEndBoxEvent(std::int32_t winner) {
    auto* end = new CKVCountryEvent(_CKVEVT_SHOW_END_BOX_, kClientID, winner);
    end->SetFlags(true, true);
    QueueEvent(end);
}

}  // namespace

// A change of rank is read from the last two digits, which wrap when a hundred is crossed; the
// hundreds themselves are not compared. The caller can rely on *key being set exactly when the
// result is not 0.
std::int32_t RankMessageFor(std::int32_t previous, std::int32_t current, const char** key) {
    *key = nullptr;
    if (current > previous) {
        // 95 to 105 compares 5 with 95 and promotes to MESS_RANK2, while 105 to 120 compares 20
        // with 5 and stays silent. Points that end below 0 or above 599 bring no promotion.
        if (current % 100 < std::abs(previous) % 100 && current >= 0 && current <= 599) {
            *key = RankKey(current);
            return kMessagePromoted;
        }
    } else if (current < previous && previous >= 0) {
        // 205 to 195 compares 95 with 5 and demotes to MESS_RANK2; 5 to -10 compares 10 with 5 and
        // gives MESS_RANK0. A fall that starts below 0 or ends at 500 or more is not reported.
        if (std::abs(current) % 100 > previous % 100 && current < 500) {
            *key = RankKey(current);
            return kMessageDemoted;
        }
    }
    return 0;
}

std::int32_t FindLeadingCountry(std::int32_t kind) {
    if (kind != 1 && kind != 2) return -1;
    // The start values are themselves beaten only by a higher score: a country needs more than
    // -2000 points, or at least one counted province, to lead.
    std::int32_t best = kind == 1 ? -2000 : 0;
    std::int32_t leader = -1;
    const std::int32_t count = GetCountryCount();
    // Index 0 is left out of the contest.
    for (std::int32_t index = 1; index < count; ++index) {
        const CKVCountry* country = GetCountryByIndex(index);
        if (country == nullptr) continue;
        const std::int32_t score =
            kind == 1 ? static_cast<std::int32_t>(country->vp[0]) : country->ownedprovincecount;
        // Strictly greater, so a later country with an equal score does not displace an earlier
        // one.
        if (score > best) {
            best = score;
            leader = index;
        }
    }
    return leader;
}

float GetMerchantValueOf(const CKVCOT& centre, std::int32_t country) {
    const CKVCOTMerchant* entry = centre.FindMerchant(country);
    return entry != nullptr ? entry->GetLevel() : 0.0f;
}

std::int32_t LeadingScoreTarget(std::int32_t kind) {
    return kind == 1 ? GetSupremacyTarget() : kind == 2 ? GetDeathmatchTarget() : 0;
}

// The autosave is read whole into memory, written to the temporary file and then moved over the
// old backup. The backup is touched in the last step alone, so each earlier failure can simply
// return.
bool CopyAutosaveToBackup() {
    std::vector<char> bytes;
    {
        CFile in;
        // Open answers true on failure here, the reverse of Read and Write below.
        if (in.Open(kAutosavePath)) return false;  // no autosave yet: nothing to keep
        // A size of 0 or less becomes an empty buffer; the read and the write are then skipped and
        // an empty backup results.
        bytes.resize(static_cast<std::size_t>(in.GetSize() > 0 ? in.GetSize() : 0));
        if (!bytes.empty() && !in.Read(bytes.size(), bytes.data())) {
            MOD_LOG("Autosave backup: %s could not be read (%s); the old backup stays\n", kAutosavePath,
                    in.GetErrorText());
            return false;
        }
    }
    if (!CreateFolderOfDataFile(kAutosaveBackupTemporary)) {
        MOD_LOG("Autosave backup: no folder for %s; the old backup stays\n", kAutosaveBackupTemporary);
        return false;
    }
    bool written = false;
    {
        // The inner block ends the life of the output file before the temporary is moved or
        // deleted.
        CFile out(kAutosaveBackupTemporary, "wb");
        // The error flag is asked last, so that it also covers the write just made.
        written = out.IsOpen() && (bytes.empty() || out.Write(bytes.data(), bytes.size())) && !out.TakeErrorFlag();
    }
    if (!written) {
        MOD_LOG("Autosave backup: %s could not be written; the old backup stays\n", kAutosaveBackupTemporary);
        DeleteDataFile(kAutosaveBackupTemporary);
        return false;
    }
    if (!ReplaceDataFile(kAutosaveBackupTemporary, kAutosaveBackupPath)) {
        MOD_LOG("Autosave backup: %s could not take the place of %s; the old backup stays\n",
                kAutosaveBackupTemporary, kAutosaveBackupPath);
        DeleteDataFile(kAutosaveBackupTemporary);
        return false;
    }
    return true;
}

// ---- The player's timed work --------------------------------------------------

void CKVPlayer::PostRankMessage() {
    // vp[1] holds the points at the last call and vp[0] those of now. Both lose their fraction
    // before the comparison, so 99.9 still counts as 99.
    const auto previous = static_cast<std::int32_t>(vp[1]);
    const auto current = static_cast<std::int32_t>(vp[0]);
    const char* key = nullptr;
    if (const std::int32_t type = RankMessageFor(previous, current, &key); type != 0)
        PostGameMessageOneArg(type, GetIndex(), GetText(key), "");
    // Moved on even when no message was due, so the next call compares with this month and not
    // with the last change of rank.
    vp[1] = vp[0];
}

// Rates a centre for PlaceMerchantsAutomatically, which takes nothing that scores 0 or less; -1
// and -2 therefore both rule a centre out. Example: in the player's own province, without his
// monopoly, 15 levels and a value of 400 give 25 - 5 + 10 = 30 on top of the random draw.
std::int32_t CKVPlayer::ScoreCentreForMerchants(const CKVCOT& centre) {
    const std::int32_t province = centre.GetLocation();
    const CProvince* seat = GetProvince(province);
    if (seat == nullptr || !MayTradeInCOT(province) || !seat->IsKnownTo(GetIndex())) return -2;
    // The merchants' choice is this player's own: the local generator, so
    // the game's stays the same on every machine of a session.
    std::int32_t score = LocalRandom().Below(10);
    if (seat->GetOwner() == this) score += 25;
    // A monopoly of the player's own turns the crowd into a gain: 16 levels add 10, where without
    // it they cost 5. At 6 levels or fewer the ordinary deduction applies to a monopoly too.
    if (centre.monopoly == GetIndex() && centre.total_levels > 6)
        score += centre.total_levels - 6;
    else
        score -= centre.total_levels / 3;
    score += static_cast<std::int32_t>(centre.value / 40.0f);
    // At 20 levels the centre is ruled out if every merchant there belongs to a trade partner. One
    // country without a trade agreement is enough to keep the score, and the walk stops at it.
    if (centre.total_levels == 20) {
        bool allPartners = true;
        for (auto* node = centre.merchants.GetHead(); node != nullptr && allPartners; node = node->next) {
            const std::int32_t other = node->item->country;
            allPartners = diplomacy != nullptr && other >= 0 && other < kCountryIndexCount &&
                          diplomacy->relationrecords[other].trade != 0;
        }
        if (allPartners) score = -1;
    }
    return score;
}

// Each round scores all centres afresh and sends up to two merchants to the best one. A round
// either sends at least one merchant or returns, so the loop ends.
void CKVPlayer::PlaceMerchantsAutomatically() {
    auto n = static_cast<std::int32_t>(merchants);
    CKVCOTManager* centres = GetCOTManager();
    if (centres == nullptr) return;
    while (n > 0) {
        CKVCOT* best = nullptr;
        std::int32_t bestScore = 0;
        for (std::int32_t slot = 0; slot < centres->GetCount(); ++slot) {
            CKVCOT* centre = centres->GetAt(slot);
            if (centre == nullptr) continue;
            const std::int32_t score = ScoreCentreForMerchants(*centre);
            // The permission to send is part of the choice, so a high score that cannot be used
            // does not hide the next best centre.
            if (score > bestScore && CanSendMerchant(centre->GetLocation())) {
                bestScore = score;
                best = centre;
            }
        }
        if (best == nullptr) return;
        const std::int32_t province = best->GetLocation();
        for (std::int32_t sent = 0; sent < 2 && n > 0; ++sent) {
            // Asked again before the second merchant, since the first has been sent by then. A
            // refusal ends the whole method, not just the work on this centre.
            if (!CanSendMerchant(province)) return;
            SendMerchant(province);
            const CProvince* seat = GetProvince(province);
            PostGameMessageOneArg(kMessageMerchantSent, GetIndex(), seat != nullptr ? seat->GetName() : "", "",
                                  province);
            --n;
        }
    }
}

// The label shows the centre's value and this player's merchant level, both truncated: a value of
// 412.7 and a level of 3 read "412 (3)".
void CKVPlayer::UpdateCotLabels() {
    CKVCOTManager* centres = GetCOTManager();
    if (centres == nullptr) return;
    for (std::int32_t slot = 0; slot < centres->GetCount(); ++slot) {
        const CKVCOT* centre = centres->GetAt(slot);
        CProvince* seat = centre != nullptr ? GetProvince(centre->GetLocation()) : nullptr;
        if (seat == nullptr) continue;
        char label[kProvinceLabelSize];
        std::snprintf(label, sizeof label, "%d (%d)", static_cast<int>(centre->value),
                      static_cast<int>(GetMerchantValueOf(*centre, GetIndex())));
        seat->SetLabel(label);
    }
}

// Meant to run once at each year's end on the machine with authority. At 0 it saves, reloads the
// countdown and counts this call at once: setting 2 loads 3 and leaves 2, the next two calls bring
// it to 0, and the third saves again. A countdown of -1 is neither 0 nor positive, so it stays and
// nothing is saved.
void CKVPlayer::RunAutosaveRule() {
    if (!IsAuthority() || IsTutorialScenario()) return;
    if (autosaveCountdown_ == 0) {
        saveMessageFlags_[0] = 1;
        // A failed copy keeps the old backup; the save goes ahead.
        CopyAutosaveToBackup();
        // Requested after the copy, because the save goes to the path the copy reads from.
        if (CKVGame* game = GetCurrentGame()) game->RequestSave(kAutosavePath);
        autosaveCountdown_ = AutosaveCountdownAfterSave(GetConfigRecord().autosave);
    }
    if (autosaveCountdown_ > 0) --autosaveCountdown_;
}

// Lets a changed setting shorten the wait but not lengthen it: a new countdown of 2 replaces 7,
// while 5 leaves a running 1 alone. A countdown of -1, switched off, takes the new value whatever
// it is.
void CKVPlayer::ClipAutosaveCountdown() {
    const std::int32_t mapped = AutosaveCountdownFromSetting(GetConfigRecord().autosave);
    if (mapped < autosaveCountdown_ || autosaveCountdown_ == -1) autosaveCountdown_ = mapped;
}

// Ends the game early once the leader reaches the target. The flag winnerDeclared_ makes the end
// box event go out once, and game types other than 1 and 2 drop out through a leader of -1.
void CKVPlayer::CheckVictory() {
    if (PlayerTimedIsNetworkClient() || winnerDeclared_ != 0) return;
    const std::int32_t kind = GetGameType();
    const std::int32_t leader = FindLeadingCountry(kind);
    if (leader < 0) return;
    // Not null: FindLeadingCountry returns only indices whose country it has found.
    const CKVCountry* country = GetCountryByIndex(leader);
    const std::int32_t score =
        kind == 1 ? static_cast<std::int32_t>(country->vp[0]) : country->ownedprovincecount;
    if (score < LeadingScoreTarget(kind)) return;
    QueueEndBoxEvent(leader);
    winnerDeclared_ = 1;
}

// After a surrender or before the end date a winner event with the value -1 is pushed and
// winnerDeclared_ stays as it was. At the regular end the end box event goes out instead.
void CKVPlayer::DeclareWinner() {
    const CKVGame* game = GetCurrentGame();
    const CKVGlobal* global = GetGlobalState();
    const bool early = global != nullptr && IsDateBefore(GetCurrentDate(), global->endDate);
    if ((game != nullptr && game->HasSurrendered()) || early) {
        auto* winner = new CKVWinnerEvent();
        winner->GetRecord().value = -1;
        PushUndatedEvent(winner);
        return;
    }
    std::int32_t winner = -1;
    // At the regular end victory points decide, whatever the game type. A client, or a machine
    // that has already declared a winner, sends -1 in place of a country.
    if (!PlayerTimedIsNetworkClient() && winnerDeclared_ == 0) winner = FindLeadingCountry(1);
    QueueEndBoxEvent(winner);
    winnerDeclared_ = 1;
}

// Prepares the player's interface and city lists for play. ChooseCapital has to run before the map
// is centred, which reads the capital.
void CKVPlayer::OnGameStartWork() {
    if (warSprite_ != nullptr) {
        warSprite_->SetFrameCount(6);
        warSprite_->SetTickAccumulator(0);
        warSprite_->SetTicksPerFrame(14);
        warSprite_->SetFinished(false);
        if (warSprite_->GetImage() != nullptr)
            warSprite_->GetImage()->SetPalette(GetPalette(GetInterfacePalettePath("palette_topwar.bmp").c_str()));
        warSprite_->SetFrame(0);
    }
    LoadShield();
    // The report pages are built once; a later start finds them and keeps them.
    if (!ArePagesBuilt()) {
        BuildReportPages();
        RefreshChapters();
    }
    ChooseCapital();
    // Every owned city stands in its owner's list, and in no other.
    for (std::int32_t id = 0; id <= kLastProvinceId; ++id) {
        CProvince* province = GetProvince(id);
        if (province == nullptr || province->GetOwner() == nullptr || province->GetCity() == nullptr) continue;
        CKVCountry* owner = province->GetOwner();
        CKVCity* city = province->GetCity();
        // A city already in its owner's list is skipped, so that it is not entered twice.
        if (owner->cities.Contains(city)) continue;
        // Taken out of every country's list first, since nothing here tells which one holds it.
        for (std::int32_t index = 0; index < kCountryIndexCount; ++index)
            if (CKVCountry* country = GetCountryByIndex(index)) country->cities.Remove(city);
        owner->cities.AddTail(city);
    }
    // With a panel already shown, the map view and the selection are left alone. A capital of 0
    // means none: the view goes to 0, 0 and no province is selected.
    if (GetShownSidebarPanel() == kPanelNone) {
        const Point centre = capital != 0 ? CGameMapBase::GetProvinceCentre(capital) : Point{0, 0};
        CGameMapBase::SetMapViewCentre(centre.x, centre.y);
        if (capital != 0) CGameMapBase::SelectMapProvince(capital);
        ShowSidebarPanel(kPanelOwnProvince);
        ShowSidebarPanel(kPanelProvince);
    }
}

// RunAutosaveRule subtracts one straight after loading this value, so 1 means a save at every
// call.
std::int32_t AutosaveCountdownAfterSave(std::int32_t setting) {
    switch (setting) {
        case 1: return 1;
        case 2: return 3;
        case 3: return 5;
        case 4: return 10;
        default: return -1;
    }
}
