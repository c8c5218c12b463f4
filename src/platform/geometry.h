// Points and rectangles, passed everywhere by value: the window and the
// presenter speak them, and so does every layer above.
#pragma once

#include <cstdint>

struct Point {
    std::int32_t x;
    std::int32_t y;

    Point& Set(std::int32_t nx, std::int32_t ny) {
        x = nx;
        y = ny;
        return *this;
    }
    Point& Subtract(Point& out, std::int32_t dx, std::int32_t dy) const {
        out.x = x - dx;
        out.y = y - dy;
        return out;
    }
    Point& Add(Point& out, std::int32_t dx, std::int32_t dy) const {
        out.x = x + dx;
        out.y = y + dy;
        return out;
    }
    friend bool operator==(const Point&, const Point&) = default;
};

// Right and bottom are one past the last column and row: a whole image of
// width w and height h is {0, 0, w, h}.
struct Rect {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;

    Rect& Set(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
        return *this;
    }
    void Assign(const Rect& other) { *this = other; }
    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    bool Contains(std::int32_t x, std::int32_t y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};
