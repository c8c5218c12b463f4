// The benchmarks' country database: tags AAB, AAC ... for indices 1 to
// count, without files.
#pragma once

#include "country/countrydb.h"

inline void MakeTags(int count) {
    for (int i = 1; i <= count; ++i) {
        const char tag[4] = {static_cast<char>('A' + i / 676 % 26), static_cast<char>('A' + i / 26 % 26),
                             static_cast<char>('A' + i % 26), 0};
        SetCountryTag(i, tag);
    }
}
