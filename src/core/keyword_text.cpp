/*
 * Stores keys in a binary tree whose every node is itself a CText, so the root g_keywordLookup
 * stands for the whole tree. Insert and FindNode descend by the same CompareEntryNames order,
 * which lets a search retrace an insertion's path. Until the root is filled, FindKeywordId answers
 * -1. Clear frees the nodes below the root but leaves the root ready for refilling.
 */
#include "core/keyword_text.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "core/critical_error.h"
#include "core/script_token.h"
#include "core/text_helpers.h"

namespace {

char* KeywordTextCopyOwned(const char* text) {
    std::size_t length = std::strlen(text);
    // The extra byte holds the terminator; Clear releases the copy with delete[].
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

CText g_keywordLookup;

}  // namespace

CText::~CText() { Clear(); }

void CText::Clear() {
    delete[] key_;
    delete[] text_;
    key_ = text_ = nullptr;
    id_ = 0;
    // The subtrees are freed from a work list, not by recursion, so a tree
    // grown from keys in sorted order (one long chain) cannot exhaust the
    // stack.
    std::vector<CText*> work;
    for (CText* child : {lower_, higher_})
        if (child != nullptr) work.push_back(child);
    lower_ = higher_ = nullptr;
    while (!work.empty()) {
        CText* node = work.back();
        work.pop_back();
        for (CText* child : {node->lower_, node->higher_})
            if (child != nullptr) work.push_back(child);
        // Detached first, because the node's destructor runs Clear, which would otherwise delete
        // children still on the work list.
        node->lower_ = node->higher_ = nullptr;
        delete node;
    }
}

void CText::Insert(const char* key, const char* text, std::int32_t id) {
    if (key == nullptr) return;
    if (text == nullptr) text = key;
    CText* node = this;
    while (node->key_ != nullptr) {
        int order = CompareEntryNames(key, node->key_);
        if (order == 0) CriticalError(" Duplicate string in text database %s", key);
        // A reference to the parent's pointer, so assigning the new node links it in. If the
        // duplicate report returns, the entry goes lower, and FindNode stops at the earlier one.
        CText*& child = order <= 0 ? node->lower_ : node->higher_;
        if (child == nullptr) child = new CText;
        node = child;
    }
    node->key_ = KeywordTextCopyOwned(key);
    node->text_ = KeywordTextCopyOwned(text);
    node->id_ = id;
}

const CText* CText::FindNode(const char* key) const {
    if (key == nullptr) return nullptr;
    const CText* node = this;
    // The key test covers an empty root, which has no key to compare.
    while (node != nullptr && node->key_ != nullptr) {
        int order = CompareEntryNames(key, node->key_);
        if (order == 0) return node;
        node = order < 0 ? node->lower_ : node->higher_;
    }
    return nullptr;
}

std::int32_t CText::FindId(const char* key) const {
    const CText* node = FindNode(key);
    return node != nullptr ? node->id_ : -1;
}

// The returned text belongs to the node and is gone after Clear.
const char* CText::FindText(const char* key) const {
    const CText* node = FindNode(key);
    return node != nullptr ? node->text_ : nullptr;
}

CText& GetKeywordLookup() { return g_keywordLookup; }

void BuildKeywordLookup() {
    g_keywordLookup.Clear();
    // The order of insertion changes no lookup; middles of the sorted
    // keywords first give a balanced tree, so the lexer's lookup of every
    // word takes about ten comparisons.
    std::vector<std::int32_t> ids;
    for (std::int32_t id = kTokenFirstKeyword; id <= kTokenLastKeyword; ++id) ids.push_back(id);
    std::sort(ids.begin(), ids.end(), [](std::int32_t a, std::int32_t b) {
        return CompareEntryNames(GetKeywordText(a), GetKeywordText(b)) < 0;
    });
    std::vector<std::pair<std::size_t, std::size_t>> ranges = {{0, ids.size()}};
    for (std::size_t next = 0; next < ranges.size(); ++next) {
        // Copied, since the emplace_back calls below may reallocate the vector.
        auto [begin, end] = ranges[next];
        if (begin >= end) continue;
        // With seven ids, range 0 to 7 gives 3, then 0 to 3 gives 1 and 4 to 7 gives 5.
        std::size_t middle = begin + (end - begin) / 2;
        const char* keyword = GetKeywordText(ids[middle]);
        g_keywordLookup.Insert(keyword, keyword, ids[middle]);
        ranges.emplace_back(begin, middle);
        ranges.emplace_back(middle + 1, end);
    }
}

void ResetKeywordLookup() { g_keywordLookup.Clear(); }

std::int32_t FindKeywordId(const char* word) { return g_keywordLookup.FindId(word); }
