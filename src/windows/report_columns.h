// The cells of the end-of-year report's tables. A cell has a display text
// (at most 255 characters), an optional picture and, for the valued kinds,
// a number; the table sorts, totals and explains its rows by asking the
// cells what they are.
//
// Order: text A to Z (case-insensitive), numbers largest first, symbols by
// smaller strip frame, goods by smaller goods index.
#pragma once

#include <cstdint>
#include <memory>

class CSprite;

class CKVColumn {
public:
    static constexpr std::size_t kMaxTextLength = 255;

    CKVColumn();
    virtual ~CKVColumn();
    CKVColumn(const CKVColumn&) = delete;
    CKVColumn& operator=(const CKVColumn&) = delete;

    virtual float GetValue() const { return 0.0f; }
    virtual bool GoesBefore(const CKVColumn& other) const = 0;
    virtual bool Equals(const CKVColumn& other) const = 0;
    virtual bool IsNumerical() const { return false; }
    virtual bool IsInteger() const { return false; }
    virtual bool IsSymbol() const { return false; }
    virtual bool IsGoodsSymbol() const { return false; }
    virtual bool IsMoney() const { return false; }
    virtual bool IsPercent() const { return false; }
    virtual bool IsLeaderSymbol() const { return false; }
    virtual std::int32_t GetSymbolFrame() const { return 0; }
    virtual std::int32_t GetGoodsIndex() const { return -1; }
    virtual std::int32_t GetLeaderKind() const { return 0; }
    virtual std::int32_t GetLeaderRank() const { return 0; }
    virtual CSprite* GetSprite() const { return sprite_.get(); }

    const char* GetText() const { return text_; }
    // Cut at 255 characters.
    void SetText(const char* text);
    // The picture cells' sprite, made by the table when it first draws the
    // cell.
    void SetSprite(std::unique_ptr<CSprite> sprite);

private:
    char text_[kMaxTextLength + 1] = {};
    std::unique_ptr<CSprite> sprite_;
};

class CKVStringColumn : public CKVColumn {
public:
    explicit CKVStringColumn(const char* text) { SetText(text); }
    bool GoesBefore(const CKVColumn& other) const override;
    bool Equals(const CKVColumn& other) const override;
};

// "%.1f" of a float.
class CKVNumericalColumn : public CKVColumn {
public:
    explicit CKVNumericalColumn(float value);
    float GetValue() const override { return value_; }
    bool GoesBefore(const CKVColumn& other) const override { return value_ > other.GetValue(); }
    bool Equals(const CKVColumn& other) const override { return value_ == other.GetValue(); }
    bool IsNumerical() const override { return true; }

private:
    float value_ = 0.0f;
};

// "%.2f$".
class CKVMoneyColumn : public CKVNumericalColumn {
public:
    explicit CKVMoneyColumn(float value);
    bool IsMoney() const override { return true; }
};

// "%.1f%%" of a value already multiplied by 100.
class CKVPercentColumn : public CKVNumericalColumn {
public:
    explicit CKVPercentColumn(float value);
    bool IsPercent() const override { return true; }
};

// "%d".
class CKVIntegerColumn : public CKVColumn {
public:
    explicit CKVIntegerColumn(std::int32_t value);
    float GetValue() const override { return static_cast<float>(value_); }
    bool GoesBefore(const CKVColumn& other) const override { return GetValue() > other.GetValue(); }
    bool Equals(const CKVColumn& other) const override { return GetValue() == other.GetValue(); }
    bool IsInteger() const override { return true; }
    std::int32_t GetInteger() const { return value_; }

private:
    std::int32_t value_ = 0;
};

// A fortress level 0 to 6, shown and ordered as an integer.
class CKVFortColumn : public CKVIntegerColumn {
public:
    using CKVIntegerColumn::CKVIntegerColumn;
};

// A frame of the report's symbol strip; no text.
class CKVSymbolColumn : public CKVColumn {
public:
    explicit CKVSymbolColumn(std::int32_t frame) : frame_(frame) {}
    bool GoesBefore(const CKVColumn& other) const override { return frame_ < other.GetSymbolFrame(); }
    bool Equals(const CKVColumn& other) const override { return frame_ == other.GetSymbolFrame(); }
    bool IsSymbol() const override { return true; }
    std::int32_t GetSymbolFrame() const override { return frame_; }

private:
    std::int32_t frame_ = 0;
};

// The picture of a good; no text.
class CKVGoodsSymbolColumn : public CKVColumn {
public:
    explicit CKVGoodsSymbolColumn(std::int32_t goods) : goods_(goods) {}
    bool GoesBefore(const CKVColumn& other) const override { return goods_ < other.GetGoodsIndex(); }
    bool Equals(const CKVColumn& other) const override { return goods_ == other.GetGoodsIndex(); }
    bool IsGoodsSymbol() const override { return true; }
    std::int32_t GetGoodsIndex() const override { return goods_; }

private:
    std::int32_t goods_ = -1;
};

// A leader's rank symbol: the strip frame, the leader's category and the
// rank class.
class CKVLeaderSymbolColumn : public CKVSymbolColumn {
public:
    CKVLeaderSymbolColumn(std::int32_t frame, std::int32_t kind, std::int32_t rank)
        : CKVSymbolColumn(frame), kind_(kind), rank_(rank) {}
    bool IsLeaderSymbol() const override { return true; }
    std::int32_t GetLeaderKind() const override { return kind_; }
    std::int32_t GetLeaderRank() const override { return rank_; }

private:
    std::int32_t kind_ = 0;
    std::int32_t rank_ = 0;
};
