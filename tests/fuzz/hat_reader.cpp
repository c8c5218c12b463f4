// The key = value reader takes any bytes (settings.txt and the databases
// are outside input): it must never crash, loop or leave the tree in a
// state the writer or the defines reader cannot take.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/defines.h"
#include "core/hat.h"
#include "core/hat_reader.h"

namespace {

void Walk(association_list& list) {
    for (association& item : list) {
        if (association_list* children = item.get_children()) {
            Walk(*children);
            continue;
        }
        // Every conversion, each on its own copy, then in a chain.
        basic_value a = item.get_value(), b = a, c = a, d = a;
        a.as_bool();
        b.as_int();
        c.as_float();
        d.as_string();
        basic_value& value = item.get_value();
        value.c_str();
        value.as_float();
        value.as_int();
        value.as_bool();
        value.as_string();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto list = read_hat_string(text.c_str());

    Defines defines;
    defines.ReadFrom(list.get());

    std::string written = format_association_list(*list, 0);
    auto again = read_hat_string(written.c_str());
    Walk(*list);
    format_association_list(*list, 0);
    return 0;
}
