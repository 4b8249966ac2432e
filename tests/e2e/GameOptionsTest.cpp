// The executable's command line: numbers strictly within their ranges, no empty file names, no
// option taken for another's value, no option that would do nothing in the chosen mode.
#include <gtest/gtest.h>

#include "app/GameOptions.h"

namespace {

// Runs every row through app::ParseOptions and expects exactly one error containing the row's
// text. A row that combines options must therefore break a single rule, or the count check fails
// before the wording is looked at.
TEST(GameOptionsTest, BadValuesAreErrorsNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        // Searched for inside the message, so a row may give only the start of it; the first row
        // spells out the whole range and the later number rows stop at "a whole number".
        const char* error;
    };
    // The number rows sit on the edges of the range: 10000001 is one past the largest count that
    // GoodValuesAreTaken accepts, and -1 is one below the smallest. A sign, a space, a trailing
    // letter, an exponent and an empty text are refused too.
    const Case cases[] = {
        {{"--frames", "99999999999999999999"}, "--frames takes a whole number of frames from 0 to 10000000"},
        {{"--frames", "10000001"}, "--frames takes a whole number"},
        {{"--frames", "-1"}, "--frames takes a whole number"},
        {{"--frames", "+5"}, "--frames takes a whole number"},
        {{"--frames", " 5"}, "--frames takes a whole number"},
        {{"--frames", "5x"}, "--frames takes a whole number"},
        {{"--frames", ""}, "--frames takes a whole number"},
        {{"--window-frames", "1e3"}, "--window-frames takes a whole number"},
        {{"--frames"}, "--frames needs a value"},
        {{"--data-dir", ""}, "--data-dir needs a name, not an empty text"},
        {{"--trace", ""}, "--trace needs a name"},
        {{"--scenario", ""}, "--scenario needs a name"},
        {{"--config", ""}, "--config needs a name"},
        {{"--fast"}, "unknown option '--fast'"},
        {{"--fault", "admob.noFill"}, "--fault: 'admob.noFill' is not network.fault=value"},
        {{"--fault", "unity.noFill=true"}, "--fault: 'unity.noFill=true': the networks are admob and max"},
        {{"--fault", "max.reward=sometimes"}, "--fault: 'max.reward=sometimes': 'reward' is one of"},
        {{"--fault", "max.slow=true"}, "--fault: 'max.slow=true': unknown key 'slow'"},
        {{"--fault", "admob.banner.noFill=true"}, "--fault: 'admob.banner.noFill=true': faults act on full-screen"},
        {{"--force-chain", "rewarded=maxInterstitial"},
         "--force-chain: 'rewarded=maxInterstitial': 'maxInterstitial' is not a source of the rewarded chain"},
        {{"--data-dir", "--headless"}, "--data-dir needs a value, not the option '--headless'"},
        {{"--trace", "--frames", "5"}, "--trace needs a value, not the option '--frames'"},
        {{"--headless", "--screenshot", "x.png"}, "--screenshot acts only in the windowed game, not with --headless"},
        {{"--headless", "--window-frames", "5"}, "--window-frames acts only in the windowed game, not with --headless"},
        {{"--scenario", "s.json", "--screenshot", "x.png"},
         "--screenshot acts only in the windowed game, not with --scenario"},
        {{"--scenario", "s.json", "--frames", "5"}, "--frames does nothing with --scenario"},
        {{"--headless", "--record", "s.json"}, "--record acts only in the windowed game, not with --headless"},
        {{"--scenario", "s.json", "--record", "r.json"},
         "--record acts only in the windowed game, not with --scenario"},
        {{"--record", ""}, "--record needs a name"},
    };
    for (const Case& c : cases) {
        // The joined arguments label a failure with its row, since all rows share the assertions
        // below.
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        app::ParseResult r = app::ParseOptions(c.args);
        // Fatal, because the next line reads errors[0]; a failing row also ends the test, so the
        // rows after it are not tried. For "--trace --frames 5" the count of one means the
        // leftover words bring no second complaint.
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_NE(r.errors[0].find(c.error), std::string::npos) << r.errors[0];
    }
}

TEST(GameOptionsTest, GoodValuesAreTaken) {
    app::ParseResult r =
        app::ParseOptions({"--frames", "0", "--window-frames", "10000000", "--data-dir", "d", "--verbose"});
    ASSERT_TRUE(r.errors.empty());
    // Both ends of the range are taken: 0 here and 10000000 for the window frames.
    EXPECT_EQ(r.options.frames, 0);
    EXPECT_EQ(r.options.windowFrames, 10000000);
    EXPECT_EQ(r.options.dataDir, "d");
    EXPECT_TRUE(r.options.verbose);
    // Leading zeros are allowed and do not change the value.
    EXPECT_EQ(app::ParseOptions({"--frames", "007"}).options.frames, 7);
    const std::vector<std::string> faults{"admob.noFill=true", "max.reward=twice", "max.loadLatency=2.5"};
    // A repeated option adds to its list. The vectors are compared whole, so the order given and
    // the exact text of each fault must be kept.
    EXPECT_EQ(app::ParseOptions({"--fault", faults[0], "--fault", faults[1], "--fault", faults[2]}).options.faults,
              faults);
    const std::vector<std::string> scoped{"max.rewarded.noFill=1", "admob.staticInterstitial.reward=twice"};
    EXPECT_EQ(app::ParseOptions({"--fault", scoped[0], "--fault", scoped[1]}).options.faults, scoped);
    const std::vector<std::string> chains{"rewarded=admobRewardedInterstitial", "interstitial=default"};
    EXPECT_EQ(app::ParseOptions({"--force-chain", chains[0], "--force-chain", chains[1]}).options.forcedChains, chains);
}

}  // namespace
