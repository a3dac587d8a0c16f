/*
 * Turns an effect's channel counts, parameter declarations and current values into the Turtle text
 * of an LV2 bundle. writeBundle numbers the audio ports first, then has controlPortsOf collect and
 * check one ControlPort per parameter; the port list and the presets are both written from that
 * vector. One set of symbols spans audio and control ports, so a clash between the two kinds is
 * caught as well. The text of the three files is complete before the first is opened, so a
 * parameter that cannot be described leaves the folder untouched.
 */
#include "framework/lv2/description_writer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "framework/effect_base.h"
#include "framework/lv2/port_law.h"
#include "framework/lv2/port_layout.h"
#include "framework/lv2/port_units.h"
#include "framework/readable_names.h"

namespace lv2face {

namespace {

// Heads each of the three files. The unit terms from unitTermOf and the plug-in class rely on
// these prefixes too, so a term with a new prefix needs it declared here.
constexpr char kPrefixes[] =
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n\n";

// A Turtle string: our texts are Windows-1252; its Latin-1 range becomes UTF-8.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') out += '\\';
        // Code points 0xA0 to 0xFF take two UTF-8 bytes: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 |
        // 0x29 = 0xA9. Bytes 0x80 to 0x9F differ between Windows-1252 and Latin-1, so they become
        // a question mark, as control characters do.
        if (byte >= 0xA0) {
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        } else if (byte >= 0x80 || byte < 0x20) {
            out += '?';
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A float as a Turtle decimal that reads back as the same float.
std::string number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(static_cast<float>(value)));
    std::string out = text;
    // A bare integer gets a fraction, so 20 becomes 20.0; text with an exponent, such as 1e-05,
    // stays as it is.
    if (out.find_first_of(".e") == std::string::npos) out += ".0";
    return out;
}

// Reduces a name to characters an LV2 symbol may hold: letters and digits in lower case, with each
// run of other characters between them as one underscore. "Mid #2" becomes mid_2.
std::string symbolOf(const std::string& name) {
    std::string symbol;
    for (char c : name) {
        if (std::isalnum(static_cast<unsigned char>(c))) symbol += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (!symbol.empty() && symbol.back() != '_') symbol += '_';
    }
    while (!symbol.empty() && symbol.back() == '_') symbol.pop_back();
    // A symbol must not start with a digit, so "2nd" becomes p_2nd; a name without letters or
    // digits becomes p_.
    if (symbol.empty() || std::isdigit(static_cast<unsigned char>(symbol.front()))) symbol = "p_" + symbol;
    return symbol;
}

// "In", or "In L" and "In R", or "In 1" … for more channels.
std::string channelName(const std::string& side, std::int32_t channel, std::int32_t count) {
    if (count == 1) return side;
    if (count == 2) return side + (channel == 0 ? " L" : " R");
    return side + " " + std::to_string(channel + 1);
}

struct ControlPort {
    ParameterFacts facts;
    std::string name;
    std::string symbol;
    float factory;  // normalised
};

// Walks the law in 4096 steps and throws if it turns back or a step lands on a value that is not
// finite. normalisedOf inverts the law by bisection, which works only if the law runs one way.
void checkMonotone(const ControlPort& port) {
    constexpr int kSteps = 4096;
    int direction = 0;
    double previous = portValueOf(port.facts, 0.0f, kDescriptionRate);
    for (int k = 1; k <= kSteps; ++k) {
        const double value = portValueOf(port.facts, static_cast<float>(k) / kSteps, kDescriptionRate);
        const int step = value > previous ? 1 : value < previous ? -1 : 0;
        if (!std::isfinite(value) || (step != 0 && direction != 0 && step != direction))
            throw std::runtime_error("the law of '" + port.name + "' is not monotone");
        // A flat step keeps the last direction, so stepped laws pass, while up, flat, down is
        // still caught.
        if (step != 0) direction = step;
        previous = value;
    }
}

// Whether the port value grows exponentially with the normalised value.
bool isExponential(const ControlPort& port) {
    double low = portValueOf(port.facts, 0.0f, kDescriptionRate);
    double high = portValueOf(port.facts, 1.0f, kDescriptionRate);
    if (!(low > 0.0 && high > 0.0) || std::max(low, high) < 10.0 * std::min(low, high)) return false;
    for (float v : {0.25f, 0.5f, 0.75f}) {
        // On an exponential law the logarithm moves linearly. For a range of 20 to 20000 the
        // halfway value should be about 632; the tolerance, 5% of ln 1000, is about 0.35 or a
        // factor of 1.41, so roughly 448 to 893 passes.
        const double expected = std::log(low) + v * (std::log(high) - std::log(low));
        const double actual = std::log(portValueOf(port.facts, v, kDescriptionRate));
        if (std::fabs(actual - expected) > 0.05 * std::fabs(std::log(high) - std::log(low))) return false;
    }
    return true;
}

// Writes the statements inside one port's brackets; the caller adds the brackets. Each statement
// must end in a space, a semicolon and a newline, because the last three characters are cut off at
// the end.
std::string controlPortText(const ControlPort& port, std::uint32_t index) {
    const double atZero = portValueOf(port.facts, 0.0f, kDescriptionRate);
    const double atOne = portValueOf(port.facts, 1.0f, kDescriptionRate);
    const PortKind kind = portKindOf(port.facts);
    std::ostringstream out;
    out << "        a lv2:InputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol " << quoted(port.symbol) << " ;\n"
        << "        lv2:name " << quoted(port.name) << " ;\n";
    const double fallback = portValueOf(port.facts, port.factory, kDescriptionRate);
    if (kind == PortKind::continuous) {
        // A law may fall as the normalised value rises, so the two ends are sorted to keep the
        // minimum below the maximum.
        out << "        lv2:default " << number(fallback) << " ;\n"
            << "        lv2:minimum " << number(std::min(atZero, atOne)) << " ;\n"
            << "        lv2:maximum " << number(std::max(atZero, atOne)) << " ;\n";
    } else {
        // The highest index: four choices give 0 to 3. An empty list would wrap round here, but
        // controlPortsOf has already refused it.
        const std::size_t last = kind == PortKind::toggle ? 1 : port.facts.choices.size() - 1;
        out << "        lv2:default " << static_cast<long>(fallback) << " ;\n"
            << "        lv2:minimum 0 ;\n"
            << "        lv2:maximum " << last << " ;\n";
    }
    if (kind == PortKind::toggle) out << "        lv2:portProperty lv2:toggled ;\n";
    if (kind == PortKind::integer) {
        out << "        lv2:portProperty lv2:integer , lv2:enumeration ;\n";
        for (std::size_t k = 0; k < port.facts.choices.size(); ++k)
            out << "        lv2:scalePoint [ rdfs:label " << quoted(tidiedText(port.facts.choices[k])) << " ; rdf:value "
                << k << " ] ;\n";
    }
    if (port.facts.display == DisplayRule::pan)
        out << "        lv2:scalePoint [ rdfs:label \"Left\" ; rdf:value -100.0 ] , [ rdfs:label \"Centre\" ; rdf:value 0.0 ] ,"
               " [ rdfs:label \"Right\" ; rdf:value 100.0 ] ;\n";
    // A filter that switches itself off at an end of its range says so there.
    if (port.facts.display == DisplayRule::cornerOrOff)
        for (float end : {0.0f, 1.0f})
            if (port.facts.off(end))
                out << "        lv2:scalePoint [ rdfs:label \"Off\" ; rdf:value "
                    << number(portValueOf(port.facts, end, kDescriptionRate)) << " ] ;\n";
    if (kind == PortKind::continuous && isExponential(port))
        out << "        lv2:portProperty pprops:logarithmic ;\n";
    const std::string unit = unitTermOf(port.facts);
    if (!unit.empty()) out << "        units:unit " << unit << " ;\n";
    std::string text = out.str();
    text.erase(text.size() - 3);  // the last " ;\n"
    return text + "\n";
}

// Asks for parameters from index 0 until describeParameter refuses one, so the vector keeps
// parameter order, which the port indices and presets rely on. The set comes in holding the audio
// ports' symbols and gains one for each control port.
std::vector<ControlPort> controlPortsOf(EffectBase& effect, std::set<std::string>& symbols) {
    std::vector<ControlPort> ports;
    for (std::int32_t index = 0;; ++index) {
        ControlPort port{};
        if (!effect.describeParameter(index, port.facts)) break;
        port.name = readableParameterName(effect, index);
        port.symbol = symbolOf(port.name);
        port.factory = effect.getParameter(index);
        // With two audio inputs, a parameter whose readable name is "In L" would give in_l, which
        // the left input already holds, and is refused here.
        if (!symbols.insert(port.symbol).second)
            throw std::runtime_error("two ports would share the symbol '" + port.symbol + "'");
        if (port.facts.display == DisplayRule::choice && port.facts.choices.empty())
            throw std::runtime_error("the choice '" + port.name + "' has no texts");
        checkMonotone(port);
        ports.push_back(port);
    }
    return ports;
}

// The parameter a catalogue name stands for: the tidied name, or "NAME#K", the K-th of
// several parameters with that name.
std::size_t parameterNamed(const std::vector<ControlPort>& ports, const std::string& wanted) {
    // The match is against the declared name, not the readable name written on the port, since
    // several parameters may share a declared one.
    std::string name = tidiedText(wanted);
    std::size_t ordinal = 0;
    if (const std::size_t hash = name.rfind('#'); hash != std::string::npos) {
        // Ordinals count from 1, and 0 stands for no number given. "Mid#2" gives ordinal 2 and the
        // name Mid; stoul throws if no number follows the hash.
        ordinal = std::stoul(name.substr(hash + 1));
        name = tidiedText(name.substr(0, hash));
    }
    std::vector<std::size_t> matches;
    for (std::size_t k = 0; k < ports.size(); ++k)
        if (tidiedText(ports[k].facts.name) == name) matches.push_back(k);
    if (ordinal == 0 && matches.size() == 1) return matches[0];
    if (ordinal >= 1 && ordinal <= matches.size()) return matches[ordinal - 1];
    throw std::runtime_error("the demo setting names no single parameter: '" + wanted + "'");
}

// Lists a value for every port. The normalised values must be in the order of the ports and at
// least as many; each is converted by the same law and rate as the ranges, so it fits the port it
// is meant for.
std::string presetText(const std::string& uri, const std::string& plugin, const std::string& label,
                       const std::vector<ControlPort>& ports, const std::vector<float>& values) {
    std::ostringstream out;
    out << "<" << uri << ">\n    a pset:Preset ;\n    lv2:appliesTo <" << plugin << "> ;\n"
        << "    rdfs:label " << quoted(label) << " ;\n    lv2:port";
    for (std::size_t k = 0; k < ports.size(); ++k) {
        const double value = portValueOf(ports[k].facts, values[k], kDescriptionRate);
        const std::string shown = portKindOf(ports[k].facts) == PortKind::continuous
                                      ? number(value)
                                      : std::to_string(static_cast<long>(value)) + ".0";
        out << (k == 0 ? " [\n" : " , [\n") << "        lv2:symbol " << quoted(ports[k].symbol) << " ;\n"
            << "        pset:value " << shown << "\n    ]";
    }
    out << " .\n\n";
    return out.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // A failed open or write leaves the stream in a failed state. Flushing before the test brings
    // out errors that buffering would hide, such as a full disk.
    if (!file.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace

std::string pluginUri(const std::string& deliverable) { return "urn:opfx:" + deliverable; }

void writeBundle(EffectBase& effect, const BundleFacts& bundle) {
    const std::string uri = pluginUri(bundle.deliverable);
    AEffect& record = *effect.getAeffect();
    const PortLayout layout{record.numInputs, record.numOutputs, record.numParams};
    std::set<std::string> symbols;
    std::ostringstream plugin;
    plugin << kPrefixes << "<" << uri << ">\n    a lv2:Plugin , " << bundle.pluginClass << " ;\n"
           << "    doap:name " << quoted(bundle.deliverable) << " ;\n"
           << "    rdfs:comment " << quoted(bundle.effect) << " ;\n"
           << "    lv2:optionalFeature lv2:hardRTCapable ;\n    lv2:port";
    // Runs on without a gap through inputs, outputs and controls, the order in which PortLayout
    // resolves an index when the host connects a port. Changing one side alone would attach
    // buffers to the wrong ports.
    std::uint32_t index = 0;
    for (const auto& [side, count, kind] : {std::tuple{std::string("In"), layout.inputs, "lv2:InputPort"},
                                           std::tuple{std::string("Out"), layout.outputs, "lv2:OutputPort"}}) {
        for (std::int32_t channel = 0; channel < count; ++channel, ++index) {
            const std::string name = channelName(side, channel, count);
            symbols.insert(symbolOf(name));
            plugin << (index == 0 ? " [\n" : " , [\n") << "        a " << kind << " , lv2:AudioPort ;\n"
                   << "        lv2:index " << index << " ;\n        lv2:symbol " << quoted(symbolOf(name)) << " ;\n"
                   << "        lv2:name " << quoted(name) << "\n    ]";
        }
    }
    const std::vector<ControlPort> ports = controlPortsOf(effect, symbols);
    for (const ControlPort& port : ports) {
        plugin << (index == 0 ? " [\n" : " , [\n") << controlPortText(port, index) << "    ]";
        ++index;
    }
    plugin << " .\n";

    std::vector<float> factory;
    for (const ControlPort& port : ports) factory.push_back(port.factory);
    char programName[256] = {};
    effect.getProgramName(programName);
    std::string presets = std::string(kPrefixes) + presetText(uri + ":factory", uri, programName, ports, factory);
    std::string manifest = std::string(kPrefixes) + "<" + uri + ">\n    a lv2:Plugin ;\n    lv2:binary <" +
                           bundle.deliverable + ".so> ;\n    rdfs:seeAlso <" + bundle.deliverable + ".ttl> .\n\n";
    std::vector<std::string> presetUris = {uri + ":factory"};
    if (!bundle.demo.empty()) {
        // Parameters the demo does not mention keep their factory value; one named twice takes the
        // later value.
        std::vector<float> demo = factory;
        for (const std::string& item : bundle.demo) {
            // The last equals sign splits the item, so a name may itself contain one. "Mid#2=0.5"
            // sets the second Mid to the normalised value 0.5.
            const std::size_t equals = item.rfind('=');
            if (equals == std::string::npos) throw std::runtime_error("'" + item + "' is not PARAMETER=VALUE");
            demo[parameterNamed(ports, item.substr(0, equals))] = std::stof(item.substr(equals + 1));
        }
        presets += presetText(uri + ":demo", uri, "Demo", ports, demo);
        presetUris.push_back(uri + ":demo");
    }
    // Hosts read the manifest first, so each preset is announced there with a pointer to the file
    // that holds its values.
    for (const std::string& preset : presetUris)
        manifest += "<" + preset + ">\n    a pset:Preset ;\n    lv2:appliesTo <" + uri +
                    "> ;\n    rdfs:seeAlso <presets.ttl> .\n\n";
    writeFile(bundle.folder + "/" + bundle.deliverable + ".ttl", plugin.str());
    writeFile(bundle.folder + "/presets.ttl", presets);
    writeFile(bundle.folder + "/manifest.ttl", manifest);
}

}  // namespace lv2face
