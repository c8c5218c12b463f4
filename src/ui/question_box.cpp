/*
 * Puts a yes or no question to the local player and turns the clicked button into an event. Open
 * notes the key and builds a box, whose constructor pauses the game, joins the key's texts with
 * ';' and makes the buttons. HandleEvent later sends the answer and has the box removed. The noted
 * key lives apart from the boxes, so it can be read even when none was opened.
 */
#include "ui/question_box.h"

#include <vector>

#include "core/event.h"
#include "core/new_text.h"
#include "country/event_kinds_game.h"
#include "ui/interface.h"
#include "ui/message_types.h"
#include "ui/player.h"
#include "ui/widgets/button.h"

namespace {
std::string g_lastAsked;

// The header and line 1 always, then lines 2 to 6 while they have text.
std::string QuestionText(const std::string& key) {
    std::string text = GetText((key + "_HEADER").c_str());
    text += ";";
    text += GetText((key + "_1").c_str());
    for (int line = 2; line <= 6; ++line) {
        // The key must outlive the text: a missing key answers itself.
        const std::string lineKey = key + "_" + std::to_string(line);
        const char* piece = GetText(lineKey.c_str());
        if (piece == nullptr || piece[0] == '\0') break;
        text += ";";
        text += piece;
    }
    // Leaves room for the terminating zero in a buffer of kMessageTextSize.
    if (text.size() > kMessageTextSize - 1) text.resize(kMessageTextSize - 1);
    return text;
}
}  // namespace

// No message type; the game stands still while the question waits for its
// answer (where windows may pause it: not in a session of players).
CQuestionBox::CQuestionBox(const char* key) : CMessageBoxBase(0, -1), key_(key != nullptr ? key : "") {
    HoldGamePaused();
    FillTextBoxes(QuestionText(key_).c_str());
    Build();
    const std::string first = GetText((key_ + "_BTN1").c_str());
    const std::string second = GetText((key_ + "_BTN2").c_str());
    MakeButtons(first.c_str(), second.c_str());
}

CQuestionBox::~CQuestionBox() = default;

void CQuestionBox::Answer(std::uint16_t type) {
    CKVPlayer* player = GetLocalPlayer();
    // Without a local player no event is sent, yet the box still closes.
    if (player == nullptr) return;
    auto* event = new CKVQuestionEvent(type, player->GetID());
    event->GetRecord().value = value_;
    event->SetFlags(false, true);
    PushUndatedEvent(event);
}

int CQuestionBox::HandleEvent(CKVEvent* event) {
    PlaceForInput();
    int answer = first_->HandleEvent(event);
    // The click is tested before the button's return code, so it counts whatever that code says.
    if (first_->clicked) {
        Answer(kYesEvent);
        return kEventRemoveAndDelete;
    }
    if (answer != kEventNotTaken) return answer;
    answer = second_->HandleEvent(event);
    if (second_->clicked) {
        Answer(kNoEvent);
        return kEventRemoveAndDelete;
    }
    if (answer != kEventNotTaken) return answer;
    return CWindow::HandleEvent(event);
}

CQuestionBox* CQuestionBox::Open(const char* key) {
    g_lastAsked = key != nullptr ? key : "";
    if (GetInterface() == nullptr) return nullptr;
    return new CQuestionBox(key);
}

void CQuestionBox::CloseAll() {
    CInterface* root = GetInterface();
    if (root == nullptr) return;
    // Collected first, because removing windows during the walk would change the list being
    // walked.
    std::vector<CQuestionBox*> boxes;
    root->GetWindows().ForEach([&boxes](CDrawable* window) {
        if (auto* box = dynamic_cast<CQuestionBox*>(window)) boxes.push_back(box);
    });
    for (CQuestionBox* box : boxes)
        if (root->RemoveWindow(box)) delete box;
}

const std::string& CQuestionBox::GetLastAsked() { return g_lastAsked; }

void CQuestionBox::ForgetLastAsked() { g_lastAsked.clear(); }
