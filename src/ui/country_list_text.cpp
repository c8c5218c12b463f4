/*
 * Builds the list in two passes: the first drops the skipped countries, the second joins the rest,
 * because the separator before a name depends on how many names are left.
 */
#include "ui/country_list_text.h"

#include <vector>

#include "core/new_text.h"
#include "country/countrydb.h"

bool FormatCountryList(std::string& text, const CList<std::int32_t>& countries, std::int32_t skipA,
                       std::int32_t skipB) {
    bool skipped = false;
    std::vector<std::int32_t> shown;
    for (auto* node = countries.GetHead(); node != nullptr; node = node->next) {
        if (node->item == skipA || node->item == skipB) {
            skipped = true;
            continue;
        }
        shown.push_back(node->item);
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (i > 0) {
            // Three names give "A, B INVAND C", two give "A INVAND B" with no comma.
            if (i + 1 == shown.size()) {
                text += " ";
                text += GetText("INVAND");
                text += " ";
            } else {
                text += ", ";
            }
        }
        text += GetCountryDisplayName(shown[i]);
    }
    return skipped;
}
