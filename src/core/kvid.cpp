/*
 * Packs an identity into eight bytes and back; reading skips the padding.
 */
#include "core/kvid.h"

#include "core/byte_order.h"

void CKVID::WriteTo(std::uint8_t* out) const {
    WriteU16LE(out, type);
    WriteU16LE(out + 2, 0);
    WriteI32LE(out + 4, id);
}

CKVID CKVID::ReadFrom(const std::uint8_t* in) {
    return CKVID{ReadU16LE(in), ReadI32LE(in + 4)};
}
