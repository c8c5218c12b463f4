/*
 * Turns .bmp files into pixel memory: 1-, 8- and 16-bit rows keep their stored form, 24-bit rows
 * are packed into the screen's 16-bit format. A load goes from ReadBmpFile, which fetches the
 * bytes, to AcceptBmpFile, which judges the headers, then AllocatePixels, which charges the memory
 * to a total shared by the game's pictures, and last ReadBmpPixels, which fills the rows. Files
 * hold the bottom row first and memory the top row first, so both decoders turn the picture over.
 * A failed load leaves the bitmap without pixels.
 */
#include "shell/bitmap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "core/byte_order.h"
#include "core/mod_file.h"
#include "shell/DirectDraw.h"

namespace {

// The largest file read as a picture: the largest picture and its headers.
constexpr std::int64_t kMaxBmpFileBytes = kMaxBmpBytes * 2 + 4096;

void Refuse(const char* name, const char* reason) {
    MOD_LOG("Bitmap \"%s\" not read: %s.\n", name != nullptr ? name : "", reason);
}

// Bytes per stored pixel and bits per pixel in memory for a file depth.
void MemoryFormat(int fileBits, std::int32_t& bytesPerPixel, std::int32_t& bitsPerPixel) {
    // The default also catches depths that are not read at all, so CheckHeader has to pass before
    // this is called.
    switch (fileBits) {
        case 1:
            bytesPerPixel = 1;
            bitsPerPixel = 1;
            break;
        case 8:
            bytesPerPixel = 1;
            bitsPerPixel = 8;
            break;
        default:
            bytesPerPixel = 2;
            bitsPerPixel = 16;
            break;  // 16 and 24
    }
}

// Everything about the headers that must hold before any row is read.
bool CheckHeader(const BmpHeader& h, const char* name) {
    if (h.infoSize < BmpHeader::kInfoHeaderSize) {
        Refuse(name, "its information header is shorter than 40 bytes");
        return false;
    }
    if (h.bitCount != 1 && h.bitCount != 8 && h.bitCount != 16 && h.bitCount != 24) {
        Refuse(name, "only 1, 8, 16 and 24 bits per pixel are read");
        return false;
    }
    // Compression 0 means plain rows and 1 means 8-bit run lengths; higher values, such as
    // bit-field pictures, are refused.
    if (h.compression > 1) {
        Refuse(name, "its compression is not read");
        return false;
    }
    if (h.compression == 1 && h.bitCount != 8) {
        Refuse(name, "run-length compression is read for 8-bit pictures only");
        return false;
    }
    // Tested ahead of the range check, which would refuse a negative height too but with a less
    // helpful reason.
    if (h.height < 0) {
        Refuse(name, "rows stored top row first are not read");
        return false;
    }
    if (h.width <= 0 || h.height <= 0 || h.width > kMaxBmpSide || h.height > kMaxBmpSide) {
        Refuse(name, "its width or height is out of range");
        return false;
    }
    return true;
}

// The bytes a checked picture takes in memory: 16-bit pixels for 16 and
// 24 bits, one byte each for 8 and (at most) for 1.
std::int64_t DecodedBytes(const BmpHeader& h) {
    // Widening the width first makes the whole product 64-bit.
    return std::int64_t{h.width} * h.height * (h.bitCount >= 16 ? 2 : 1);
}

// The sum of what the PictureShare objects hold now. Take and Return change it together with
// bytes_, so the two must stay in step.
std::int64_t g_pictureBytes = 0;

// Bytes one row of the file takes, padded to 4.
std::int64_t FileRowBytes(const BmpHeader& h) {
    // Five pixels of 24 bits are 120 bits; (120 + 31) / 32 * 4 gives 16 bytes, 15 of colour and
    // one of padding.
    return (std::int64_t{h.width} * h.bitCount + 31) / 32 * 4;
}

// Reads the data as pairs of bytes: a non-zero first byte repeats the second that many times, a
// zero first byte makes the second a command. Each write is first checked against the row's width
// and the top of the picture; ReadBmpPixels has already made sure that the rows themselves fit the
// destination. Pixels that are skipped by a move or an early end of row keep what the destination
// held.
bool ReadRunLength(std::uint8_t* destination, std::int32_t pitch,
                   std::span<const std::uint8_t> file, std::size_t pos, const BmpHeader& h,
                   const char* name) {
    const std::int64_t width = h.width;
    std::int64_t row = h.height - 1;  // rows counted from the top; the file starts at the bottom
    std::int64_t x = 0;
    // Comparing n with the size first keeps the unsigned subtraction from wrapping below zero.
    auto has = [&](std::size_t n) { return n <= file.size() && pos <= file.size() - n; };
    auto rowStart = [&] { return destination + row * pitch; };
    while (true) {
        if (!has(2)) {
            Refuse(name, "its run-length data ends before the end of the picture");
            return false;
        }
        std::uint8_t count = file[pos];
        std::uint8_t value = file[pos + 1];
        pos += 2;
        if (count > 0) {
            // The row is tested here and not where it changes, since the end of the top row
            // rightly takes it to -1 before the end mark. At width 10 and x 8, a run of 2 fills
            // the row and a run of 3 is refused.
            if (row < 0 || x + count > width) {
                Refuse(name, "a run reaches past its row or the picture");
                return false;
            }
            std::memset(rowStart() + x, value, count);
            x += count;
            continue;
        }
        switch (value) {
            case 0:  // end of a row
                --row;
                x = 0;
                break;
            case 1:  // end of the picture
                return true;
            case 2: {  // move right and up
                if (!has(2)) {
                    Refuse(name, "its run-length data ends inside a move");
                    return false;
                }
                // Moving up the picture means a smaller row number. Landing exactly on the row's
                // end is allowed, and a row above the top is caught by the next write.
                x += file[pos];
                row -= file[pos + 1];
                pos += 2;
                if (x > width) {
                    Refuse(name, "a move reaches past its row");
                    return false;
                }
                break;
            }
            default: {  // literal bytes, padded to an even count
                // Here n is 3 to 255. Three literal bytes take four in the file, and the padding
                // byte must be there as well.
                std::size_t n = value;
                if (!has(n + (n & 1))) {
                    Refuse(name, "its run-length data ends inside literal bytes");
                    return false;
                }
                if (row < 0 || x + value > width) {
                    Refuse(name, "literal bytes reach past their row or the picture");
                    return false;
                }
                std::memcpy(rowStart() + x, file.data() + pos, n);
                x += value;
                pos += n + (n & 1);
                break;
            }
        }
    }
}

}  // namespace

