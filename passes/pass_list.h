// The pass list over all satellites of an element file: the station and the element
// sets read as the predictor reads them, each satellite's day count set up as the
// predictor sets it up for a run started at the same instant, and the passes of every
// satellite merged by AOS.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "elements/published_set.h"
#include "files/station_file.h"
#include "names/satellite_name.h"
#include "orbit/satellite.h"
#include "pass_search/pass_search.h"
#include "passes/visibility.h"
#include "sgp4/sgp4.h"
#include "sky/horizon.h"

namespace passes {

// Unix seconds (UTC).
using UnixTime = std::int64_t;

struct Station {
  float lat = 0;       // degrees, north positive
  float westLong = 0;  // degrees west, 0..360
  double height = 0;   // metres
  std::string call;    // cut as the programs cut it
};

// What could be read; `error` names the file and what is wrong when nothing could.
// The element file is told by its content: ELEMENTS.DAT's records for the orbit model,
// or published element sets in text (two-line sets, OMM CSV or JSON) for SGP4.
// A record whose fit (ELEMENTS.FIT beside ELEMENTS.DAT) says it decays fast: within 50
// km of SGP4 for `holdsDays` from `from` only.
struct DecayingSet {
  std::string satellite;
  std::int64_t from = 0;  // Unix seconds
  double holdsDays = 0;
};

struct Inputs {
  Station station;
  std::vector<orbit::Satellite> satellites;  // ELEMENTS.DAT's, in file order
  std::vector<names::Satellite> known;       // what each of them answers to (--sat)
  std::vector<DecayingSet> decaying;         // those of them that decay fast
  bool published = false;                    // the file holds published sets
  std::vector<elements::PublishedSet> sets;  // those, in file order, one per satellite
  std::vector<std::string> problems;         // "FILE:LINE: what", for the sets left out
  std::string error;
};
Inputs ReadInputs(const std::string& elementsPath, const std::string& stationPath);

// One pass of the list, its instants in Unix seconds: AOS rounded down and LOS rounded
// up to the second (so the list covers every second the model has the satellite up),
// TCA to the nearest second. Over the station's own horizon, the pass is the part of a
// pass over the 0-degree horizon above it, and that pass is kept beside it.
struct ListedPass {
  std::string satellite;
  pass_search::Pass pass;
  UnixTime aos = 0, tca = 0, los = 0;
  pass_search::Pass zeroDegree;  // the pass over the 0-degree horizon it lies in
  UnixTime aos0 = 0, los0 = 0;   // its AOS and LOS, rounded as aos and los
  // The instant halfway between its rise and its set, to the nearest second (for a pass
  // under way at the start, from the rise before the start).
  UnixTime middle0 = 0;
  int part = 1;                  // which part of that pass over the station's own horizon: 1, 2, ...
  long revolution = 0;           // NORAD's revolution number at AOS (from ELEMENTS.DAT its last three digits)
  PassVisibility light;          // sunlit, the station dark, the part one can see
  UnixTime visibleFrom = 0, visibleTo = 0;  // for Seen::Visible, rounded as aos and los
  bool decaysFast = false;       // its elements decay fast (DecayingSet): the pass is a rough guess
};

// A satellite with no list of passes: above the horizon throughout, or never above it.
struct SteadySatellite {
  std::string satellite;
  bool alwaysUp = false;  // else it never rises
  float azimuth = 0, elevation = 0;  // at the start
};

// An element set left out of the list.
struct LeftOutSet {
  // NoOrbitInSpan: the model's numbers are finite but describe no orbit (`noOrbit` says
  // how).
  enum class Why { CannotEvaluate, EpochYear, NotFiniteInSpan, NoOrbitInSpan, NoSgp4Orbit };
  enum class NoOrbit { MeanMotion, BelowTheSurface };
  std::string satellite;
  Why why = Why::CannotEvaluate;
  int epochYear = 0;  // four digits, for Why::EpochYear
  int startYear = 0;  // the year of the list's start
  sgp4::Error sgp4Error = sgp4::Error::kNone;  // for Why::NoSgp4Orbit
  NoOrbit noOrbit = NoOrbit::MeanMotion;       // for Why::NoOrbitInSpan
};

struct PassList {
  UnixTime from = 0;
  double days = 0;
  bool ownHorizon = false;               // listed over a horizon that is not flat
  std::vector<ListedPass> passes;        // by AOS, then by satellite
  std::vector<SteadySatellite> steady;   // in file order
  std::vector<LeftOutSet> leftOut;       // in file order
  std::vector<DecayingSet> decaying;     // of the satellites listed, those that decay fast
};

// Marks the passes of the satellites that decay fast, and keeps those in the list.
void MarkDecaying(PassList& list, const std::vector<DecayingSet>& decaying);

// The DayNumber of a Unix instant on the count of `epochYear`, as the predictor counts
// a run started at that instant: the day of the year and the time of day in the
// inquiry year (the instant's year), shifted onto the epoch year's count.
double DayNumberOf(UnixTime instant, float epochYear);
// The inquiry year of an instant: its two last digits.
float InquiryYearOf(UnixTime instant);

// The passes of `satellites` from `from` for `days`, leaving out passes (and steady
// satellites) whose highest elevation is below `minElevation`. Element sets the model
// cannot evaluate, those not of the inquiry year or the year before, and those whose
// orbit is not a finite number over the span (as the predictor refuses them), are left
// out and named in `leftOut`. Over `horizon` (the station's own, HORIZON.TXT) when it
// is not flat: AOS and LOS where the satellite crosses it.
PassList ListPasses(const Station& station, const std::vector<orbit::Satellite>& satellites, UnixTime from,
                    double days, float minElevation, const sky::Horizon& horizon = sky::Horizon());

// What the list leaves out, over which horizon, and on how many threads.
struct ListChoice {
  float minElevation = 0;    // degrees
  sky::Horizon horizon;      // the station's own; flat: the 0-degree horizon
  bool visibleOnly = false;  // only the passes one can see (and no steady satellites)
  unsigned jobs = 1;         // threads searching satellites at once; the list is the same
};
PassList ListPasses(const Station& station, const std::vector<orbit::Satellite>& satellites, UnixTime from,
                    double days, const ListChoice& choice);

// The passes of published sets, propagated by SGP4 and seen from the station on the
// WGS 84 ellipsoid, each listed under its record name (elements::RecordName). A set
// SGP4 cannot propagate over the span (decayed, or elements it cannot use) is left out
// and named in `leftOut`.
PassList ListPasses(const Station& station, const std::vector<elements::PublishedSet>& sets, UnixTime from,
                    double days, const ListChoice& choice);

}  // namespace passes
