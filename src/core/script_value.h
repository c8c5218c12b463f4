// The script value tree: how saves and the other files the game writes in
// the script text format are built and printed.
//
// Every savable object returns its block as a CLSList of CLSymbol pairs
// (key = value); the writer prints the tree with WriteText in the exact
// layout the lexer reads back. Values are reference counted: a value starts
// with no reference, every holder (a symbol for its key and value, a list
// for each item) takes one, and a value is deleted when its last reference
// is released. The creator of a top-level value nobody holds deletes it.
#pragma once

#include <cstdint>

#include "core/list.h"
#include "core/script_memory.h"
#include "core/script_token.h"

class CLIdentifier;
class CLLiteral;
class CLSList;
class CLSymbol;
class CLBinaryOperation;
class ParseContext;
class CLScript;

// A list's node holding a value: the node of every list (above) with its
// memory from the script memory (core/script_memory.h), as the values'.
template <>
struct CListNode<CLScript*> {
    CLScript* item;
    CListNode* prev = nullptr;
    CListNode* next = nullptr;
    std::uint8_t deleted = 0;

    static void* operator new(std::size_t size) { return AllocateScriptMemory(size); }
    static void operator delete(void* block) noexcept { FreeScriptMemory(block); }
};
static_assert(sizeof(CListNode<CLScript*>) == sizeof(CListNode<void*>),
              "a value's list node keeps the layout of every other list's node");

// Kind tags of the values.
enum ScriptValueTag : std::int32_t {
    kTagSymbolFromKeyword = 0,
    kTagList = 2,
    kTagInteger = 4,
    kTagFloat = 5,
    kTagBool = 6,
    kTagString = 7,
    kTagIdentifier = 10,
    kTagSymbolFromText = 13,
    kTagOperation = 15,
};

class CLScript {
public:
    explicit CLScript(std::int32_t tag) : tag_(tag) {}
    CLScript(const CLScript&) = delete;
    CLScript& operator=(const CLScript&) = delete;
    virtual ~CLScript() = default;

    // Values live in the script memory: a save's trees are cut from a few
    // blocks (core/script_memory.h).
    static void* operator new(std::size_t size) { return AllocateScriptMemory(size); }
    static void operator delete(void* block) noexcept { FreeScriptMemory(block); }

    std::int32_t GetTag() const { return tag_; }
    std::int32_t GetRefCount() const { return refCount_; }
    // Takes a reference.
    void AddRef() { ++refCount_; }
    // Releases a reference; the value is deleted when none is left.
    void Release() {
        if (--refCount_ <= 0) delete this;
    }

    virtual std::int32_t GetKeywordID() const { return 0; }
    virtual std::int32_t AsInt() const { return 0; }
    virtual double AsDouble() const { return 0.0; }
    virtual bool AsBool() const { return false; }
    virtual const char* AsString() const { return ""; }
    virtual CLSList* AsList() { return nullptr; }
    virtual CLIdentifier* GetIdentifier() { return nullptr; }
    virtual const char* GetName();
    virtual CKVID AsID() const { return CKVID{}; }
    virtual CLScript* GetValue() { return this; }
    // Only a symbol takes a new value; see CLSymbol::SetValue.
    virtual CLLiteral* SetValue(CLLiteral*) { return nullptr; }
    // Copies another value's contents into this one (by the conversion of
    // this kind); false for kinds that hold nothing.
    virtual bool Assign(const CLScript*) { return false; }
    virtual bool IsValue() const { return false; }
    virtual bool IsSymbol() const { return false; }
    virtual bool IsOperation() const { return false; }
    virtual CLLiteral* AsValue() { return nullptr; }
    virtual CLSymbol* AsSymbol() { return nullptr; }
    virtual CLBinaryOperation* AsOperation() { return nullptr; }
    // Prints the value into the context's file at a nesting depth. 0, or
    // -2 at the first write that fails.
    virtual int WriteText(ParseContext* context, std::int32_t depth);
    // A new value with the same contents (nobody holds it yet).
    virtual CLScript* Clone() const;
    virtual CLScript* Resolve(void* argument) { (void)argument; return this; }

private:
    std::int32_t tag_;
    std::int32_t refCount_ = 0;
};

// The base of the values (everything that can stand right of "=").
class CLLiteral : public CLScript {
public:
    explicit CLLiteral(std::int32_t tag) : CLScript(tag) {}
    bool IsValue() const override { return true; }
    CLLiteral* AsValue() override { return this; }
    CLScript* Clone() const override { return new CLLiteral(GetTag()); }
};

class CLInteger : public CLLiteral {
public:
    explicit CLInteger(std::int32_t value) : CLLiteral(kTagInteger), value_(value) {}
    std::int32_t AsInt() const override { return value_; }
    bool Assign(const CLScript* from) override;
    int WriteText(ParseContext* context, std::int32_t depth) override;
    CLScript* Clone() const override { return new CLInteger(value_); }

private:
    std::int32_t value_;
};

class CLFloat : public CLLiteral {
public:
    explicit CLFloat(float value) : CLLiteral(kTagFloat), value_(value) {}
    float GetFloat() const { return value_; }
    double AsDouble() const override { return value_; }
    bool Assign(const CLScript* from) override;
    int WriteText(ParseContext* context, std::int32_t depth) override;
    CLScript* Clone() const override { return new CLFloat(value_); }

private:
    float value_;
};

