#include "country/event_kind_registry.h"

namespace {

// The record of each class agrees with its catalogue entry: the catalogue
// is the one source of sizes, and a record that disagrees does not build.
template <typename Kind, EventClass eventClass>
constexpr bool RecordMatchesCatalogue() {
    using Data = typename Kind::RecordType;
    constexpr EventClassInfo info = GetEventClassInfo(eventClass);
    if constexpr (requires { Data::kEntryWidth; }) {
        return info.IsCounted() && Data::kSize + 2 == info.size &&
               Data::kCountOffset == info.countOffset && Data::kEntryWidth == info.entrySize &&
               (info.maxCount == 0 || Data::kMaxEntries == info.maxCount);
    } else {
        return !info.IsCounted() && Data::kSize == info.size;
    }
}

struct Register {
    template <typename Kind, EventClass eventClass>
    void operator()() const {
        static_assert(RecordMatchesCatalogue<Kind, eventClass>(),
                      "a record disagrees with the catalogue");
        SetEventBuilder(eventClass, BuildReceivedEvent<Kind>);
    }
};

}  // namespace

void RegisterEventKinds() {
    RegisterCoreEventKinds();
    ForEachEventKind(Register{});
}
