// The goods of the sample world: db\goods.txt, the goods pictures and their
// texts.
#include "goods.h"

#include "bmp_files.h"
#include "worldgen.h"

namespace worldgen {

namespace {

// A climate's bit position is its enumerator value, so a climate numbered 2 becomes 4 and several
// climates join with |. ChooseProvinceGoods repeats this shift by hand, so the two must change
// together.
constexpr std::uint32_t Bit(Climate c) { return 1u << static_cast<unsigned>(c); }
constexpr std::uint32_t kDesertic = Bit(Climate::kDesertic);
constexpr std::uint32_t kTropical = Bit(Climate::kTropical);
constexpr std::uint32_t kTemperate = Bit(Climate::kTemperate);
constexpr std::uint32_t kNorth = Bit(Climate::kNContinental);
constexpr std::uint32_t kSouth = Bit(Climate::kSContinental);
constexpr std::uint32_t kTundra = Bit(Climate::kTundra);
constexpr std::uint32_t kArctic = Bit(Climate::kArctic);

// What goods.txt says of each good beside its name.
struct GoodsValues {
    int basePrice;
    const char* manufactory;  // luxury, weapons, navalequipment, refinery, goods
    bool income;
    // Pasted into the good's block unchanged: every line has to bring its own tab and closing
    // newline, or it would run into the manufactory line after it.
    const char* extra;        // further keys, one per line
};

// Built on the first call and never changed, so pointers to its elements stay valid afterwards.
// The order matters twice: a good's index picks its row in kValues and kDemandWords, and
// ChooseProvinceGoods counts through the goods in this order.
const std::vector<ModelGoods>& Goods() {
    static const std::vector<ModelGoods> goods = {
        {"grain", "Grain", kTemperate | kNorth | kSouth, false},
        {"wine", "Wine", kTemperate | kSouth, false},
        {"wool", "Wool", kTemperate | kNorth, false},
        {"cloth", "Cloth", kTemperate, false},
        {"fish", "Fish", kNorth | kTundra, false},
        {"fur", "Fur", kTundra | kArctic | kNorth, false},
        {"salt", "Salt", kDesertic, false},
        {"naval_supplies", "Naval Supplies", kNorth | kTundra, false},
        {"iron", "Iron", kNorth | kSouth, false},
        {"copper", "Copper", kSouth | kDesertic, false},
        {"gold", "Gold", kDesertic | kTropical | kSouth, true},
        {"spices", "Spices", kTropical, false},
        {"sugar", "Sugar", kTropical, false},
        {"cotton", "Cotton", kDesertic | kTropical, false},
        {"tobacco", "Tobacco", kTropical | kSouth, false},
        {"ivory", "Ivory", kTropical | kDesertic, false},
        {"tea", "Tea", kTemperate | kTropical, false},
        {"slaves", "Slaves", kTropical, false},
    };
    return goods;
}

// Rows carry no name and belong to the good at the same index in Goods(): row 10, price 20, is
// gold. A good added, moved or removed there needs the same change here and in kDemandWords.
const GoodsValues kValues[] = {
    {5, "goods", false, "\tland_support = yes\n\tmin_demand = 0.4\n\tmax_demand = 1.2\n\tbarrack = 0.01\n"},
    {8, "luxury", true, "\tcityrights = 0.02\n\tluxury = 0.05\n"},
    {6, "goods", false, "\tgoods = 0.05\n\tdemand = { cloth = 0.02 }\n"},
    {9, "goods", true, "\tcourthouse = 0.02\n\tdemand = { wool = 0.03 cotton = 0.02 }\n"},
    {4, "navalequipment", false, "\tnaval_support = yes\n\tshipyard = 0.02\n"},
    {10, "luxury", false, "\tcityrights = 0.03\n\tmax_demand = 2.0\n"},
    {5, "refinery", false, "\trefinery = 0.05\n"},
    {7, "navalequipment", true, "\tnaval_support = yes\n\tshipyard = 0.05\n\tnavalequipment = 0.05\n"},
    {8, "weapons", true, "\tland_support = yes\n\tbarrack = 0.03\n\tweapons = 0.06\n"},
    {7, "weapons", false, "\tweapons = 0.04\n\tdemand = { iron = 0.01 }\n"},
    {20, "luxury", false, "\tinflation = yes\n\tmin_demand = 1.0\n\tmax_demand = 1.0\n"},
    {15, "luxury", true, "\tluxury = 0.06\n\tmax_demand = 2.5\n"},
    {10, "refinery", true, "\trefinery = 0.06\n\tdemand = { slaves = 0.05 }\n"},
    {6, "goods", false, "\tgoods = 0.06\n"},
    {9, "refinery", false, "\tcityrights = 0.02\n\tdemand = { slaves = 0.03 }\n"},
    {12, "luxury", false, "\tluxury = 0.04\n"},
    {11, "luxury", false, "\tcourthouse = 0.02\n\tluxury = 0.03\n"},
    {8, "goods", false, "\tslaves = 1.0\n\tslaves_demand = 1\n"},
};

// The demand texts.
const char* kDemandWords[] = {"bread for the towns", "the tables of the rich", "the weavers",
                              "every market",        "the fasting days",       "winter coats",
                              "the larders",         "the shipyards",          "the smiths",
                              "the foundries",       "the treasuries",         "the kitchens of the rich",
                              "the sweet tooth",     "the weavers",            "the pipe smokers",
                              "the carvers",         "the tea houses",         "the plantations"};

void WriteGoods(World& world) {
    const auto& goods = Goods();
    // Goods() is a run-time vector that this check does not cover. Its length must also be 18,
    // because the loop below runs to goods.size() and indexes both arrays with it.
    static_assert(std::size(kValues) == 18 && std::size(kDemandWords) == 18);
    std::string text = "# The goods of the sample world.\n";
    const Palette palette = CubePalette();
    for (std::size_t i = 0; i < goods.size(); ++i) {
        const ModelGoods& g = goods[i];
        const GoodsValues& v = kValues[i];
        text += std::string(g.name) + " = {\n";
        text += "\tbase_price = " + std::to_string(v.basePrice) + "\n";
        text += v.extra;
        text += std::string("\tmanufactory = { type = ") + v.manufactory + " income = " + (v.income ? "yes" : "no") +
                " }\n";
        text += "}\n";
        std::string key;
        // Raises only a to z and leaves the underscore alone, so "naval_supplies" gives the key
        // GOODS_NAVAL_SUPPLIES.
        for (const char* c = g.name; *c != '\0'; ++c) key += static_cast<char>(*c >= 'a' && *c <= 'z' ? *c - 32 : *c);
        world.AddText("goods.csv", "GOODS_" + key, g.display);
        world.AddText("goods.csv", "GOODSDESC_" + key, std::string(g.display) + ", traded across the world.");
        world.AddText("goods.csv", "GOODSDMD_" + key, std::string("Wanted by ") + kDemandWords[i] + ".");
    }
    // "Nothing" gets texts and pictures but no block in goods.txt, so it is written outside the
    // loop.
    world.AddText("goods.csv", "GOODS_NOTHING", "Nothing");
    world.AddText("goods.csv", "GOODSDESC_NOTHING", "The province produces nothing to trade.");
    world.AddText("goods.csv", "GOODSDMD_NOTHING", "Nobody wants it.");
    world.WriteFile("db\\goods.txt", text);

    // A picture and a small picture per good, "nothing" included: a
    // round token in the good's own colour.
    auto picture = [&](const std::string& name, std::uint8_t colour) {
        // Distances are in half pixels, because the centre of an even-sized picture lies between
        // two pixels. At size 32, dx runs over the odd numbers from -31 to 31 and r is 30, a
        // radius of 15 pixels. In row 16 (dy = 1), x = 0 falls outside, x = 1 and 2 form the rim,
        // and the fill starts at x = 3.
        auto token = [&](int size) {
            return Bmp8(size, size, palette, [size, colour](int x, int y) -> std::uint8_t {
                const int dx = 2 * x - size + 1, dy = 2 * y - size + 1;
                const int r = size - 2;
                if (dx * dx + dy * dy > r * r) return 0;
                return dx * dx + dy * dy > (r - 3) * (r - 3) ? 255 : colour;
            });
        };
        world.WriteFile("gfx\\goods\\" + name + ".bmp", token(32));
        world.WriteFile("gfx\\goods\\small\\small_" + name + ".bmp", token(16));
    };
    // The remainder is taken before 2 is added, so colours lie between 2 and 217 and never meet
    // the 0 outside the token or the 255 of its rim. As 37 and 216 share no factor, no two goods
    // get the same colour; gold (i = 10) gets 370 % 216 + 2 = 156.
    for (std::size_t i = 0; i < goods.size(); ++i)
        picture(goods[i].name, static_cast<std::uint8_t>(2 + (i * 37) % 216));
    // None of the 18 goods lands on 200; the nearest is slaves with 199.
    picture("nothing", 200);
    world.WriteFile("gfx\\palettes\\palette_goods.bmp", PaletteBmp(palette));
}

}  // namespace

const std::vector<ModelGoods>& SampleGoods() { return Goods(); }

// Uses no random numbers, so the same province gets the same good on every run. The result points
// into the table of Goods() and is not the caller's to free.
const ModelGoods* ChooseProvinceGoods(const ModelProvince& province) {
    if (province.kind != ProvinceKind::kLand) return nullptr;
    const auto& goods = Goods();
    const std::uint32_t climate = 1u << static_cast<unsigned>(province.climate);
    // Precious metal in one hilly or mountainous province in five of the
    // climates that hold it.
    const bool rugged = province.terrain == "hills" || province.terrain == "mountains";
    std::vector<const ModelGoods*> fitting;
    for (const ModelGoods& g : goods) {
        if ((g.climates & climate) == 0) continue;
        if (g.precious) {
            // Returns at once, whatever ordinary goods also fit: a desert province in the hills
            // with id 25 gets gold.
            if (rugged && province.id % 5 == 0) return &g;
            // Precious goods stay out of the ordinary choice, so a flat province never receives
            // one.
            continue;
        }
        fitting.push_back(&g);
    }
    // Falls back to grain when no ordinary good lists the climate, which also keeps the remainder
    // below from dividing by zero.
    if (fitting.empty()) return &goods.front();
    // Neighbouring ids step through the list in turn. A desert province can have salt, copper,
    // cotton or ivory, so id 7 gives 7 % 4 = 3, ivory.
    return fitting[static_cast<std::size_t>(province.id) % fitting.size()];
}

// WriteGoods is in the unnamed namespace and cannot be named from another source file, so its step
// has to be declared here.
WORLDGEN_STEP("goods", kRankData, WriteGoods);

}  // namespace worldgen
