// Religions. Stand-in until the religion database is built: it knows no
// religion yet.
#pragma once

// The number of religions of the religion database.
int GetReligionCount();
