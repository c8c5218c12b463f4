// The multiplayer connection pages: the way from the main menu into a
// lobby.
//
// The connection page (id 3) asks for the name the other players will see
// and the way to play: 'l' (local network) or 'i' (TCP/IP). The
// local-network page (id 4) lists the sessions that answer the broadcast
// listing and hosts or joins one; the TCP/IP page (id 5) takes the host's
// address, hosts, or looks for the host there for about ten seconds,
// checks that it runs this program's version and data, and joins. Hosting
// leads to the host lobby (page 7), joining to the client lobby (page 6).
// The name and the address are kept in the options record (config.zrk).
//
// Both session pages start from a fresh session object without an open
// session, and a failed host or join leaves the page with a fresh one.
// The TCP/IP join polls the listing across frames, 101 times 100 ms apart,
// so that the window keeps drawing; the page ignores input meanwhile.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/new_front_end.h"

class CDirectPlay;
class CDropDown;
class CEditBox;
class CKVBtn;
class CNewListBoxEntry;
class CSprite;

// An address as the TCP/IP page takes it: four decimal numbers from 0 to
// 255 (without leading zeros) separated by dots, optionally followed by
// ":" and a port from 1 to 65535, and nothing else.
bool IsStrictHostAddress(const char* text);

// How the pages prepare every session object they make (tests point the
// sessions at a port of their own); null: as made.
using SessionPreparation = void (*)(CDirectPlay& session);
void SetSessionPreparation(SessionPreparation prepare);
// The millisecond clock of the TCP/IP join's polling; null: the system's
// monotonic clock.
using JoinClock = std::int64_t (*)();
void SetJoinClock(JoinClock clock);

// A message box the pages showed: the title's text and the box's text.
struct ConnectionMessage {
    std::string title;
    std::string text;
};

class CFrontEndConnectionPageBase : public CFrontEndPageBase {
public:
    static constexpr const char* kBackground = "gfx\\frontend\\bg_start.bmp";
    static constexpr const char* kBigButtonPicture = "ibb\\btn_frontend_big.bmp";
    static constexpr const char* kButtonPicture = "ibb\\btn_frontend.bmp";
    static constexpr const char* kDoubleBoxPicture = "ibb\\box_doublesize.bmp";
    static constexpr const char* kTripleBoxPicture = "ibb\\box_triplesize.bmp";
    static constexpr std::int32_t kCentreX = 400;

    CFrontEndConnectionPageBase();
    ~CFrontEndConnectionPageBase() override;

    // The message boxes shown on this page, oldest first.
    const std::vector<ConnectionMessage>& GetMessages() const { return messages_; }

protected:
    // A front-end button of the picture with its caption and hotkey,
    // centred on x 400 at y of the front-end area.
    static std::unique_ptr<CKVBtn> MakeButton(const char* picture, const char* caption, std::int32_t hotkey,
                                              std::int32_t y);
    // A box picture centred on x 400 at y with the caption drawn into it
    // once, centred at (half its width, captionY).
    static std::unique_ptr<CSprite> MakeBox(const char* picture, const char* caption, const char* font,
                                            std::int32_t colour, std::int32_t y, std::int32_t captionY);
    static void DrawButton(CKVBtn& button, FrontEndShadow shadow, std::int32_t pass);
    static void DrawBox(CSprite& box, FrontEndShadow shadow, std::int32_t pass);
    // Closes any session, makes a new session object and finds the ways to
    // play; with `initialise` the connection is set up for the local
    // network.
    static CDirectPlay* FreshSession(bool initialise);
    // A box titled with the text of FETCP_FAIL over the text given.
    void ShowFailure(const std::string& text);

private:
    std::vector<ConnectionMessage> messages_;
};

class CFrontEndConnection : public CFrontEndConnectionPageBase {
public:
    static constexpr std::int32_t kPageId = 3;
    enum Button : std::int32_t { kLocalNetwork, kTcpIp, kBack, kButtonCount };
    static constexpr std::int32_t kNameLength = 16;

