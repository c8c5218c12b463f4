#include "frontend/config_record.h"

ConfigRecord& GetConfigRecord() {
    static ConfigRecord record;
    return record;
}
