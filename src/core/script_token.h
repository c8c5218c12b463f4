// Tokens of the script text format (scenarios, saves, event files and a few
// databases) and its 522 keywords.
//
// Every word of a script file that is a keyword reaches the readers as that
// keyword's id, so that readers switch on numbers instead of comparing
// texts. The writer emits the same ids with the same texts, so a file the
// game writes reads back into the same tokens.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/kvid.h"

// Token types. 2, 9 and 10 only classify characters inside the lexer.
inline constexpr std::int32_t kTokenWord = 0;     // a character of a word (classification only)
inline constexpr std::int32_t kTokenEquals = 1;   // "="
inline constexpr std::int32_t kTokenQuote = 2;    // the double quote (classification only)
inline constexpr std::int32_t kTokenOpenBrace = 3;  // "{"
inline constexpr std::int32_t kTokenCloseBrace = 4;  // "}"
inline constexpr std::int32_t kTokenOpenParen = 5;  // "("
inline constexpr std::int32_t kTokenCloseParen = 6;  // ")"
inline constexpr std::int32_t kTokenComma = 8;    // ","
inline constexpr std::int32_t kTokenComment = 9;  // '!', '#' or ';' (classification only)
inline constexpr std::int32_t kTokenDirective = 10;  // the byte 0xA4 (classification only)
inline constexpr std::int32_t kTokenFirstKeyword = 11;
inline constexpr std::int32_t kTokenLastKeyword = 532;
inline constexpr std::int32_t kTokenNumber = 533;  // a word made only of digits, '.' and '-'
inline constexpr std::int32_t kTokenDecimal = 534;  // a decimal the program writes ("%.3f")
inline constexpr std::int32_t kTokenBool = 535;   // "yes" or "no" as the program writes them
inline constexpr std::int32_t kTokenString = 536;  // a quoted text, or any word that is no keyword
inline constexpr std::int32_t kTokenNewline = 537;  // layout the program writes
inline constexpr std::int32_t kTokenTab = 538;
inline constexpr std::int32_t kTokenBlank = 539;
inline constexpr std::int32_t kTokenEndOfFile = 540;

