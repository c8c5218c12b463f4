/*
 * Converts a date to a script block and back; the reader takes its keys one at a time through
 * ReadBlockTriples.
 */
#include "game/date_block.h"

#include <algorithm>

#include "core/script_reader.h"
#include "core/script_value.h"

int ReadDate(ParseContext* context, GameDate& date) {
    return ReadBlockTriples(context, [&]() {
        switch (context->key.type) {
            case KW_day:
                if (context->value.type != kTokenNumber) return 1;
                // A day of 30 becomes 29 and -4 becomes 0, so the narrowing cast cannot wrap.
                date.day = static_cast<std::int8_t>(
                    std::clamp(ScriptTextToInt(context->value.text), 0, GameDate::kDaysPerMonth - 1));
                return 1;
            case KW_month:
                // The month names are consecutive keywords, so the distance from KW_january is the
                // month, with January as 0.
                if (context->value.type >= KW_january && context->value.type <= KW_december)
                    date.month = static_cast<std::int8_t>(context->value.type - KW_january);
                else
                    ReportParseError(context, "Unknown month");
                return 1;
            case KW_year:
                if (context->value.type != kTokenNumber) return 1;
                // Clamped before the cast: 40000 is stored as 32767 instead of wrapping to a
                // negative year.
                date.year = static_cast<std::int16_t>(
                    std::clamp(ScriptTextToInt(context->value.text), -32768, 32767));
                return 1;
            default:
                ReportParseError(context, "Date : Unexpected field");
                return -2;
        }
    });
}

CLSList* WriteDate(const GameDate& date) {
    auto* list = new CLSList();
    list->Append(new CLSymbol(new CLInteger(date.day), KW_day));
    // A month outside the year is written as January.
    const int month = date.month >= 0 && date.month < GameDate::kMonthsPerYear ? date.month : 0;
    list->Append(new CLSymbol(new CLIdentifier(KW_january + month), KW_month));
    list->Append(new CLSymbol(new CLInteger(date.year), KW_year));
    return list;
}

int ReadDateBlockValue(ParseContext* context, GameDate& date) {
    if (context->value.type != kTokenOpenBrace) {
        ReportParseError(context, "No left curly");
        return 1;
    }
    const int result = ReadDate(context, date);
    // ReadDate's 0 means the inner block has closed, but the caller is inside a block of its own
    // and needs 1 to go on to the next key.
    return result < 0 ? result : 1;
}
