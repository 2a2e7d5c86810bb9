// The fit at import: the first element set the readers find in the input (TLE, OMM CSV
// or JSON), straight and fitted to SGP4 over three days, for the positions alone and
// for a station's rises and sets too. Whatever the set, the record kept must be one the
// file can store and the log must say what was done.
#include <cmath>

#include "elements/omm_reader.h"
#include "elements/record_mapping.h"
#include "elements/tle_reader.h"
#include "files/element_file.h"
#include "fit/set_fit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (auto read : {elements::ReadTleText, elements::ReadOmmCsv, elements::ReadOmmJson}) {
    const elements::ReadResult result = read(text, "input");
    if (result.sets.empty()) continue;
    const elements::PublishedSet& set = result.sets.front();
    const files::ElementRecord straight = elements::ToRecord(set, elements::RecordName(set), 0);
    const files::FitStation station{51.5f, 0.0f, 45};
    for (const files::FitStation* place : {static_cast<const files::FitStation*>(nullptr), &station}) {
      const fit::FitStep step = fit::FitToSgp4(set, straight, fit::Window{0, fit::kMinFitDays}, place);
      if (step.log.empty()) __builtin_trap();
      // A fitted record (one that differs from the straight one) must be storable.
      if (files::EncodeElementRecord(straight) && !files::EncodeElementRecord(step.record)) __builtin_trap();
      if (step.station && !(*step.station == station)) __builtin_trap();
    }
    return 0;
  }
  return 0;
}
