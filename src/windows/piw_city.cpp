#include "windows/piw_city.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "core/script_reader.h"
#include "core/text_helpers.h"

namespace {

struct PieceName {
    const char* name;
    std::int32_t kind;
    std::int32_t button;
};

constexpr PieceName kPieces[] = {
    {"church", CPiwEntry::kChurch, 63},      {"house1", CPiwEntry::kHouse1, -1},
    {"house2", CPiwEntry::kHouse2, -1},      {"house3", CPiwEntry::kHouse3, -1},
    {"house4", CPiwEntry::kHouse4, -1},      {"fort", CPiwEntry::kFort, 22},
    {"port", CPiwEntry::kPort, 26},          {"barracks", CPiwEntry::kBarracks, 25},
    {"bank", CPiwEntry::kBank, 89},          {"embassy", CPiwEntry::kEmbassy, 90},
    {"merchant", CPiwEntry::kMerchant, 91},  {"resource", CPiwEntry::kResource, 24},
    {"trading", CPiwEntry::kTrading, -1},    {"native", CPiwEntry::kNative, -1},
    {"fort_bg", CPiwEntry::kFortBackground, -1},
};

constexpr std::int32_t kMaxTree = 15;

// The tree number of "tree<N>": 1 for a number missing, below 1 or above
// 15.
std::int32_t TreeNumber(const char* name) {
    const std::size_t length = std::strlen(name);
    if (length <= 4) return 1;
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(name + 4, name + length, number);
    (void)end;
    if (error != std::errc{} || number < 1 || number > kMaxTree) return 1;
    return number;
}

// A key the layout takes: a plain word, or one of the keywords that name
// pieces.
bool IsPieceKey(const ScriptToken& key) {
    if (key.Is(kTokenString)) return true;
    return key.Is(KW_bank) || key.Is(KW_merchant) || key.Is(KW_port);
}

// The key is the one letter, in either case.
bool IsLetterKey(const char* key, char letter) {
    return key != nullptr && AsciiLower(static_cast<unsigned char>(key[0])) == letter && key[1] == '\0';
}

// The point block after its "{": "x" and "y" as whole numbers, any other
// key skipped, up to its "}". The keys are compared by their text, so the
// layout reads the same whether or not the keyword table is built yet.
void ReadPiecePoint(ParseContext* context, Point& point) {
    for (;;) {
        const int result = ReadTriple(context);
        if (result == 1) {
            if (IsLetterKey(context->key.GetText(), 'x')) {
                point.x = ScriptTextToInt(context->value.text);
            } else if (IsLetterKey(context->key.GetText(), 'y')) {
                point.y = ScriptTextToInt(context->value.text);
            }
        } else if (result == 0) {
            context->lexer->NextToken();
            return;
        } else if (result == -1) {
            return;
        }
    }
}

}  // namespace

int CPiwCity::Read(ParseContext* context) {
    if (context == nullptr || context->lexer == nullptr) return 0;
    for (;;) {
        const int result = ReadTriple(context);
        if (result == 0) {
            context->lexer->NextToken();
            return 0;
        }
        if (result == -1) return 0;
        if (result < 0) continue;
        if (!IsPieceKey(context->key)) continue;
        if (!context->value.Is(kTokenOpenBrace)) {
            ReportParseError(context, "No left Curly");
            continue;
        }
        CPiwEntry entry;
        const char* name = context->key.GetText();
        bool known = false;
        for (const PieceName& piece : kPieces)
            if (CompareEntryNames(piece.name, name) == 0) {
                entry.kind = piece.kind;
                entry.button = piece.button;
                known = true;
                break;
            }
        if (!known) {
            if (name[0] == 't' && name[1] == 'r' && name[2] == 'e') {
                entry.kind = CPiwEntry::kTree;
                entry.tree = TreeNumber(name);
            } else {
                ReportParseError(context, "unknown sprite");
                entry.kind = CPiwEntry::kTree;
                entry.tree = 0;
            }
        }
        ReadPiecePoint(context, entry.position);
        if (entry.position.x <= INT32_MAX - 4) entry.position.x += 4;
        entries_.push_back(entry);
    }
}
