// Plain pictures in memory and the reader of .bmp files.
//
// A CBitmap is a block of pixel rows, top row first, with its width,
// height and pixel format: 1-bit (packed), 8-bit (palette indices, one
// byte per pixel) or 16-bit (one little-endian word per pixel in the
// screen's format; 24-bit files are converted when they are read).
//
// .bmp files come from data folders and mods, so the reader trusts
// nothing in them: a file that is cut short, whose header lies about its
// sizes, whose run-length data runs past a row or the picture, or whose
// depth or compression is not read is refused with one entry in the mod
// debug log, and the picture is left empty rather than half filled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/byte_order.h"

// The fields of a .bmp file's two headers (the 14-byte file header and the
// 40-byte information header), little-endian in the file.
struct BmpHeader {
    static constexpr std::size_t kFileHeaderSize = 14;
    static constexpr std::size_t kInfoHeaderSize = 40;
    static constexpr std::size_t kSize = kFileHeaderSize + kInfoHeaderSize;
    static constexpr std::uint16_t kType = 0x4D42;  // "BM"

    std::uint16_t type = 0;
    std::uint32_t fileSize = 0;
    std::uint32_t pixelOffset = 0;  // where the rows begin
    std::uint32_t infoSize = 0;     // 40, or more for later header versions
    std::int32_t width = 0;
    std::int32_t height = 0;  // rows are stored bottom row first
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;  // 0 none, 1 8-bit run-length
    std::uint32_t imageSize = 0;
    std::int32_t xPixelsPerMetre = 0;
    std::int32_t yPixelsPerMetre = 0;
    std::uint32_t coloursUsed = 0;
    std::uint32_t importantColours = 0;

    // Defined below, in the header: the sample-world generator, which links
    // no game code, writes its pictures with it too.
    void WriteTo(std::uint8_t (&out)[kSize]) const;
};

inline void BmpHeader::WriteTo(std::uint8_t (&out)[kSize]) const {
    WriteU16LE(out + 0, type);
    WriteU32LE(out + 2, fileSize);
    WriteU32LE(out + 6, 0);  // two reserved words
    WriteU32LE(out + 10, pixelOffset);
    WriteU32LE(out + 14, infoSize);
    WriteU32LE(out + 18, static_cast<std::uint32_t>(width));
    WriteU32LE(out + 22, static_cast<std::uint32_t>(height));
    WriteU16LE(out + 26, planes);
    WriteU16LE(out + 28, bitCount);
    WriteU32LE(out + 30, compression);
    WriteU32LE(out + 34, imageSize);
    WriteU32LE(out + 38, static_cast<std::uint32_t>(xPixelsPerMetre));
    WriteU32LE(out + 42, static_cast<std::uint32_t>(yPixelsPerMetre));
    WriteU32LE(out + 46, coloursUsed);
    WriteU32LE(out + 50, importantColours);
}

// The limits of a picture the reader accepts.
inline constexpr std::int32_t kMaxBmpSide = 16384;
inline constexpr std::int64_t kMaxBmpBytes = std::int64_t{256} << 20;

// What a picture may cost. A file holds its rows, or, run-length encoded,
// at most one run of 255 pixels in every two bytes: a picture may decode
// to kPictureFloorBytes plus kPictureBytesPerFileByte for each byte of its
// file, so a small file that declares a huge picture is refused before any
// memory is taken. All pictures held at once stay within
// kPictureTotalBudget.
inline constexpr std::int64_t kPictureFloorBytes = std::int64_t{4} << 20;
inline constexpr std::int64_t kPictureBytesPerFileByte = 128;
inline constexpr std::int64_t kPictureTotalBudget = std::int64_t{1} << 30;

// A picture's share of the game's picture memory, held while its pixels
// live and given back when they go.
class PictureShare {
public:
    PictureShare() = default;
    ~PictureShare() { Return(); }
    PictureShare(const PictureShare&) = delete;
    PictureShare& operator=(const PictureShare&) = delete;

    // Gives back what was held and takes `bytes`; false, with a log entry
    // naming the picture, when all pictures would pass the total.
    bool Take(std::int64_t bytes, const char* name);
    void Return();
    // What all pictures hold now.
    static std::int64_t Held();

private:
    std::int64_t bytes_ = 0;
};

