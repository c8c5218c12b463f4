// The go-to box: '?' opens a small search box in the middle of the screen;
// the player types a province's or a country's name and Enter centres the
// map on the province or on the country's capital. An unknown name keeps
// the box open with a failure prompt; Escape closes it. A single-player
// game is paused while the box is open.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/widgets/inputable.h"

class CEditBox;
class CImage;
class CSprite;

class CKVGotoBox : public CInputable {
public:
    static constexpr std::int32_t kMaxText = 100;
    static constexpr std::int32_t kEditWidth = 550;

    CKVGotoBox();
    ~CKVGotoBox() override;
    CKVGotoBox(const CKVGotoBox&) = delete;
    CKVGotoBox& operator=(const CKVGotoBox&) = delete;

    // 3 when the box opened or closed on this event, 0 while closed and
    // not opened, else the edit box's answer.
    virtual int HandleEvent(CKVEvent* event);
    int HandleInput(CKVEvent* event) override { return HandleEvent(event); }
    // Draws the open box; 0.
    virtual int Draw(CImage* target);

    bool IsOpen() const { return open_ != 0; }
    const char* GetPrompt() const { return prompt_; }
    std::string GetTypedText() const;

private:
    void Close();

    std::unique_ptr<CSprite> frame_;
    std::unique_ptr<CEditBox> edit_;
    std::uint8_t open_ = 0;
    const char* prompt_ = nullptr;
};

// The province a typed name leads to: the first province (by id) of that
// name, else the capital of the first existing country of that name, case
// ignored; -1 when none.
std::int32_t FindGotoProvince(const char* text);

// The program's go-to box in the interface root's slot (made with the root,
// deleted at shutdown) and its drawing with the windows.
CKVGotoBox* GetGotoBox();
CKVGotoBox* CreateGotoBox();
void DestroyGotoBox();
void DrawGotoBox();
