// List widgets. Stand-in until the widget set is built: the two lists the
// network session fills on the local-network page keep what they are given.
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

// A list box of plain lines.
class CNewListBox {
public:
    // Adds the text unless the list already holds it.
    void AddUniqueString(const char* text) {
        const std::string line = text != nullptr ? text : "";
        for (const std::string& known : lines_)
            if (known == line) return;
        lines_.push_back(line);
    }
    const std::vector<std::string>& GetLines() const { return lines_; }
    void Clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};
