#include "world/religion.h"

namespace {
bool g_religions = false;
bool g_flags = false;
}  // namespace

int GetReligionCount() { return 0; }
int GetReligionIndex(const char* /*name*/) { return -1; }

void CreateReligionDB() { g_religions = true; }
void DestroyReligionDB() { g_religions = false; }
bool HasReligionDB() { return g_religions; }

void CreateReligionFlags() { g_flags = true; }
void DestroyReligionFlags() { g_flags = false; }
bool HasReligionFlags() { return g_flags; }
