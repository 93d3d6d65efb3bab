#pragma once
// What the benchmark programs share: repeated runs summed up by their
// fastest, and a console reporter that keeps those figures for a summary.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace benchsupport {

// Five short repetitions, summed up by their fastest: the figure least
// disturbed by whatever else the machine is doing.
inline void Repeated(benchmark::internal::Benchmark* benchmark) {
  benchmark->Repetitions(5)->MinTime(0.1)->ReportAggregatesOnly(true)->ComputeStatistics(
      "min", [](const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); });
}

// Shows one table line per benchmark (the fastest repetition of a repeated
// one) and keeps its CPU time per iteration in microseconds, by name and
// arguments, for the summary.
class FastestRunReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& run : runs) {
      const bool fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (run.error_occurred || !(fastest || single)) continue;
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      micros[name] = run.GetAdjustedCPUTime() * 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      shown.push_back(run);
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }
  std::map<std::string, double> micros;
};

}  // namespace benchsupport
