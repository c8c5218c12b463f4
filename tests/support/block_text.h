// A block of the script format as text in a test's folder: what a block
// writes, and reading a text (from its "{") into a block.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/script_reader.h"
#include "core/script_value.h"
#include "support/temp_folder.h"

namespace test {

// What the block writes, as text (through "block.txt").
template <class Block>
std::string WriteBlockText(const TempFolder& folder, Block& block) {
    CLSList* list = block.WriteScript();
    list->AddRef();
    {
        ParseContext out("block.txt", "w");
        EXPECT_EQ(list->WriteText(&out, 0), 0);
    }
    list->Release();
    return folder.Read("block.txt");
}

// Reads the text into the block: its Read answer, -99 when the text holds
// no token.
template <class Block>
int ReadBlockText(const TempFolder& folder, Block& block, const std::string& text) {
    folder.Write("block.txt", text);
    ParseContext in("block.txt", "r");
    if (!in.lexer->NextToken()) return -99;
    return block.Read(&in);
}

}  // namespace test