// Fields are picked out at their fixed offsets, so the layout of BmpHeader in memory does not
// matter. True says only that the headers are complete and the type mark is right; sizes and depth
// are left to CheckHeader. A file that is too short leaves h untouched.
bool ReadBmpHeader(std::span<const std::uint8_t> file, BmpHeader& h) {
    if (file.size() < BmpHeader::kSize) return false;
    const std::uint8_t* p = file.data();
    h.type = ReadU16LE(p + 0);
    h.fileSize = ReadU32LE(p + 2);
    h.pixelOffset = ReadU32LE(p + 10);
    h.infoSize = ReadU32LE(p + 14);
    h.width = static_cast<std::int32_t>(ReadU32LE(p + 18));
    h.height = static_cast<std::int32_t>(ReadU32LE(p + 22));
    h.planes = ReadU16LE(p + 26);
    h.bitCount = ReadU16LE(p + 28);
    h.compression = ReadU32LE(p + 30);
    h.imageSize = ReadU32LE(p + 34);
    h.xPixelsPerMetre = static_cast<std::int32_t>(ReadU32LE(p + 38));
    h.yPixelsPerMetre = static_cast<std::int32_t>(ReadU32LE(p + 42));
    h.coloursUsed = ReadU32LE(p + 46);
    h.importantColours = ReadU32LE(p + 50);
    return h.type == BmpHeader::kType;
}

bool AcceptBmpFile(std::span<const std::uint8_t> file, BmpHeader& h, const char* name) {
    if (!ReadBmpHeader(file, h)) {
        Refuse(name, "it is not a .bmp file or is cut short in its headers");
        return false;
    }
    if (!CheckHeader(h, name)) return false;
    // The memory allowed grows with the file's length above a fixed floor. A run-length file may
    // end after a few bytes and still declare a huge picture, so its length has to be weighed
    // before memory is taken.
    const std::int64_t allowed =
        kPictureFloorBytes + static_cast<std::int64_t>(file.size()) * kPictureBytesPerFileByte;
    if (DecodedBytes(h) > allowed) {
        Refuse(name, "its file is far too small for the picture it declares");
        return false;
    }
    return true;
}