// The keywords in id order, from 11. Each entry is the keyword's exact text.
#define VASTMERE_SCRIPT_KEYWORDS(X) \
    X(MIL) X(DIP) X(ADM) X(oMIL) X(oDIP) X(oADM) X(inf) X(cav) X(art) X(infantry) X(cavalry) \
    X(artillery) X(history) X(technology) X(name) X(list) X(religion) X(values) X(country) \
    X(unit) X(landunit) X(navalunit) X(city) X(level) X(core) X(core_national) X(core_claim) \
    X(core_casusbelli) X(discovered) X(monopoly) X(location) X(dateCompleted) \
    X(province_revoltrisk) X(gold) X(globaldata) X(data) X(year) X(month) X(day) X(years) \
    X(months) X(days) X(date) X(january) X(february) X(march) X(april) X(may) X(june) X(july) \
    X(august) X(september) X(october) X(november) X(december) X(tag) X(control) X(warships) \
    X(galleys) X(transports) X(stability) X(colonists) X(merchants) X(manufactory) X(mine) \
    X(major) X(tradingpost) X(yes) X(no) X(monarch) X(wakemonarch) X(sleepmonarch) X(wakeleader) \
    X(sleepleader) X(deathdate) X(controlledprovinces) X(knownprovinces) X(ownedprovinces) \
    X(nationalprovinces) X(claimedprovinces) X(casusbelliprovinces) X(treasury) X(capital) \
    X(leader) X(rank) X(negotiation) X(fire) X(shock) X(siege) X(expirydate) X(diplomacy) \
    X(diplomats) X(relation) X(war) X(warexhaustion) X(atwar) X(casusbelli) X(permanent) \
    X(temporary) X(alliance) X(against) X(action) X(dynasticalliance) X(militaryalliance) \
    X(vassalization) X(annexation) X(type) X(loan) X(interest) X(amount) X(offset) X(land) \
    X(naval) X(trade) X(infra) X(value) X(group) X(te) X(pe) X(research) X(landthresholds) \
    X(navalthresholds) X(startdate) X(enddate) X(refusetrade) X(bank) X(cancelledloans) \
    X(increase) X(colonialnation) X(colonialattempts) X(conquistador) X(explorer) X(general) \
    X(admiral) X(privateer) X(traders) X(tweakable) X(fortress) X(coastal) X(basevalue) \
    X(monarchadm) X(nations) X(tradelevel) X(monarchdip) X(canceled) X(running) X(nation) \
    X(perfect) X(success) X(failure) X(monarchmil) X(manuf) X(delay) X(citylimit) X(colony) \
    X(buildingtime) X(carrack) X(galleon) X(battery) X(vaisseau) X(triple) X(galley) \
    X(transport) X(mercenaries) X(terrain_cost) X(clear) X(terrain_cost_mod) X(load) X(unload) \
    X(undiscovered) X(winter) X(storm) X(food) X(terrain) X(weather) X(poor) X(climate) \
    X(tropical) X(arctic) X(looted) X(distance) X(lastbankruptcy) X(lastpeace) X(extendedloans) \
    X(monarchtable) X(leadertable) X(cot) X(removecot) X(merchant) X(participant) X(breakvassal) \
    X(vassal) X(desc) X(picture) X(selectable) X(selectablenations) X(header) X(special) \
    X(remark) X(estimation) X(category) X(movement) X(port) X(attackers) X(defenders) \
    X(attackerscore) X(defenderscore) X(sreligion) X(sprite) X(bitmap) X(origin) X(frames) \
    X(speed) X(x) X(y) X(owned) X(continent) X(exists) X(static) X(status) X(palette) \
    X(inflation) X(manpower) X(peace) X(from) X(to) X(numberofcolonies) X(provinces) \
    X(newowners) X(cash) X(demanding) X(seperatefrom) X(seperateto) X(isbetter) X(scheduled) \
    X(background) X(shortcut) X(upper) X(lower) X(position) X(lighted) X(press) X(hold) X(up) \
    X(shadow) X(victorycondition) X(vpvalue) X(penvalue) X(vpdesc) X(vpcondition) \
    X(countrytactics) X(modifiers) X(morale) X(populationgrowth) X(historicalleader) \
    X(historicalmonarch) X(navalpercentage) X(landpercentage) X(tepercentage) X(pepercentage) \
    X(stabilitypercentage) X(treasurypercentage) X(ledger) X(opinion) X(income) X(military) \
    X(economy) X(lastmonthincome) X(lastmonthexpense) X(lastyearincome) X(lastyearexpense) \
    X(expense) X(thismonthincome) X(thismonthexpense) X(province) X(construction) X(flags) X(vp) \
    X(basevp) X(discoveries) X(discovery) X(emperor) X(elector) X(shipyard) X(barrack) \
    X(bailiff) X(cityrights) X(courthouse) X(establishments) X(establishment) X(changedreligion) \
    X(event) X(sleepevent) X(ai) X(same) X(neighbour) X(enemies) X(natives) X(empty) \
    X(importance) X(area) X(region) X(exploration) X(budget) X(activemissions) \
    X(archivedmissions) X(archivedgameevents) X(generic) X(flagname) X(population) X(attrition) \
    X(revolt) X(whiteman) X(tutorial) X(diplomaticdates) X(combatlosses) X(attritionlosses) \
    X(disbandlosses) X(minimum) X(extra) X(conquerable) X(annexable) X(vassalable) X(luxury) \
    X(weapons) X(navalequipment) X(refinery) X(goods) X(transparency) X(opacity) X(colonycost) \
    X(tpcost) X(merchantplacementcost) X(fortresscost) X(unitcost) X(manufactorycost) \
    X(efficiencymod) X(taxincomemod) X(inflationmod) X(revoltmod) X(landmaintenance) \
    X(navalmaintenance) X(countrydifficulty) X(countryeconomy) X(countrymilitary) \
    X(countrydiplomacy) X(absolutestartyear) X(startyear) X(endyear) X(development) X(patrol) \
    X(add_countryculture) X(loansize) X(remove_countryculture) X(provinceculture) X(eyr) \
    X(wealth) X(landtech) X(navaltech) X(army) X(navy) X(size) X(source) X(destination) \
    X(mecenat) X(expansion) X(interface) X(mouse) X(mapmode) X(map) X(zoom) X(state) X(units) \
    X(cover) X(assault) X(combat) X(movetime) X(siege_p) X(siege_d) X(siege_breaches) X(retreat) \
    X(wardates) X(playername) X(optionfile) X(gametype) X(saved) X(option) X(optionmode) \
    X(culture) X(policy) X(aristocracy) X(centralization) X(innovative) X(mercantilism) \
    X(offensive) X(quality) X(serfdom) X(set_ai_aggressive) X(set_difficulty) X(set_gamespeed) \
    X(set_fow) X(set_rand_events) X(set_hist_events) X(set_conq_capital) X(set_missions) \
    X(set_basevp) X(tutorialfile) X(group1) X(group2) X(group3) X(group4) X(group5) X(group6) \
    X(group7) X(group8) X(group9) X(group0) X(include) X(mission) X(minister) X(wilderness) \
    X(tax) X(ferocity) X(efficiency) X(tolerance) X(max) X(nationalism) X(badboy) X(addcore) \
    X(addcore_national) X(addcore_claim) X(addcore_casusbelli) X(removecore) \
    X(removecore_national) X(removecore_claim) X(removecore_casusbelli) X(access) X(warned) \
    X(guaranteed) X(religiousrevolt) X(colonialrevolt) X(heretic) X(conversion) \
    X(provincereligion) X(domestic) X(revoltrisk) X(revoltriskdate) X(dynastic) X(breakdynastic) \
    X(inherit) X(missionaries) X(gainmanufactory) X(losemanufactory) X(gainbuilding) \
    X(losebuilding) X(desertion) X(provincetax) X(provincemanpower) X(flag) X(setflag) \
    X(clrflag) X(trigger) X(and) X(or) X(not) X(dormant) X(which) X(free) X(countrysize) \
    X(action_a) X(action_b) X(action_c) X(action_d) X(command) X(style) X(random) X(conquer) \
    X(garrison) X(enemy) X(supply) X(owner) X(notsupply) X(base) X(front) X(strategic) \
    X(secedeprovince) X(independence) X(maxnatives) X(discover) X(hre) X(ai_chance) X(isvassal) \
    X(annex) X(giveaccess) X(givetrade) X(revoketrade) X(controlchange) X(ownerchange) X(someof) \
    X(number) X(set_ai_event_choices) X(cedeprovince) X(nativeattack) X(colonialcity) \
    X(isoverlord) X(breakoverlord) X(provincepopulation) X(populationpercent) X(cityname) \
    X(fortresslevel) X(cancelaccess) X(revokeaccess) X(pirates) X(privateers) X(defender) \
    X(alt_provincereligion) X(cityculture) X(truce) X(set_fow_owner) X(set_badboy_wars) \
    X(set_civil_wars) X(id)

