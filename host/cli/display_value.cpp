#include "host/cli/display_value.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "host/cli/command_error.h"
#include "host/cli/plugin_text.h"

namespace opfx {
namespace {

// Points read across the normalised range: fine enough to find every text of
// a choice and a bracket for every number of a smooth law.
constexpr int kScanSteps = 1000;
// A parameter that shows no more texts than this across the range is a choice.
constexpr std::size_t kMostChoices = 12;

constexpr std::array<std::string_view, 4> kMinusInfinity{"oo", "inf", "\u00B0\u00B0", "\u221E"};

struct UnitScale {
    std::string_view key;  // lower case
    std::string_view family;
    double scale;          // in the family's base unit
};

constexpr std::array<UnitScale, 17> kUnits{{
    {"s", "time", 1.0},        {"sec", "time", 1.0},       {"secs", "time", 1.0},
    {"second", "time", 1.0},   {"seconds", "time", 1.0},   {"ms", "time", 1e-3},
    {"msec", "time", 1e-3},    {"msecs", "time", 1e-3},    {"milliseconds", "time", 1e-3},
    {"hz", "frequency", 1.0},  {"khz", "frequency", 1e3},  {"db", "level", 1.0},
    {"%", "percent", 1.0},     {"\u00B0", "angle", 1.0},   {"deg", "angle", 1.0},
    {"degrees", "angle", 1.0}, {"percent", "percent", 1.0},
}};

const UnitScale* knownUnit(std::string_view unit) {
    const std::string key = nameKey(unit);
    for (const auto& each : kUnits) {
        if (each.key == key) return &each;
    }
    return nullptr;
}

// The factor that turns a number in `requested` into one in `shown`; nothing
// when the units do not convert. A parameter that shows no unit takes any,
// and a number without one ("-oo") is in the parameter's.
std::optional<double> unitFactor(std::string_view requested, std::string_view shown) {
    if (nameKey(requested) == nameKey(shown) || trimmed(requested).empty() || trimmed(shown).empty()) return 1.0;
    const UnitScale* from = knownUnit(requested);
    const UnitScale* to = knownUnit(shown);
    if (from && to && from->family == to->family) return from->scale / to->scale;
    return std::nullopt;
}

bool same(double shown, double target) {
    if (std::isinf(shown) || std::isinf(target)) return shown == target;
    return std::abs(shown - target) <= 1e-9 * std::max(1.0, std::abs(target));
}

// A label that is a unit; graphic equalisers label a gain by its band ("80"),
// which is no unit.
std::string unitOfLabel(std::string_view label) {
    const auto quantity = readQuantity(label);
    return quantity && quantity->unit.empty() ? std::string() : std::string(trimmed(label));
}

struct Point {
    float value;
    std::string shown;  // trimmed UTF-8
    std::optional<double> number;
};

// Sets the parameter to each value asked for and reads what it shows; puts
// the parameter back when done.
class DisplayProbe {
public:
    DisplayProbe(host::Plugin& pluginIn, std::int32_t indexIn)
        : plugin(pluginIn), index(indexIn), original(pluginIn.parameter(indexIn)) {}
    ~DisplayProbe() { plugin.setParameter(index, original); }
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;

