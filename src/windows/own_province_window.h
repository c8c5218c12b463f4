// The own-province window (side-bar panel 9): a province the player may
// manage, drawn as a small landscape with its town laid out by the
// province's city-picture layout (houses by the city's picture level, trees
// by climate and season, the natives, the fortress), the yearly income and
// trade value, the goods, the owner's shield, and the buildings the player
// may order there.
//
// The buildings are the player's main-interface buttons (fortress,
// manufactory, barracks, port, church, bailiff, city rights, courthouse):
// the window borrows them, gives them the pictures of the province's
// building style, moves each to its place in the picture to draw it and
// offer it input, and answers their clicks. Orders go through a yes/no
// confirmation whose yes makes the player's country send the request;
// the barracks and the port open the purchase windows.
//
// A besieged city, a river or a province another country controls hands
// over to its own panel at the first input; land without owner stays
// here with its landscape, natives and the empty-province box.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/text_helpers.h"
#include "ui/widgets/button.h"
#include "windows/information_window.h"

class CKVInterfaceBaseBtn;
class CProvince;
struct CPiwEntry;

class CProvinceWindow : public CInformationWindow {
public:
    static constexpr std::int32_t kPanel = kPanelOwnProvince;
    static constexpr std::size_t kTextSize = 1024;
    static constexpr std::int32_t kManufactoryKinds = 5;
    static constexpr std::int32_t kHouses = 4;
    static constexpr std::int32_t kTrees = 15;
    // The borrowed buttons.
    static constexpr std::int32_t kExpandFortress = 22;
    static constexpr std::int32_t kBuildManufactory = 24;
    static constexpr std::int32_t kBuildArmy = 25;
    static constexpr std::int32_t kBuildNavy = 26;
    static constexpr std::int32_t kChurch = 63;
    static constexpr std::int32_t kBuildBailiff = 89;
    static constexpr std::int32_t kBuildCityRights = 90;
    static constexpr std::int32_t kBuildCourthouse = 91;
    static constexpr std::array<std::int32_t, 8> kBorrowed = {kExpandFortress, kBuildManufactory, kBuildArmy,
                                                             kBuildNavy,      kChurch,           kBuildBailiff,
                                                             kBuildCityRights, kBuildCourthouse};

    explicit CProvinceWindow(CKVPlayer* owner);
    ~CProvinceWindow() override;

    int HandleEvent(CKVEvent* event) override;
    int Draw(std::int32_t pass) override;
    void Refresh() override;
    void OnButton(std::int32_t id) override;
    const char* RollOverText(std::int32_t x, std::int32_t y) override;
    const char* RollOverDescription(std::int32_t x, std::int32_t y) override;

    // Enables or disables the build buttons for the current province and
    // gives them the frames of what stands (run before every input).
    void UpdateBuildButtons();
    // Whether the borrowed button of a layout entry shows, takes input and
    // explains itself in the current province.
    bool IsCityPictureButtonShown(std::int32_t id) const;
    // Draws the province's natives with their left edge at x and their
    // bottom at y + 59 (nothing without natives).
    void DrawNatives(std::int32_t x, std::int32_t y);

    // ---- Rules of the picture, for the window and its tests ----
    // The manufactory button's frame of a city's manufactory kind (0 none).
    static std::int32_t ManufactoryFrame(std::int32_t kind);
    // A house sprite's frame (house 1 to 4) at a city picture level.
    static std::int32_t HouseFrame(std::int32_t house, std::int32_t level);
    // The lowest picture level at which a house entry (1 to 4) shows its
    // house; below it the entry shows its tree.
    static std::int32_t HouseShownAbove(std::int32_t house);
    // The church button's frame of a city: colonies by their size class,
    // colonial cities 4, full cities their size class + 4.
    static std::int32_t ChurchFrame(bool colony, bool colonialCity, std::int32_t colonyClass, std::int32_t sizeClass);
    // The trees' frame: 1 in a desertic or tropical climate, else 2 in
    // winter, else 0.
    static std::int32_t TreeFrame(std::int32_t climate, bool winter);
    // The tolerance word of the natives' tolerance.
    static const char* ToleranceKey(std::int32_t tolerance);
    // The hovered menu row of a point relative to the menu background; 0
    // when the point chooses none.
    static std::int32_t MenuRowAt(std::int32_t x, std::int32_t y);
    // "gfx\buildings\<tag>\<file>", or "gfx\empty.bmp" (logged) when the tag
    // is not one plain folder name.
    static std::string BuildingPicturePath(const char* tag, const char* file);

