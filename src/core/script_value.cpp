/*
 * Builds, copies and prints the tree of script values. Printing recurses through WriteText: a list
 * prints its items, a symbol its key, an equals sign and its value, and the leaves send their text
 * through the Write helpers to the context's lexer. A failure comes back as -2 and each caller
 * passes it up at once. Ownership rests on two rules: a holder pairs each AddRef with one Release,
 * and a text_ field is either the object's own copy or the shared g_emptyText.
 */
#include "core/script_value.h"

#include <cstring>
#include <string>

#include "core/game_services.h"
#include "core/mod_file.h"
#include "core/script_reader.h"

namespace {

// The text every keyword and empty value shares instead of a copy.
char g_emptyText[1] = "";

// A value's own copy of a text, in the script memory.
char* CopyOwned(const char* text) {
    // Null and empty text both end up as the shared buffer, so a text_ set from here is not null
    // and needs no check before strlen or printing.
    if (text == nullptr || text[0] == '\0') return g_emptyText;
    std::size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(AllocateScriptMemory(length + 1));
    std::memcpy(copy, text, length + 1);
    return copy;
}

void FreeOwned(char* text) {
    // The test is on the address, not on the contents: the shared buffer is static and did not
    // come from AllocateScriptMemory, so it must not reach FreeScriptMemory.
    if (text != g_emptyText) FreeScriptMemory(text);
}

int Write(ParseContext* context, const char* text, std::size_t length) {
    // A null context counts as a failed write, but the lexer pointer inside a context is used
    // unchecked.
    return context != nullptr && context->lexer->Write(text, length) ? 0 : -2;
}

int Write(ParseContext* context, const char* text) { return Write(context, text, std::strlen(text)); }

// A text as the lexer can read it back as one token: at most 1023
// characters, and no double quote inside quotes (the format has no escape;
// a double quote becomes a single one). What had to change is logged.
std::string ReadableText(const char* text, const char* what) {
    std::string result(text != nullptr ? text : "");
    if (result.size() > ScriptToken::kMaxTextLength) {
        MOD_LOG("A %s of %zu characters was cut to %zu to be written: \"%.40s...\"\n", what,
                result.size(), ScriptToken::kMaxTextLength, result.c_str());
        result.resize(ScriptToken::kMaxTextLength);
    }
    if (result.find('"') != std::string::npos) {
        MOD_LOG("A %s held double quotes, written as single quotes: \"%.60s\"\n", what,
                result.c_str());
        // One character replaces one, so the length limit applied above still holds: a "b" c
        // becomes a 'b' c, seven characters both times.
        for (char& c : result)
            if (c == '"') c = '\'';
    }
    return result;
}

// Whether a word reads back as one word: not empty, and made of word bytes
// only.
bool IsPlainWord(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        // Where char is signed, a byte above 127 would be negative; the cast keeps accented
        // letters in the range 128 to 255 for the lexer's tests.
        auto b = static_cast<unsigned char>(c);
        if (CLexer::IsSpaceChar(b) || CLexer::ClassifyChar(b) != kTokenWord) return false;
    }
    return true;
}

// The text must have been through ReadableText first, since a double quote inside it would end the
// token early when read back.
int WriteQuoted(ParseContext* context, const std::string& text) {
    if (WriteToken(kTokenQuote, context) != 0) return -2;
    if (Write(context, text.data(), text.size()) != 0) return -2;
    return WriteToken(kTokenQuote, context);
}

}  // namespace

// --- CLScript --------------------------------------------------------------

const char* CLScript::GetName() {
    CLIdentifier* identifier = GetIdentifier();
    return identifier != nullptr ? identifier->GetName() : "";
}

// A kind that does not override this, such as a plain CLLiteral or CLBinaryOperation, prints
// nothing and still reports success.
int CLScript::WriteText(ParseContext*, std::int32_t) { return 0; }

CLScript* CLScript::Clone() const { return new CLScript(tag_); }

// --- simple values ---------------------------------------------------------

