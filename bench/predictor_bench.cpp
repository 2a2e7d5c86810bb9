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
    predictor::TableSetup setup;
    setup.StationLat = 40.0f;
    setup.StationLong = 105.0f;
    setup.StationHeight = 1600.0;
    setup.StationCall = "N0CALL";
    setup.InquiryYear = 26;
    setup.StartTime = orbit::PredictorStartTime(1.0f, 0.0, 0.0f);  // 1 January 2026, 0h UTC
    setup.EndTime = orbit::PredictorEndTime(setup.StartTime, days * 24.0, 0.0f);
    setup.TimeStep = orbit::PredictorTimeStep(1.0f);
    setup.StartText = "26/01/01 at 0000:00";
    setup.satellite = satellite();
    screen::OpenedOutput device = pc.Open("LPT1:");
    if (!device) {
      state.SkipWithError(device.message.c_str());
      break;
    }
    if (const outcome::Status printed = predictor::Predictor(pc).PrintTable(setup, std::move(*device)); !printed) {
      state.SkipWithError(printed.message.c_str());
      break;
    }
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
