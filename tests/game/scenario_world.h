// A small world for the scenario and save tests: three countries (BBB an
// elector, AAA the default emperor) with the reserved ones, two religions,
// a continent that holds elections with three land provinces and a sea.
// Every critical-error text is kept.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dialog.h"
#include "support/data_folder.h"
#include "support/engine_state.h"

namespace test {

class RecordingDialog : public platform::Dialog {
public:
    platform::DialogAnswer Show(std::string_view, std::string_view text, platform::DialogButtons) override {
        texts.emplace_back(text);
        return platform::DialogAnswer::Ignore;
    }
    bool Saw(const std::string& part) const {
        for (const std::string& text : texts)
            if (text.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> texts;
};

class ScenarioWorldTest : public EngineStateTest {
protected:
    ScenarioWorldTest();
    ~ScenarioWorldTest() override;

    // Reads the text as a scenario file (written at the path) and answers
    // what the top-level reader answered.
    int ReadText(const std::string& text, const char* path = "scenarios/t.kvs");
    // The text of a file of the data folder.
    std::string ReadBack(const char* path) const;

    DataFolder data;
    RecordingDialog errors;
};

}  // namespace test
