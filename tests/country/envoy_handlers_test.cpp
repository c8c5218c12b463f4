// The envoy pools as the use, get and bounced events move them.
#include <gtest/gtest.h>

#include "core/event.h"
#include "core/event_ids.h"
#include "economy_fixture.h"

namespace {

// Sends one generic event per row straight to a country's HandleEvent and checks the pool that the
// row names: use events take one envoy away, get and bounced events give one back. Results stop at
// the limits, so 0.5 colonists less one gives 0 and 5.5 plus one gives 6.
class EnvoyHandlersTest : public test::EconomyTest {};

TEST_F(EnvoyHandlersTest, PoolsMoveByOneWithinZeroAndTheirMaximum) {
    CKVCountry& k = Make(1);
    const struct {
        std::uint16_t type;
        float CKVCountry::*pool;
        float before, after;
    } cases[] = {
        {_CKVEVT_USE_COLONIST_, &CKVCountry::colonists, 2.5f, 1.5f},
        {_CKVEVT_USE_COLONIST_, &CKVCountry::colonists, 0.5f, 0.0f},
        {_CKVEVT_USE_DIPLOMAT_, &CKVCountry::diplomats, 3.0f, 2.0f},
        {_CKVEVT_USE_MERCHANT_, &CKVCountry::merchants, 1.0f, 0.0f},
        {_CKVEVT_USE_MISSIONARY_, &CKVCountry::missionaries, 0.0f, 0.0f},
        {_CKVEVT_GET_COLONIST_, &CKVCountry::colonists, 5.5f, 6.0f},
        {_CKVEVT_COLONISATION_BOUNCED_, &CKVCountry::colonists, 1.0f, 2.0f},
        {_CKVEVT_TRADEPOST_BOUNCED_, &CKVCountry::colonists, 1.0f, 2.0f},
        {_CKVEVT_GET_MERCHANT_, &CKVCountry::merchants, 6.0f, 6.0f},
        {_CKVEVT_GET_DIPLOMAT_, &CKVCountry::diplomats, 0.25f, 1.25f},
        {_CKVEVT_GET_MISSIONARY_, &CKVCountry::missionaries, 2.0f, 3.0f},
    };
    for (const auto& c : cases) {
        // Resetting all four pools to 4 before the row's own value goes in keeps rows independent
        // and gives the last check its number: whichever pool is tested, the other three must
        // still add up to 12.
        k.colonists = k.diplomats = k.merchants = k.missionaries = 4.0f;
        k.*c.pool = c.before;
        CKVGenericEvent event(c.type, k.GetID());
        EXPECT_EQ(k.HandleEvent(&event), kEventTaken);
        EXPECT_FLOAT_EQ(k.*c.pool, c.after) << c.type;
        // The other pools stay.
        const float others = k.colonists + k.diplomats + k.merchants + k.missionaries - k.*c.pool;
        EXPECT_FLOAT_EQ(others, 12.0f) << c.type;
    }
}

}  // namespace
