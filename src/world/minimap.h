// The minimap: a small picture of the whole world at screen point
// (32, 504), the world as the local player knows it. Two pictures of the
// same size, the world unknown (map\minimapempty.bmp) and fully known
// (map\minimapfull.bmp), are merged cell by cell by the terra incognita
// map; a white rectangle marks what the map view shows, and a left click
// centres the view there.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/records.h"
#include "shell/bitmap.h"
#include "shell/display_list.h"

class CImage;

inline constexpr Point kMiniMapOrigin{32, 504};

class CMiniMap : public CDrawable {
public:
    // Loads both pictures of the interface style and makes the merged one.
    explicit CMiniMap(const std::uint8_t* terraIncognita);
    ~CMiniMap() override;

    // Loads both pictures again (the interface style changed).
    void LoadPictures();

    // Left release: jumps there (3); left press, hold or double click on
    // the minimap: taken (3); otherwise 0.
    int HandleEvent(CKVEvent* event) override;
    // Merges the pictures again when asked to and draws the merged one.
    int Draw(std::int32_t pass) override;
    void Rebuild();
    void SetRebuild() { rebuild_ = 1; }
    bool NeedsRebuild() const { return rebuild_ != 0; }

    // The white rectangle of the map view: the back-buffer pixels under it
    // are saved first and put back by RestoreViewRect.
    void PaintViewRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    void RestoreViewRect();
    // Both bounds inclusive: the column right of the picture and the row
    // below it count.
    bool ContainsPoint(std::int32_t x, std::int32_t y) const;
    bool JumpToPoint(std::int32_t x, std::int32_t y);

    std::int32_t GetWidth() const { return width_; }
    std::int32_t GetHeight() const { return height_; }
    float GetXScale() const { return xScale_; }
    float GetYScale() const { return yScale_; }
    CImage* GetImage() const { return image_.get(); }

private:
    void MakeImage();

    float xScale_ = 0.0f;
    float yScale_ = 0.0f;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::unique_ptr<CImage> image_;
    CBitmap empty_;
    CBitmap full_;
    const std::uint8_t* terra_;
    std::uint8_t rebuild_ = 1;
    // The saved pixels in the order they were taken, and the rectangle (in
    // pixels; left -1 while nothing is saved).
    std::vector<std::uint16_t> saved_;
    Rect savedRect_{-1, 0, 0, 0};
};

CMiniMap* GetMiniMap();
// Made by LoadMap, deleted by DestroyMapData.
void CreateMiniMap();
void DestroyMiniMap();

// Draws the rectangle of the current map view (the map's last pass).
void UpdateMiniMapViewRect();
Point WorldToMiniMapPoint(std::int32_t x, std::int32_t y);
Point MiniMapToWorldPoint(std::int32_t x, std::int32_t y);