bool CLInteger::Assign(const CLScript* from) {
    if (from == nullptr) return false;
    // The source is read through its virtual conversion and this object keeps its own kind. A
    // source kind that does not override AsInt supplies the default 0.
    value_ = from->AsInt();
    return true;
}

int CLInteger::WriteText(ParseContext* context, std::int32_t) {
    char text[16];
    // FormatScriptInt fills the buffer and returns the length while the arguments are evaluated,
    // so the text is ready when Write runs. A 32-bit number in decimal takes at most 11
    // characters, as in -2147483648.
    return Write(context, text, FormatScriptInt(text, sizeof text, value_));
}

bool CLFloat::Assign(const CLScript* from) {
    if (from == nullptr) return false;
    value_ = static_cast<float>(from->AsDouble());
    return true;
}

int CLFloat::WriteText(ParseContext* context, std::int32_t) {
    char text[64];
    return Write(context, text, FormatScriptDecimal(text, sizeof text, value_));
}

bool CLBool::Assign(const CLScript* from) {
    if (from == nullptr) return false;
    value_ = from->AsBool();
    return true;
}

int CLBool::WriteText(ParseContext* context, std::int32_t) {
    return Write(context, value_ ? "yes" : "no");
}

CLString::CLString(const char* text) : CLLiteral(kTagString), text_(CopyOwned(text)) {}

CLString::~CLString() { FreeOwned(text_); }

void CLString::SetText(const char* text) {
    char* copy = CopyOwned(text);  // the text may be our own
    FreeOwned(text_);
    text_ = copy;
}

bool CLString::Assign(const CLScript* from) {
    if (from == nullptr) return false;
    // When a string is assigned to itself, AsString returns the very text_ that SetText replaces;
    // this works because SetText copies before it frees.
    SetText(from->AsString());
    return true;
}

int CLString::WriteText(ParseContext* context, std::int32_t) {
    return WriteQuoted(context, ReadableText(text_, "string"));
}

// --- identifiers -----------------------------------------------------------

CLIdentifier::CLIdentifier(std::int32_t keywordId)
    : CLLiteral(kTagIdentifier), tokenId_(keywordId), text_(CopyOwned("")) {}

// A tokenId_ of 0 is what marks a word: WriteText and Clone both branch on it. An identifier built
// with keyword id 0 therefore acts as an empty word and prints as a pair of quotes.
CLIdentifier::CLIdentifier(const char* text)
    : CLLiteral(kTagIdentifier), tokenId_(0), text_(CopyOwned(text)) {}

CLIdentifier::~CLIdentifier() { FreeOwned(text_); }

int CLIdentifier::WriteText(ParseContext* context, std::int32_t) {
    if (tokenId_ != 0) {
        const char* keyword = CLexer::GetTokenText(tokenId_);
        // A keyword id without a text fails the write, so no symbol goes out with a missing key
        // unnoticed.
        return keyword != nullptr ? Write(context, keyword) : -2;
    }
    // A word that would not read back as one word (empty, or holding
    // blanks or punctuation) is written quoted: it then reads back as the
    // same text, the type any word that is no keyword has.
    std::string text = ReadableText(text_, "word");
    if (IsPlainWord(text)) return Write(context, text.data(), text.size());
    return WriteQuoted(context, text);
}

CLScript* CLIdentifier::Clone() const {
    return tokenId_ != 0 ? new CLIdentifier(tokenId_) : new CLIdentifier(text_);
}

bool CLID::Assign(const CLScript* from) {
    if (from == nullptr) return false;
    id_ = from->AsID();
    return true;
}

