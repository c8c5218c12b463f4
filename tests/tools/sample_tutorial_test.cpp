// The sample world's tutorial chapters: the player learns in a world at
// peace (no war, every country controlling what it owns), leading ENG with
// an army at its capital and a fleet for the chapter that teaches fleets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadChapter(int n) {
    const std::filesystem::path path =
        std::filesystem::path(VASTMERE_SAMPLE_WORLD_DIR) / "Tutorial" / (std::string("Chapter") + std::to_string(n) + ".kvs");
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The value of the first "\t<key> = {...}" line after the position.
std::string LineValue(const std::string& text, std::size_t from, const std::string& key) {
    const std::size_t at = text.find("\t" + key + " = {", from);
    if (at == std::string::npos) return "";
    const std::size_t open = text.find('{', at);
    return text.substr(open, text.find('\n', at) - open);
}

TEST(SampleTutorial, EveryChapterIsAtPeaceAndGivesEngAnArmyAndAFleet) {
    for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(std::string("chapter ") + std::to_string(n));
        const std::string text = ReadChapter(n);
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.find("tutorial = yes"), std::string::npos);
        EXPECT_EQ(text.find("\n\twar = {"), std::string::npos) << "no war in the global data";
        std::size_t countries = 0;
        for (std::size_t at = text.find("\ncountry = {"); at != std::string::npos;
             at = text.find("\ncountry = {", at + 1), ++countries)
            EXPECT_EQ(LineValue(text, at, "ownedprovinces"), LineValue(text, at, "controlledprovinces"))
                << "country block at " << at;
        EXPECT_GT(countries, 10u);
        const std::size_t eng = text.find("\ncountry = {\n\ttag = ENG\n");
        ASSERT_NE(eng, std::string::npos);
        const std::string block = text.substr(eng, text.find("\n}\n", eng) - eng);
        EXPECT_NE(block.find("\tlandunit = {"), std::string::npos);
        EXPECT_NE(block.find("\tnavalunit = {"), std::string::npos);
    }
}

}  // namespace
