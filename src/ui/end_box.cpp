/*
 * Runs the end-of-game window from its texts to the click that closes it. Open sets the texts
 * before it builds the layout, which starts from the text height. The box then belongs to the
 * interface's window list or, without an interface, to g_kept, and CloseAll covers both. A click
 * on the button pushes a winner event and answers that the box is to be removed and deleted.
 */
#include "ui/end_box.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/event.h"
#include "country/event_kinds_game.h"
#include "game/scenario_information.h"
#include "ui/interface.h"
#include "ui/message_types.h"
#include "ui/widgets/list_box.h"

namespace {
constexpr std::size_t kEndTextSize = 1024;
// The box kept while there is no interface to hold it.
std::unique_ptr<CEndBox> g_kept;
}  // namespace

CEndBox::CEndBox(std::int32_t country, std::int32_t winner)
    : CScenarioWindow(Kind::kEnd, country), winner_(winner) {}

CEndBox::~CEndBox() = default;

void CEndBox::SetTexts() {
    const std::string key = GetCountry() == winner_ ? "END_GOOD" : "END_BAD";
    std::string text = TextOrEmpty(key, "_HEADER");
    text.append(";").append(TextOrEmpty(key, "_1"));
    text.append(";").append(TextOrEmpty(key, "_2"));
    char buffer[kEndTextSize];
    // Text beyond 1,023 characters is cut here, and the tags are then replaced within the same
    // 1,024 bytes.
    std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
    ReplaceTitleTags(buffer, sizeof buffer);
    SplitTexts(buffer);
    textsSet_ = true;
}

void CEndBox::Build() {
    const std::int32_t type = GetGameType();
    std::vector<std::int32_t> countries;
    if (type == 2)
        countries = MajorCountries();
    else
        TopFiveCountries(countries, GetCountry());
    const std::int32_t textHeight = GetTextHeight();
    // Each country adds 30 to the height, so five rows give textHeight + 190.
    LayOutFrame(textHeight + 30 * static_cast<std::int32_t>(countries.size()) + 40);
    MakeCountryList(countries, textHeight - 6, false);
    JoinWindowList();
    MakeButton("END_BUTTON");
    built_ = true;
}

int CEndBox::HandleEvent(CKVEvent* event) {
    int answer = 0;
    if (OfferToButton(event, answer)) {
        auto* winner = new CKVWinnerEvent();
        winner->GetRecord().value = winner_;
        PushUndatedEvent(winner);
        return kEventRemoveAndDelete;
    }
    if (answer != 0) return answer;
    if (CNewListBox* list = GetCountryList()) {
        // The list's place is worked out from the window's again before each event it is offered,
        // so it follows a window that has moved.
        list->SetPosition(GetX(), GetY() + listY_);
        if (const int taken = list->HandleEvent(event); taken != 0) return taken;
    }
    return CWindow::HandleEvent(event);
}

int CEndBox::Draw(std::int32_t pass) {
    // The countries every frame the box is shown, as the info box does.
    DrawCountryList();
    return CScenarioWindow::Draw(pass);
}

CEndBox& CEndBox::Open(std::int32_t country, std::int32_t winner) {
    // This also deletes a box kept by an earlier call, so the reference that call returned must
    // not be used any more.
    g_kept.reset();
    auto box = std::make_unique<CEndBox>(country, winner);
    CEndBox& opened = *box;
    box->SetTexts();
    box->Build();
    if (GetInterface() != nullptr)
        (void)box.release();  // the window list deletes it when it closes
    else
        g_kept = std::move(box);
    return opened;
}

void CEndBox::CloseAll() {
    g_kept.reset();
    CInterface* root = GetInterface();
    if (root == nullptr) return;
    // The boxes are gathered first and removed afterwards, so that the window list does not change
    // while ForEach walks it.
    std::vector<CEndBox*> boxes;
    root->GetWindows().ForEach([&boxes](CDrawable* window) {
        if (auto* box = dynamic_cast<CEndBox*>(window)) boxes.push_back(box);
    });
    for (CEndBox* box : boxes)
        if (root->RemoveWindow(box)) delete box;
}
