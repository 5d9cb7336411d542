// SPDX-License-Identifier: MIT
// The console report of a benchmark program that also keeps each run's
// time per iteration (in the benchmark's unit), for the ratios to its peers
// that the program prints after the runs.
#pragma once
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Which runs are kept: every run by its full name ("BM_Fit/1000"), or
    // only the least time over a benchmark's repetitions (the least
    // disturbed by other work on the machine), by the function's name.
    enum class Keep { kEveryRun, kBestRepetition };
    explicit RatioReporter(Keep keep = Keep::kEveryRun) : keepRuns(keep) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (keepRuns == Keep::kEveryRun)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
            else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "min")
                times[r.run_name.function_name] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The time kept for `name`; 0 when it did not run.
    double Time(const std::string& name) const {
        auto it = times.find(name);
        return it == times.end() ? 0.0 : it->second;
    }

private:
    Keep keepRuns;
    std::map<std::string, double> times;
};
