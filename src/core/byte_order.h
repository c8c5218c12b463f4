// Little-endian reading and writing of the fields of byte-exact records
// (event data blocks, packets, file records). Records are always written
// field by field through these, never copied from memory whole.
#pragma once

#include <cstdint>

inline void WriteU8(std::uint8_t* out, std::uint8_t value) { out[0] = value; }
inline std::uint8_t ReadU8(const std::uint8_t* in) { return in[0]; }

inline void WriteU16LE(std::uint8_t* out, std::uint16_t value) {
    out[0] = static_cast<std::uint8_t>(value & 0xFF);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}
inline std::uint16_t ReadU16LE(const std::uint8_t* in) {
    return static_cast<std::uint16_t>(in[0] | (in[1] << 8));
}

inline void WriteU32LE(std::uint8_t* out, std::uint32_t value) {
    out[0] = static_cast<std::uint8_t>(value & 0xFF);
    out[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    out[2] = static_cast<std::uint8_t>((value >> 16) & 0xFF);
    out[3] = static_cast<std::uint8_t>(value >> 24);
}
inline std::uint32_t ReadU32LE(const std::uint8_t* in) {
    return static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8) |
           (static_cast<std::uint32_t>(in[2]) << 16) | (static_cast<std::uint32_t>(in[3]) << 24);
}

inline void WriteI16LE(std::uint8_t* out, std::int16_t value) {
    WriteU16LE(out, static_cast<std::uint16_t>(value));
}
inline std::int16_t ReadI16LE(const std::uint8_t* in) {
    return static_cast<std::int16_t>(ReadU16LE(in));
}
inline void WriteI32LE(std::uint8_t* out, std::int32_t value) {
    WriteU32LE(out, static_cast<std::uint32_t>(value));
}
inline std::int32_t ReadI32LE(const std::uint8_t* in) {
    return static_cast<std::int32_t>(ReadU32LE(in));
}
