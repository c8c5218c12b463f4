/*
 * Gives the side-bar panels their shared behaviour: a background picture, a row of one to five
 * dots that rates a value, status lines for a selected river province, and button ids passed on to
 * the player. The placement overlays and the empty panel have text drawn straight into their
 * pictures, so each gets a picture of its own first and is written on afterwards. Overlays are
 * built at the first request and then kept, while dot counts are stored per slot for later
 * reading. Without an owner, the status lines and the button forwarding do nothing.
 */
#include "windows/information_window.h"

#include <cmath>
#include <cstring>

#include "core/event.h"
#include "core/mod_file.h"
#include "core/new_text.h"
#include "core/text_helpers.h"
#include "shell/DirectDraw.h"
#include "shell/font.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/player.h"
#include "ui/widgets/list_box.h"
#include "world/GameMapBase.h"
#include "world/Province.h"
#include "world/city.h"
#include "world/trading_post.h"

namespace {


std::string InformationInterfacePicture(const char* file) { return GetInterfaceImagePath(file); }

// Gives the overlay its own copy of the shared picture it holds, pixel for
// pixel as a new read of the file would give it, without reading and
// converting the file again (every panel makes two). A picture the copy
// cannot match is read again from its file.
void TakeOwnCopy(CSprite& overlay) {
    CImageNode* shared = overlay.GetImage();
    // One flat memcpy only works for a plain 16-bit picture with a positive pitch and no
    // run-length table. Anything else, or a picture without a file name, goes straight to
    // ReloadImage.
    if (shared == nullptr || *shared->GetFileName() == '\0' || shared->GetRunLengthTable() != nullptr ||
        shared->GetBitsPerPixel() != 16 || shared->GetPitch() <= 0) {
        overlay.ReloadImage();
        return;
    }
    const std::string fileName = shared->GetFileName();
    // This extra reference keeps the shared picture alive after CreateImage has replaced it in the
    // overlay; its pixels, palette and transparency flag are still to be read.
    shared->AddRef();
    overlay.CreateImage(shared->GetWidth(), shared->GetHeight(), shared->GetBitsPerPixel());
    CImageNode* own = overlay.GetImage();
    bool copied = false;
    // With equal pitch and height both buffers span pitch * height bytes, so a single memcpy
    // covers every row: a pitch of 320 and 230 rows make 73600 bytes.
    if (own != nullptr && own->GetPitch() == shared->GetPitch() && own->GetHeight() == shared->GetHeight()) {
        std::uint8_t* to = own->GetBits();
        const std::uint8_t* from = shared->GetBits();
        if (to != nullptr && from != nullptr) {
            std::memcpy(to, from, static_cast<std::size_t>(shared->GetPitch()) * static_cast<std::size_t>(shared->GetHeight()));
            copied = true;
        }
        own->ReleaseBits();
        shared->ReleaseBits();
        own->SetPalette(shared->GetPalette());
        own->SetHasTransparentPixels(shared->HasTransparentPixelsFlag());
    }
    if (copied) {
        // Gives back the reference taken above. If it was the last, the node leaves the image
        // cache before it is deleted, or the cache would keep a dangling pointer.
        if (shared->DropRef() <= 0) {
            RemoveCachedImage(shared);
            delete shared;
        }
        return;
    }
    // The shared picture back, then a new read of the file.
    overlay.LoadImage(fileName.c_str());
    shared->DropRef();
    overlay.ReloadImage();
}

// Writes the text, wrapped in a box 146 x 230, into the overlay's own
// picture so that the block is centred on line 150.
void WritePlacementText(CSprite& overlay, const char* text) {
    TakeOwnCopy(overlay);
    CImageNode* picture = overlay.GetImage();
    if (picture == nullptr) return;
    CNewListBox box(146, 230, 0);
    box.font = GetFont("14bold.bmp");
    box.colour = GetInterfaceColour(FindInterfaceColourIndex("standard"));
    box.SetTarget(picture);
    box.AddWrappedText(text, box.colour);
    // The height is known only after wrapping, so the entries are summed before the box is placed.
    // Four lines of 16 make 64, which puts the top at 150 - 32 = 118.
    std::int32_t height = 0;
    box.ForEach([&height](CNewListBoxEntry* entry) { height += entry->GetHeight(); });
    box.SetPosition(34, 150 - height / 2);
    box.Draw(0);
}

}  // namespace

// The result points to one static buffer that the next call overwrites, so use or copy it before
// asking for another province. A trading post is tested first and wins over a city.
const char* FormatSettlementTitle(const CProvince& province) {
    static char title[256];
    title[0] = '\0';
    if (const CKVTradingPost* post = province.GetTradingPost()) {
        FormatArgsTemplate(title, sizeof title, GetText("HEAD_TP"), {static_cast<int>(post->GetLevel())});
        return title;
    }
    const CKVCity* city = province.GetCity();
    if (city == nullptr) return title;
    const int population = static_cast<int>(city->GetPopulation());
    if (province.IsCapital()) {
        FormatArgsTemplate(title, sizeof title, GetText("HEAD_CAPITAL"), {population});
    } else if (city->IsColony()) {
        FormatArgsTemplate(title, sizeof title, GetText("HEAD_COL"),
                           {static_cast<int>(city->GetPopulationRank()), population});
    } else {
        FormatArgsTemplate(title, sizeof title, GetText("HEAD_CITY"), {population});
    }
    return title;
}

