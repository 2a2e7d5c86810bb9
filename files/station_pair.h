// QTH.DAT and MAP.DAT as one pair: the map is drawn for the map values of QTH.DAT (its
// cut and column bases), and markers land right only on the map of those values.
//
// MAP.DAT records the values it was drawn for in buffer bytes that the screen never
// shows (from 1F40h, in the gap after the even rows), as the text "QTH.DAT map " and
// the three values as QTH.DAT writes them ("QTH.DAT map 180,320,948"), then NULs. A map
// without that record (older maps are zero there; anything else that is not such a
// record counts as none) is taken as it always was.
//
// The pair is saved MAP.DAT first, then QTH.DAT. A program stopped in between leaves a
// new MAP.DAT beside the old QTH.DAT; when the map values changed, the record shows it
// and the readers refuse the pair (run the station set-up again); when they did not,
// the new map is the old one, and the pair is still a pair.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "files/map_image.h"
#include "files/map_projection.h"
#include "files/station_file.h"
#include "files/status.h"

namespace files {

// Where the record starts in the map buffer, and how many bytes it may take.
constexpr int kPairRecordOffset = 0x1F40;
constexpr int kPairRecordSize = 0x2000 - 0x1F40;

// The buffer with the record of `drawnFor` in place of the unseen bytes there.
MapBuffer WithPairRecord(MapBuffer buffer, const MapSettings& drawnFor);

// The record's text ("180,320,948") when the buffer holds one, else empty.
std::string PairRecordText(const MapBuffer& buffer);

// Refused, with a message naming both files and telling to run the station set-up,
// when the map records other map values than `station` holds.
Status CheckStationPair(const std::string& stationPath, const StationParameters& station,
                        const std::string& mapPath, const MapBuffer& map);

// The same for a reader that does not use the map (the predictor): reads both files
// and checks them when each is there and usable; anything else is left to the reader's
// own reading of QTH.DAT.
Status CheckStationPairFiles(const std::string& stationPath, const std::string& mapPath);

// How long a reader waits for a station set-up that is saving the pair: the two files
// take milliseconds.
constexpr int kPairSaveWaitMs = 3000;

// Runs `readPair`, which reads both files and returns their check (CheckStationPair, or
// Ok when either file is missing or unusable). A reader that meets a station set-up
// between its two files sees the new map beside the old station; the set-up holds a
// lock on QTH.DAT while it saves, so when the check fails and that lock is held,
// ReadAsPair waits for the save to end and runs `readPair` once more. Without a save
// under way a failed check stands at once.
Status ReadAsPair(const std::string& stationPath, const std::function<Status()>& readPair,
                  int waitMs = kPairSaveWaitMs);

struct PairSave {
  enum class Outcome {
    Saved,
    MapNotWritten,      // nothing changed
    StationNotWritten,  // MAP.DAT put back as it was (or removed when there was none)
    StationNotWrittenMapLeft,  // and the new MAP.DAT could not be taken back
  };
  Outcome outcome = Outcome::Saved;
  std::string message;         // the failed write's message
  std::string restoreMessage;  // for StationNotWrittenMapLeft: why the map stayed
};

// Saves the pair for `station` with the map picture `map` (the record added), MAP.DAT
// first, holding a lock on the QTH.DAT being replaced until both are in place (see
// ReadAsPair). When QTH.DAT cannot be written, the old MAP.DAT is put back, or the new one
// removed when there was none, so the two files never come from different runs.
PairSave WriteStationPair(const std::string& stationPath, const std::string& mapPath,
                          const StationParameters& station, const MapBuffer& map);

}  // namespace files
