// The shared display rules effects format their values with.
#include "framework/display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "tests/support/locale_guard.h"

namespace {

// Runs a display rule on a buffer filled with 'x' and returns its text. Any byte after the
// terminator that is no longer 'x' is reported as a failure, but the text is still returned so
// that the caller's comparison runs as well.
template <typename Rule, typename Value>
std::string shown(Rule rule, Value value) {
    char text[64];
    std::memset(text, 'x', sizeof text);
    rule(value, text);
    const std::size_t length = std::strlen(text);
    for (std::size_t i = length + 1; i < sizeof text; ++i)
        if (text[i] != 'x') ADD_FAILURE() << "written past the terminator of '" << text << "'";
    return text;
}

TEST(DisplayRules, PercentBalancePan) {
    // The float nearest 0.29 lies just below it, so the percentage is about 28.999999 and is cut
    // to 28.
    EXPECT_EQ(shown(percentText, 0.29f), "   28%");
    EXPECT_EQ(shown(percentText, 1.0f), "   100%");
    EXPECT_EQ(shown(percentText, 0.0f), "   0%");
    EXPECT_EQ(shown(balanceText, 0.5f), "   50:50 ");
    // The two shares are cut separately, 66.7 to 66 and 33.3 to 33, so they need not add up to
    // 100.
    EXPECT_EQ(shown(balanceText, 0.333f), "   66:33 ");
    EXPECT_EQ(shown(balanceText, 0.0f), "   100:0 ");
    EXPECT_EQ(shown(panText, 0.0f), "  <100");
    EXPECT_EQ(shown(panText, 0.5f), "  <C>  ");
    EXPECT_EQ(shown(panText, 1.0f), "  100>");
    // The distance from the centre is scaled by 200 and cut: 0.0025 gives 0.5 and so the centre
    // text. The floats for 0.49 and 0.51 lie slightly nearer the centre than 0.01, which gives
    // just under 2 and shows as 1.
    EXPECT_EQ(shown(panText, 0.4975f), "  <C>  ");
    EXPECT_EQ(shown(panText, 0.49f), "  <1");
    EXPECT_EQ(shown(panText, 0.51f), "  1>");
}

TEST(DisplayRules, TwoDecimalsAndDecibels) {
    EXPECT_EQ(shown(fixed2Text, -37.3306), "  -37.33");
    EXPECT_EQ(shown(fixed2Text, 6.885), "  6.88");  // the binary value lies below the half
    EXPECT_EQ(shown(fixed2Text, 0.0), "  0.00");
    // The sign survives even when all the digits shown are zero.
    EXPECT_EQ(shown(fixed2Text, -0.001), "  -0.00");
    EXPECT_EQ(shown(decibelText, 0.5), "  -6.02");
    // Zero and negative levels have no logarithm and share one fixed text.
    EXPECT_EQ(shown(decibelText, 0.0), "   -\xB0\xB0  ");
    EXPECT_EQ(shown(decibelText, -2.0), "   -\xB0\xB0  ");
}

TEST(DisplayRules, OutOfRangeValuesStayShort) {
    EXPECT_EQ(shown(fixed2Text, std::numeric_limits<double>::quiet_NaN()), " Huge!  ");
    EXPECT_EQ(shown(fixed2Text, 1e300), " Huge!  ");
    EXPECT_EQ(shown(fixed2Text, -std::numeric_limits<double>::infinity()), " Huge!  ");
    // The whole-number rules have no overflow text: NaN becomes 0 and larger magnitudes stop at
    // the largest 32-bit integer.
    EXPECT_EQ(shown(percentText, std::numeric_limits<float>::quiet_NaN()), "   0%");
    EXPECT_EQ(shown(percentText, 3e38f), "   2147483647%");
    EXPECT_EQ(shown(panText, -3e38f), "  <2147483647");
}

TEST(DisplayRules, WholeHertzIsNearestToOneHalfBelowHalvesToEven) {
    const struct {
        double hz;
        int whole;
    } cases[] = {{2875.0, 2874}, {2876.0, 2876}, {440.7, 440}, {441.2, 441}, {59.99999, 59}, {0.0, 0}, {1.0, 0}};
    for (const auto& c : cases) EXPECT_EQ(wholeHertz(c.hz), c.whole) << c.hz;
    EXPECT_EQ(wholeHertz(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(wholeHertz(1e300), 2147483647);
}

TEST(DisplayRules, IndependentOfTheLocale) {
    testing_support::CommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma is installed";
    // Formatting that followed the C locale would write a comma in place of the point here.
    EXPECT_EQ(shown(fixed2Text, -37.3306), "  -37.33");
    EXPECT_EQ(shown(decibelText, 0.5), "  -6.02");
}

TEST(ProgramNames, TruncatedToTheFieldAndZeroFilled) {
    char field[8];
    std::memset(field, 'x', sizeof field);
    copyTruncated(field, "Much too long a name");
    // Eight bytes hold seven characters and the terminator.
    EXPECT_STREQ(field, "Much to");
    copyTruncated(field, "Ab");
    EXPECT_STREQ(field, "Ab");
    // The longer name copied before left characters behind the new terminator, so this fails
    // unless the whole rest of the field is cleared.
    for (std::size_t i = 2; i < sizeof field; ++i) EXPECT_EQ(field[i], 0);
}

}  // namespace
