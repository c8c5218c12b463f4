#include "game/date_block.h"

#include <algorithm>

#include "core/script_reader.h"
#include "core/script_value.h"

int ReadDate(ParseContext* context, GameDate& date) {
    return ReadBlockTriples(context, [&]() {
        switch (context->key.type) {
            case KW_day:
                date.day = static_cast<std::int8_t>(
                    std::clamp(ScriptTextToInt(context->value.text), 0, GameDate::kDaysPerMonth - 1));
                return 1;
            case KW_month:
                if (context->value.type >= KW_january && context->value.type <= KW_december)
                    date.month = static_cast<std::int8_t>(context->value.type - KW_january);
                else
                    ReportParseError(context, "Unknown month");
                return 1;
            case KW_year:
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
    const int month = std::clamp<int>(date.month, 0, GameDate::kMonthsPerYear - 1);
    list->Append(new CLSymbol(new CLIdentifier(KW_january + month), KW_month));
    list->Append(new CLSymbol(new CLInteger(date.year), KW_year));
    return list;
}