// Keyword ids: KW_<keyword>, named after the keyword's exact text.
enum ScriptKeyword : std::int32_t {
    KW_FIRST_ = kTokenFirstKeyword - 1,
#define VASTMERE_KEYWORD_ID(name) KW_##name,
    VASTMERE_SCRIPT_KEYWORDS(VASTMERE_KEYWORD_ID)
#undef VASTMERE_KEYWORD_ID
    KW_END_
};
static_assert(KW_MIL == kTokenFirstKeyword && KW_id == kTokenLastKeyword);
static_assert(KW_country == 29 && KW_yes == 78 && KW_no == 79 && KW_type == 117 &&
              KW_x == 224 && KW_y == 225 && KW_event == 302 && KW_include == 428 &&
              KW_trigger == 472 && KW_not == 475);

inline constexpr int kKeywordCount = kTokenLastKeyword - kTokenFirstKeyword + 1;
static_assert(kKeywordCount == 522);

// The text of a keyword id; null for any other number.
const char* GetKeywordText(std::int32_t id);

// One token: its type and its text. The text always ends in a NUL and
// holds at most 1023 characters.
struct ScriptToken {
    static constexpr std::size_t kTextSize = 1024;
    static constexpr std::size_t kMaxTextLength = kTextSize - 1;

    std::int32_t type = 0;
    char text[kTextSize] = {};
    // Where the text's NUL is, as the token's own operations and the lexer
    // left it; a hint that lets copies skip measuring the text (it is
    // checked before use, so text written directly is copied right too).
    std::uint32_t length = 0;

    // Sets type and text; a longer text is cut to 1023 characters.
    void Set(std::int32_t newType, const char* newText);
    // Copies another token (only the bytes of its text).
    void CopyFrom(const ScriptToken& other);
    void Clear() {
        type = 0;
        text[0] = '\0';
        length = 0;
    }
    bool Is(std::int32_t t) const { return type == t; }
    static bool Is(const ScriptToken& token, std::int32_t t) { return token.type == t; }
    const char* GetText() const { return text; }

    // The writer's token makers: a number (533, "%d"), a decimal (534,
    // "%.3f" of the value), a truth value (535, "yes" or "no") and a
    // string (536, the text). Each sets this token and returns it.
    ScriptToken& FromInt(std::int32_t value);
    ScriptToken& FromFloat(double value);
    ScriptToken& FromBool(bool value);
    ScriptToken& FromString(const char* value);
};

// Formats a decimal the way script files hold it: "%.3f", independent of
// the C locale. Returns the length written (at most size - 1).
std::size_t FormatScriptDecimal(char* buffer, std::size_t size, double value);
// Formats an integer as "%d". Returns the length written.
std::size_t FormatScriptInt(char* buffer, std::size_t size, std::int32_t value);
