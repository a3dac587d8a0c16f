// The effect base's value-to-text conversions, read through the record as a
// host reads a display.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "tests/framework/probe_effect.h"
#include "tests/support/locale_guard.h"
#include "tests/support/plugin_fixture.h"

namespace {

// The values double as the display indices on which the probe switches, so the order must match
// its getParameterDisplay.
enum Conversion { floatText, dbText, hzText, msText, longText };

struct TextCase {
    Conversion conversion;
    float value;
    const char* text;
};

const std::string kMinusInfinity = "   -\xB0\xB0  ";
const std::string kOverflow = " Huge!  ";

// Stores the value in the current program, then reads the display whose index is the conversion.
// The value stays set afterwards, so each call has to bring its own.
std::string show(host::Plugin& plugin, Conversion conversion, float value) {
    plugin.setParameter(probe::valueParam, value);
    return plugin.parameterDisplay(conversion);
}

class TextConversions : public ::testing::TestWithParam<const char*> {
protected:
    // Loaded anew for each test, from the library that the test parameter names.
    std::unique_ptr<host::Plugin> plugin = host::Plugin::load(testing_support::testPluginPath(GetParam()));
};

TEST_P(TextConversions, TextsForEveryConversion) {
    // Float texts fill eight characters, so the fraction shrinks as the integer part grows, and
    // digits are cut, not rounded: 0.5 is -6.020599... dB and shows as -6.02059. The float nearest
    // 99999999 is 100000000, which is why it overflows. The period and millisecond cases assume a
    // rate of 44100: 44100 / 100 is 441, and 44100 samples last 1000 ms. A period of 0 shows as 0
    // instead of being divided by. Whole numbers are padded to seven places; a long negative one
    // is cut to its first eight characters.
    const TextCase cases[] = {
        {floatText, 3.5f, "3.500000"},
        {floatText, 123.456f, "123.4560"},
        {floatText, -2.5f, "-2.50000"},
        {floatText, 0.0f, "0.000000"},
        {floatText, -0.0f, "0.000000"},
        {floatText, 0.4f, "0.400000"},
        {floatText, 0.1f, "0.100000"},
        {floatText, 1234567.0f, "1234567."},
        {floatText, -123456.0f, "-123456."},
        // Six integer digits and the sign fill the eight characters; the fraction is dropped.
        {floatText, -999999.5f, "-999999."},
        {floatText, 9999999.0f, "9999999."},
        {floatText, 100000000.0f, " Huge!  "},
        {floatText, 99999999.0f, " Huge!  "},
        {floatText, -10000000.0f, " Huge!  "},
        // Too wide for eight characters: the overflow text rather than a lost digit.
        {floatText, 12345678.0f, " Huge!  "},
        {floatText, -1234567.0f, " Huge!  "},
        {floatText, std::numeric_limits<float>::quiet_NaN(), " Huge!  "},
        {floatText, std::numeric_limits<float>::infinity(), " Huge!  "},
        {dbText, 1.0f, "0.000000"},
        {dbText, 0.5f, "-6.02059"},
        {hzText, 0.0f, "0.000000"},
        {hzText, 100.0f, "441.0000"},
        {msText, 44100.0f, "1000.000"},
        {longText, 5.0f, "      5"},
        {longText, 12345678.0f, "12345678"},
        {longText, -123456789.0f, "-1234567"},
        {longText, 100000000.0f, " Huge!  "},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(show(*plugin, c.conversion, c.value), c.text) << "conversion " << c.conversion << " of " << c.value;
    EXPECT_EQ(show(*plugin, dbText, 0.0f), kMinusInfinity);
    EXPECT_EQ(show(*plugin, dbText, -1.0f), kMinusInfinity);
    // Read last, so that it covers all the texts shown above.
    EXPECT_EQ(plugin->textOverruns(), 0);
}

TEST_P(TextConversions, SameTextsUnderACommaLocale) {
    testing_support::CommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma is installed";
    EXPECT_EQ(show(*plugin, floatText, 123.456f), "123.4560");
    EXPECT_EQ(show(*plugin, dbText, 0.5f), "-6.02059");
    // Has no decimal mark, so it must look the same under any locale.
    EXPECT_EQ(show(*plugin, longText, 5.0f), "      5");
}

INSTANTIATE_TEST_SUITE_P(Builds, TextConversions, ::testing::Values("probe_first", "probe_later"));

// The later build works at extended precision; texts agree except within
// rounding error of a digit boundary.
TEST(TextConversionBuilds, AgreeAwayFromDigitBoundaries) {
    auto first = host::Plugin::load(testing_support::testPluginPath("probe_first"));
    auto later = host::Plugin::load(testing_support::testPluginPath("probe_later"));
    // Because digits are cut, a tiny difference in precision changes the last one when a result
    // lies right at a digit boundary. The two instances are therefore compared only on values
    // whose texts are expected to agree, with both signs and one to three integer digits.
    for (float value : {0.25f, 1.5f, -37.33f, 6.89f, 440.0f, 24.08f, -80.0f, 999.125f})
        EXPECT_EQ(show(*first, floatText, value), show(*later, floatText, value)) << value;
}

}  // namespace
