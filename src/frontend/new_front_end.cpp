#include "frontend/new_front_end.h"

#include "core/text_helpers.h"
#include "frontend/scenario_options.h"
#include "shell/DirectDraw.h"
#include "shell/backdrop.h"
#include "shell/blitter.h"
#include "shell/imagebase.h"
#include "shell/shell_settings.h"

void FreeFrontEndImages() {}

CFrontEndPageBase::CFrontEndPageBase(const char* background) {
    if (background != nullptr) background_ = std::make_unique<CImage>(background, kBlitSystemSurface);
}

CFrontEndPageBase::~CFrontEndPageBase() = default;

int CFrontEndPageBase::HandleEvent(CKVEvent* /*event*/) { return 0; }

int CFrontEndPageBase::Draw(std::int32_t /*pass*/) {
    ShowBackdrop();
    if (background_) {
        const ShellSettings& settings = GetShellSettings();
        BlitImageAt(*background_, settings.ScreenOffsetX, settings.ScreenOffsetY,
                    *CVideo::GetBackBuffer());
    }
    ShowBorderSprites();
    return 0;
}

CFrontEndMain::CFrontEndMain() : CFrontEndPageBase(kBackground) {}

CNewFrontEnd::CNewFrontEnd() = default;

CNewFrontEnd::~CNewFrontEnd() = default;

void CNewFrontEnd::OpenPage(std::int32_t id) {
    if (id != 0) return;  // the other pages are not built yet
    page_ = std::make_unique<CFrontEndMain>();
    active_ = true;
}

void CNewFrontEnd::ClosePage() {
    page_.reset();
    active_ = false;
}

int CNewFrontEnd::HandleEvent(CKVEvent* event) {
    return page_ ? page_->HandleEvent(event) : 0;
}

int CNewFrontEnd::Draw(std::int32_t pass) {
    if (page_) page_->Draw(pass);
    return 0;
}

void CNewFrontEnd::ChooseGame(const char* name) {
    FormatShortString(gameName_, "%s", name != nullptr ? name : "");
    char path[kShortStringSize];
    FormatShortString(path, "%s.kvs", gameName_);
    TakeChosenGameOptions(path);
}
