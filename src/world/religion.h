// Religions. Stand-in until the religion database is built: it knows no
// religion yet, and the database and the religion flags exist or not.
#pragma once

// The number of religions of the religion database.
int GetReligionCount();
// The index of a religion by name (without regard to case), -1 when unknown.
int GetReligionIndex(const char* name);

// The religion database (db\religions\religions.txt).
void CreateReligionDB();
void DestroyReligionDB();
bool HasReligionDB();
// The global religion flags (db\religions\global_flags.txt).
void CreateReligionFlags();
void DestroyReligionFlags();
bool HasReligionFlags();
