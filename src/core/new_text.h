// The localisation text database: every text the player reads is looked up
// by its key (capitals and underscores, such as HEAD_GOODS) without regard
// to case. A key without a text yields the key itself, so a missing
// translation shows its key rather than nothing.
//
// The texts come from the semicolon-separated tables
// localisation\<language>\*.csv: one row per key, the key in the first cell
// and the text in the second, "\n" in a text for a line break, rows
// starting with "#" as comments and a row "#EOF" as the end of the table.
#pragma once

#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/ternary.h"

class CNewText : public CTernary<char*> {
public:
    // The longest key and text the loader takes; longer cells are cut.
    static constexpr std::size_t kMaxKeyLength = 259;
    static constexpr std::size_t kMaxTextLength = 8191;

    CNewText() = default;
    ~CNewText() override;

    // The language folder under localisation\ ("english" until set).
    void SetLanguage(const char* language);
    const char* GetLanguage() const { return language_.c_str(); }

    // Loads one table ("interface.csv", ...) of the language into the
    // database; loading "interface.csv" first empties it. A key that is
    // already there takes the new text. Returns true.
    bool LoadFile(const char* fileName);

    // The text of a key, or the key itself when there is none.
    const char* GetText(const char* key) const;
    // The text of a key, or "UNKNOWN STRING WANTED\n" when there is none.
    const char* GetTextOrError(const char* key) const;

    // Additions while locked are queued; unlocking inserts them balanced.
    // A text that an addition replaces is freed (within one locked batch
    // the last addition of a key wins).
    // The database owns the texts it is given (allocated with new[]).
    void Add(const char* key, char* text) override;
    void Lock() override;
    void Unlock() override;
    // Frees every text (Destroy too: the database owns its texts).
    void Clear() override;
    void Destroy() override;

private:
    struct Pending {
        std::string key;
        char* text;
    };

    std::string language_ = "english";
    // The keys asked for without a text, each logged once.
    mutable std::mutex missingLock_;
    mutable std::set<std::string> missingLogged_;
    bool locked_ = false;
    std::vector<Pending> pending_;
};

// The program's text database: created at start-up, emptied and reloaded
// by re-initialisation, deleted at shutdown.
CNewText* CreateTextDatabase();
void DestroyTextDatabase();
CNewText* GetTextDatabase();
// The text of a key in the program's database; the key itself when the
// key has no text or the database does not exist yet.
const char* GetText(const char* key);
