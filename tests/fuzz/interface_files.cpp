// The interface style's files are a modder's: any bytes as
// interface_colors.txt leave every one of the 62 colours within 0 to 255,
// and any bytes as buttons.txt give a set whose buttons sit at their own
// ids (0 to 101) and release only buttons of the table. The same bytes as
// a mod description and as a style description give records whose folders
// are "Mods\<one name>" (or none) and whose names and style folders are
// single names of at most 255 characters; as credits.txt they give lines of
// at most 254 characters, each in one of the six credit fonts, none holding
// a line feed or a NUL. As a tutorial step table they give at most the
// table's limit of steps into a fixture tutorial player, each with a known
// command or -1, two text keys or none and at most 19 values, and a save's
// count of steps begun never drops more steps than there are.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <string>

#include "core/mod_file.h"
#include "frontend/front_credits.h"
#include "frontend/frontsettings.h"
#include "frontend/tutorial_player.h"
#include "shell/sprite.h"
#include "fuzz_folder.h"
#include "platform/dialog.h"
#include "ui/interface.h"
#include "ui/interface_colours.h"
#include "ui/widgets/interface_buttons.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::filesystem::path buttons;
    static std::filesystem::path modFile;
    static std::filesystem::path fontStyle;
    static std::filesystem::path credits;
    static std::filesystem::path tutorialTable;
    static const std::filesystem::path file = [] {
        static platform::NonInteractiveDialog dialog;
        platform::SetDialog(&dialog);
        CreateImageCache();
        auto root = fuzz::OwnDataFolder("vastmere-fuzz-interface");
        std::filesystem::create_directories(root / "db" / "interface" / "gfx" / "fuzz");
        buttons = root / "db" / "interface" / "buttons.txt";
        std::filesystem::create_directories(root / "Mods");
        std::filesystem::create_directories(root / "gfx" / "fonts");
        modFile = root / "Mods" / "fuzz.txt";
        fontStyle = root / "gfx" / "fonts" / "fuzz.txt";
        credits = root / "db" / "interface" / "credits.txt";
        tutorialTable = root / "db" / "tutorial_fuzz.csv";
        return root / "db" / "interface" / "gfx" / "fuzz" / "interface_colors.txt";
    }();
    for (const std::filesystem::path* path : {&file, static_cast<const std::filesystem::path*>(&buttons),
                                               static_cast<const std::filesystem::path*>(&modFile),
                                               static_cast<const std::filesystem::path*>(&fontStyle),
                                               static_cast<const std::filesystem::path*>(&credits),
                                               static_cast<const std::filesystem::path*>(&tutorialTable)})
        if (std::FILE* out = std::fopen(path->c_str(), "wb")) {
            std::fwrite(data, 1, size, out);
            std::fclose(out);
        }
    ResetModFileState();
    SetInterfaceStyle("fuzz");
    InterfaceColourTable table;
    LoadInterfaceColours(table);
    for (const InterfaceColour& colour : table)
        for (const std::int32_t value : {colour.red, colour.green, colour.blue})
            if (value < 0 || value > 255) std::abort();

    ResetModFileState();
    CInterfaceButtonSet set;
    LoadInterfaceButtons(set);
    for (std::int32_t id = 0; id < kInterfaceButtonCount; ++id) {
        const CKVInterfaceBaseBtn* button = set.Get(id);
        if (button == nullptr) continue;
        if (button->id != id) std::abort();
        for (const std::int32_t other : button->GetReleases())
            if (other < 0 || other >= kInterfaceButtonCount) std::abort();
    }

    ResetModFileState();
    ResetModsAndStyles();
    EnumerateModsAndStyles();
    const auto oneName = [](const std::string& name) {
        return name.size() <= kStyleTextLength && name.find_first_of("\\/:") == std::string::npos && name != "..";
    };
    for (std::int32_t i = 0; i < GetModRecordCount(); ++i) {
        const ModRecord& record = GetModRecord(i);
        if (record.name.size() > kStyleTextLength) std::abort();
        if (!record.folder.empty() && (record.folder.rfind("Mods\\", 0) != 0 || !oneName(record.ModName())))
            std::abort();
        for (const auto& table : record.styles)
            for (const StyleEntry& style : table)
                if (!oneName(style.dir) || style.dir.empty() || style.name.size() > kStyleTextLength) std::abort();
    }
    ResetModsAndStyles();

    const std::vector<CreditLine> lines = ReadCreditsFile(CFrontCredits::kCreditsFile);
    if (lines.size() > kMaxCreditLines) std::abort();
    for (const CreditLine& line : lines) {
        if (line.font < 0 || line.font >= static_cast<std::int32_t>(kCreditFonts.size())) std::abort();
        if (line.text.size() > kCreditPieceLength) std::abort();
        if (line.text.find_first_of(std::string("\n\0", 2)) != std::string::npos) std::abort();
    }

    {
        CKVTutorial tutorial(3);
        const std::size_t read = LoadTutorialSteps(tutorial, "db\\tutorial_fuzz.csv");
        auto& steps = tutorial.GetSteps();
        if (read != steps.size() || steps.size() > kMaxTutorialSteps) std::abort();
        for (const auto& step : steps) {
            if (step->command < -1 || step->command >= kTutCommandCount) std::abort();
            if (step->texts.size() != 0 && step->texts.size() != 2) std::abort();
            if (step->values.size() > 19) std::abort();
        }
        const std::size_t before = steps.size();
        const std::int32_t count = size > 0 ? static_cast<std::int32_t>(data[0]) * 40 - 100 : 0;
        tutorial.SetHistoryCount(count);
        const std::size_t dropped = before - steps.size();
        if (count <= 1 ? dropped != 0 : dropped != std::min<std::size_t>(before, static_cast<std::size_t>(count - 1)))
            std::abort();
    }
    return 0;
}
