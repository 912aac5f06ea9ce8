/*
 * Collects named figures in the order they are added and prints them twice from the same list,
 * with two stand-alone helpers that reduce a set of runs to one number.
 */
#include "bench/bench_report.h"

#include <algorithm>
#include <cstdio>
#include <utility>

BenchReport::BenchReport(std::string title) : title_(std::move(title)) {}

void BenchReport::add(const std::string& name, double value, const std::string& unit)
{
    figures_.push_back({name, value, unit});
}

void BenchReport::print() const
{
    // Starts at the length of the heading "figure", so short names cannot make the column narrower
    // than its heading.
    size_t width = 6;
    for (const Figure& figure : figures_)
        width = std::max(width, figure.name.size());
    // The * width in printf takes an int, not a size_t.
    const int name_width = static_cast<int>(width);
    std::printf("\n%s\n", title_.c_str());
    std::printf("  %-*s %14s  %s\n", name_width, "figure", "value", "unit");
    for (const Figure& figure : figures_)
        std::printf("  %-*s %14.3f  %s\n", name_width, figure.name.c_str(), figure.value,
                    figure.unit.c_str());
    for (const Figure& figure : figures_)
        std::printf("bench: %s %.3f %s\n", figure.name.c_str(), figure.value,
                    figure.unit.c_str());
    std::fflush(stdout);
}

double bench_min(std::vector<double> values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

double bench_median(std::vector<double> values)
{
    // Without this, middle - 1 would wrap around on an empty vector.
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    // Sorted 1, 2, 3, 4 has middle 2 and gives (2 + 3) / 2 = 2.5.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}
