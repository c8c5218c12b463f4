// Making a fuzz target's countries again where the last ones stood.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <typeinfo>

#include "ai/ai_country.h"
#include "core/memory_poison.h"
#include "core/script_reader.h"
#include "core/script_token.h"
#include "core/script_value.h"
#include "country/country.h"
#include "country/country_block.h"
#include "country/country_factory.h"
#include "country/special_countries.h"
#include "game/game.h"


namespace fuzz {

// A country takes over 120 KB with its relation table. The sanitizer keeps
// freed memory out of use for a long while, so a country deleted and made
// again for every input lands on fresh pages each time, which cost a third
// of an input. Here a country still in play at an input's end is taken
// down in place (its destructor runs, its memory is kept, poisoned, so a
// pointer left to it still stops the run), and the next input makes the
// same class there again and enters it as CreateCountry does. A country an
// input removed from play is made anew. The first country made for an
// index, and every so often one made again, is written as a save writes it:
// one made again must write the same text as the first, or the run stops.
class PristineCountries {
public:
    static constexpr std::int32_t kIndices = 8;

    // The country of the index as CreateCountry makes it (nothing when the
    // index already has one).
    CKVCountry* Make(std::int32_t index) {
        if (GetCountryByIndex(index) != nullptr) return GetCountryByIndex(index);
        Slot& slot = slots_[static_cast<std::size_t>(index)];
        if (slot.memory == nullptr) {
            CreateCountry(index);
            CKVCountry* made = GetCountryByIndex(index);
            if (made != nullptr && slot.type == nullptr) {
                slot.type = &typeid(*made);
                slot.size = SizeOf(*made);
                slot.fresh = Written(*made);
            }
            return made;
        }
        void* memory = slot.memory;
        slot.memory = nullptr;
        UnpoisonMemory(memory, slot.size);
        CKVCountry* made = Construct(*slot.type, memory);
        EnterNewCountry(index, made);
        if (slot.made++ % 64 == 0 && Written(*made) != slot.fresh) {
            std::fprintf(stderr, "A country made again at index %d differs from a new one:\n%s\n--- new:\n%s\n", index,
                         Written(*made).c_str(), slot.fresh.c_str());
            std::abort();
        }
        return made;
    }

    // Takes the index's country out of play: in place when it is of the
    // class first made there, else deleted.
    void TakeDown(std::int32_t index, CKVGame& game) {
        CKVCountry* country = GetCountryByIndex(index);
        if (country == nullptr) return;
        game.GetObjectList().Remove(country);
        Slot& slot = slots_[static_cast<std::size_t>(index)];
        if (slot.memory != nullptr || slot.type == nullptr || typeid(*country) != *slot.type) {
            delete country;
            return;
        }
        country->~CKVCountry();
        slot.memory = country;
        PoisonMemory(slot.memory, slot.size);
    }

private:
    struct Slot {
        const std::type_info* type = nullptr;
        std::size_t size = 0;
        void* memory = nullptr;
        std::string fresh;
        std::uint32_t made = 0;
    };

    // The classes CreateCountry makes for the target's controllers.
    static std::size_t SizeOf(const CKVCountry& country) {
        if (typeid(country) == typeid(CKVAI)) return sizeof(CKVAI);
        if (typeid(country) == typeid(CKVRebels)) return sizeof(CKVRebels);
        if (typeid(country) == typeid(CKVCountry)) return sizeof(CKVCountry);
        std::fprintf(stderr, "No way to make a %s again in place\n", typeid(country).name());
        std::abort();
    }
    static CKVCountry* Construct(const std::type_info& type, void* memory) {
        if (type == typeid(CKVAI)) return new (memory) CKVAI();
        if (type == typeid(CKVRebels)) return new (memory) CKVRebels();
        return new (memory) CKVCountry();
    }

    static std::string Written(CKVCountry& country) {
        ParseContext context("country", CLexer::ToText{});
        CLSList* block = WriteCountryBlock(country);
        if (block == nullptr) return {};
        block->AddRef();
        block->WriteText(&context, 0);
        block->Release();
        std::string text = context.lexer->GetWrittenText();
        text += typeid(country).name();
        return text;
    }

    Slot slots_[kIndices];
};

}  // namespace fuzz
