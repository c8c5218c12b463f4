// The drop-down list. Stand-in until the drop-down widget is built: the
// list the network session fills on the local-network page keeps what it
// is given.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A drop-down list of texts, each with the value it stands for.
class CDropDown {
public:
    void AddItem(const char* text, std::int32_t value) {
        items_.emplace_back(text != nullptr ? text : "", value);
    }
    const std::vector<std::pair<std::string, std::int32_t>>& GetItems() const { return items_; }
    void Clear() { items_.clear(); }

private:
    std::vector<std::pair<std::string, std::int32_t>> items_;
};
