/*
 * Keeps a trading post and the province it stands in pointing at each other, and writes and reads
 * the post as a script block. PlaceInProvince and the destructor both take the old province's mark
 * away through LeaveProvince. Read goes through SetLevel and PlaceInProvince, so a level from a
 * file is bounded and a location places the post at once.
 */
#include "world/trading_post.h"

#include "core/script_reader.h"
#include "core/string_helpers.h"
#include "world/Province.h"

namespace {
// The post leaves the province it stands in, if it is the province's.
void LeaveProvince(const CKVTradingPost* post) {
    CProvince* province = GetProvince(post->GetLocation());
    // If another post has taken the province since, that post's mark stays.
    if (province != nullptr && province->GetTradingPost() == post) province->SetTradingPost(nullptr);
}
}  // namespace

CKVTradingPost::~CKVTradingPost() { LeaveProvince(this); }

void CKVTradingPost::SetLevel(float level) { level_ = WithinBounds(level); }

void CKVTradingPost::PlaceInProvince(std::int32_t id) {
    // Must come before SetLocation, since the old province is found through the location still
    // held.
    LeaveProvince(this);
    SetLocation(id);
    CProvince* province = GetProvince(id);
    if (province != nullptr) province->SetTradingPost(this);
    UpdateFlagSprite();
    UpdateShieldSprite();
}

CLSList* CKVTradingPost::WriteScript() {
    auto* list = new CLSList();
    list->Append(new CLSymbol(new CLString(GetName()), KW_name));
    // The cast drops the fraction: level 2.7 is written as 2.
    list->Append(new CLSymbol(new CLInteger(static_cast<std::int32_t>(level_)), KW_level));
    list->Append(new CLSymbol(new CLInteger(GetLocation()), KW_location));
    return list;
}

int CKVTradingPost::Read(ParseContext* context) {
    const int answer = ReadBlockTriples(context, [&]() {
        const ScriptToken& value = context->value;
        switch (context->key.type) {
            case KW_name:
                if (value.type == kTokenString) SetName(value.text);
                return 1;
            case KW_level:
                if (value.type == kTokenNumber || value.type == kTokenDecimal) SetLevel(ParseFloat(value.text));
                return 1;
            case KW_location: {
                // A value that is not a whole number becomes 0 and so fails the range check below.
                const std::int32_t id = value.type == kTokenNumber ? ScriptTextToInt(value.text) : 0;
                if (id < 1 || id > kLastProvinceId) {
                    ReportParseError(context, "TradingPost : Location outside the provinces");
                    return -2;
                }
                PlaceInProvince(id);
                return 1;
            }
            default:
                ReportParseError(context, "TradingPost : Unexpected field");
                return -2;
        }
    });
    // A block cut by the end of the file fails like an unexpected key.
    return answer < 0 ? -2 : 0;
}
