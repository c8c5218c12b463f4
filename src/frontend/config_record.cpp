#include "frontend/config_record.h"

ConfigRecord& GetConfigRecord() {
    static ConfigRecord record;
    return record;
}

void LoadConfig() { GetConfigRecord() = ConfigRecord{}; }

void SaveConfig() {}
void SaveConfigAs(const char* /*path*/) {}
