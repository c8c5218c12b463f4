// The peace-offer panel (side-bar panel 16): the player at war with his
// diplomatic target composes a peace offer against the war score shown on
// a meter. Page 0 chooses: a demand, an offer, or a white peace sent at
// once; page 1 sets the terms (provinces priced in war score, cash,
// vassalisation, a change of religion, military access); page 2, shown
// when the war is wholly won, demands the enemy's annexation. A side's
// leader may speak for the whole side (the shield toggles). Send makes the
// peace request; the receiver answers.
//
// The war, the sides and the enemy are held by identity and index and
// resolved again at every event.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/kvid.h"
#include "windows/information_window.h"

class CKVAlliance;
class CKVBtn;
class CKVEvent;
class CKVGenericButton;
class CKVPeaceOffer;
class CKVWar;
class CNewListBox;

// A province of the province list: its id, name, the war-score cost and
// the country it goes to (0: none decided).
struct CKVSpoil {
    std::int32_t province = 0;
    std::string name;
    std::int32_t receiver = 0;
    std::int32_t value = 0;
};

class CPeaceOfferWindow : public CInformationWindow {
public:
    enum Page : std::int32_t { kChoicePage = 0, kTermsPage = 1, kAnnexationPage = 2 };
    // The province ids the receiver table covers.
    static constexpr std::int32_t kReceiverTableSize = 2020;
    // The longest cash term, in steps of the treasury share.
    static constexpr std::int32_t kMaxCashSteps = 100;

    explicit CPeaceOfferWindow(CKVPlayer* owner);
    ~CPeaceOfferWindow() override;

    void Refresh() override;
    void OnHide() override;
    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    const char* RollOverText(std::int32_t x, std::int32_t y) override;
    const char* RollOverDescription(std::int32_t x, std::int32_t y) override;

    // The war between the player and the enemy, its sides, a fresh offer,
    // the war score of whole sides and the province lists; panel 2 when
    // the war does not resolve (false).
    bool SetUpWar();
    void RecomputeWarScore();
    void BuildProvinceLists();
    // Sends the composed offer (the parties as the toggles say) and leaves
    // the panel.
    void SendOffer();

    // The cash buttons with the modifiers held (Shift, Ctrl).
    void PressPlus(bool shift, bool ctrl);
    void PressMinus(bool shift, bool ctrl);
    // Send pressed: a cash term above the limit is cut (false, nothing
    // sent); else the offer goes (true).
    bool PressSend();
    // A province of the province list is added; a chosen line removed.
    void PickProvince(std::int32_t index);
    void RemoveChosen(std::int32_t index);
    // The choice page's three buttons.
    void ChooseDemand() { Choose(true); }
    void ChooseOffer() { Choose(false); }
    void ChooseNoTribute();
    // Cancel: page 2 back to page 0; else the diplomacy panel (or none).
    void PressCancel();
    // The shield toggles: true for the whole side.
    void SetPlayerWholeSide(bool whole);
    void SetEnemyWholeSide(bool whole);
    // The terms page's per-event checks: the cost, the boxes, Send, plus
    // and minus.
    void UpdateTerms();

    std::int32_t GetPage() const { return page_; }
    bool IsDemand() const { return demand_ != 0; }
    std::int32_t GetEnemy() const { return enemy_; }
    std::int32_t GetWarScore() const { return warScore_; }
    std::int32_t GetPlayerParty() const;
    std::int32_t GetEnemyParty() const;
    CKVPeaceOffer* GetOffer() const { return offer_.get(); }
    const std::vector<CKVSpoil>& GetProvinceList() const { return spoils_; }
    std::int32_t GetReceiver(std::int32_t province) const;
    // The largest cash the paying party can give.
    std::int32_t GetCashLimit() const;
    // The needle's x for a war score.
    std::int32_t NeedleX(std::int32_t warScore) const;
    CKVBtn& GetPlayerShield() const { return *playerShield_; }
    CKVBtn& GetEnemyShield() const { return *enemyShield_; }
    CKVBtn& GetVassalBox() const { return *boxes_[0]; }
    CKVBtn& GetReligionBox() const { return *boxes_[1]; }
    CKVBtn& GetAccessBox() const { return *boxes_[2]; }
    CKVBtn& GetPlus() const { return *plus_; }
    CKVBtn& GetMinus() const { return *minus_; }
    CKVGenericButton& GetSend() const { return *send_; }
    // The choice page's buttons: 0 demand, 1 no tribute, 2 offer.
    CKVBtn& GetChoice(std::size_t which) const { return *choices_[which]; }
    CKVGenericButton& GetAnnex() const { return *annex_; }
    // The province list (a line a province, its value the index in the
    // province list) and the chosen-province list (its value the index in
    // the offer); both scroll.
    CNewListBox& GetProvinceListBox() const { return *provinceBox_; }
    CNewListBox& GetChosenListBox() const { return *chosenBox_; }
    const std::string& GetMessage() const { return message_; }

private:
    void Choose(bool demand);
    void Leave();
    CKVWar* War() const;
    CKVAlliance* PlayerSide() const;
    CKVAlliance* EnemySide() const;
    // Whether the enemy, the war and both sides still stand; else the
    // panel hands over.
    bool CheckWar();
    void UpdateShieldToggles();
    // The two list boxes from the province list and the offer.
    void FillListBoxes();
    bool CanSend() const;
    void PlaceWidgets();
    void DrawText(const char* font, const std::string& text, std::int32_t x, std::int32_t y, const char* colour,
                  bool centred) const;

    std::int32_t warScore_ = 0;
    std::int32_t enemy_ = -1;
    CKVID war_;
    // The player's side of the war: the attackers or the defenders.
    bool playerAttacks_ = true;
    std::unique_ptr<CKVPeaceOffer> offer_;
    std::array<std::int32_t, kReceiverTableSize> receivers_{};
    std::vector<CKVSpoil> spoils_;
    std::unique_ptr<CNewListBox> provinceBox_;
    std::unique_ptr<CNewListBox> chosenBox_;
    std::unique_ptr<CKVBtn> plus_;
    std::unique_ptr<CKVBtn> minus_;
    std::unique_ptr<CKVGenericButton> annex_;
    std::unique_ptr<CKVGenericButton> cancel_;
    std::unique_ptr<CKVGenericButton> send_;
    std::string message_;
    std::array<std::unique_ptr<CKVBtn>, 3> boxes_;
    std::unique_ptr<CKVBtn> playerShield_;
    std::unique_ptr<CKVBtn> enemyShield_;
    std::unique_ptr<CSprite> heavens_;
    std::unique_ptr<CSprite> needle_;
    std::int32_t page_ = kChoicePage;
    std::uint8_t demand_ = 0;
    std::array<std::unique_ptr<CKVBtn>, 3> choices_;  // demand, no tribute, offer
    std::string rollOver_;
};
