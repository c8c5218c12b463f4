// Buttons: every clickable picture of the interface.
//
// A button is a sprite of four frames side by side (plain, over, down,
// disabled) that keeps its own pressed state. It never posts anything: its
// owner offers it each input event and the per-frame tick and then reads
// `clicked` (a click or the hotkey completed on it during that event),
// `fired` (pressed, or one auto-repeat step while held) and the state, or
// overrides OnPressed and OnReleased.
//
// Held down, a button fires on the press, again at the first tick after 8
// raw clock ticks (15 ms) have passed, then after 4 more, then every 2.
// A springs-back button clicked with the mouse calls OnPressed and sets
// `clicked` on the button-up and pops up with OnReleased on the next tick;
// a toggle (springsBack 0) alternates between down and up on each click.
//
// CKVGenericButton is the text button: its frames are composed from the
// style's left, centre and right pieces ("tb" for fonts of 15 pixels and
// more, "tbsmall" below) with the caption drawn on each frame.
#pragma once

#include <cstdint>

#include "shell/sprite.h"
#include "ui/widgets/inputable.h"

class CFont;

class CKVBtn : public CSprite, public CInputable {
public:
    // Frames of the picture.
    static constexpr std::int32_t kFramePlain = 0;
    static constexpr std::int32_t kFrameOver = 1;
    static constexpr std::int32_t kFrameDown = 2;
    static constexpr std::int32_t kFrameDisabled = 3;

    // The picture of the file and the owner's id; no hotkey.
    CKVBtn(const char* fileName, std::int32_t id);
    // "gfx\empty.bmp", id 0, hotkey 0.
    CKVBtn();
    // An empty 16-bit picture for a face drawn by code; no hotkey.
    CKVBtn(std::int32_t width, std::int32_t height);

    // 3 when the event is taken, else 0 (see the file comment).
    int HandleEvent(CKVEvent* event) override;
    int HandleInput(CKVEvent* event) override { return HandleEvent(event); }

    virtual void OnReleased() {}
    virtual void OnPressed() {}
    virtual void Enable();
    virtual void ShowPlain() { SetFrame(kFramePlain); }
    virtual void ShowDown() { SetFrame(kFrameDown); }
    virtual void ShowOver() { SetFrame(kFrameOver); }
    virtual void ShowDisabled() { SetFrame(kFrameDisabled); }

    // Not hovered, four frames, enabled, up and plain, nothing clicked or
    // fired, no sound, a repeat interval of 16, springing back.
    void ResetState();
    void Press();
    void Release();
    // A springs-back button is released first.
    void Disable();

    std::int32_t state = 0;  // 0 up, 1 down
    std::uint8_t disabled = 0;
    std::int32_t hotkey = -1;
    std::int32_t id = 0;
    std::uint8_t clicked = 0;
    std::int32_t sound = -1;
    std::uint8_t soundPlayed = 0;
    std::uint8_t fired = 0;
    std::int32_t nextRepeat = 0;
    std::uint8_t springsBack = 1;
    std::int32_t repeatInterval = 16;
    std::uint8_t hover = 0;

private:
    void PlayClick();
};

// The longest caption a text button keeps (longer ones are cut).
inline constexpr std::size_t kMaxCaptionLength = 255;

class CKVGenericButton : public CKVBtn {
public:
    // CKVBtn(), then BuildPicture with the three values.
    CKVGenericButton(const char* caption, CFont* font, std::int32_t width);
    // The caption in "14bold.bmp" on the event button picture (width -1),
    // at (x, y); a negative x centres the button on -x. The owner points
    // its target at the picture it draws the button into.
    CKVGenericButton(std::int32_t x, const char* caption, std::int32_t id, std::int32_t y);

    // Composes the four frames (width -1: the style's "ibb\btn_event.bmp"
    // as it stands; 0: fitted to the caption; above 0: that wide).
    void BuildPicture(const char* caption, CFont* font, std::int32_t width);
    const char* GetCaption() const { return caption_; }

protected:
    // The empty picture and no caption (the main-interface buttons).
    CKVGenericButton() = default;

private:
    char caption_[kMaxCaptionLength + 1] = {};
};

// The OK, Cancel and Back buttons: the caption of their text key in
// "14bold.bmp", fitted, with Enter (13) or Escape (14) as hotkey.
class CKVOKButton : public CKVGenericButton {
public:
    CKVOKButton();
};
class CKVCancelButton : public CKVGenericButton {
public:
    CKVCancelButton();
};
class CKVBackButton : public CKVGenericButton {
public:
    CKVBackButton();
};

// A button of a radio group: its place relative to the group.
class CKVMenuBtn : public CKVBtn {
public:
    using CKVBtn::CKVBtn;
    std::int32_t groupX = 0;
    std::int32_t groupY = 0;
    void* groupData = nullptr;
};

// A button shown by the sprite's draw mode rather than by its frame:
// plain 0, down and over 2, disabled 1.
class CKVLightedButton : public CKVBtn {
public:
    using CKVBtn::CKVBtn;
    void ShowPlain() override { SetDrawStyle(0); }
    void ShowDown() override { SetDrawStyle(2); }
    void ShowOver() override { SetDrawStyle(2); }
    void ShowDisabled() override { SetDrawStyle(1); }
};
