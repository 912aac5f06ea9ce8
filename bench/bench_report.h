// The output of a benchmark program: a readable table, then one line per figure in the form
// `bench: <name> <value> <unit>` for whoever collects the figures of a run.
//
// A sampled figure (several runs of one measurement) shows its min and median in the table and
// gives two lines: `<name>` with the median and `<name>_min` with the min. A derived figure
// (a ratio, a count) has one value. A void figure was measured but must not be read, with the
// reason in place of the value: its line is `bench: <name> void <reason>`.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

double min_of(const std::vector<double>& samples);
// The middle sample; the mean of the two middle ones for an even count. 0 for no samples.
double median_of(std::vector<double> samples);

class BenchReport {
public:
    explicit BenchReport(std::string title);

    void add_samples(const std::string& name, const std::vector<double>& samples,
                     const std::string& unit, const std::string& meaning);
    void add_value(const std::string& name, double value, const std::string& unit,
                   const std::string& meaning);
    void add_void(const std::string& name, const std::string& reason, const std::string& meaning);

    // The table, then the `bench:` lines.
    void print(std::FILE* out) const;

private:
    struct Figure {
        std::string name;
        std::string unit;
        std::string meaning;
        std::vector<double> samples;
        double value = 0.0;
        bool sampled = false;
        std::string void_reason;
    };

    std::string title_;
    std::vector<Figure> figures_;
};

}  // namespace bench