int CLID::WriteText(ParseContext* context, std::int32_t) {
    if (id_.type == 3) return Write(context, GetGameServices().countryTag(id_.id));
    // One buffer serves both numbers because the || chain runs strictly left to right: the type is
    // written before the id is formatted over it. The chain also stops at the first token that
    // fails.
    char number[16];
    if (WriteToken(kTokenOpenBrace, context) != 0 || WriteToken(kTokenBlank, context) != 0 ||
        WriteToken(KW_type, context) != 0 || WriteToken(kTokenEquals, context) != 0 ||
        Write(context, number, FormatScriptInt(number, sizeof number, id_.type)) != 0 ||
        WriteToken(kTokenBlank, context) != 0 || WriteToken(KW_id, context) != 0 ||
        WriteToken(kTokenEquals, context) != 0 ||
        Write(context, number, FormatScriptInt(number, sizeof number, id_.id)) != 0 ||
        WriteToken(kTokenBlank, context) != 0 || WriteToken(kTokenCloseBrace, context) != 0)
        return -2;
    return 0;
}

// --- lists -----------------------------------------------------------------

CLSList::~CLSList() {
    // An item appended twice carries two references from this list and is released twice here.
    // Items with other holders outlive the list.
    items_.ForEach([](CLScript* item) { item->Release(); });
}

void CLSList::Append(CLScript* item) {
    if (item == nullptr) return;
    item->AddRef();
    items_.AddTail(item);
}

bool CLSList::Remove(CLScript* item) {
    if (!items_.Remove(item)) return false;
    // This may delete the item, so a caller that wants to go on using it must hold a reference of
    // its own.
    item->Release();
    return true;
}

void CLSList::AppendOrMerge(CLLiteral* value) {
    if (value == nullptr) return;
    CLSList* list = value->AsList();
    if (list == nullptr) {
        Append(value);
        return;
    }
    // Merging a list into itself would end with its items cleared and itself released, so it is
    // left as it is.
    if (list == this) return;
    // The references move with the items.
    CList<CLScript*>::AppendAll(list->items_, items_);
    // The source must be empty before it is released, or its destructor would release references
    // that now belong to this list.
    list->items_.RemoveAll();
    // A fresh list with no holder goes from 0 to -1 and is deleted, so the caller must not touch
    // it afterwards. A list with two references drops to one and lives on, empty.
    list->Release();
}

CLScript* CLSList::Clone() const {
    auto* copy = new CLSList;
    // Only the list is new; the items are shared, so changing an item through the copy changes it
    // in the original too.
    for (auto it = items_.Begin(); it.IsValid(); it.Advance()) copy->Append(it.Get());
    return copy;
}

int CLSList::WriteText(ParseContext* context, std::int32_t depth) {
    if (WriteToken(kTokenOpenBrace, context) != 0) return -2;
    // Count() is tested before GetHeadItem(), so the head exists when it is asked. Only the first
    // item decides the kind: four symbols at depth 0 get a line each with one tab and the closing
    // brace gets none, while three symbols or four integers stay on one line.
    const bool lines = depth < 3 && Count() > 3 && !items_.GetHeadItem()->IsValue();
    for (auto it = items_.Begin(); it.IsValid(); it.Advance()) {
        if (lines) {
            if (WriteToken(kTokenNewline, context) != 0 ||
                WriteTokenTimes(kTokenTab, context, depth + 1) != 0)
                return -2;
        } else if (WriteToken(kTokenBlank, context) != 0) {
            return -2;
        }
        if (it.Get()->WriteText(context, depth + 1) != 0) return -2;
    }
    if (lines) {
        if (WriteToken(kTokenNewline, context) != 0 ||
            WriteTokenTimes(kTokenTab, context, depth) != 0)
            return -2;
    } else if (WriteToken(kTokenBlank, context) != 0) {
        return -2;
    }
    return WriteToken(kTokenCloseBrace, context);
}

// --- symbols and operations ------------------------------------------------

CLSymbol::CLSymbol(CLLiteral* value, std::int32_t keywordId)
    : CLScript(kTagSymbolFromKeyword), key_(new CLIdentifier(keywordId)), value_(value) {
    key_->AddRef();
    if (value_ != nullptr) value_->AddRef();
}

