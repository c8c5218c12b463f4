// The computer's draws scripted for a test: given in order, Next answers
// the raw value and Below the value modulo n (what was asked of Below is
// kept); a draw beyond the script fails the test.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "ai/peace_negotiation.h"

namespace test {

class ScriptedDraws : public CAIDraws {
public:
    explicit ScriptedDraws(std::vector<std::uint64_t> values) : values_(values.begin(), values.end()) {}
    std::uint64_t Next() override { return Take(); }
    std::int32_t Below(std::int32_t n) override {
        belowAsked.push_back(n);
        if (n <= 0) return 0;
        return static_cast<std::int32_t>(Take() % static_cast<std::uint64_t>(n));
    }
    std::size_t Left() const { return values_.size(); }
    std::vector<std::int32_t> belowAsked;

private:
    std::uint64_t Take() {
        if (values_.empty()) {
            ADD_FAILURE() << "a draw more than scripted";
            return 0;
        }
        const std::uint64_t v = values_.front();
        values_.pop_front();
        return v;
    }
    std::deque<std::uint64_t> values_;
};

}  // namespace test