// ---- The base window ------------------------------------------------------------

CInformationWindow::CInformationWindow(const char* picturePath, CKVPlayer* owner)
    : CSprite(picturePath), owner_(owner) {
    dots_ = std::make_unique<CSprite>(InformationInterfacePicture("valuedots.bmp").c_str());
    dots_->SetFrameCount(kDotFrames);
}

CSprite& CInformationWindow::GetPlacementOverlay(std::int32_t which) const {
    // Any number other than 0 means the second overlay. Both start from the same picture file,
    // which is why the text must go into a private copy: written into a shared picture it would
    // show up in the other overlay too.
    const std::size_t slot = which == 0 ? 0 : 1;
    std::unique_ptr<CSprite>& overlay = placement_[slot];
    if (overlay == nullptr) {
        overlay = std::make_unique<CSprite>(InformationInterfacePicture("iw_mecenatplacement.bmp").c_str());
        WritePlacementText(*overlay, GetText(slot == 0 ? "MECENATPLACE" : "MECENATPLACE2"));
    }
    return *overlay;
}

CInformationWindow::~CInformationWindow() = default;

int CInformationWindow::HandleEvent(CKVEvent* event) {
    const std::int32_t selected = CGameMapBase::GetSelectedProvince();
    // Province number 0 stands for no selection. The status lines are written before the event
    // goes to the sprite, and they never consume it.
    if (selected != 0 && owner_ != nullptr) {
        const CProvince* province = GetProvince(selected);
        if (province != nullptr && province->IsRiver()) {
            owner_->SetStatusTitle(province->GetName());
            owner_->SetStatusInfo(FormatSettlementTitle(*province));
        }
    }
    return CSprite::HandleEvent(event);
}

void CInformationWindow::OnButton(std::int32_t id) {
    if (IsEditorButton(id)) return;
    if (owner_ != nullptr) owner_->OnButton(id);
}

// Scales the value to just under five steps and truncates, so a full value stays in the fifth
// step: 0 gives 1 dot, 0.5 of 1 gives -2.4995, cut to -2, hence 3 dots, and 1 of 1 gives -4.999,
// cut to -4, hence 5. A maximum below 1 counts as 1, which also rules out dividing by zero.
std::int32_t CInformationWindow::CountValueDots(float value, float maximum) {
    if (maximum < 1.0f) maximum = 1.0f;
    const float scaled = std::trunc(value * -4.999f / maximum);
    std::int32_t count = 1;
    // The negated test also catches NaN and very large values, which become 5 without being cast
    // to an integer. Negative values scale to a positive number and keep the count of 1.
    if (!(scaled > -5.0f)) {
        count = 5;
    } else if (scaled < 0.0f) {
        count = 1 - static_cast<std::int32_t>(scaled);
    }
    return count < 1 ? 1 : (count > kDotFrames ? kDotFrames : count);
}

std::int32_t CInformationWindow::DrawValueDots(float value, float maximum, std::int32_t slot, std::int32_t x,
                                               std::int32_t y) {
    const std::int32_t count = CountValueDots(value, maximum);
    // The frame follows the count, so all dots in a row share one look.
    dots_->SetFrame(count - 1);
    dots_->SetTargetImage(GetTargetImage() != nullptr ? GetTargetImage() : CVideo::GetBackBuffer());
    const std::int32_t step = dots_->GetWidth() + 2;
    for (std::int32_t k = 0; k < count; ++k) {
        // The row starts half its length left of x. With dots 10 wide the step is 12, so three
        // dots start at x - 16, x - 4 and x + 8.
        dots_->SetPosition(x + 2 - (count * step) / 2 + k * step, y);
        dots_->Draw(0);
    }
    if (slot >= 0 && slot < kDotSlots) remembered_[static_cast<std::size_t>(slot)] = count;
    return count;
}

std::int32_t CInformationWindow::GetRememberedDots(std::int32_t slot) const {
    // A drawn row has at least one dot, so 0 means the slot was never drawn or does not exist.
    return slot >= 0 && slot < kDotSlots ? remembered_[static_cast<std::size_t>(slot)] : 0;
}

void ShowPlayerPanel(CKVPlayer* player, std::int32_t panel) {
    if (player != nullptr) player->ShowSidebarPanel(panel);
}

CEmptyPanel::CEmptyPanel(CKVPlayer* owner) : CInformationWindow(InformationInterfacePicture("iw_none.bmp").c_str(), owner) {
    CImageNode* picture = GetImage();
    // The image is fetched again after the reload because the reload may have replaced the node.
    // The text is drawn into the picture once, here, so later draws need no extra work.
    if (picture == nullptr || !ReloadImage()) return;
    picture = GetImage();
    CNewListBox box(180, 200, 0);
    box.font = GetFont("14bold.bmp");
    box.colour = GetInterfaceColour(FindInterfaceColourIndex("standard"));
    box.centred = 1;
    box.SetTarget(picture);
    box.AddWrappedText(GetText("PLEASESELECT"), box.colour);
    box.SetPosition(22, 40);
    box.Draw(0);
}