class CBitmap {
public:
    CBitmap() = default;
    // Loads the file; a picture that cannot be read stays empty (0 × 0).
    explicit CBitmap(const char* fileName);
    virtual ~CBitmap();
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // Reads a .bmp file (looked up in the active mod first). True when the
    // whole picture was read; otherwise the picture is empty.
    bool LoadBmp(const char* fileName);
    // The same from the bytes of a file; the name is for the log.
    bool LoadBmpBytes(std::span<const std::uint8_t> file, const char* name);
    // Frees the pixels and loads the file again.
    void Reload(const char* fileName);
    // Makes the picture an empty one of the given size and depth (8 or 16
    // bits), all pixels zero, keeping this object. False (and an empty
    // picture) when the size is not accepted.
    virtual bool Resize(std::int32_t bitsPerPixel, std::int32_t width, std::int32_t height);
    // Frees the pixels: width, height and pitch 0.
    virtual void Clear();

    // The address of a pixel. Callers stay inside the picture.
    virtual std::uint8_t* PixelAddress(std::int32_t x, std::int32_t y);
    // The first byte of row 0 (null while the picture is empty).
    virtual std::uint8_t* GetBits();
    virtual void ReleaseBits();

    std::int32_t GetWidth() const { return width_; }
    std::int32_t GetHeight() const { return height_; }
    std::int32_t GetPitch() const { return pitch_; }
    std::int32_t GetBytesPerPixel() const { return bytesPerPixel_; }
    std::int32_t GetBitsPerPixel() const { return bitsPerPixel_; }
    std::int32_t GetColourCount() const { return colourCount_; }
    std::int32_t GetRowLength() const { return rowLength_; }
    // Bytes from the first pixel to the end of the pixel block.
    std::size_t GetPixelBytes() const { return capacity_; }

protected:
    friend bool ReadBmpPixels(std::uint8_t* destination, std::size_t destinationSize,
                              std::int32_t pitch, std::span<const std::uint8_t> file,
                              CBitmap& bitmap, const char* name);

    // Allocates pitch × height zeroed bytes with the first row on an
    // 8-byte boundary.
    bool AllocatePixels(std::int64_t bytes);

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t bytesPerPixel_ = 0;
    std::int32_t bitsPerPixel_ = 0;
    std::int32_t colourCount_ = 0;
    std::int32_t pitch_ = 0;
    std::unique_ptr<std::uint8_t[]> pixelBuffer_;
    std::uint8_t* pixels_ = nullptr;
    std::size_t capacity_ = 0;
    std::int32_t rowLength_ = 0;
    PictureShare pixelShare_;
};

// Reads a data file whole (the active mod's copy first). False when it is
// missing or too large to be a picture.
bool ReadBmpFile(const char* fileName, std::vector<std::uint8_t>& bytes);

// The headers of a .bmp file; true when both are there and the type is "BM".
bool ReadBmpHeader(std::span<const std::uint8_t> file, BmpHeader& header);
// The headers of a picture about to be decoded, checked whole: a .bmp of
// a depth, compression and size that is read, and within the budget for
// its file's size. False, with a log entry, otherwise; nothing is sized
// from a header before this holds.
bool AcceptBmpFile(std::span<const std::uint8_t> file, BmpHeader& header, const char* name);

// Reads the picture's rows into the destination, bottom row of the file
// into the last row, and gives the bitmap the picture's size and format.
// With a pitch of -1 the bitmap's pitch is used, or, when it has none, the
// row length (which becomes its pitch); any other pitch is used and kept.
// The destination holds destinationSize bytes. False, with a log entry,
// when the picture cannot be read whole or would not fit.
bool ReadBmpPixels(std::uint8_t* destination, std::size_t destinationSize, std::int32_t pitch,
                   std::span<const std::uint8_t> file, CBitmap& bitmap, const char* name);

inline constexpr std::size_t kBmpColourTableSize = 1024;
// Copies a .bmp file's colour table (256 entries of blue, green, red,
// reserved, after the information header whatever its size) into the
// destination and returns 256; 0 when the file is missing or not a .bmp.
// Bytes the file does not have read as zero.
std::int32_t ReadBmpColourTable(const char* fileName,
                                std::uint8_t (&destination)[kBmpColourTableSize]);
std::int32_t ReadBmpColourTable(std::span<const std::uint8_t> file,
                                std::uint8_t (&destination)[kBmpColourTableSize], const char* name);