// A share holds one charge at a time: the old one is given back first, so a refusal leaves the
// share with nothing. Comparing with what remains of the budget, instead of adding to the total,
// avoids overflow for very large requests.
bool PictureShare::Take(std::int64_t bytes, const char* name) {
    Return();
    if (bytes < 0 || bytes > kPictureTotalBudget - g_pictureBytes) {
        MOD_LOG("Picture \"%s\" not made: %lld more bytes would take the game's pictures past %lld.\n",
                name != nullptr ? name : "", static_cast<long long>(bytes),
                static_cast<long long>(kPictureTotalBudget));
        return false;
    }
    bytes_ = bytes;
    g_pictureBytes += bytes;
    return true;
}

void PictureShare::Return() {
    g_pictureBytes -= bytes_;
    // Zeroing the charge makes a second Return harmless to the total.
    bytes_ = 0;
}

std::int64_t PictureShare::Held() { return g_pictureBytes; }

// Gives the whole file or an empty vector. A null name or a file that does not open fails without
// a log line. An empty file succeeds with no bytes, and ReadBmpHeader then refuses it.
bool ReadBmpFile(const char* fileName, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    if (fileName == nullptr) return false;
    std::FILE* f = open_modifiable_file(fileName, "rb");
    if (f == nullptr) return false;
    bool ok = false;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        long size = std::ftell(f);
        if (size < 0 || size > kMaxBmpFileBytes) {
            Refuse(fileName, "the file is too large");
        } else if (std::fseek(f, 0, SEEK_SET) == 0) {
            bytes.resize(static_cast<std::size_t>(size));
            ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
            if (!ok) Refuse(fileName, "the file could not be read");
        }
    }
    std::fclose(f);
    if (!ok) bytes.clear();
    return ok;
}

// Decodes into memory the caller provides, so it repeats the header checks and tests the fit
// itself. The bitmap's format, size and pitch are set before the later checks, which means they
// may describe a picture that was not read when this returns false.
bool ReadBmpPixels(std::uint8_t* destination, std::size_t destinationSize, std::int32_t pitch,
                   std::span<const std::uint8_t> file, CBitmap& bitmap, const char* name) {
    BmpHeader h;
    if (!ReadBmpHeader(file, h)) {
        Refuse(name, "it is not a .bmp file or is cut short in its headers");
        return false;
    }
    if (!CheckHeader(h, name)) return false;

    MemoryFormat(h.bitCount, bitmap.bytesPerPixel_, bitmap.bitsPerPixel_);
    bitmap.width_ = h.width;
    bitmap.height_ = h.height;
    // Rounded up to 4 bytes, unlike the pitch LoadBmpBytes picks, which is rounded to 8. Five
    // 16-bit pixels give a row length of 12 and a pitch of 16.
    bitmap.rowLength_ =
        h.bitCount == 1 ? (h.width + 31) / 32 * 4 : (h.width * bitmap.bytesPerPixel_ + 3) & ~3;
    // The file's count is unsigned 32-bit and is capped so that it cannot turn negative.
    bitmap.colourCount_ = static_cast<std::int32_t>(
        std::min<std::uint32_t>(h.coloursUsed, std::numeric_limits<std::int32_t>::max()));
    // A pitch of -1 asks for the bitmap's own pitch, or the row length when it has none yet.
    if (pitch == -1) {
        if (bitmap.pitch_ <= 0) bitmap.pitch_ = bitmap.rowLength_;
        pitch = bitmap.pitch_;
    } else {
        bitmap.pitch_ = pitch;
    }

    // Bytes written to each row of the destination.
    const bool runLength = h.compression == 1;
    const std::int64_t rowBytes =
        h.bitCount == 24 ? std::int64_t{h.width} * 2 : (std::int64_t{h.width} * h.bitCount + 7) / 8;
    // The last row needs only its pixels, not a full pitch: three rows of 10 bytes at pitch 16
    // need 2 * 16 + 10 = 42 bytes. A pitch below the row's bytes would let rows overlap.
    if (destination == nullptr || pitch < rowBytes ||
        std::int64_t{h.height - 1} * pitch + rowBytes >
            static_cast<std::int64_t>(destinationSize)) {
        Refuse(name, "the picture does not fit where it is to be read");
        return false;
    }

    // Where the rows start. The headers of 24-bit pictures are normally
    // 54 bytes; a larger pixel offset inside the file is honoured too.
    std::int64_t start = h.pixelOffset;
    // An offset of 0, for example, falls back to the end of the headers. Other depths keep their
    // offset, since a colour table may stand before the pixels, and are refused below if it lies
    // outside the file.
    if (h.bitCount == 24 && !(start >= 54 && start < static_cast<std::int64_t>(file.size())))
        start = BmpHeader::kSize;
    if (start < 0 || start > static_cast<std::int64_t>(file.size())) {
        Refuse(name, "its pixel data offset lies outside the file");
        return false;
    }

    // Run-length data has no length that follows from the picture's size, so it skips the check
    // below and is bounded pair by pair.
    if (runLength)
        return ReadRunLength(destination, pitch, file, static_cast<std::size_t>(start), h, name);

    const std::int64_t fileRow = FileRowBytes(h);
    const std::int64_t sourceBytes = h.bitCount == 24 ? std::int64_t{h.width} * 3 : rowBytes;
    // The padding of the last row may be missing: a 5 x 3 picture of 24 bits needs 16 * 2 + 15 =
    // 47 bytes from the start.
    if (start + fileRow * (h.height - 1) + sourceBytes > static_cast<std::int64_t>(file.size())) {
        Refuse(name, "the file is shorter than its picture");
        return false;
    }
    for (std::int32_t i = 0; i < h.height; ++i) {
        const std::uint8_t* source = file.data() + start + fileRow * i;
        // File row 0 is the bottom one and goes to memory row height - 1.
        std::uint8_t* row = destination + std::int64_t{h.height - 1 - i} * pitch;
        // Stored 16-bit pixels are copied whatever the screen's format is; 24-bit ones are packed
        // for the format set at the time of loading.
        if (h.bitCount != 24) {
            std::memcpy(row, source, static_cast<std::size_t>(rowBytes));
            continue;
        }
        PixelsFromBGR(source, row, h.width);
    }
    return true;
}