// The new key starts with no reference and the constructor called here takes the first, so the
// symbol's destructor deletes it unless someone else holds it.
CLSymbol::CLSymbol(const char* text, CLLiteral* value)
    : CLSymbol(new CLIdentifier(text), value) {}

CLSymbol::CLSymbol(CLIdentifier* key, CLLiteral* value)
    : CLScript(kTagSymbolFromText), key_(key), value_(value) {
    if (key_ != nullptr) key_->AddRef();
    if (value_ != nullptr) value_->AddRef();
}

CLSymbol::~CLSymbol() {
    if (key_ != nullptr) key_->Release();
    if (value_ != nullptr) value_->Release();
}

CLLiteral* CLSymbol::SetValue(CLLiteral* value) {
    // A symbol holding the integer 5 and given an integer 7 keeps its object, now 7, so pointers
    // to it stay valid. Lists and plain identifiers inherit the Assign that returns false and are
    // swapped below. Comparing the result with the argument tells the caller whether the symbol
    // took it.
    if (value_ != nullptr && value != nullptr && value_->Assign(value)) return value_;
    // The new reference comes before the old one is released: if both are the same list, releasing
    // first could delete it.
    if (value != nullptr) value->AddRef();
    if (value_ != nullptr) value_->Release();
    value_ = value;
    return value_;
}

int CLSymbol::WriteText(ParseContext* context, std::int32_t depth) {
    if (key_ == nullptr || key_->WriteText(context, depth) != 0) return -2;
    if (WriteToken(kTokenEquals, context) != 0) return -2;
    if (value_ == nullptr) return -2;
    // The depth is passed on unchanged, so a list broken into lines closes at the indentation of
    // its key.
    return value_->WriteText(context, depth);
}

CLScript* CLSymbol::Clone() const {
    // The casts hold because each kind derived from CLIdentifier or CLLiteral clones to its own
    // kind; a new subclass must override Clone to keep that true.
    auto* key = key_ != nullptr ? static_cast<CLIdentifier*>(key_->Clone()) : nullptr;
    auto* value = value_ != nullptr ? static_cast<CLLiteral*>(value_->Clone()) : nullptr;
    return new CLSymbol(key, value);
}

CLScript* CLSymbol::Resolve(void* argument) {
    if (value_ != nullptr && value_->GetTag() == 9) return value_->Resolve(argument);
    return this;
}

CLBinaryOperation::CLBinaryOperation(CLScript* left, CLScript* right)
    : CLScript(kTagOperation), left_(left), right_(right) {
    if (left_ != nullptr) left_->AddRef();
    if (right_ != nullptr) right_->AddRef();
}

CLBinaryOperation::~CLBinaryOperation() {
    if (left_ != nullptr) left_->Release();
    if (right_ != nullptr) right_->Release();
}

CLScript* CLBinaryOperation::Clone() const {
    return new CLBinaryOperation(left_ != nullptr ? left_->Clone() : nullptr,
                                 right_ != nullptr ? right_->Clone() : nullptr);
}

int CLAssignment::WriteText(ParseContext* context, std::int32_t depth) {
    // Both sides are checked before anything is written, so an incomplete assignment leaves no
    // partial text.
    if (left_ == nullptr || right_ == nullptr) return -2;
    if (left_->WriteText(context, depth) != 0 || WriteToken(kTokenEquals, context) != 0) return -2;
    return right_->WriteText(context, depth);
}

// Without this override a clone would be a plain CLBinaryOperation, which prints nothing.
CLScript* CLAssignment::Clone() const {
    return new CLAssignment(left_ != nullptr ? left_->Clone() : nullptr,
                            right_ != nullptr ? right_->Clone() : nullptr);
}

int WriteTokenTimes(std::int32_t type, ParseContext* context, std::int32_t n) {
    // A count of zero or less writes nothing and succeeds, as for the closing brace of a list at
    // depth 0.
    for (std::int32_t i = 0; i < n; ++i)
        if (WriteToken(type, context) != 0) return -2;
    return 0;
}
