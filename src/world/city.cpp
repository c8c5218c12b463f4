#include "world/city.h"

#include <cmath>

#include "core/defines.h"
#include "core/new_text.h"
#include "core/script_reader.h"
#include "game/date_block.h"
#include "world/Province.h"

namespace {
float g_rank[9];
float g_colonial[4];
float g_size[7];
bool g_thresholdsBuilt = false;

void EnsureThresholds() {
    if (!g_thresholdsBuilt) InitCityPopulationThresholds();
}

float Threshold(const float* table, std::int32_t count, std::int32_t i) {
    EnsureThresholds();
    return i >= 0 && i < count ? table[i] : 0.0f;
}
}  // namespace

void InitCityPopulationThresholds() {
    const float c = static_cast<float>(static_cast<std::int32_t>(GetDefine(DEF_PROV_COLONIAL_CITY_POP)));
    const float p = static_cast<float>(static_cast<std::int32_t>(GetDefine(DEF_PROV_CITY_POP)));
    const float m = static_cast<float>(static_cast<std::int32_t>(GetDefine(DEF_PROV_MAX_POPULATION)));
    for (int k = 1; k <= 9; ++k) g_rank[k - 1] = c * static_cast<float>(k) / 10.0f;
    g_colonial[0] = c;
    g_colonial[1] = c + (p - c) / 4.0f;
    g_colonial[2] = c + 3.0f * (p - c) / 4.0f;
    g_colonial[3] = p;
    const float sizes[7] = {p, 2 * p, 4 * p, 8 * p, 16 * p, 40 * p, m};
    for (int i = 0; i < 7; ++i) g_size[i] = sizes[i];
    g_thresholdsBuilt = true;
}

float GetCityRankThreshold(std::int32_t i) { return Threshold(g_rank, 9, i); }
float GetCityColonialThreshold(std::int32_t i) { return Threshold(g_colonial, 4, i); }
float GetCitySizeThreshold(std::int32_t i) { return Threshold(g_size, 7, i); }

void CKVFortress::SetLevel(float level) {
    if (!(level >= 0.0f)) level = 0.0f;
    level_ = level > 6.0f ? 6.0f : level;
}

CLSList* CKVFortress::WriteScript() {
    auto* list = new CLSList();
    list->Append(new CLSymbol(new CLFloat(level_), KW_level));
    if (increase != 0) {
        list->Append(new CLSymbol(WriteDate(date), KW_date));
        list->Append(new CLSymbol(new CLBool(true), KW_increase));
    }
    return list;
}

int CKVFortress::Read(ParseContext* context) {
    // A file that ends inside the block fails it like an unexpected key.
    const int answer = ReadBlockTriples(context, [&]() {
        const ScriptToken& value = context->value;
        switch (context->key.type) {
            case KW_level:
                if (value.type == kTokenNumber || value.type == kTokenDecimal)
                    SetLevel(static_cast<float>(ScriptTextToInt(value.text)));
                return 1;
            case KW_date:
                if (value.type != kTokenOpenBrace) {
                    ReportParseError(context, "No left curly");
                    return 1;
                }
                {
                    const int result = ReadDate(context, date);
                    return result < 0 ? result : 1;
                }
            case KW_increase:
                if (value.type == KW_yes) increase = 1;
                return 1;
            default:
                ReportParseError(context, "Fortress : Unexpected field");
                return -2;
        }
    });
    return answer == -1 ? -2 : answer;
}

const char* GetFortressLevelKey(float level) {
    static const char* const kKeys[] = {"EYRFORT0", "EYRFORT1", "EYRFORT2", "EYRFORT3",
                                        "EYRFORT4", "EYRFORT5", "EYRFORT6"};
    if (level >= 0.0f && level < 6.0f) return kKeys[static_cast<int>(level)];
    return kKeys[6];
}

const char* GetFortressLevelText(float level) { return GetText(GetFortressLevelKey(level)); }

void CKVCity::SetPopulation(float population) {
    if (std::isnan(population)) return;
    population_ = population;
    ClassifyPopulation();
    const float highest = GetCitySizeThreshold(6);
    if (population_ > highest) population_ = highest;
}

void CKVCity::ClassifyPopulation() {
    EnsureThresholds();
    sizeClass_ = 6;
    for (std::int32_t i = 0; i < 7; ++i) {
        if (g_size[i] >= population_) {
            sizeClass_ = i;
            break;
        }
    }
    populationRank_ = 8;
    for (std::int32_t i = 0; i < 9; ++i) {
        if (g_rank[i] > population_) {
            populationRank_ = i + 1;
            break;
        }
    }
    colonyClass_ = 3;
    for (std::int32_t i = 0; i < 4; ++i) {
        if (g_colonial[i] >= population_) {
            colonyClass_ = i;
            break;
        }
    }
    cityValue_ = IsFullCity() ? 1.0f + static_cast<float>(sizeClass_) / 6.0f
                              : static_cast<float>(populationRank_) / 10.0f;
}

bool CKVCity::IsFullCity() const { return population_ >= GetCitySizeThreshold(0); }
bool CKVCity::IsColony() const { return population_ < GetCityColonialThreshold(0); }
bool CKVCity::IsColonialCity() const { return !IsColony() && !IsFullCity(); }

std::int32_t CKVCity::GetPictureLevel() const {
    if (IsFullCity()) return sizeClass_ + 9;
    if (IsColonialCity()) return colonyClass_ + 6;
    return populationRank_ * 6 / 10;
}

std::int32_t CKVCity::GetFortressLevel() const { return static_cast<std::int32_t>(fortress_.GetLevel()); }

std::int32_t CKVCity::GetImprovementUnderConstruction(const GameDate& today) const {
    if (running < 0 || running >= kImprovementCount || improvements[running] != 0) return kNoImprovement;
    if (!IsDateBefore(today, dateCompleted)) return kNoImprovement;
    return running;
}

bool CProvince::IsColony() const { return city_ == nullptr || city_->IsColony(); }
bool CProvince::IsCapital() const { return city_ != nullptr && city_->IsCapital(); }
