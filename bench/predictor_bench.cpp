// A whole prediction table run through predictor_core to a printer file: N days at a
// 1-minute step (365 days: 525,600 evaluations), one satellite, on a headless PC whose
// keyboard never has a key waiting.
//
//   cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-release --target bench_predictor && build-release/bin/bench_predictor
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/sample_satellites.h"
#include "orbit/orbit_model.h"
#include "predictor/predictor.h"
#include "screen/pc.h"

namespace {

// No key is ever waiting; a wait for a key gets Enter.
class NoKeys : public screen::Frontend {
 public:
  void Feed(screen::Pc& pc, Poll why) override {
    if (why == Poll::Wait) pc.Type(screen::kEnter);
  }
  void Changed(const screen::Pc&) override {}
  void Beep() override {}
};

void TableRun(benchmark::State& state, orbit::Satellite (*satellite)()) {
  const double days = static_cast<double>(state.range(0));
  const std::filesystem::path printer =
      std::filesystem::temp_directory_path() / ("predictor-bench-" + std::to_string(::getpid()) + ".prn");
  screen::Settings settings;
  settings.printer = printer.string();
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    std::filesystem::remove(printer);
    NoKeys keys;
    screen::Pc pc(screen::Clock(), settings);
    pc.SetFrontend(&keys);
    predictor::Predictor run(pc);
    run.StationLat = 40.0f;
    run.StationLong = 105.0f;
    run.StationHeight = 1600.0;
    run.StationCall = "N0CALL";
    run.SetUpModel();
    run.InquiryYear = 26;
    run.StartTime = orbit::PredictorStartTime(1.0f, 0.0, 0.0f);  // 1 January 2026, 0h UTC
    run.EndTime = orbit::PredictorEndTime(run.StartTime, days * 24.0, 0.0f);
    run.TimeStep = orbit::PredictorTimeStep(1.0f);
    run.StartText = "26/01/01 at 0000:00";
    run.SatelliteTable = {satellite()};
    run.LoadedCount = 1;
    run.SelectedSatellite = 1;
    std::string error;
    run.TableOutput = pc.Open("LPT1:", error);
    if (!run.TableOutput) {
      state.SkipWithError(error.c_str());
      break;
    }
    if (run.PrintPrediction() != predictor::TableEnd::Finished) {
      state.SkipWithError(run.TableOutput->error().c_str());
      break;
    }
    run.TableOutput->Close();
    pc.SetFrontend(nullptr);
    bytes = std::filesystem::file_size(printer);
  }
  state.counters["evaluations"] = days * 1440.0;
  state.counters["printer_bytes"] = static_cast<double>(bytes);
  std::filesystem::remove(printer);
}

BENCHMARK_CAPTURE(TableRun, AO10_high_orbit, bench::Ao10)->Arg(30)->Arg(365)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(TableRun, UO11_low_orbit, bench::Uo11)->Arg(30)->Arg(365)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
