// The prediction program: one sequential dialog on the virtual PC that asks for a
// start, a duration, a step, an output device, a satellite and a beacon frequency,
// and then prints the element summary and the prediction table for that satellite.
//
// Times are DayNumbers (days since 0h UTC of January 0 of a year, 1.0 = 1 January 0h):
// StartTime and EndTime on the count of the inquiry year as typed, TableTime (and
// EndTime from the summary on) on the count of the satellite's epoch year.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/element_file.h"
#include "orbit/orbit_model.h"
#include "orbit/satellite.h"
#include "outcome/outcome.h"
#include "screen/pc.h"

namespace predictor {

// What --help says about the program (the settings are appended by the front-end).
std::string HelpText();

// The marker of "no row printed yet" for the day and the orbit, larger than any of them.
constexpr float NotYetPrinted = 90000000.0f;
// The lowest elevation at which a row is printed, degrees.
constexpr float MinElevation = 0.0f;
// The satellites the table holds.
constexpr int MaxSatellites = files::kMaxSatellites;

// InquiryYear from a typed year: the last two digits, worked out in single.
float InquiryYearOf(float typedYear);

// The row below "END OF JOB." after a printed table: where the printer output went
// (the settings' PrinterDestination: a file, shown as an absolute path, or "|command").
std::string PrinterDestinationText(const std::string& printer);

// How the output of the summary and the table ended.
enum class TableEnd {
  Finished,     // the end time was reached (nothing has been printed for the end yet)
  DeviceError,  // a write to the output device failed; its error() says why
  NotFinite,    // the satellite's secular update is not finite at a time of the table
};

// A table without the dialog, as the benchmarks run one: the station, the start, end
// and step (DayNumbers on the inquiry year's count, and days), the start as the summary
// shows it, and the satellite.
struct TableSetup {
  float StationLat = 0;
  float StationLong = 0;
  double StationHeight = 0;
  std::string StationCall;
  float InquiryYear = 0;
  double StartTime = 0, EndTime = 0, TimeStep = 0;
  std::string StartText;
  orbit::Satellite satellite;
};

class Predictor {
 public:
  explicit Predictor(screen::Pc& pc) : pc_(pc) {}

  // The whole program, from the banner to the hand-over to the menu. Never returns:
  // it ends by Pc::HandOver.
  [[noreturn]] void Run();

  // The element summary and the table of `setup` on `output`, which is closed at the
  // end: what is wrong, when the device failed or the orbit is not finite at a time of
  // the table. Esc between steps ends the program as in Run.
  outcome::Status PrintTable(const TableSetup& setup, std::unique_ptr<screen::OutputDevice> output);

 private:
  // ---- The run as the dialog leaves it ----
  // Station values from QTH.DAT.
  float StationLat = 0;       // degrees, north positive
  float StationLong = 0;      // degrees west, 0..360
  double StationHeight = 0;   // metres above sea level
  std::string StationCall;    // cut before its first blank, at most 10 characters

  // Run parameters.
  float InquiryYear = 0;      // two digits of the start year
  float StartMonth = 0;       // 1..12 as typed
  float StartDay = 0;         // 1..31 as typed
  float StartDayOfYear = 0;
  double StartHours = 0;      // UTC hours as typed
  float StartMinutes = 0;
  double StartTime = 0;       // DayNumber of the start, inquiry year's count
  double DurationHours = 0;
  float DurationMinutes = 0;
  double EndTime = 0;         // DayNumber of the end; on the epoch year's count once the table starts
  float StepMinutes = 0;
  double TimeStep = 0;        // days
  std::string StartText;      // "YY/MM/DD at HHMM:00"
  bool PrintedTable = false;  // the table goes to the printer ("LPT1:")
  std::string PageBreakText = "\f\a";  // form feed + bell (printer) or four line feeds (screen)

  std::vector<orbit::Satellite> SatelliteTable;  // entries 1..LoadedCount are [0..LoadedCount-1]
  int LoadedCount = 0;
  int SelectedSatellite = 0;  // 1..LoadedCount

  orbit::OrbitModel model;
  std::unique_ptr<screen::OutputDevice> TableOutput;  // the screen or the printer, as chosen

  // State of the table loop: its time, what was printed last, the step's evaluation.
  double TableTime = 0;
  float TableDay = 0;
  float LastPrintedDay = NotYetPrinted;
  float LastPrintedOrbit = NotYetPrinted;
  bool FirstRowDone = false;
  float PageNumber = 0;       // page headers printed so far
  orbit::SecularState secular_;
  orbit::Evaluation look_;
  orbit::RangeRateMemory rangeRate_;

  // The model set up from the station values: SetupStationPredictor and BuildYearTable.
  void SetUpModel();
  // The element summary and the table on TableOutput, for SelectedSatellite. Esc
  // between steps ends the program at once (all files closed, the menu started).
  // Nothing is printed when the update is not finite at the start or the end.
  TableEnd PrintPrediction();

  // Start-up.
  void Banner();
  void OpenElementFile();
  void ReadStation();
  [[noreturn]] void StationFileMissingScreen();
  [[noreturn]] void MessageScreen(const std::string& message);

  // Dialog.
  float AskSingle(std::string_view prompt, bool stayOnRow);
  double AskDouble(std::string_view prompt, bool stayOnRow);
  std::string AskNumberText(std::string_view prompt, bool stayOnRow, bool single);
  void RunDialog();
  void ChooseDevice();
  void LoadSatellites();
  void SatelliteMenu();
  void AskFrequency();

  // Output.
  bool FiniteAtStartAndEnd();
  void ElementSummary();
  void PageHeader();
  void ColumnHeadings();
  void OrbitSeparator();
  void PrintRow();
  void EndDeviceLine();
  [[noreturn]] void EndOfTable();

  // Endings.
  [[noreturn]] void ReturnToMenu();
  [[noreturn]] void PrinterError(const std::string& error);
  void CloseAll();
  [[noreturn]] void EndProgram();

  orbit::Satellite& Selected() { return SatelliteTable[static_cast<std::size_t>(SelectedSatellite - 1)]; }

  screen::Pc& pc_;
  std::optional<files::ElementFile> elements_;
};

}  // namespace predictor
