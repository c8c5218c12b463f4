// Little-endian fields: the platform layer owns them (its wire format reads
// them too); the engine keeps reaching them under this name.
#pragma once

#include "platform/byte_order.h"
