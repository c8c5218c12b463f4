// The sample game: the generated sample world loaded into a test's data
// folder and a game made on it, without any scenario file: the religions,
// cultures and the provinces' map data read, the countries of
// db\countries.txt created (all but the hidden one) and each owning and
// controlling its national (tot) provinces, the first of them its capital.
// Each owned land province holds a city of its country, its population
// from the province's tax value (125 × 2^(tax − 2): colonies, colonial and
// full cities all occur); the capital's city is marked capital with a
// fortress of level 2, every fourth province (by id) has a fortress of
// level 1, every third full city a built manufactory. Every other country
// holds a trading post in a land province of another continent than its
// capital's that no one held (the province becomes its own, without a
// city). Every owned coastal full city has a port; a few countries keep a
// fleet in the sea zone of their first port, and the pirates lurk with
// fleets of their own off some coasts. The wanted centres of trade stand at
// the best candidates, every owned land province is assigned to one, and
// the blockades, piracy and supply networks are computed. The database's
// default emperor holds the empire's title, and land with natives is left
// to colonise. Later issues grow it; world tests build on it.
#pragma once

#include <gtest/gtest.h>

#include "support/data_folder.h"
#include "support/engine_state.h"
#include "support/sample_game_setup.h"

namespace test {

// A fixture with a clean engine, a data folder and the sample game.
class SampleGameTest : public EngineStateTest {
protected:
    SampleGameTest() : game(data) {}

    DataFolder data;
    SampleGame game;
};

}  // namespace test
