#include "military/military_tables.h"