// Copies the table as raw file bytes and returns 256 even when it is cut short. On 0 the
// destination is unchanged. Depth and picture size are not checked, as only the table's position
// matters here.
std::int32_t ReadBmpColourTable(std::span<const std::uint8_t> file,
                                std::uint8_t (&destination)[kBmpColourTableSize],
                                const char* name) {
    BmpHeader h;
    if (!ReadBmpHeader(file, h)) return 0;
    if (h.infoSize < BmpHeader::kInfoHeaderSize) {
        Refuse(name, "its information header is shorter than 40 bytes");
        return 0;
    }
    std::fill(std::begin(destination), std::end(destination), std::uint8_t{0});
    // The sum is 64-bit because a very large header size would wrap in 32 bits and point back into
    // the file.
    std::uint64_t start = BmpHeader::kFileHeaderSize + std::uint64_t{h.infoSize};
    std::size_t available = start < file.size() ? file.size() - start : 0;
    std::size_t n = std::min(available, kBmpColourTableSize);
    if (n > 0) std::memcpy(destination, file.data() + start, n);
    if (n < kBmpColourTableSize)
        MOD_LOG("Bitmap \"%s\": the colour table is cut short; the rest reads as black.\n",
                name != nullptr ? name : "");
    return 256;
}

std::int32_t ReadBmpColourTable(const char* fileName,
                                std::uint8_t (&destination)[kBmpColourTableSize]) {
    std::vector<std::uint8_t> bytes;
    if (!ReadBmpFile(fileName, bytes)) return 0;
    return ReadBmpColourTable(bytes, destination, fileName);
}

// ----------------------------------------------------------------- CBitmap

CBitmap::CBitmap(const char* fileName) { LoadBmp(fileName); }

CBitmap::~CBitmap() = default;

// Depth, row length and colour count keep their old values, so emptiness shows in the null pixels
// and zero sizes only.
void CBitmap::Clear() {
    pixelBuffer_.reset();
    pixelShare_.Return();
    pixels_ = nullptr;
    capacity_ = 0;
    width_ = height_ = pitch_ = 0;
}

