#include "person_names.h"

#include <iterator>

namespace worldgen {

namespace {

// Six families of languages; a culture speaks the family of its number
// modulo six and gives its family names a sound of its own (its
// syllables are rotated by the culture's number).
struct Speech {
    const char* given[kGivenNamesPerCulture];
    const char* syllables[8];
    const char* ending;  // closes the family name
};

constexpr Speech kSpeeches[] = {
    {{"Aurel", "Benedo", "Caspian", "Damiro", "Elio", "Fausto", "Galvan", "Lucan", "Mirel", "Oderic"},
     {"val", "ter", "mor", "din", "sa", "ric", "lo", "ben"}, "i"},
    {{"Arnulf", "Bjarke", "Dagmar", "Eskil", "Gorm", "Halvar", "Ingolf", "Rurik", "Sigvald", "Torvald"},
     {"ost", "var", "grim", "hal", "dor", "ulf", "ken", "bra"}, "sen"},
    {{"Akhtar", "Batu", "Dzhan", "Ergen", "Jochi", "Kaidan", "Mergen", "Orkhan", "Temur", "Yesun"},
     {"ka", "zim", "tar", "oru", "bek", "san", "il", "dra"}, "ov"},
    {{"Amir", "Farid", "Hakim", "Jalil", "Karim", "Nasir", "Qadir", "Rashid", "Tariq", "Zahir"},
     {"al", "sha", "rim", "qa", "mir", "tas", "hun", "ez"}, "i"},
    {{"Aedan", "Bran", "Cadoc", "Deryn", "Emrys", "Gwion", "Idris", "Madoc", "Owain", "Tegid"},
     {"fen", "wyl", "aed", "bry", "cor", "nan", "lis", "tor"}, "an"},
    {{"Ahiga", "Enapay", "Hotah", "Kele", "Makya", "Nayati", "Ohanze", "Paytah", "Tahoma", "Wapi"},
     {"ena", "mau", "pol", "ria", "tek", "oa", "lan", "vu"}, "wa"},
};

}  // namespace

std::string PersonName(std::int32_t culture, std::uint32_t given,
                       const std::function<std::uint32_t(std::uint32_t)>& below) {
    const auto number = static_cast<std::uint32_t>(culture < 0 ? -culture : culture);
    constexpr auto kSyllables = static_cast<std::uint32_t>(std::size(Speech{}.syllables));
    constexpr auto kSpeechCount = static_cast<std::uint32_t>(std::size(kSpeeches));
    const Speech& speech = kSpeeches[number % kSpeechCount];
    std::string family;
    const std::uint32_t parts = 2 + below(2);
    for (std::uint32_t i = 0; i < parts; ++i)
        family += speech.syllables[(below(kSyllables) + number / kSpeechCount) % kSyllables];
    // A family name ending as its speech ends them, now and then.
    if (below(3) == 0) family += speech.ending;
    family[0] = static_cast<char>(family[0] - 'a' + 'A');
    return std::string(speech.given[given % kGivenNamesPerCulture]) + " " + family;
}

}  // namespace worldgen
