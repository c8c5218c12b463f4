// The keyword lookup of the script lexer: a binary search tree from a
// keyword's text to its id, compared without regard to case.
#pragma once

#include <cstdint>

class CText {
public:
    CText() = default;
    CText(const CText&) = delete;
    CText& operator=(const CText&) = delete;
    // Destroying a node destroys its texts and both subtrees.
    ~CText();

    // Adds a key with its text and id (both copied). An empty node takes
    // them; else keys that compare lower or equal go to the lower subtree
    // and higher keys to the higher one. An equal key is reported as a
    // duplicate in the critical-error box and then stored as if lower.
    void Insert(const char* key, const char* text, std::int32_t id);
    // The id of the key, compared without regard to case; -1 when absent.
    std::int32_t FindId(const char* key) const;
    // The text stored with the key; null when absent.
    const char* FindText(const char* key) const;

    // Back to an empty node.
    void Clear();
    bool IsEmpty() const { return key_ == nullptr; }

private:
    const CText* FindNode(const char* key) const;

    char* key_ = nullptr;
    char* text_ = nullptr;
    CText* lower_ = nullptr;
    CText* higher_ = nullptr;
    std::int32_t id_ = 0;
};

// The program's one keyword lookup: empty from program start until
// BuildKeywordLookup fills it.
CText& GetKeywordLookup();
// Fills the lookup with the 522 keywords of the script format (emptying it
// first, so a second call builds the same tree). Called once at start-up.
void BuildKeywordLookup();
// Empties the lookup (tests, shutdown).
void ResetKeywordLookup();
// The keyword id of a word, case-insensitively; -1 for any other word.
std::int32_t FindKeywordId(const char* word);
