// Shared pieces of the script format tests: a data folder with the keyword
// lookup built, a quiet error box to inspect, and token listings.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/keyword_text.h"
#include "core/script_lexer.h"
#include "core/script_reader.h"
#include "core/script_value.h"
#include "platform/dialog.h"
#include "support/core_state.h"
#include "support/block_text.h"
#include "support/data_folder.h"

namespace test {

using Token = std::pair<std::int32_t, std::string>;

class ScriptTest : public DataFolderTest {
protected:
    void SetUp() override {
        BuildKeywordLookup();
        savedServices_ = GetGameServices();
        ResetGameServices();
        game.Install();
        platform::SetDialog(&dialog);
    }
    void TearDown() override {
        platform::SetDialog(nullptr);
        GetGameServices() = savedServices_;
        ResetKeywordLookup();
    }

    // Every token of a file: what NextToken delivers until it says false.
    std::vector<Token> Lex(const std::string& text) {
        data.Write("test.txt", text);
        CLexer lexer("test.txt", "r");
        std::vector<Token> tokens;
        while (lexer.NextToken()) tokens.emplace_back(lexer.Current().type, lexer.Current().text);
        return tokens;
    }

    // Reads a block's text (from its "{") into the block: its Read answer,
    // -99 when the text holds no token.
    template <class Block>
    int ReadBlockText(Block& block, const char* text) {
        return test::ReadBlockText(data, block, text);
    }

    // What a block writes, as text.
    template <class Block>
    std::string WriteBlockText(Block& block) {
        return test::WriteBlockText(data, block);
    }

    platform::NonInteractiveDialog dialog;
    // The game as the script readers see it: option flags, country tags.
    // The program's own answers come back after each test.
    FakeGame game;

private:
    GameServices savedServices_;
};

}  // namespace test
