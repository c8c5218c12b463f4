// Little-endian fields of files and packets, read and written byte by byte.
#pragma once

#include <cstdint>

inline std::uint16_t ReadU16LE(const std::uint8_t* in) {
    return static_cast<std::uint16_t>(in[0] | (in[1] << 8));
}
// Each byte is widened to unsigned before its shift, as a top byte of 128 or more would not fit a
// signed int shifted by 24. The caller provides four readable bytes; no alignment is needed.
inline std::uint32_t ReadU32LE(const std::uint8_t* in) {
    return std::uint32_t{in[0]} | (std::uint32_t{in[1]} << 8) | (std::uint32_t{in[2]} << 16) |
           (std::uint32_t{in[3]} << 24);
}
inline std::int32_t ReadI32LE(const std::uint8_t* in) {
    return static_cast<std::int32_t>(ReadU32LE(in));
}
inline void WriteU16LE(std::uint8_t* out, std::uint16_t value) {
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}
inline void WriteU32LE(std::uint8_t* out, std::uint32_t value) {
    // Byte i takes bits 8i to 8i + 7, so 0x12345678 is written as 78 56 34 12.
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
inline void WriteI32LE(std::uint8_t* out, std::int32_t value) {
    WriteU32LE(out, static_cast<std::uint32_t>(value));
}

inline std::uint8_t ReadU8(const std::uint8_t* in) { return in[0]; }
inline void WriteU8(std::uint8_t* out, std::uint8_t value) { out[0] = value; }
inline std::int16_t ReadI16LE(const std::uint8_t* in) {
    // The cast brings the sign back: bytes FE FF read as 0xFFFE, which becomes -2.
    return static_cast<std::int16_t>(ReadU16LE(in));
}
inline void WriteI16LE(std::uint8_t* out, std::int16_t value) {
    WriteU16LE(out, static_cast<std::uint16_t>(value));
}
