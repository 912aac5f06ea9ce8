// The report every benchmark program prints: a table for the reader, then one line per figure
// that scripts can pick up, "bench: <name> <value> <unit>". Also the two summaries each
// measurement reports over its runs.
#pragma once

#include <string>
#include <vector>

class BenchReport {
public:
    explicit BenchReport(std::string title);

    void add(const std::string& name, double value, const std::string& unit);
    // The table, then the machine-readable lines, on standard output.
    void print() const;

private:
    struct Figure {
        std::string name;
        double value;
        std::string unit;
    };
    std::string title_;
    std::vector<Figure> figures_;
};

double bench_min(std::vector<double> values);
double bench_median(std::vector<double> values);