    Point at(float value) {
        plugin.setParameter(index, value);
        std::string shown = shownText(plugin.parameterDisplay(index));
        const auto quantity = readQuantity(shown);
        return {value, std::move(shown), quantity ? std::optional<double>(quantity->number) : std::nullopt};
    }
    std::string withUnit(float value) {
        plugin.setParameter(index, value);
        return displayWithUnit(plugin, index);
    }
    std::vector<Point> scan() {
        std::vector<Point> points;
        for (int k = 0; k <= kScanSteps; ++k) points.push_back(at(static_cast<float>(k) / kScanSteps));
        return points;
    }
    // The unit the numbers are in: the one a display carries, else the label.
    std::string unit(const std::vector<Point>& points) {
        for (const Point& p : points) {
            if (!p.number) continue;
            if (auto quantity = readQuantity(p.shown); quantity && !quantity->unit.empty()) return quantity->unit;
        }
        return unitOfLabel(shownText(plugin.parameterLabel(index)));
    }

private:
    host::Plugin& plugin;
    std::int32_t index;
    float original;
};

struct Run {
    std::size_t first;
    std::size_t last;
};

// Consecutive points that show the same text, in value order.
std::vector<Run> runsOf(const std::vector<Point>& points) {
    std::vector<Run> runs;
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (!runs.empty() && nameKey(points[runs.back().last].shown) == nameKey(points[k].shown)) runs.back().last = k;
        else runs.push_back({k, k});
    }
    return runs;
}

std::string choiceList(const std::vector<Point>& points, const std::vector<Run>& runs) {
    std::string list;
    for (const Run& run : runs) list += (list.empty() ? "" : ", ") + points[run.first].shown;
    return list;
}

// A value inside the widest stretch that shows the text: an end of the range
// when the stretch reaches it, else its middle, away from the edges.
std::optional<float> valueShowing(const std::vector<Point>& points, std::string_view request) {
    const std::string wanted = nameKey(request);
    std::optional<Run> widest;
    for (const Run& run : runsOf(points)) {
        if (nameKey(points[run.first].shown) != wanted) continue;
        if (!widest || run.last - run.first > widest->last - widest->first) widest = run;
    }
    if (!widest) return std::nullopt;
    if (widest->first == 0) return points.front().value;
    if (widest->last == points.size() - 1) return points.back().value;
    return points[(widest->first + widest->last) / 2].value;
}

struct Best {
    float value = 0.0f;
    double distance = std::numeric_limits<double>::infinity();
    void offer(const Point& p, double target) {
        if (!p.number) return;
        const double d = same(*p.number, target) ? 0.0 : std::abs(*p.number - target);
        if (d < distance) {
            distance = d;
            value = p.value;
        }
    }
};

// Halves the bracket [low, high], whose displays lie on either side of the
// target, until a display shows the target or no float lies between.
void bisect(DisplayProbe& probe, Point low, Point high, double target, Best& best) {
    const bool lowBelow = *low.number < target;
    while (best.distance > 0.0) {
        const float middle = low.value + (high.value - low.value) / 2.0f;
        if (middle <= low.value || middle >= high.value) return;
        const Point p = probe.at(middle);
        if (!p.number) return;
        best.offer(p, target);
        if ((*p.number < target) == lowBelow) low = p;
        else high = p;
    }
}

struct Extremes {
    const Point* lowest = nullptr;
    const Point* highest = nullptr;
};

Extremes extremesOf(const std::vector<Point>& points) {
    Extremes e;
    for (const Point& p : points) {
        if (!p.number) continue;
        if (!e.lowest || *p.number < *e.lowest->number) e.lowest = &p;
        if (!e.highest || *p.number > *e.highest->number) e.highest = &p;
    }
    return e;
}

std::string rangeText(const Point& lowest, const Point& highest, const std::string& unit) {
    const auto withUnit = [&unit](const Point& p) {
        return readQuantity(p.shown)->unit.empty() && !unit.empty() ? p.shown + " " + unit : p.shown;
    };
    return withUnit(lowest) + " to " + withUnit(highest);
}

// "-80.00 dB to 0.00 dB", or the ends of the range for displays without numbers.
std::string numberRange(DisplayProbe& probe, const std::vector<Point>& points) {
    const Extremes e = extremesOf(points);
    if (!e.lowest) return points.front().shown + " to " + points.back().shown;
    return rangeText(*e.lowest, *e.highest, probe.unit(points));
}

// The value whose display is nearest the request, at distance 0 when it shows it.
Best numericValue(DisplayProbe& probe, const std::vector<Point>& points, const Quantity& request,
                  const std::string& requestText) {
    const std::string unit = probe.unit(points);
    const auto factor = unitFactor(request.unit, unit);
    if (!factor) {
        throw usageError("'" + requestText + "' is in " + request.unit + ", but the parameter shows " +
                         (unit.empty() ? "numbers without a unit" : unit));
    }
    const double target = request.number * *factor;
    const auto [lowest, highest] = extremesOf(points);
    if (!lowest) throw usageError("'" + requestText + "': the parameter shows no numbers (it shows " +
                                  choiceList(points, runsOf(points)) + ")");
    if ((target < *lowest->number && !same(*lowest->number, target)) ||
        (target > *highest->number && !same(*highest->number, target))) {
        throw usageError("'" + requestText + "' is out of reach: the parameter shows " +
                         rangeText(*lowest, *highest, unit));
    }
    Best best;
    for (const Point& p : points) best.offer(p, target);
    for (std::size_t k = 1; k < points.size() && best.distance > 0.0; ++k) {
        const Point& a = points[k - 1];
        const Point& b = points[k];
        if (a.number && b.number && (*a.number < target) != (*b.number < target)) bisect(probe, a, b, target, best);
    }
    return best;
}

}  // namespace