// Replaces the pixels with zeroed memory that starts on an 8-byte boundary. The old pixels go
// first, so a failure leaves none, and a charge already taken is given back when the memory cannot
// be had.
bool CBitmap::AllocatePixels(std::int64_t bytes) {
    pixelBuffer_.reset();
    pixelShare_.Return();
    pixels_ = nullptr;
    capacity_ = 0;
    if (bytes <= 0 || bytes > kMaxBmpBytes || !pixelShare_.Take(bytes, "bitmap")) return false;
    pixelBuffer_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(bytes) + 7]());
    if (!pixelBuffer_) {
        pixelShare_.Return();
        return false;
    }
    auto address = reinterpret_cast<std::uintptr_t>(pixelBuffer_.get());
    // The 7 spare bytes leave room for this shift. An address 3 past a boundary skips 5 and leaves
    // a capacity of bytes + 2; an aligned one skips nothing.
    std::size_t skip = (8 - address % 8) % 8;
    pixels_ = pixelBuffer_.get() + skip;
    capacity_ = static_cast<std::size_t>(bytes) + 7 - skip;
    return true;
}

bool CBitmap::LoadBmp(const char* fileName) {
    Clear();
    std::vector<std::uint8_t> bytes;
    if (!ReadBmpFile(fileName, bytes)) return false;
    return LoadBmpBytes(bytes, fileName);
}

bool CBitmap::LoadBmpBytes(std::span<const std::uint8_t> file, const char* name) {
    Clear();
    BmpHeader h;
    if (!AcceptBmpFile(file, h, name)) return false;
    MemoryFormat(h.bitCount, bytesPerPixel_, bitsPerPixel_);
    // Rows are rounded up to 8 bytes: 10 pixels take 16 bytes at 8 bits and 24 at 16 bits. For 1
    // bit the rounding counts pixels, so 10 become 16 and then 2 bytes.
    std::int64_t pitch = (std::int64_t{bytesPerPixel_} * h.width + 7) & ~std::int64_t{7};
    if (h.bitCount == 1) pitch /= 8;
    if (!AllocatePixels(pitch * h.height)) {
        Refuse(name, "the picture is too large");
        return false;
    }
    pitch_ = static_cast<std::int32_t>(pitch);
    // This also fills in the width, height and row length. It can fail with some rows already
    // written, hence the Clear.
    if (!ReadBmpPixels(pixels_, capacity_, pitch_, file, *this, name)) {
        Clear();
        return false;
    }
    return true;
}

// The outcome is not returned; after a failed load GetBits gives null.
void CBitmap::Reload(const char* fileName) {
    Clear();
    LoadBmp(fileName);
}

// Makes a zeroed picture of 8 or 16 bits. The old pixels are dropped before the arguments are
// checked, so a refused size empties the bitmap too.
bool CBitmap::Resize(std::int32_t bitsPerPixel, std::int32_t width, std::int32_t height) {
    Clear();
    if ((bitsPerPixel != 8 && bitsPerPixel != 16) || width <= 0 || height <= 0 ||
        width > kMaxBmpSide || height > kMaxBmpSide)
        return false;
    std::int32_t bytesPerPixel = bitsPerPixel / 8;
    std::int64_t pitch = (std::int64_t{bytesPerPixel} * width + 7) & ~std::int64_t{7};
    if (!AllocatePixels(pitch * height)) return false;
    width_ = width;
    height_ = height;
    bytesPerPixel_ = bytesPerPixel;
    bitsPerPixel_ = bitsPerPixel;
    colourCount_ = 1 << bitsPerPixel;
    pitch_ = static_cast<std::int32_t>(pitch);
    rowLength_ = (width * bytesPerPixel + 3) & ~3;
    return true;
}

// Coordinates are not checked against the size; the caller keeps them inside. With 16-bit pixels
// and pitch 24, (3, 2) lies 6 + 48 = 54 bytes in.
std::uint8_t* CBitmap::PixelAddress(std::int32_t x, std::int32_t y) {
    std::uint8_t* bits = GetBits();
    if (bits == nullptr) return nullptr;
    return bits + std::ptrdiff_t{x} * bytesPerPixel_ + std::ptrdiff_t{y} * pitch_;
}

std::uint8_t* CBitmap::GetBits() { return pixels_; }

// GetBits locks nothing, so there is nothing to undo.
void CBitmap::ReleaseBits() {}