    CFrontEndConnection();
    ~CFrontEndConnection() override;

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    std::int32_t GetPageID() const override { return kPageId; }
    std::int32_t GetNextPageID() const override { return nextPage_; }
    const char* GetTypedPlayerName() const override { return name_; }

    // 0 local network, 1 TCP/IP.
    std::int32_t GetProtocol() const { return protocol_; }
    CKVBtn& GetButton(Button which) const { return *buttons_[static_cast<std::size_t>(which)]; }
    CEditBox& GetNameField() const { return *nameField_; }
    CSprite& GetBox() const { return *box_; }

private:
    void TakeName();

    std::unique_ptr<CKVBtn> buttons_[kButtonCount];
    std::unique_ptr<CSprite> box_;
    std::unique_ptr<CEditBox> nameField_;
    std::int32_t nextPage_ = 4;
    char name_[64] = {};
    std::int32_t protocol_ = 0;
};

class CFrontEndIpx : public CFrontEndConnectionPageBase {
public:
    static constexpr std::int32_t kPageId = 4;
    enum Button : std::int32_t { kHost, kJoin, kBack, kButtonCount };

    CFrontEndIpx();
    ~CFrontEndIpx() override;

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    std::int32_t GetPageID() const override { return kPageId; }
    std::int32_t GetNextPageID() const override { return nextPage_; }

    // The session layer's listing, while this page is shown: a session
    // found (its name as a peer sent it and its place in the session
    // list), one the player may choose or only a line to read. Entries of
    // sessions no longer listed stay as lines that cannot be joined.
    void BeginSessionListing();
    void ListSession(const char* name, std::int32_t index, bool joinable);
    void EndSessionListing();

    CKVBtn& GetButton(Button which) const { return *buttons_[static_cast<std::size_t>(which)]; }
    CDropDown& GetSessionDropDown() const { return *sessions_; }
    CSprite& GetBox() const { return *box_; }

private:
    int Fail();

    std::unique_ptr<CKVBtn> buttons_[kButtonCount];
    std::unique_ptr<CSprite> box_;
    std::unique_ptr<CDropDown> sessions_;
    std::vector<CNewListBoxEntry*> listed_;
    std::int32_t nextPage_ = 7;
};

class CFrontEndTcpIp : public CFrontEndConnectionPageBase {
public:
    static constexpr std::int32_t kPageId = 5;
    enum Button : std::int32_t { kHost, kJoin, kBack, kButtonCount };
    static constexpr std::int32_t kAddressLength = 32;
    // The join looks for the host this many times, this far apart.
    static constexpr std::int32_t kJoinPolls = 101;
    static constexpr std::int64_t kJoinPollMs = 100;

    CFrontEndTcpIp();
    ~CFrontEndTcpIp() override;

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    std::int32_t GetPageID() const override { return kPageId; }
    std::int32_t GetNextPageID() const override { return nextPage_; }

    CKVBtn& GetButton(Button which) const { return *buttons_[static_cast<std::size_t>(which)]; }
    CEditBox& GetAddressField() const { return *addressField_; }
    CSprite& GetBox() const { return *box_; }
    // True while the join looks for the host; the listings made so far.
    bool IsLookingForHost() const { return looking_; }
    std::int32_t GetJoinPolls() const { return polls_; }

private:
    void StoreAddress();
    // The join's first steps; true when the page goes on looking.
    bool StartJoin();
    // One step of the looking: 1 when the page is done (joined), else 3.
    int StepJoin();
    int FinishJoin();

    std::unique_ptr<CKVBtn> buttons_[kButtonCount];
    std::unique_ptr<CSprite> box_;
    std::unique_ptr<CEditBox> addressField_;
    std::int32_t nextPage_ = 7;
    bool looking_ = false;
    std::int32_t polls_ = 0;
    std::int64_t nextPollAt_ = 0;
};