    // ---- What the window shows ----
    bool IsMenuOpen() const { return menuOpen_; }
    std::int32_t GetHoveredRow() const { return hoveredRow_; }
    // The building style's country tag of the last refresh ("" before one).
    const std::string& GetBuildingStyle() const { return style_; }
    const std::string& GetIncomeText() const { return incomeText_; }
    const std::string& GetTradeText() const { return tradeText_; }
    // The lock markers were drawn by the last Draw.
    bool WereLocksDrawn() const { return locksDrawn_; }
    // The entries the last Draw drew as a house (1 to 4), a tree and
    // skipped (a tree without picture).
    std::int32_t GetDrawnHouses() const { return drawnHouses_; }
    std::int32_t GetDrawnTrees() const { return drawnTrees_; }
    std::int32_t GetSkippedEntries() const { return skippedEntries_; }

    CSprite& GetMenuBackground() { return menuBackground_; }
    CKVBtn& GetMenuButton(std::int32_t kind) { return *menuButtons_[static_cast<std::size_t>(kind - 1)]; }
    CKVCancelButton& GetCancelButton() { return *cancel_; }
    CSprite& GetHouse(std::int32_t house) { return houses_[static_cast<std::size_t>(house - 1)]; }
    CSprite& GetTree(std::int32_t tree) { return trees_[static_cast<std::size_t>(tree - 1)]; }
    CSprite& GetLockMarker(std::int32_t which) { return locks_[static_cast<std::size_t>(which)]; }
    CSprite& GetFortBackground() { return fortBackground_; }
    CSprite& GetNativesFigure() { return natives_; }
    CSprite& GetGoodsIcon() { return goods_; }
    CSprite& GetShield() { return shield_; }
    CSprite& GetEmptyBox() { return emptyBox_; }
    // The borrowed button of the id from the player's buttons, null when
    // the player has none of that id.
    CKVInterfaceBaseBtn* GetBorrowed(std::int32_t id) const;

private:
    const CProvince* Current() const;
    void Borrow();
    void LoadStylePictures(const CProvince& province);
    void PaintLandscape(const CProvince& province);
    void DrawEntry(const CPiwEntry& entry, const CProvince& province, std::int32_t pass);
    void DrawBorrowedAt(std::int32_t id, Point at, std::int32_t pass);
    int HandleMenu(CKVEvent* event, std::int32_t province);
    bool CanBuildArmyHere(std::int32_t province) const;
    bool CanBuildImprovement(std::int32_t province, std::int32_t improvement) const;
    void AskConfirmation(std::int32_t kind, const char* key, std::int32_t price, float months);
    void WriteStatusLines(const CProvince& province);
    const char* ButtonRollOver(std::int32_t id, const CProvince& province);
    const char* ButtonDescription(std::int32_t id, const CProvince& province);
    const char* Text(const char* key, std::initializer_list<TemplateArg> args);
    // The same into the description's own buffer.
    const char* Describe(const char* key, std::initializer_list<TemplateArg> args);

    bool menuOpen_ = false;
    CSprite menuBackground_;
    std::array<std::unique_ptr<CKVBtn>, kManufactoryKinds> menuButtons_;
    std::int32_t hoveredRow_ = 1;
    std::array<CSprite, kHouses> houses_;
    std::array<CSprite, kTrees> trees_;
    CSprite shield_;
    std::array<CSprite, 2> locks_;
    CSprite fortBackground_;
    CSprite natives_;
    CSprite crest_;
    CSprite goods_;
    CSprite banner_;
    CSprite emptyBox_;
    std::unique_ptr<CKVCancelButton> cancel_;

    std::string style_;
    std::string incomeText_;
    std::string tradeText_;
    bool locksDrawn_ = false;
    std::int32_t drawnHouses_ = 0;
    std::int32_t drawnTrees_ = 0;
    std::int32_t skippedEntries_ = 0;
    char text_[kTextSize] = {};
    // The description has its own buffer: the interface asks for the title
    // and the description of a point together and shows both.
    char description_[kTextSize] = {};
};
