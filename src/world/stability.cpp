/*
 * Turns percentage changes of tax into factors held in one table that the loader writes and the
 * lookup reads. Loading resets the table to 1, then tries the blocks in order and stops at the
 * first accepted one. Before any load the lookup gives 1 for every level.
 */
#include "world/stability.h"

#include <algorithm>
#include <memory>

#include "core/hat_reader.h"
#include "core/log_scope.h"
#include "core/mod_file.h"

namespace {

constexpr int kLevels = kMaxStability - kMinStability + 1;
float g_taxFactors[kLevels] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};

// Reads one tax_stab block; true when it is accepted.
bool ReadTaxStab(association& block) {
    if (block.name() != "tax_stab") {
        MOD_LOG("Expected tax_stab as header: %s\n", association_to_string(block).c_str());
        return false;
    }
    if (block.is_simple()) {
        MOD_LOG("Expected complex definition but got simple: %s\n",
                association_to_string(block).c_str());
        return false;
    }
    association_list& children = *block.get_children();
    // Position alone picks the level: child 0 is stability -3 and child 6 is +3. The names of the
    // children are not looked at.
    for (std::size_t i = 0; i < children.size() && i < kLevels; ++i) {
        association& child = children[i];
        if (!child.is_simple()) {
            MOD_LOG("Expected simple assignment - Got this: %s\n",
                    association_to_string(child).c_str());
            // A malformed child still uses up its position, so the ones after it keep their
            // levels.
            continue;
        }
        const float value = static_cast<float>(child.get_value().as_int());
        // A change in percent becomes a factor: -20 gives 0.8, 0 gives 1 and 25 gives 1.25.
        g_taxFactors[i] = (value + 100.0f) / 100.0f;
    }
    if (children.size() < kLevels) {
        MOD_LOG("Tax_stab definition has less than %d modifiers: %s\n", kLevels,
                association_to_string(block).c_str());
        return false;
    }
    if (children.size() > kLevels)
        MOD_LOG("Tax_stab definition has more than %d modifiers: %s\n", kLevels,
                association_to_string(block).c_str());
    return true;
}

}  // namespace

void LoadStability() {
    std::fill(std::begin(g_taxFactors), std::end(g_taxFactors), 1.0f);
    ScopedLogLines logLines("db\\technologies\\stability.txt");
    std::unique_ptr<association_list> root = read_hat_file("db\\technologies\\stability.txt");
    if (!root) {
        MOD_LOG("stability.txt was not found!\n");
        return;
    }
    for (std::size_t i = 0; i < root->size(); ++i) {
        if (!ReadTaxStab((*root)[i])) continue;
        if (i + 1 < root->size()) MOD_LOG("Attempted to define several tax_stab.");
        return;
    }
}

float GetStabilityTaxFactor(std::int32_t stability) {
    const std::int32_t level = std::clamp(stability, kMinStability, kMaxStability);
    // Shifts -3..3 to index 0..6; a stability of 5 is clamped to 3 and reads index 6.
    return g_taxFactors[level - kMinStability];
}
