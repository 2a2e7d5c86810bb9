// The cost of fitting imported element sets to SGP4: one satellite of each orbit class,
// two sets of satellites about to re-enter (from the 96 sets of 25 November 2026), and
// the import of the 20 sample sets as element-import does it (read, convert, fit); the
// fits for the positions alone and, "ForAStation", for the rises and sets over
// Greenwich too (a QTH.DAT in the folder).
#include <benchmark/benchmark.h>

#include <string>

#include "elements/element_sets.h"
#include "elements/record_mapping.h"
#include "elements/tle_reader.h"
#include "file_read/file_read.h"
#include "fit/set_fit.h"
#include "names/satellite_name.h"

namespace {

// The 20 sample sets as text; empty when the file cannot be read.
std::string SampleText() { return file_read::ReadWholeFile(SUITE_SOURCE_DIR "/data/amateur-sample.tle").bytes; }

std::vector<elements::PublishedSet> SampleSets() {
  return elements::ReadTleText(SampleText(), "amateur-sample.tle").sets;
}

std::vector<elements::PublishedSet> ManySets() {
  const char* path = SUITE_SOURCE_DIR "/tests/orbit/data/celestrak-amateur-2026-11-25.txt";
  return elements::ReadTleText(file_read::ReadWholeFile(path).bytes, path).sets;
}

const files::FitStation kGreenwich{51.5f, 0.0f, 45};

void FitOne(benchmark::State& state, const char* key, const std::vector<elements::PublishedSet>& sets,
            const files::FitStation* station = nullptr) {
  for (const auto& set : sets) {
    if (!names::Matches(key, elements::NamesOf(set))) continue;
    const files::ElementRecord straight = elements::ToRecord(set, elements::RecordName(set), 0);
    for (auto _ : state)
      benchmark::DoNotOptimize(fit::FitToSgp4(set, straight, fit::Window{0, static_cast<double>(fit::DefaultFitDays(set))}, station));
    return;
  }
  state.SkipWithError("satellite not in the sample file");
}

void BM_FitLowOrbit(benchmark::State& state) { FitOne(state, "ISS", SampleSets()); }
void BM_FitHighEccentricity(benchmark::State& state) { FitOne(state, "AO-10", SampleSets()); }
void BM_FitGeostationary(benchmark::State& state) { FitOne(state, "ES'HAIL 2", SampleSets()); }
// Decay rates (ndot/2) of 0.0114 and 0.0082 rev/day^2.
void BM_FitReentering(benchmark::State& state) { FitOne(state, "MESAT1", ManySets()); }
void BM_FitReenteringToo(benchmark::State& state) { FitOne(state, "61785", ManySets()); }

void BM_FitLowOrbitForAStation(benchmark::State& state) { FitOne(state, "ISS", SampleSets(), &kGreenwich); }
void BM_FitHighEccentricityForAStation(benchmark::State& state) { FitOne(state, "AO-10", SampleSets(), &kGreenwich); }

void ImportSamples(benchmark::State& state, const files::FitStation* station) {
  const std::string text = SampleText();
  for (auto _ : state) {
    for (const auto& set : elements::ReadTleText(text, "amateur-sample.tle").sets) {
      const files::ElementRecord straight = elements::ToRecord(set, elements::RecordName(set), 0);
      benchmark::DoNotOptimize(fit::FitToSgp4(set, straight, fit::Window{0, static_cast<double>(fit::DefaultFitDays(set))}, station));
    }
  }
}
void BM_ImportTwentySampleSets(benchmark::State& state) { ImportSamples(state, nullptr); }
void BM_ImportTwentySampleSetsForAStation(benchmark::State& state) { ImportSamples(state, &kGreenwich); }

}  // namespace

BENCHMARK(BM_FitLowOrbit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitHighEccentricity)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitGeostationary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitReentering)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitReenteringToo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportTwentySampleSets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitLowOrbitForAStation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitHighEccentricityForAStation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportTwentySampleSetsForAStation)->Unit(benchmark::kMillisecond);