class CLBool : public CLLiteral {
public:
    explicit CLBool(bool value) : CLLiteral(kTagBool), value_(value) {}
    bool AsBool() const override { return value_; }
    bool Assign(const CLScript* from) override;
    int WriteText(ParseContext* context, std::int32_t depth) override;
    CLScript* Clone() const override { return new CLBool(value_); }

private:
    bool value_;
};

// A quoted text.
class CLString : public CLLiteral {
public:
    explicit CLString(const char* text);
    ~CLString() override;
    const char* AsString() const override { return text_; }
    // Replaces the text with a copy.
    void SetText(const char* text);
    bool Assign(const CLScript* from) override;
    int WriteText(ParseContext* context, std::int32_t depth) override;
    CLScript* Clone() const override { return new CLString(text_); }

private:
    char* text_ = nullptr;
};

// A keyword (by id) or a word (by text), written without quotes.
class CLIdentifier : public CLLiteral {
public:
    explicit CLIdentifier(std::int32_t keywordId);
    explicit CLIdentifier(const char* text);
    ~CLIdentifier() override;
    std::int32_t GetKeywordID() const override { return tokenId_; }
    CLIdentifier* GetIdentifier() override { return this; }
    // Its own text: empty for a keyword.
    const char* GetName() override { return text_; }
    int WriteText(ParseContext* context, std::int32_t depth) override;
    CLScript* Clone() const override;

protected:
    std::int32_t tokenId_ = 0;
    char* text_ = nullptr;
};

// An identity: a country's tag for type 3, else { type = T id = N }.
class CLID : public CLIdentifier {
public:
    explicit CLID(const CKVID& id) : CLIdentifier(KW_id), id_(id) {}
    CKVID AsID() const override { return id_; }
    bool Assign(const CLScript* from) override;
    int WriteText(ParseContext* context, std::int32_t depth) override;
    CLScript* Clone() const override { return new CLID(id_); }

private:
    CKVID id_;
};

// A block: "{", its items, "}". Holds a reference on every item.
class CLSList : public CLLiteral {
public:
    CLSList() : CLLiteral(kTagList) {}
    ~CLSList() override;

    CLSList* AsList() override { return this; }
    int WriteText(ParseContext* context, std::int32_t depth) override;
    // A new list holding the same items (one more reference on each).
    CLScript* Clone() const override;

    // Appends at the tail, taking a reference; null is ignored.
    void Append(CLScript* item);
    std::int32_t Count() const { return items_.GetCount(); }
    // Removes the item's node and releases one reference on it.
    bool Remove(CLScript* item);
    bool Contains(CLScript* item) const { return items_.Contains(item); }
    // Nothing for null; a value that is no list is appended; the items of
    // a list move to the end of this one, in order, and the emptied list
    // is released.
    void AppendOrMerge(CLLiteral* value);

    const CList<CLScript*>& Items() const { return items_; }

private:
    CList<CLScript*> items_;
};

// One key = value pair.
class CLSymbol : public CLScript {
public:
    // Key: the keyword of that id.
    CLSymbol(CLLiteral* value, std::int32_t keywordId);
    // Key: a word.
    CLSymbol(const char* text, CLLiteral* value);
    // Takes both (tag 13, as every clone).
    CLSymbol(CLIdentifier* key, CLLiteral* value);
    ~CLSymbol() override;

    std::int32_t GetKeywordID() const override { return key_ != nullptr ? key_->GetKeywordID() : 0; }
    CLIdentifier* GetIdentifier() override { return key_; }
    const char* GetName() override { return key_ != nullptr ? key_->GetName() : ""; }
    CLScript* GetValue() override { return value_; }
    // When the old value can take the new one's contents (Assign) the old
    // object stays and is returned, and the value passed stays the
    // caller's; else the old value is released and the symbol holds the
    // new one, which is returned.
    CLLiteral* SetValue(CLLiteral* value) override;
    bool IsSymbol() const override { return true; }
    CLSymbol* AsSymbol() override { return this; }
    int WriteText(ParseContext* context, std::int32_t depth) override;
    CLScript* Clone() const override;
    CLScript* Resolve(void* argument) override;

private:
    CLIdentifier* key_ = nullptr;
    CLLiteral* value_ = nullptr;
};

class CLBinaryOperation : public CLScript {
public:
    // Takes a reference on each side.
    CLBinaryOperation(CLScript* left, CLScript* right);
    ~CLBinaryOperation() override;
    bool IsOperation() const override { return true; }
    CLBinaryOperation* AsOperation() override { return this; }
    CLScript* Left() const { return left_; }
    CLScript* Right() const { return right_; }
    CLScript* Clone() const override;

protected:
    CLScript* left_ = nullptr;
    CLScript* right_ = nullptr;
};

// left = right.
class CLAssignment : public CLBinaryOperation {
public:
    using CLBinaryOperation::CLBinaryOperation;
    int WriteText(ParseContext* context, std::int32_t depth) override;
    CLScript* Clone() const override;
};

// What every savable object implements.
class CLScripter {
public:
    virtual ~CLScripter() = default;
    // The object's block, a list of key = value symbols (nobody holds it).
    virtual CLSList* WriteScript() = 0;
    // The second operation of the interface; it does nothing.
    virtual void ScriptHook() {}
};

// Writes a token type's text n times (the writer's indentation). 0, or -2
// at the first failure.
int WriteTokenTimes(std::int32_t type, ParseContext* context, std::int32_t n);
