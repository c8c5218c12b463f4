/*
 * Reads one named section of the global flags file into the flags record. ReadGlobalFlags finds
 * the section and sends its keys to readers for religion lists, groups, the tolerance table and
 * yes/no switches. Names become religion indices while reading, so the religion database has to be
 * loaded first; a name it does not hold is logged and dropped. A list is replaced only when its
 * value is a block, which lets one section be read over another.
 */
#include "world/religion_flags.h"

#include <string>

#include "core/hat_reader.h"
#include "core/log_scope.h"
#include "core/mod_file.h"
#include "core/text_helpers.h"
#include "world/religion.h"

namespace {

std::string ReligionFlagsItemText(association& item) { return association_to_string(item); }

// Only the exact word "yes" gives true; a block or any other word gives false. The is_simple test
// comes first so that a value is asked for only where there is one.
bool ReligionFlagsIsYes(association& item) { return item.is_simple() && item.get_value().text() == "yes"; }

// Whether a key's value is a block; a plain value is logged.
bool ReligionFlagsIsBlock(association& item) {
    if (!item.is_simple()) return true;
    MOD_LOG("Expected complex definition but got simple: %s\n", ReligionFlagsItemText(item).c_str());
    return false;
}

// Each known religion named by the elements of a block, with its name;
// block elements and unknown names are logged and skipped.
template <typename Fn>
void ForEachReligionName(association& block, Fn&& fn) {
    for (association& element : *block.get_children()) {
        if (!element.is_simple()) {
            MOD_LOG("Expected simple assignment - Got this: %s\n", ReligionFlagsItemText(element).c_str());
            continue;
        }
        // Cut before the lookup, so fn receives exactly the text that was matched.
        const std::string name = element.get_value().as_string().substr(0, kReligionNameLength);
        const std::int32_t religion = GetReligionIndex(name.c_str());
        if (religion < 0)
            MOD_LOG("Unknown religion name - skipped: %s\n", name.c_str());
        else
            fn(religion, name);
    }
}

// A block of religion names into a list, emptied first.
void ReadReligionList(association& item, std::vector<std::int32_t>& list) {
    // Tested before the clear: a plain value leaves the earlier section's list standing, while an
    // empty block empties it.
    if (!ReligionFlagsIsBlock(item)) return;
    list.clear();
    ForEachReligionName(item, [&](std::int32_t religion, const std::string&) { list.push_back(religion); });
}

// A block of religion-named blocks of religion names into groups, emptied
// first.
void ReadGroups(association& item, std::vector<ReligionGroup>& groups) {
    if (!ReligionFlagsIsBlock(item)) return;
    groups.clear();
    for (association& child : *item.get_children()) {
        const std::int32_t key = GetReligionIndex(child.name().c_str());
        if (key < 0) {
            MOD_LOG("Unknown religion name - skipped: %s\n", child.name().c_str());
            continue;
        }
        // Tested before the group is added, so a plain value leaves no group behind. An empty
        // block does add a group without members.
        if (!ReligionFlagsIsBlock(child)) continue;
        // The reference holds because the vector does not grow again until the next child. A key
        // religion named twice gets two groups, which are not merged.
        ReligionGroup& group = groups.emplace_back();
        group.key = key;
        ForEachReligionName(child, [&](std::int32_t other, const std::string& name) {
            group.members.push_back(CReligionTarget{key, other, name});
        });
    }
}

// One target block of a state religion's tolerance rows.
void ReadToleranceRow(std::int32_t state, association& target, std::vector<ToleranceRow>& rows) {
    ToleranceRow row;
    row.stateReligion = state;
    row.targetReligion = GetReligionIndex(target.name().c_str());
    // These remember which keys were given, since the row alone cannot tell a missing default from
    // "default = 0".
    bool hasDisplay = false;
    bool hasName = false;
    bool hasDefault = false;
    for (association& entry : *target.get_children()) {
        const std::string& key = entry.name();
        if (key != "display" && key != "name" && key != "default" && key != "value") {
            MOD_LOG("Extra information not taken in account (%s): %s\n", key.c_str(),
                    ReligionFlagsItemText(target).c_str());
            continue;
        }
        if (!entry.is_simple()) {
            MOD_LOG("Expected simple assignment - Got this: %s\n", ReligionFlagsItemText(entry).c_str());
            continue;
        }
        if (key == "display") {
            row.display = ReligionFlagsIsYes(entry);
            hasDisplay = true;
        } else if (key == "name") {
            row.name = entry.get_value().as_string().substr(0, kReligionNameLength);
            hasName = true;
        } else if (key == "default") {
            row.defaultValue = entry.get_value().as_int();
            hasDefault = true;
        } else {
            // The religion to look under instead of this target. An unknown name leaves redirect
            // as it was, normally -1, which the tolerance lookups pass over.
            const std::string name = entry.get_value().as_string();
            const std::int32_t redirect = GetReligionIndex(name.c_str());
            if (redirect < 0)
                MOD_LOG("Unknown religion name - skipped: %s\n", name.c_str());
            else
                row.redirect = redirect;
        }
    }
    // A row needs "display"; a displayed one also needs "name" and "default". So display = yes
    // with default = 50 but no name is dropped, while display = no with only a "value" is kept as
    // a redirect.
    if (hasDisplay && (!row.display || (hasName && hasDefault)))
        rows.push_back(std::move(row));
    else
        MOD_LOG("Missing information for tolerance definition - Got this: %s\n",
                ReligionFlagsItemText(target).c_str());
}

// The outer blocks name the state religion, the inner ones the target. Rows are appended in file
// order, and that order matters: a lookup takes the first matching row that gives an answer.
void ReadTolerance(association& item, std::vector<ToleranceRow>& rows) {
    if (!ReligionFlagsIsBlock(item)) return;
    rows.clear();
    for (association& stateBlock : *item.get_children()) {
        const std::int32_t state = GetReligionIndex(stateBlock.name().c_str());
        if (state < 0) {
            MOD_LOG("Unknown religion name for tolerance - skipped: %s\n", stateBlock.name().c_str());
            continue;
        }
        if (!ReligionFlagsIsBlock(stateBlock)) continue;
        for (association& target : *stateBlock.get_children()) {
            // Tested here because ReadToleranceRow looks the name up again and stores the index
            // without a check of its own.
            if (GetReligionIndex(target.name().c_str()) < 0) {
                MOD_LOG("Unknown target religion name for tolerance - skipped: %s\n",
                        target.name().c_str());
                continue;
            }
            if (!ReligionFlagsIsBlock(target)) continue;
            ReadToleranceRow(state, target, rows);
        }
    }
}

}  // namespace

