/*
 * Loads key and text tables into a ternary tree and answers lookups from it. LoadFile locks the
 * database, so each Add only queues its row, and Unlock then sorts the queue, drops repeated keys
 * and inserts the rest through the base class. Texts are new[] arrays owned by the database from
 * the moment Add receives them. The free functions at the end work on one program-wide instance.
 */
#include "core/new_text.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "core/excel_parse.h"
#include "core/mod_file.h"

namespace {

std::unique_ptr<CNewText> g_textDatabase;

char* CopyText(const char* text) {
    std::size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

// "\n" written in a table becomes a line break (CR LF, two bytes for two).
void ConvertLineBreaks(char* text) {
    // Works in place, since the length does not change; the extra step passes the line feed just
    // written.
    for (char* p = text; p[0] != '\0'; ++p) {
        if (p[0] == '\\' && p[1] == 'n') {
            p[0] = '\r';
            p[1] = '\n';
            ++p;
        }
    }
}

}  // namespace

CNewText::~CNewText() { Clear(); }

void CNewText::SetLanguage(const char* language) { language_ = language ? language : ""; }

void CNewText::Add(const char* key, char* text) {
    // Add owns the text even when it refuses the key, so it must free it here.
    if (key == nullptr || *key == '\0') {
        delete[] text;
        return;
    }
    if (locked_) {
        pending_.push_back({key, text});
        return;
    }
    // Fetched before the insertion, after which the tree no longer leads to the old text. Adding
    // the very pointer already stored must not free it.
    char* old = Lookup(key);
    CTernary::Add(key, text);
    if (old != nullptr && old != text) delete[] old;
}

void CNewText::Lock() { locked_ = true; }

void CNewText::Unlock() {
    locked_ = false;
    std::vector<Pending> batch;
    batch.swap(pending_);
    // The sort must be stable: equal keys stay in the order they were added, so the last of a run
    // is the newest. For one key queued with "A" and then "B", "A" is freed and "B" is inserted.
    std::stable_sort(batch.begin(), batch.end(), [](const Pending& a, const Pending& b) {
        return CompareEntryNames(a.key.c_str(), b.key.c_str()) < 0;
    });

    // One entry per key: the last of the batch wins; the texts it replaces,
    // in the batch or in the tree, are freed.
    std::vector<Pending> unique;
    std::vector<char*> replaced;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        bool laterSameKey = i + 1 < batch.size() &&
                            CompareEntryNames(batch[i].key.c_str(), batch[i + 1].key.c_str()) == 0;
        if (laterSameKey) {
            delete[] batch[i].text;
            continue;
        }
        if (char* old = Lookup(batch[i].key.c_str())) replaced.push_back(old);
        unique.push_back(batch[i]);
    }

    // The qualified calls reach the tree itself; this class's own Lock and Add would only queue
    // the entries again.
    CTernary::Lock();
    for (const Pending& entry : unique) CTernary::Add(entry.key.c_str(), entry.text);
    CTernary::Unlock();
    // Freed last, because the tree points to these texts until the insertions have replaced them.
    for (char* old : replaced) delete[] old;
}

void CNewText::Clear() {
    // Queued texts are not in the tree yet, so clearing the tree would miss them.
    for (Pending& entry : pending_) delete[] entry.text;
    pending_.clear();
    CTernary::Clear();
}

void CNewText::Destroy() { Clear(); }

bool CNewText::LoadFile(const char* fileName) {
    // Must come before Lock and the reading, or it would throw away the new rows. The comparison
    // is case-sensitive.
    if (std::strcmp(fileName, "interface.csv") == 0) Clear();
    Lock();

    std::string path = "localisation\\" + language_ + "\\" + fileName;
    CExcelParse table(path.c_str());
    char key[kMaxKeyLength + 1];
    std::vector<char> text(kMaxTextLength + 1);
    for (;;) {
        bool more = table.ReadCell(key);
        // Tested ahead of the comment check below, which would otherwise skip "#EOF" as a comment.
        if (!more || CompareEntryNames(key, "#EOF") == 0) break;
        bool endedLine = table.LastCellEndedLine();

        // Empty keys, one-byte keys and comment rows carry no text.
        if (std::strlen(key) > 1 && key[0] != '#') {
            if (table.LastCellWasCut())
                MOD_LOG("%s: a key longer than %zu bytes was cut to \"%s\".\n", path.c_str(),
                        kMaxKeyLength, key);
            if (std::strchr(key, ' ') != nullptr)
                MOD_LOG("ERROR in language file, token '%s'\n", key);
            if (endedLine) {
                MOD_LOG("%s: the key \"%s\" has no text on its row.\n", path.c_str(), key);
            } else {
                table.ReadCell(text.data(), text.size());
                // Taken again after the text cell. For "KEY;Text" the row is now over, and
                // skipping a line would lose the next row; for "KEY;Text;more" the rest still has
                // to be skipped.
                endedLine = table.LastCellEndedLine();
                if (table.LastCellWasCut())
                    MOD_LOG("%s: the text of \"%s\" was longer than %zu bytes and was cut.\n",
                            path.c_str(), key, kMaxTextLength);
                ConvertLineBreaks(text.data());
                // The buffer is reused for the next row, so Add gets a copy of its own.
                Add(key, CopyText(text.data()));
            }
        }
        // The rest of the row (further columns) is passed, unless the last
        // cell read already ended the row.
        if (!endedLine && !table.SkipLines(1)) break;
    }

    Unlock();
    return true;
}

const char* CNewText::GetText(const char* key) const {
    if (key == nullptr) return "";
    char* text = Lookup(key);
    if (text != nullptr) return text;
    // Named once (the clock's thread may ask too).
    std::lock_guard<std::mutex> lock(missingLock_);
    // Clear does not empty this set, so a key is not logged again after a reload.
    if (missingLogged_.insert(key).second) MOD_LOG("The text key \"%s\" has no text in the language tables.\n", key);
    return key;
}

const char* CNewText::GetTextOrError(const char* key) const {
    char* text = key != nullptr ? Lookup(key) : nullptr;
    return text != nullptr ? text : "UNKNOWN STRING WANTED\n";
}

CNewText* CreateTextDatabase() {
    // An earlier database is deleted with its texts, so pointers obtained from it end here.
    g_textDatabase = std::make_unique<CNewText>();
    return g_textDatabase.get();
}

void DestroyTextDatabase() { g_textDatabase.reset(); }

CNewText* GetTextDatabase() { return g_textDatabase.get(); }

const char* GetText(const char* key) {
    if (g_textDatabase) return g_textDatabase->GetText(key);
    return key != nullptr ? key : "";
}