std::optional<Quantity> readQuantity(std::string_view text) {
    text = trimmed(text);
    double sign = 1.0;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        sign = text.front() == '-' ? -1.0 : 1.0;
        text.remove_prefix(1);
    }
    if (sign < 0.0) {
        for (const std::string_view infinity : kMinusInfinity) {
            if (text.substr(0, infinity.size()) == infinity) {
                return Quantity{-std::numeric_limits<double>::infinity(),
                                std::string(trimmed(text.substr(infinity.size())))};
            }
        }
    }
    const bool digitFirst = !text.empty() && ((text[0] >= '0' && text[0] <= '9') ||
                                              (text[0] == '.' && text.size() > 1 && text[1] >= '0' && text[1] <= '9'));
    if (!digitFirst) return std::nullopt;
    double number = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc()) return std::nullopt;
    const std::string_view rest = text.substr(static_cast<std::size_t>(end - text.data()));
    return Quantity{sign * number, std::string(trimmed(rest))};
}

DisplayChoice findDisplayValue(host::Plugin& plugin, std::int32_t index, std::string_view request) {
    const std::string requestText(trimmed(request));
    DisplayProbe probe(plugin, index);
    const std::vector<Point> points = probe.scan();
    if (const std::optional<float> shown = valueShowing(points, requestText))
        return {*shown, probe.withUnit(*shown), true};
    const auto quantity = readQuantity(requestText);
    if (!quantity) {
        const auto runs = runsOf(points);
        throw usageError("'" + requestText + "' is not a number, nor a text the parameter shows (it shows " +
                         (runs.size() <= kMostChoices ? choiceList(points, runs) : numberRange(probe, points)) + ")");
    }
    const Best nearest = numericValue(probe, points, *quantity, requestText);
    return {nearest.value, probe.withUnit(nearest.value), nearest.distance == 0.0};
}

DisplayRange displayRange(host::Plugin& plugin, std::int32_t index) {
    DisplayProbe probe(plugin, index);
    const std::vector<Point> points = probe.scan();
    DisplayRange range{probe.withUnit(0.0f), probe.withUnit(0.5f), probe.withUnit(1.0f), false, {}};
    const auto runs = runsOf(points);
    range.choice = runs.size() >= 2 && runs.size() <= kMostChoices;
    if (range.choice) {
        for (const Run& run : runs) {
            const std::string text = points[run.first].shown;
            if (std::find(range.choices.begin(), range.choices.end(), text) == range.choices.end())
                range.choices.push_back(text);
        }
    }
    return range;
}

std::string displayWithUnit(host::Plugin& plugin, std::int32_t index) {
    const std::string shown = shownText(plugin.parameterDisplay(index));
    const std::string label = unitOfLabel(shownText(plugin.parameterLabel(index)));
    const auto quantity = readQuantity(shown);
    if (!quantity || !quantity->unit.empty() || label.empty()) return shown;
    const bool joined = label.front() == ':' || label.front() == '%';
    return shown + (joined ? "" : " ") + label;
}

}  // namespace opfx
