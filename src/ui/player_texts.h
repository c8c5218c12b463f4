// The texts the local player reads: the relations summary of a country,
// the budget alert's detail and the province lists of the alerts, and the
// top bar's stability figure. Each localised text is a template filled
// with the project's formatter; results are cut at their buffers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CKVCountry;

// The relations between the map mode's reference country (or the local
// player) and the country, one line each; empty for the viewer itself.
// Cut at 4,096 characters; the next call overwrites it.
const char* FormatRelationsText(const CKVCountry& country);

// The month's name ("JANUARY" to "DECEMBER"); empty outside 0 to 11.
const char* MonthName(std::int32_t month);

// The budget alert's monthly balance: last month's income less army,
// fleet and interest upkeep less the invested part of the income.
float MonthlyBudgetBalance(const CKVCountry& country);

// The budget alert's detail: the month the treasury runs out; false (and
// nothing written) for a balance of 0 or a month outside this year.
bool FormatBudgetDetail(std::string& text, float treasury, float balance, std::int32_t month);

// One province of an alert's list: its name, and (revolt risk) its risk
// and culture-and-religion factor; a risk below 0 lists the name alone.
struct ProvinceLine {
    const char* name = "";
    std::int32_t risk = -1;
    std::int32_t factor = 0;
};
// Appends the heading's text and the first ten provinces, then
// "ALERT_DEL_MORE_PROVS" with the number left.
void FormatProvinceListDetail(std::string& text, const char* headingKey, const std::vector<ProvinceLine>& lines);

// The top bar's stability: truncated, held to -3..3, "+" when positive.
std::string FormatTopBarStability(float stability);
