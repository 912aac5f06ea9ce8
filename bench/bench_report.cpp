#include "bench/bench_report.h"

#include <algorithm>
#include <utility>

namespace bench {

namespace {

// Enough digits for a ratio near 1 and for thousands of frames per second alike.
std::string format_value(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, value != 0.0 && value < 10.0 && value > -10.0 ? "%.3f" : "%.1f",
                  value);
    return text;
}

}  // namespace

double min_of(const std::vector<double>& samples)
{
    return samples.empty() ? 0.0 : *std::min_element(samples.begin(), samples.end());
}

double median_of(std::vector<double> samples)
{
    if (samples.empty())
        return 0.0;
    std::sort(samples.begin(), samples.end());
    const size_t middle = samples.size() / 2;
    return samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2.0;
}

BenchReport::BenchReport(std::string title) : title_(std::move(title)) {}

void BenchReport::add_samples(const std::string& name, const std::vector<double>& samples,
                              const std::string& unit, const std::string& meaning)
{
    Figure figure;
    figure.name = name;
    figure.unit = unit;
    figure.meaning = meaning;
    figure.samples = samples;
    figure.sampled = true;
    figures_.push_back(figure);
}

void BenchReport::add_value(const std::string& name, double value, const std::string& unit,
                            const std::string& meaning)
{
    Figure figure;
    figure.name = name;
    figure.unit = unit;
    figure.meaning = meaning;
    figure.value = value;
    figures_.push_back(figure);
}

void BenchReport::add_void(const std::string& name, const std::string& reason,
                           const std::string& meaning)
{
    Figure figure;
    figure.name = name;
    figure.meaning = meaning;
    figure.void_reason = reason.empty() ? "void" : reason;
    figures_.push_back(figure);
}

void BenchReport::print(std::FILE* out) const
{
    size_t name_width = 6;
    for (const Figure& figure : figures_)
        name_width = std::max(name_width, figure.name.size());
    const int width = static_cast<int>(name_width);

    std::fprintf(out, "\n== %s ==\n", title_.c_str());
    std::fprintf(out, "%-*s %10s %10s %-6s %s\n", width, "figure", "min", "median", "unit",
                 "meaning");
    for (const Figure& figure : figures_) {
        if (!figure.void_reason.empty()) {
            std::fprintf(out, "%-*s %21s %-6s %s\n", width, figure.name.c_str(),
                         ("VOID: " + figure.void_reason).c_str(), "", figure.meaning.c_str());
        } else if (figure.sampled) {
            std::fprintf(out, "%-*s %10s %10s %-6s %s (%zu runs)\n", width, figure.name.c_str(),
                         format_value(min_of(figure.samples)).c_str(),
                         format_value(median_of(figure.samples)).c_str(), figure.unit.c_str(),
                         figure.meaning.c_str(), figure.samples.size());
        } else {
            std::fprintf(out, "%-*s %10s %10s %-6s %s\n", width, figure.name.c_str(), "",
                         format_value(figure.value).c_str(), figure.unit.c_str(),
                         figure.meaning.c_str());
        }
    }
    std::fprintf(out, "\n");
    for (const Figure& figure : figures_) {
        if (!figure.void_reason.empty()) {
            std::fprintf(out, "bench: %s void %s\n", figure.name.c_str(),
                         figure.void_reason.c_str());
        } else if (figure.sampled) {
            std::fprintf(out, "bench: %s %s %s\n", figure.name.c_str(),
                         format_value(median_of(figure.samples)).c_str(), figure.unit.c_str());
            std::fprintf(out, "bench: %s_min %s %s\n", figure.name.c_str(),
                         format_value(min_of(figure.samples)).c_str(), figure.unit.c_str());
        } else {
            std::fprintf(out, "bench: %s %s %s\n", figure.name.c_str(),
                         format_value(figure.value).c_str(), figure.unit.c_str());
        }
    }
    std::fflush(out);
}

}  // namespace bench
