// The prediction program: start-up, run dialog, satellite choice, element summary and
// prediction table.
#include "predictor/predictor.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "files/satellite_table.h"
#include "files/station_file.h"
#include "files/station_pair.h"
#include "format/decimal.h"
#include "format/format.h"
#include "screen/notice.h"

namespace predictor {

namespace {

using format::ApplyTemplate;
using format::FreeForm;
using format::TwoDigitText;

// The headings stand over the fields that PrintRow builds: 7 characters of time, 19 for azimuth,
// elevation and Doppler, 38 for the rest, 64 in all. A change of width in one of PrintRow's
// templates needs the same change here.
constexpr std::string_view kHeadingLine1 =
    " U.T.C.    AZ    EL  DOPPLER  RANGE   HEIGHT   LAT   LONG   PHASE";
constexpr std::string_view kHeadingLine2 =
    "HHMM:SS   deg   deg    Hz       km       km    deg    deg   <256>";

}  // namespace

std::string HelpText() {
  return
      "predictor - orbital prediction tables for one amateur satellite\n"
      "\n"
      "Asks for a start date and time (UTC), a duration and a time step, the output\n"
      "device (printer or screen), one satellite of the element file and the beacon\n"
      "frequency, then prints the satellite's elements and a table of every step at which\n"
      "it stands above the horizon: time, azimuth, elevation, Doppler shift, range,\n"
      "height, sub-satellite latitude and west longitude, and phase. Esc stops the table;\n"
      "Pause or Ctrl-S holds it until the next key (Esc then stops it). After a printed\n"
      "table the row below \"END OF JOB.\" says where the output went.\n"
      "\n"
      "Files, in the current folder:\n"
      "  ELEMENTS.DAT  the element sets (read; created empty when missing); every set must\n"
      "                be of the start year or the year before; element-import brings\n"
      "                fresh ones, the element editor keys them in\n"
      "  QTH.DAT       the ground station (read), written by the station set-up\n"
      "  MAP.DAT       looked at only to see that it belongs to QTH.DAT: one drawn for\n"
      "                other map values (a set-up stopped midway) ends the run\n"
      "  Printer output goes to ORBIT_PRINTER (default LPT1.TXT, appended to).\n"
      "\n"
      "In the dialog a reply that is not a number is refused with \"?Redo from start\" and\n"
      "asked again. An element file without satellites, an unusable QTH.DAT, an element\n"
      "set the model cannot evaluate (eccentricity outside 0 to below 1, mean motion not\n"
      "above 0) and a printer that cannot be opened or written end the run with a message\n"
      "and a return to the menu; what was printed before a printer failure stays printed.\n";
}

// A leading '|' marks a print command, so "|lpr" is shown as the command lpr. Anything else is a
// file, shown as an absolute path, or as it was given when that path cannot be worked out.
std::string PrinterDestinationText(const std::string& printer) {
  if (!printer.empty() && printer[0] == '|') return "The table went to the command: " + printer.substr(1);
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(printer, ec);
  return "The table went to " + (ec ? printer : path.string());
}

// Keeps the last two digits of the year: 1986 gives 19.86, the fraction .86, the product about 86,
// and 86 after the floor. In single precision the product can fall just short of the whole number,
// and without the added 0.1 the floor would then give 85. A year typed as 86 gives 86 too, and
// 2000 gives 0.
float InquiryYearOf(float typedYear) {
  const float hundreds = typedYear / 100.0f;
  const float fraction = hundreds - std::floor(hundreds);
  const float product = fraction * 100.0f;
  const float sum = product + 0.1f;
  return std::floor(sum);
}

// ---------------------------------------------------------------- start-up ----

void Predictor::Run() {
  // The order of the steps matters. LoadSatellites needs the file from OpenElementFile and the
  // InquiryYear from RunDialog, SatelliteMenu needs the loaded table, and AskFrequency changes the
  // entry chosen there. The device is opened before the satellites are read, so an ending in
  // between has to close it as well, which CloseAll does.
  pc_.SetTextMode();
  Banner();
  OpenElementFile();
  ReadStation();
  SetUpModel();
  RunDialog();
  ChooseDevice();
  LoadSatellites();
  SatelliteMenu();
  AskFrequency();
  const TableEnd end = PrintPrediction();
  // PrinterError and ReturnToMenu do not come back, so EndOfTable is reached only by a table that
  // ran to its end time.
  if (end == TableEnd::DeviceError) PrinterError(TableOutput->error());
  if (end == TableEnd::NotFinite) {
    pc_.PrintLine("ELEMENTS FOR SATELLITE " + Selected().SatName +
                  " CANNOT BE USED AT THE TIMES ASKED: THE ORBIT WORKED OUT FROM THEM IS NOT A FINITE NUMBER.");
    ReturnToMenu();
  }
  EndOfTable();
}

void Predictor::Banner() {
  pc_.PrintLine("             ORBITAL PREDICTION PROGRAM - AMATEUR SATELLITE ORBIT SUITE");
  pc_.PrintLine("             Amateur satellite orbit suite: prediction tables for one satellite");
  pc_.PrintLine("             Element sets from ELEMENTS.DAT, ground station from QTH.DAT");
  pc_.PrintLine("             Tables to the screen or to the printer");
  pc_.PrintLine();
  pc_.PrintLine("             Revised for the virtual PC of the orbit suite");
  pc_.PrintLine("             Runs in a terminal or headless from a key script");
  pc_.PrintLine("             Printer output to the destination named by ORBIT_PRINTER");
  pc_.PrintLine();
}

void Predictor::OpenElementFile() {
  files::Result<files::ElementFile> opened = files::ElementFile::Open(pc_.settings().DataFile("ELEMENTS.DAT"));
  // MessageScreen does not return, so the result is dereferenced only when the open succeeded. The
  // file then stays in elements_ for LoadSatellites, until CloseAll lets it go.
  if (!opened) MessageScreen(opened.message);
  elements_.emplace(std::move(*opened));
}

void Predictor::ReadStation() {
  const screen::Settings& settings = pc_.settings();
  const std::string stationPath = settings.DataFile("QTH.DAT");
  // A station set-up stopped between its two files leaves the old station beside the
  // new map: the station then is not the one just set up.
  files::StationRead read;
  // The callback returns only the verdict on the pair; the station itself comes out through
  // `read`, captured by reference. Reading and checking sit in one callback so that both belong to
  // the same look at the two files.
  const files::Status pair = files::ReadAsPair(stationPath, [&] {
    read = files::ReadStationFile(stationPath, 4);
    return files::CheckStationPairFiles(stationPath, settings.DataFile("MAP.DAT"));
  });
  // A missing or unusable station is reported ahead of a mismatch with the map, as the more basic
  // trouble. None of the three screens returns, so the values below are taken only from a station
  // that passed all the tests.
  if (read.outcome == files::StationRead::Outcome::Missing) StationFileMissingScreen();
  if (read.outcome == files::StationRead::Outcome::Unusable) MessageScreen(read.message);
  if (!pair) MessageScreen(pair.message);
  PageBreakText = "\f\a";
  StationLat = read.params.StationLat;
  StationLong = read.params.StationLong;
  StationHeight = read.params.StationHeight;
  StationCall = files::CutCallSign(read.params.StationCall);
}

// Run and PrintTable both call this once the station fields are filled and before PrintPrediction.
// The model's station is worked out from those fields here, so changing them later calls for
// another run of this method.
void Predictor::SetUpModel() {
  model.station = orbit::SetupStationPredictor(StationLat, StationLong, StationHeight);
  model.BuildYearTable();
}

void Predictor::StationFileMissingScreen() {
  screen::ShowNotice(pc_,
                     {"File QTH.DAT is missing. You must setup ground station ",
                      "parameters by selecting that option from the menu in order ", "to build file QTH.DAT."},
                     screen::kReturnToMenuPrompt);  // keys typed before end the wait
  EndProgram();
}

// A file that is there but cannot be used: its message from row 8, column 10, wrapped
// at blanks, then the key prompt two rows below (row 12 at the earliest).
void Predictor::MessageScreen(const std::string& message) {
  screen::NoticeLayout layout;
  layout.minPromptRow = 12;
  layout.wrapWidth = screen::kColumns - 10;
  screen::ShowNotice(pc_, {message}, screen::kReturnToMenuPrompt, layout);
  EndProgram();
}

// ------------------------------------------------------------------ dialog ----

// One numeric question. A reply that is not a number (or one too large for its width)
// gets "?Redo from start" on the next row and the question again on the row after.
std::string Predictor::AskNumberText(std::string_view prompt, bool stayOnRow, bool single) {
  screen::Pc::LineOptions options;
  options.questionMark = false;
  options.stayOnRow = stayOnRow;
  for (;;) {
    std::string reply = pc_.LineInput(prompt, options);
    // A reply must be a number and also finite in the precision its caller will use. 1E39 is above
    // the largest single, about 3.4E38, so it is refused when `single` is set but fits a double.
    // The text is returned rather than the value, and the caller converts it again with the same
    // reader.
    if (format::IsNumberText(reply)) {
      const bool finite = single ? std::isfinite(format::ReadNumberSingle(reply))
                                 : std::isfinite(format::ReadNumber(reply));
      if (finite) return reply;
    }
    // With stayOnRow the cursor is still on the row of the question, so the row has to be ended
    // first or the refusal would run on behind the reply.
    if (stayOnRow) pc_.NewLine();
    pc_.PrintLine("?Redo from start");
  }
}

// The `true` passed on has to match the single-precision reader used here, as `false` matches the
// double one in AskDouble; otherwise a reply could pass the finite test and still turn infinite.
float Predictor::AskSingle(std::string_view prompt, bool stayOnRow) {
  return format::ReadNumberSingle(AskNumberText(prompt, stayOnRow, true));
}

double Predictor::AskDouble(std::string_view prompt, bool stayOnRow) {
  return format::ReadNumber(AskNumberText(prompt, stayOnRow, false));
}

void Predictor::RunDialog() {
  InquiryYear = InquiryYearOf(AskSingle("Start: Year = ", true));
  // A month out of range clears the screen and only the month is asked again; the year already
  // taken stays. The day below works the same way.
  for (;;) {
    StartMonth = AskSingle("   Month (1-12) = ", true);
    if (StartMonth >= 1.0f && StartMonth <= 12.0f) break;
    pc_.Beep();
    pc_.Cls();
  }
  for (;;) {
    StartDay = AskSingle("   Day = ", true);
    if (StartDay >= 1.0f && StartDay <= 31.0f) break;
    pc_.Beep();
    pc_.Cls();
  }
  // StartText is built in two parts because the time is asked later: 7 March 86 gives "86/03/07 at
  // " here, and 14 hours 5 minutes add "1405:00" below. Only the summary shows it; the calculation
  // uses StartTime.
  StartText = TwoDigitText(InquiryYear) + "/" + TwoDigitText(StartMonth) + "/" + TwoDigitText(StartDay) + " at ";
  StartDayOfYear = orbit::DayOfYear(InquiryYear, StartMonth, StartDay);
  pc_.PrintLine("     Day #" + FreeForm(StartDayOfYear));
  pc_.PrintLine();

  StartHours = AskDouble("Start: UTC Hours = ", true);
  StartMinutes = AskSingle("    Min. = ", false);
  // StartTime has to be known before EndTime, which is worked out from it and the duration.
  StartTime = orbit::PredictorStartTime(StartDayOfYear, StartHours, StartMinutes);
  StartText += TwoDigitText(static_cast<float>(StartHours)) + TwoDigitText(StartMinutes) + ":00";

  DurationHours = AskDouble("Duration:   Hours = ", true);
  DurationMinutes = AskSingle("    Min. = ", false);
  EndTime = orbit::PredictorEndTime(StartTime, DurationHours, DurationMinutes);

  StepMinutes = AskSingle("Time Step:   Min. = ", true);
  TimeStep = orbit::PredictorTimeStep(StepMinutes);
  // Both times are shown on the count of the start year. ElementSummary later moves EndTime to the
  // count of the satellite's epoch year.
  pc_.PrintLine(format::ApplyTemplate("     From ###.####### to ###.#######", {StartTime, EndTime}));
}

void Predictor::ChooseDevice() {
  pc_.PrintLine();
  pc_.PrintLine("Output to Printer (P) or Screen (S)?");
  bool printer = false;
  for (;;) {
    const screen::Key key = pc_.WaitKey();
    if (key == 'P' || key == 'p') {
      printer = true;
      break;
    }
    if (key == 'S' || key == 's') break;
    pc_.Beep();
  }
  // Kept for EndOfTable, which names the destination only after a printed table.
  PrintedTable = printer;
  screen::OpenedOutput opened = pc_.Open(printer ? "LPT1:" : "SCRN:");
  // TableOutput is still empty when the open fails; CloseAll allows for that on the way out.
  if (!opened) PrinterError(opened.message);
  TableOutput = std::move(*opened);
  // Takes the place of the printer form set by ReadStation: the screen gets line feeds instead of
  // a form feed and a bell.
  PageBreakText = printer ? "\f\a" : "\n\n\n\n";
}

void Predictor::LoadSatellites() {
  SatelliteTable.clear();
  // The filter compares two-digit years: for inquiry year 87 it takes sets of 87 and 86 and
  // refuses one of 85. A refusal ends the run below instead of leaving that satellite out of the
  // menu.
  const files::SatelliteList list =
      files::ReadSatelliteList(*elements_, MaxSatellites, [this](const files::ListedSatellite& sat) {
        const float epochYear = sat.record.EpochYear;
        return epochYear == InquiryYear || epochYear == InquiryYear - 1.0f;
      });
  for (const files::ListedSatellite& sat : list.satellites) SatelliteTable.push_back(files::ToSatellite(sat));
  LoadedCount = static_cast<int>(SatelliteTable.size());
  // Tested before the empty table, so that a file whose first set is refused is reported for its
  // year and not as having no satellites.
  if (list.stopped) {
    pc_.PrintLine("ELEMENTS FOR SATELLITE " + list.refused.name + " NOT FROM INQUIRY YEAR OR PRECEEDING YEAR.");
    pc_.PrintLine("(Fresh element sets: element-import, or the element editor.)");
    ReturnToMenu();
  }
  if (LoadedCount == 0) {
    pc_.PrintLine("NO SATELLITES IN FILE ELEMENTS.DAT. USE THE ELEMENT EDITOR TO ADD SOME.");
    pc_.PrintLine("(Or element-import: fetch fresh element sets, see element-import --help.)");
    ReturnToMenu();
  }
}

void Predictor::SatelliteMenu() {
  pc_.PrintLine("SATELLITE SELECTION MENU");
  pc_.PrintLine();
  for (;;) {
    for (int i = 1; i <= LoadedCount; ++i)
      pc_.PrintLine("Entry # " + FreeForm(static_cast<float>(i)) + " for " +
                    SatelliteTable[static_cast<std::size_t>(i - 1)].SatName);
    const float reply = AskSingle("Select Entry # ", false);
    // The range is tested before rounding. With three entries 2.5 selects entry 3, while 3.2 and
    // 0.9 are refused although they would round to valid entries. The upper limit is a whole
    // number, so rounding cannot go past it. After a refusal the whole list is printed again.
    if (reply >= 1.0f && reply <= static_cast<float>(LoadedCount)) {
      SelectedSatellite = static_cast<int>(format::RoundHalfAway(reply));
      break;
    }
  }
  // Only the chosen satellite is tested, so a set that cannot be evaluated does not keep the
  // others from being used. SelectedSatellite has to be set first, because Selected() indexes the
  // table with it.
  if (!orbit::CanEvaluate(Selected())) {
    pc_.PrintLine("ELEMENTS FOR SATELLITE " + Selected().SatName +
                  " CANNOT BE USED: ECCENTRICITY MUST BE FROM 0 TO BELOW 1 AND MEAN MOTION ABOVE 0.");
    pc_.PrintLine("(Fresh element sets: element-import, or the element editor.)");
    ReturnToMenu();
  }
}

void Predictor::AskFrequency() {
  pc_.PrintLine();
  pc_.PrintLine("Doppler calculated for freq. = " + FreeForm(Selected().BeaconFreq) + " MHz");
  const float reply = AskSingle(" Change frequency to (0 for default). ", false);
  // The new frequency goes into the loaded table entry, where ElementSummary and PrintRow read it;
  // nothing is written to the element file here.
  if (reply != 0.0f) Selected().BeaconFreq = reply;
}

// ------------------------------------------------------------------ output ----

void Predictor::EndDeviceLine() { TableOutput->EndLine(); }

// The secular update at the first and the last time of the table; each step is
// checked all the same.
bool Predictor::FiniteAtStartAndEnd() {
  // StartTime and EndTime are still on the inquiry year's count here, so aligned values are passed
  // on and the members stay as they are. Storing them would make ElementSummary shift EndTime a
  // second time.
  const orbit::Satellite& sat = Selected();
  return model.SecularFiniteOver(sat, orbit::AlignToEpochYear(StartTime, InquiryYear, sat.EpochYear),
                                 orbit::AlignToEpochYear(EndTime, InquiryYear, sat.EpochYear));
}

// A device that failed takes nothing more: the table ends with the step whose line
// failed, and what followed it in that step went nowhere.
TableEnd Predictor::PrintPrediction() {
  // Comes before the summary so that nothing is printed for an orbit that fails at either end of
  // the table.
  if (!FiniteAtStartAndEnd()) return TableEnd::NotFinite;
  ElementSummary();
  if (!TableOutput->ok()) return TableEnd::DeviceError;

  orbit::Satellite& sat = Selected();
  // No day or orbit equals NotYetPrinted, so the first row above the horizon brings a page header
  // and an orbit line.
  LastPrintedOrbit = LastPrintedDay = NotYetPrinted;
  FirstRowDone = false;
  // The first evaluation is at the start itself: no key test and no step before it.
  for (bool first = true;; first = false) {
    if (!first) {
      // The key is polled once per step, also for steps below the horizon that print nothing, so
      // Esc works during long gaps between passes. Inkey does not wait; WaitKey does, which is
      // what holds the table.
      screen::Key key = pc_.Inkey();
      // Pause and Ctrl-S hold the table until the next key (Esc then stops it).
      if (key == screen::kPause || key == screen::kCtrlS) key = pc_.WaitKey();
      if (key == screen::kEsc) {
        // An Esc that gave up a printer that took nothing says so before the menu; one
        // typed while the printer still took the rows is not asked for again should it
        // stop taking them now.
        TableOutput->CloseStopped();
        if (!TableOutput->ok()) PrinterError(TableOutput->error());
        CloseAll();
        pc_.HandOver("ORBHOME");
      }
      // The end is tested after a step has been evaluated, so the last step may lie beyond
      // EndTime. From 10.00 to 10.10 in steps of 0.04 the times are 10.00, 10.04, 10.08 and 10.12.
      // A duration of zero still gives one evaluation, at the start.
      TableTime = TableTime + TimeStep;
    }
    TableDay = static_cast<float>(std::floor(TableTime));
    secular_ = model.UpdateSecular(sat, TableTime);
    // Tested at each step before the look angles are worked out from the state, since finite
    // values at the two ends do not prove those between.
    if (!orbit::OrbitModel::SecularFinite(sat, secular_)) return TableEnd::NotFinite;
    // On a new day both markers are cleared, but the page waits for a row to print. If day 11 has
    // its first row at 11.3, the header comes then, and a day with no row above the horizon gets
    // no page.
    if (TableDay != LastPrintedDay) LastPrintedDay = LastPrintedOrbit = NotYetPrinted;
    // Worked out for steps below the horizon too, because the elevation is known only afterwards.
    // rangeRate_ is a member and is handed over at every step, so what it holds lasts from one
    // step to the next.
    look_ = model.ComputeLookAngles(sat, secular_, TableTime, &rangeRate_);
    // An elevation that is not a number is never above the horizon.
    if (look_.Elevation >= MinElevation) {
      // A new page brings its own orbit line, hence the `else`: a day and an orbit that change
      // together give one separator, not two. LastPrintedOrbit is left to PrintRow.
      if (TableDay != LastPrintedDay) {
        PageHeader();
        LastPrintedDay = TableDay;
        ColumnHeadings();
        OrbitSeparator();
      } else if (secular_.OrbitNumber != LastPrintedOrbit) {
        OrbitSeparator();
      }
      PrintRow();
    }
    // A device failure is looked for ahead of the end time, so a failure in the last step is not
    // reported as a finished table.
    if (!TableOutput->ok()) return TableEnd::DeviceError;
    if (TableTime >= EndTime) return TableEnd::Finished;
  }
}

// Fills the fields that the dialog would have set and then shares SetUpModel and PrintPrediction
// with Run. The times in `setup` must be on the inquiry year's count, because the table code
// aligns them itself. The device is owned from here on, and errors come back as a status instead
// of a screen message.
outcome::Status Predictor::PrintTable(const TableSetup& setup, std::unique_ptr<screen::OutputDevice> output) {
  StationLat = setup.StationLat;
  StationLong = setup.StationLong;
  StationHeight = setup.StationHeight;
  StationCall = setup.StationCall;
  SetUpModel();
  InquiryYear = setup.InquiryYear;
  StartTime = setup.StartTime;
  EndTime = setup.EndTime;
  TimeStep = setup.TimeStep;
  StartText = setup.StartText;
  // The table holds a copy of the satellite as its single entry, so that Selected() works as it
  // does after the menu.
  SatelliteTable = {setup.satellite};
  LoadedCount = 1;
  SelectedSatellite = 1;
  TableOutput = std::move(output);
  const TableEnd end = PrintPrediction();
  // Closed before ok() is asked, because a print command reports its failure only on closing.
  TableOutput->Close();
  if (end == TableEnd::NotFinite)
    return outcome::Status::Error("the orbit of " + setup.satellite.SatName + " is not a finite number at a time of the table");
  if (!TableOutput->ok()) return outcome::Status::Error(TableOutput->error());
  return outcome::Status::Ok();
}

// Besides printing, this prepares the table loop: it sets TableTime, moves EndTime to the epoch
// year's count and has the model look up the year angle. PrintPrediction must therefore call it
// exactly once before its first step; a second call would shift EndTime again when the years
// differ.
void Predictor::ElementSummary() {
  screen::OutputDevice& out = *TableOutput;
  const orbit::Satellite& sat = Selected();
  EndDeviceLine();
  out.Print("Orbital Elements for " + sat.SatName);
  EndDeviceLine();
  EndDeviceLine();
  out.Print("Reference Epoch = " + FreeForm(sat.EpochYear) + " +" + FreeForm(sat.EpochDay));
  EndDeviceLine();
  out.Print("Starting  Epoch = " + FreeForm(InquiryYear) + " +" + FreeForm(StartTime) + " = " + StartText);
  EndDeviceLine();
  EndDeviceLine();
  out.Print("Parameter");
  out.TabTo(20);
  out.Print("Reference");
  out.TabTo(40);
  out.Print("Starting");
  EndDeviceLine();

  // From here on all times are on the count of the epoch year.
  TableTime = orbit::AlignToEpochYear(StartTime, InquiryYear, sat.EpochYear);
  EndTime = orbit::AlignToEpochYear(EndTime, InquiryYear, sat.EpochYear);
  model.LookupYearAngle(sat.EpochYear);
  const orbit::SecularState start = model.UpdateSecular(Selected(), TableTime);

  // `starting` is null for elements that have no separate value at the start time; their third
  // column stays empty.
  auto row = [&](std::string_view label, const std::string& reference, const std::string* starting) {
    out.Print(label);
    out.TabTo(20);
    out.Print(reference);
    if (starting != nullptr) {
      out.TabTo(40);
      out.Print(*starting);
    }
    EndDeviceLine();
  };
  const std::string orbitNow = FreeForm(start.OrbitNumber);
  // The model holds the current mean anomaly in radians, so it is divided back to degrees to match
  // the reference column; perigee and node are printed as the model gives them.
  const std::string anomalyNow = FreeForm(start.CurrentMeanAnomaly / orbit::DegToRad);
  const std::string perigeeNow = FreeForm(start.CurrentArgPerigee);
  const std::string nodeNow = FreeForm(start.CurrentRAAN);
  row("Orbit Number ", FreeForm(sat.EpochOrbit), &orbitNow);
  row("Mean Anomaly ", FreeForm(sat.MeanAnomaly), &anomalyNow);
  row("Inclination  ", FreeForm(sat.Inclination), nullptr);
  row("Eccentricity ", FreeForm(sat.Eccentricity), nullptr);
  row("Mean Motion  ", FreeForm(sat.MeanMotion), nullptr);
  row("S.M.A.,km    ", FreeForm(sat.SemiMajorAxis), nullptr);
  row("Arg. Perigee ", FreeForm(sat.ArgPerigee), &perigeeNow);
  row("R. A. A. N.  ", FreeForm(sat.RAAN), &nodeNow);
  row("Freq.,MHz    ", FreeForm(sat.BeaconFreq), nullptr);
}

void Predictor::PageHeader() {
  screen::OutputDevice& out = *TableOutput;
  // The page break leads the station line, so the first page too is set apart from the element
  // summary before it.
  out.Print(PageBreakText + StationCall + "  Lat.=" + FreeForm(StationLat) + "  W.Long.=" +
            FreeForm(StationLong) + "  Ht.=" + FreeForm(StationHeight));
  PageNumber = PageNumber + 1.0f;
  out.TabTo(58);
  out.Print("Pg. #" + FreeForm(PageNumber));
  EndDeviceLine();
  out.TabTo(15);
  out.Print("- - - Minimum Elevation =" + FreeForm(MinElevation) + "Deg. - - -");
  EndDeviceLine();
  EndDeviceLine();
  out.TabTo(23);
  // The day is on the epoch year's count: 10 January 87 with elements of 86 appears as day 375.
  out.Print("- - - DAY #" + FreeForm(TableDay) + "- - -");
  EndDeviceLine();
  EndDeviceLine();
}

void Predictor::ColumnHeadings() {
  TableOutput->Print(kHeadingLine1);
  EndDeviceLine();
  TableOutput->Print(kHeadingLine2);
  EndDeviceLine();
}

void Predictor::OrbitSeparator() {
  TableOutput->TabTo(21);
  TableOutput->Print("- - - ORBIT #" + FreeForm(secular_.OrbitNumber) + "- - -");
  EndDeviceLine();
}

// One row, built whole and written at once.
void Predictor::PrintRow() {
  // Set here and not in OrbitSeparator, so the marker stands for the orbit of the last row
  // printed. PrintPrediction compares the next row with it.
  LastPrintedOrbit = secular_.OrbitNumber;
  const orbit::TimeOfDay time = orbit::SplitTimeOfDay(TableTime);
  std::string line = TwoDigitText(static_cast<float>(time.Hour)) + TwoDigitText(time.Minute) + ":" +
                     TwoDigitText(time.Second);
  const double az = look_.Azimuth, el = look_.Elevation;
  // The first row printed in a table carries no Doppler value. "(N/A)" is as wide as the
  // five-digit field, so the later columns stay in line. The flag holds for the whole table and is
  // not cleared at a new page.
  if (!FirstRowDone) {
    line += ApplyTemplate("   ###   ###  (N/A)", {az, el});
  } else {
    line += ApplyTemplate("   ###   ###  #####", {az, el, look_.DopplerShift(Selected().BeaconFreq)});
  }
  // The model gives the distance from the Earth's centre; the table shows the height above the
  // surface.
  const float height = look_.OrbitRadius - orbit::EarthRadius;
  line += ApplyTemplate("    #####    #####  ###.#  ###.#   ###",
                        {look_.Range, height, look_.SubLat, look_.SubLong, secular_.Phase});
  FirstRowDone = true;
  TableOutput->Print(line);
  EndDeviceLine();
}

// The end of the table: the last sheet ejected, the device closed (a print command
// reports its failure only then), "END OF JOB." on the screen.
void Predictor::EndOfTable() {
  TableOutput->Print(PageBreakText);
  TableOutput->EndLine();
  // The device stays in TableOutput after this, and CloseAll closes it once more on the way out,
  // so Close has to bear a second call.
  TableOutput->Close();
  if (!TableOutput->ok()) PrinterError(TableOutput->error());
  pc_.PrintLine();
  pc_.PrintLine("END OF JOB.");
  if (PrintedTable) pc_.PrintLine(PrinterDestinationText(pc_.settings().PrinterDestination()));
  ReturnToMenu();
}

// ----------------------------------------------------------------- endings ----

void Predictor::ReturnToMenu() {
  // One blank line below what is shown; keys typed before do not end the wait.
  screen::ShowNotice(pc_, {}, "DEPRESS ANY KEY TO RETURN TO MENU.",
                     {.flowing = true, .clearScreen = false, .discardKeys = true});
  EndProgram();
}

void Predictor::PrinterError(const std::string& error) {
  // The message is printed before ReturnToMenu, which ends by destroying the device that the text
  // may have come from.
  pc_.PrintLine("PRINTER ERROR: " + error);
  ReturnToMenu();
}

// Can be called at any stage: TableOutput is empty until ChooseDevice has opened it, and both
// members are empty after the call, so a repeat does nothing.
void Predictor::CloseAll() {
  if (TableOutput) {
    TableOutput->Close();
    TableOutput.reset();
  }
  elements_.reset();
}

// The common way out for the notices and the menu return. The files are closed first because
// HandOver does not come back.
void Predictor::EndProgram() {
  CloseAll();
  pc_.HandOver("ORBHOME");
}

}  // namespace predictor
