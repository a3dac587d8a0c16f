// opfx info with --json, --ranges, --param and --program, and the parameter
// properties a plug-in gives: the JSON parses and carries the text's numbers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>

#include "tests/cli/cli_harness.h"

namespace cli_test {
namespace {

using Json = nlohmann::json;

// Runs opfx info on several plug-ins, mostly once for text and once for JSON, and checks that both
// give the same facts. lines() cuts the text at newlines, and parameterRows() builds on it to turn
// the parameter table into cells that can be compared with JSON fields one by one. The later tests
// look at choices, at properties that a plug-in supplies itself, and at fields that must be absent
// when nothing supplies or requests them.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The rows of the text's parameter table, split at runs of two or more blanks.
std::vector<std::vector<std::string>> parameterRows(const std::string& text) {
    // Collects from the line after "parameters" up to the next empty line, so the column header
    // becomes row 0 and parameter i is row i + 1.
    std::vector<std::vector<std::string>> rows;
    bool inTable = false;
    for (const std::string& line : lines(text)) {
        if (line == "parameters") {
            inTable = true;
            continue;
        }
        if (!inTable) continue;
        if (line.empty()) break;
        std::vector<std::string> cells;
        std::string cell;
        for (std::size_t i = 0; i < line.size(); ++i) {
            // Only two or more blanks end a cell. A single one belongs to the text, so "Mid Hz"
            // stays one cell. The blanks that indent a line add no cell, because the cell is still
            // empty then.
            if (line[i] == ' ' && (i + 1 < line.size() && line[i + 1] == ' ')) {
                if (!cell.empty()) cells.push_back(cell);
                cell.clear();
                while (i + 1 < line.size() && line[i + 1] == ' ') ++i;
            } else {
                cell += line[i];
            }
        }
        if (!cell.empty()) cells.push_back(cell);
        // An empty column leaves no cell behind, so a parameter without a label would give a
        // shorter row and shift the cells after it.
        rows.push_back(cells);
    }
    return rows;
}

TEST(InfoJson, CarriesTheNumbersAndTextsOfTheTextOutput) {
    // One value is given as display text with a unit and one as a plain normalized number, to
    // cover both ways of setting a parameter.
    const std::vector<std::string> settings{"--program", "3", "-p", "Mid Hz=1 kHz", "-p", "Lo dB=0.7", "--ranges"};
    std::vector<std::string> textArgs{"info", plugin("paraeq")};
    textArgs.insert(textArgs.end(), settings.begin(), settings.end());
    const Outcome text = runOpfx(textArgs);
    ASSERT_EQ(text.status, 0) << text.err;
    // The JSON run takes the very same arguments plus --json, so a difference can only come from
    // the output format.
    std::vector<std::string> jsonArgs = textArgs;
    jsonArgs.push_back("--json");
    const Outcome json = runOpfx(jsonArgs);
    ASSERT_EQ(json.status, 0) << json.err;
    const Json info = Json::parse(json.out);

    EXPECT_EQ(info["unique_id"], "Kq1g");
    EXPECT_EQ(info["unique_id_hex"], "0x4B713167");
    EXPECT_NE(text.out.find("unique ID      Kq1g (0x4B713167)"), std::string::npos);
    EXPECT_EQ(info["inputs"], 1);
    EXPECT_EQ(info["outputs"], 1);
    EXPECT_EQ(info["current_program"], 3);
    EXPECT_NE(text.out.find("  *   3  "), std::string::npos) << text.out;
    EXPECT_EQ(info["programs"].size(), 32u);

    const auto rows = parameterRows(text.out);
    ASSERT_EQ(rows.size(), info["parameters"].size() + 1);  // and the header
    EXPECT_EQ(rows[0], (std::vector<std::string>{"index", "name", "display", "label", "value", "at 0", "at 0.5", "at 1",
                                                 "choice"}));
    for (std::size_t i = 0; i < info["parameters"].size(); ++i) {
        const Json& p = info["parameters"][i];
        const auto& row = rows[i + 1];
        // Must hold before the cells are indexed; a shorter row would be read past its end.
        ASSERT_EQ(row.size(), 9u) << i;
        EXPECT_EQ(row[0], std::to_string(i));
        EXPECT_EQ(row[1], p["name"]);
        EXPECT_EQ(row[2], p["display"]);
        EXPECT_EQ(row[3], p["label"]);
        char value[32];
        // Formatted with the six decimals of the text table, so the comparison is between strings
        // and needs no tolerance.
        std::snprintf(value, sizeof value, "%.6f", static_cast<double>(p["value"]));
        EXPECT_EQ(row[4], value);
        EXPECT_EQ(row[5], p["range"]["at_0"]);
        EXPECT_EQ(row[6], p["range"]["at_0.5"]);
        EXPECT_EQ(row[7], p["range"]["at_1"]);
        EXPECT_EQ(row[8], p["range"]["choice"] ? "yes: " : "no");
    }
    EXPECT_EQ(info["parameters"][0]["display"], "1000.00");
    // The comparison needs 0.7f, not 0.7: the JSON library holds doubles, and the float widened to
    // double is about 0.69999999.
    EXPECT_EQ(info["parameters"][6]["value"], 0.7f);
    // One entry for each -p, in the order given; --program adds none.
    EXPECT_EQ(info["settings"].size(), 2u);
    EXPECT_EQ(info["settings"][0]["display"], "1000.00 Hz");
}

TEST(InfoJson, RangesNameTheTextsOfAChoice) {
    // No separate status check is needed: parse() throws on output that is not JSON, which fails
    // the test.
    const Json info = Json::parse(runOpfx({"info", plugin("stagephaser"), "--ranges", "--json"}).out);
    const Json& mode = info["parameters"][6]["range"];
    EXPECT_TRUE(mode["choice"]);
    // The texts are listed from the low end of the range to the high end, as at_0 and at_1 below
    // confirm.
    EXPECT_EQ(mode["choices"], (Json{"IN", "OUT", "Bi-Phase"}));
    EXPECT_EQ(mode["at_0"], "IN");
    EXPECT_EQ(mode["at_1"], "Bi-Phase");
    EXPECT_FALSE(info["parameters"][1]["range"]["choice"]);
    EXPECT_EQ(info["parameters"][1]["range"]["at_0.5"], "50%");
}

TEST(InfoJson, ShowsTheParameterPropertiesAPluginGivesInColumnsCountedInCharacters) {
    const Outcome text = runOpfx({"info", testPlugin("cli_properties")});
    ASSERT_EQ(text.status, 0) << text.err;
    const auto all = lines(text.out);
    // Returns the first line that begins with the given text. When there is none it returns an
    // empty string, so the comparison below fails and prints the whole output.
    const auto row = [&all](const std::string& start) {
        for (const auto& line : all) {
            if (line.rfind(start, 0) == 0) return line;
        }
        return std::string();
    };
    const std::string header = row("  index  name");
    const std::string gain = row("      0  Gain");
    // The escapes are two letters of two bytes each in UTF-8, so this name shows 5 characters but
    // holds 7 bytes. Padded by bytes, its display text would start two columns too early.
    const std::string mode = row("      1  Gr\u00F6\u00DFe");
    const std::string bypass = row("      2  Bypass");
    EXPECT_EQ(gain,
              "      0  Gain       +0.0  dB     0.500000  step 0.01 (small 0.001, large 0.1); label 'Output gain'; "
              "short label 'Gain'; category 'Level'; can ramp")
        << text.out;
    EXPECT_EQ(mode, "      1  Gr\u00F6\u00DFe      Soft         0.000000  integer 0 to 2") << text.out;
    EXPECT_EQ(bypass, "      2  Bypass      Off         0.000000  switch") << text.out;
    EXPECT_NE(header.find("properties"), std::string::npos) << text.out;

    const Json info = Json::parse(runOpfx({"info", testPlugin("cli_properties"), "--json"}).out);
    const Json& gainFacts = info["parameters"][0]["properties"];
    EXPECT_EQ(gainFacts["category"], "Level");
    EXPECT_FLOAT_EQ(gainFacts["step"]["normal"].get<float>(), 0.01f);
    // A braced list of two numbers becomes a JSON array, here the lowest and highest integer.
    EXPECT_EQ(info["parameters"][1]["properties"]["integer_range"], (Json{0, 2}));
    EXPECT_TRUE(info["parameters"][2]["properties"]["switch"]);
    EXPECT_FALSE(info["parameters"][0]["properties"]["switch"]);

    // Display values work for a plug-in that is not ours: a signed gain, a
    // choice and a switch.
    const Json set = Json::parse(runOpfx({"info", testPlugin("cli_properties"), "-p", "Gain=-6 dB", "-p",
                                          "Gr\u00F6\u00DFe=Bi-Phase", "-p", "Bypass=On", "--json"})
                                     .out);
    EXPECT_EQ(set["parameters"][0]["display"], "-6.0");
    EXPECT_EQ(set["parameters"][1]["display"], "Bi-Phase");
    EXPECT_EQ(set["parameters"][2]["display"], "On");
}

TEST(InfoJson, PluginsWithoutPropertiesHaveNoPropertiesColumnOrField) {
    const Outcome text = runOpfx({"info", plugin("noisegate")});
    EXPECT_EQ(text.out.find("properties"), std::string::npos) << text.out;
    const Json info = Json::parse(runOpfx({"info", plugin("noisegate"), "--json"}).out);
    EXPECT_FALSE(info["parameters"][0].contains("properties"));
    // The range field depends on --ranges, which is not given here.
    EXPECT_FALSE(info["parameters"][0].contains("range"));
    // Without -p the field is still there, as an empty array, so a script can loop over it
    // unconditionally.
    EXPECT_EQ(info["settings"], Json::array());
}

}  // namespace
}  // namespace cli_test
