// What the tracker's loop pays for its links: handing a link a new wanted value while
// the daemon behind it has stopped answering, the double-precision evaluation of
// the chosen satellite (done once per second of the clock), and the rotator's plan for a
// pass (done once a pass: the pass search, the track, the choice).
//
//   build-release/bin/bench_radio
#include <benchmark/benchmark.h>

#include "bench/sample_satellites.h"
#include "orbit/orbit_model.h"
#include "orbit/precise_look.h"
#include "radio/radio.h"
#include "tests/support/loopback_listener.h"

namespace {

// A daemon that takes the connection and never answers: the kernel accepts for it.
using SilentDaemon = test_support::LoopbackListener;

// The direction changes at every call, as at a new second of the clock; the link's
// thread is waiting for an answer that never comes.
void BM_RotatorWantWhileDaemonIsSilent(benchmark::State& state) {
  SilentDaemon silent;
  radio::LinkTiming timing;
  timing.closeGrace = std::chrono::milliseconds(10);
  radio::RotatorLink link(radio::Endpoint{"127.0.0.1", silent.port()}, timing);
  double az = 0;
  for (auto _ : state) {
    az = az >= 359 ? 0 : az + 1.5;
    link.Want(radio::Pointing{az, 10});
  }
  state.counters["taken"] = static_cast<double>(link.commandsTaken());
}
BENCHMARK(BM_RotatorWantWhileDaemonIsSilent);

// The same value again, as in most steps of the loop: no wake-up at all.
void BM_RigWantUnchanged(benchmark::State& state) {
  SilentDaemon silent;
  radio::LinkTiming timing;
  timing.closeGrace = std::chrono::milliseconds(10);
  radio::RigLink link(radio::Endpoint{"127.0.0.1", silent.port()}, timing);
  const radio::Tuning tuning{145'977'500, 435'100'000};
  for (auto _ : state) link.Want(tuning);
}
BENCHMARK(BM_RigWantUnchanged);

// The chosen satellite's direction, range and range rate (three evaluations).
void BM_EvaluatePrecise(benchmark::State& state) {
  const orbit::Satellite s = bench::Iss();
  const orbit::PreciseStation station = orbit::SetupStationPrecise(52.2, 0.1, 30.0);
  double t = 329.5;
  for (auto _ : state) {
    t += 1.0 / 86400.0;
    benchmark::DoNotOptimize(orbit::EvaluatePrecise(s, station, t));
  }
}
BENCHMARK(BM_EvaluatePrecise);

// The plan for ISS's next pass over a station at 52.2 N, from a day of search at most:
// the pass search, its track second by second, the plan for a 0..450 rotator.
void BM_PlanTheNextPass(benchmark::State& state) {
  const orbit::Satellite s = bench::Iss();
  orbit::OrbitModel model;
  model.BuildYearTable();
  model.station = orbit::SetupStationTracker(52.2f, 0.1f, 30.0f);
  const orbit::PreciseStation station = orbit::SetupStationPrecise(52.2, 0.1, 30.0);
  radio::RotatorRules rules;
  rules.range = {0, 450, 0, 90};
  double t = 329.5;
  std::size_t points = 0;
  for (auto _ : state) {
    t += 0.0371;  // another instant of the day each time: before or inside a pass
    const std::optional<radio::PassTrack> track = radio::FindPassTrack(model, s, station, t, 1.0);
    if (!track) continue;
    points = track->points.size();
    benchmark::DoNotOptimize(radio::PlanPass(track->points, rules));
  }
  state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_PlanTheNextPass)->Unit(benchmark::kMillisecond);

// Closing the rotator's and the radio's links while both daemons have stopped answering,
// as the tracker does on Esc: each link waits up to its close grace (here 100 ms) for the
// last value to be taken. Arg 0: one link closed after the other; 1: both asked to close,
// then both waited for, as the tracker does.
void BM_CloseBothLinksToSilentDaemons(benchmark::State& state) {
  const bool together = state.range(0) == 1;
  SilentDaemon rotctld, rigctld;
  radio::LinkTiming timing;
  timing.closeGrace = std::chrono::milliseconds(100);
  for (auto _ : state) {
    radio::RotatorLink rotator(radio::Endpoint{"127.0.0.1", rotctld.port()}, timing);
    radio::RigLink rig(radio::Endpoint{"127.0.0.1", rigctld.port()}, timing);
    rotator.Want(radio::Pointing{120, 10});
    rig.Want(radio::Tuning{145'977'500, 435'100'000});
    if (together) {
      rotator.BeginClose();
      rig.BeginClose();
    }
    rotator.Close();
    rig.Close();
  }
}
BENCHMARK(BM_CloseBothLinksToSilentDaemons)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
