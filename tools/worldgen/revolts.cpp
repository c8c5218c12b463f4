// db\revolt.txt: where the countries that are not in play may rise. Each
// landless country takes a pocket of the landed country before it in the
// list as its core ("minimum", the host's last provinces, never its
// capital), the province beside the pocket as "extra", its capital among
// the core, and that land's technology group, culture and religion. Some
// landed countries get a block too (they may rise again once gone). Date
// windows and a few "yes" and "no" lists vary the records. The first
// landless country rises from the first landed country (the campaign's
// first selectable nation) in its poorest province besides the capital, a
// town short of a full city, from the start: that nation may release it.
// Also the texts of the messages of revolts, natives and civil wars.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "ai_preferences.h"
#include "countries.h"
#include "province_keys.h"
#include "religions_cultures.h"
#include "world_model.h"
#include "worldgen.h"

namespace worldgen {

namespace {

constexpr std::int32_t kStartYear = 1419;
constexpr const char* kRevoltMonths[] = {"january", "april", "july", "october"};

std::string DateBlock(std::int32_t year, std::size_t month) {
    std::string text = "{ day = 1 month = ";
    Add(text, {kRevoltMonths[month % std::size(kRevoltMonths)], " year = ", std::to_string(year), " }"});
    return text;
}

std::string IdList(const std::vector<std::int32_t>& ids) {
    std::string text = "{";
    for (std::int32_t id : ids) Add(text, {" ", std::to_string(id)});
    return text + " }";
}

struct RevoltBlock {
    const SampleCountry* country = nullptr;
    std::vector<std::int32_t> minimum;
    std::vector<std::int32_t> extra;
    std::int32_t continent = 0;
    const SampleCountry* host = nullptr;
    // Open from the start (else the window follows the list position).
    bool fromTheStart = false;
};

std::string Block(const WorldModel& model, const RevoltBlock& b, std::size_t n,
                  const std::vector<SampleCountry>& countries) {
    std::string text;
    Add(text, {b.country->tag, " = {\n"});
    if (!b.minimum.empty()) {
        const ProvinceFaith faith = ProvinceFaithOf(model, b.minimum.front());
        Add(text, {"\tminimum = ", IdList(b.minimum), "\n"});
        if (!b.extra.empty()) Add(text, {"\textra = ", IdList(b.extra), "\n"});
        Add(text, {"\tcapital = ", std::to_string(b.minimum.front()), "\n"});
        Add(text, {"\tculture = ", faith.culture, "\n\treligion = ", faith.religion, "\n"});
    }
    Add(text, {"\tgroup = ", kSampleTechGroups[static_cast<std::size_t>(b.continent) % std::size(kSampleTechGroups)], "\n"});
    // Windows: most open from the start, some later; every fourth ends.
    const std::int32_t from = b.fromTheStart ? kStartYear : kStartYear + static_cast<std::int32_t>(n % 3) * 15;
    // From the start: the campaign's first day (day 0).
    std::string opens = DateBlock(from, n);
    if (b.fromTheStart) {
        opens = "{ day = 0 month = january year = ";
        Add(opens, {std::to_string(kStartYear), " }"});
    }
    Add(text, {"\tdate = ", opens, "\n"});
    if (n % 4 == 3) Add(text, {"\texpirydate = ", DateBlock(from + 150, n + 1), "\n"});
    if ((n / 5) % 3 == 0 && b.host != nullptr) {
        // May rise from its host only.
        Add(text, {"\tyes = { ", b.host->tag, " }\n"});
    } else if ((n / 5) % 3 == 1 && n + 1 < countries.size()) {
        Add(text, {"\tno = ", countries[n + 1].tag, "\n"});
    }
    if (n % 6 == 5 && !b.fromTheStart) text += "\tvassal = no\n";
    Add(text, {"\tai = \"", SampleAIFileName(*b.country), "\"\n}\n"});
    return text;
}

std::string RevoltFile(const WorldModel& model, const std::vector<SampleCountry>& countries) {
    std::string text = "# Countries that may rise from rebel-held land, and where.\n";
    std::vector<bool> hosting(countries.size(), false);
    // The nearest landed country before the index (else after it) of two
    // provinces or more that hosts no pocket yet.
    auto findHost = [&](std::size_t i) -> const SampleCountry* {
        auto fits = [&](std::size_t k) {
            const SampleCountry& h = countries[k];
            return h.reserved.empty() && h.nationalProvinces.size() >= 2 && !hosting[k];
        };
        for (std::size_t k = i; k-- > 0;)
            if (fits(k)) return hosting[k] = true, &countries[k];
        for (std::size_t k = i + 1; k < countries.size(); ++k)
            if (fits(k)) return hosting[k] = true, &countries[k];
        return nullptr;
    };
    // The first landed country hosts the first landless one.
    std::size_t firstLanded = countries.size();
    for (std::size_t k = 0; k < countries.size() && firstLanded == countries.size(); ++k)
        if (countries[k].reserved.empty() && countries[k].nationalProvinces.size() >= 2) firstLanded = k;
    bool releasableWritten = false;
    for (std::size_t i = 0; i < countries.size(); ++i) {
        const SampleCountry& c = countries[i];
        if (!c.reserved.empty()) continue;
        RevoltBlock block;
        block.country = &c;
        if (c.nationalProvinces.empty() && !releasableWritten && firstLanded < countries.size()) {
            releasableWritten = true;
            hosting[firstLanded] = true;
            const SampleCountry& host = countries[firstLanded];
            block.host = &host;
            block.continent = host.continent;
            block.fromTheStart = true;
            // Its poorest province but the capital (the smallest town).
            const std::vector<std::int32_t>& land = host.nationalProvinces;
            std::int32_t poorest = land[1];
            for (std::size_t k = 2; k < land.size(); ++k)
                if (ProvinceIncome(model, model.Province(land[k])) < ProvinceIncome(model, model.Province(poorest)))
                    poorest = land[k];
            block.minimum = {poorest};
        } else if (c.nationalProvinces.empty()) {
            const SampleCountry* found = findHost(i);
            if (found == nullptr) continue;
            const SampleCountry& host = *found;
            block.host = found;
            const std::vector<std::int32_t>& land = host.nationalProvinces;
            block.continent = host.continent;
            // The host keeps its first province (its capital).
            if (land.size() >= 3) {
                block.minimum = {land[land.size() - 2], land[land.size() - 1]};
                block.extra = {land[land.size() - 3]};
            } else if (land.size() == 2) {
                block.minimum = {land[1]};
            }
        } else if (i % 10 == 1) {
            block.continent = c.continent;
            block.minimum = {c.nationalProvinces.front()};
        } else {
            continue;
        }
        text += Block(model, block, i, countries);
    }
    return text;
}

void WriteRevolts(World& world) {
    const std::vector<SampleCountry> countries = BuildSampleCountries(world);
    world.WriteFile("db\\revolt.txt", RevoltFile(world.Model(), countries));
    const std::pair<const char*, const char*> texts[] = {
        {"REVOLT", "Rebels have risen in %s."},
        {"REVOLTOTHER", "Rebels have risen in %s against %s."},
        {"NATIVES", "Natives attacked %s, but the settlers held out."},
        {"NATIVESKILL", "Natives destroyed the settlement in %s."},
        {"CWARUS", "Civil war has broken out in our country."},
        {"CWAROTHER", "Civil war has broken out in %s."},
    };
    for (const auto& [key, value] : texts) world.AddText("misc.csv", key, value);
}

}  // namespace

WORLDGEN_STEP("revolts", kRankData, WriteRevolts);

}  // namespace worldgen