// Every false return comes before the first key is read, so a failed call leaves the flags record
// as it was.
bool ReadGlobalFlags(const char* name, CKVReligionFlags* flags) {
    if (name == nullptr || flags == nullptr) return false;
    ScopedLogLines logLines("db\\religions\\global_flags.txt");
    std::unique_ptr<association_list> list = read_hat_file("db\\religions\\global_flags.txt");
    if (list == nullptr) {
        MOD_LOG("global_flags.txt was not found!\n");
        return false;
    }
    // The name "start" gives "flag_start", and "3" gives "flag_3".
    const std::string wanted = std::string("flag_") + name;
    association* section = nullptr;
    // The first section of that name wins; a later one with the same name is not read.
    for (association& item : *list)
        if (CompareEntryNames(item.name().c_str(), wanted.c_str()) == 0) {
            section = &item;
            break;
        }
    if (section != nullptr && section->is_simple()) {
        MOD_LOG("Expected complex definition but got simple: %s\n", ReligionFlagsItemText(*section).c_str());
        // Handled from here on like a section that is absent, so both cases end in the same
        // message and return.
        section = nullptr;
    }
    if (section == nullptr) {
        MOD_LOG("Global flag not found or not correctly defined: %s\n", name);
        return false;
    }
    // Keys apply in file order, so a list key repeated within the section replaces what the
    // earlier one read. The section points into the list, which therefore has to live until this
    // loop ends.
    for (association& item : *section->get_children()) {
        const std::string& key = item.name();
        if (key == "enable_religion")
            ReadReligionList(item, flags->enabled);
        else if (key == "disable_religion_ai")
            ReadReligionList(item, flags->disabledForAI);
        else if (key == "casusbelli")
            ReadGroups(item, flags->casusBelli);
        else if (key == "religious_restricts")
            ReadGroups(item, flags->restrictions);
        else if (key == "religious_enemies")
            ReadGroups(item, flags->enemies);
        else if (key == "tolerance")
            ReadTolerance(item, flags->tolerance);
        else if (key == "defender")
            flags->defender = ReligionFlagsIsYes(item);
        else if (key == "predominance_tolerance")
            flags->predominanceTolerance = ReligionFlagsIsYes(item);
        else if (key == "enable_tot")
            flags->enableTot = ReligionFlagsIsYes(item);
        else
            MOD_LOG("Extra information not taken in account (%s): %s\n", key.c_str(),
                    ReligionFlagsItemText(*section).c_str());
    }
    return true;
}

// A null flags record is caught by the test at the top of the other overload.
bool ReadGlobalFlags(const char* name) { return ReadGlobalFlags(name, GetReligionFlags()); }
