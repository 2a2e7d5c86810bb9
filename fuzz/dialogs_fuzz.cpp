// The dialogs of the element editor and the station set-up run on the virtual PC with
// a fuzzed file and fuzzed keys, on the files of a folder of this process's own.
// Input: one byte choosing the program (even: editor, odd: set-up), two bytes giving the
// length of the file that follows (ELEMENTS.DAT or LATLONG.DAT), the file, then the key
// script (read as a key script when it is one, else byte by byte).
// What must hold whatever the keys: the editor keeps the bytes beyond slot 20 and keeps
// its list without holes; the set-up writes only a QTH.DAT and a MAP.DAT that read back
// whole, with every value inside the ranges its dialog accepts.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "element-editor/editor.h"
#include "files/element_file.h"
#include "files/map_image.h"
#include "file_read/file_read.h"
#include "files/station_file.h"
#include "fuzz/fuzz_file.h"
#include "screen/headless_frontend.h"
#include "screen/pc.h"
#include "station-setup/station_setup.h"

namespace {

// The programs' data files are in the folder of this process's own (removed at its end).
std::string InFolder(const char* name) { return fuzz_support::PathOf(name); }

void Put(const char* name, const std::string& bytes) {
  FILE* f = std::fopen(InFolder(name).c_str(), "wb");
  if (!f) __builtin_trap();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string Get(const char* name) {
  file_read::FileBytes f = file_read::ReadWholeFile(InFolder(name));
  return f.outcome == file_read::FileBytes::Outcome::Ok ? f.bytes : std::string();
}

bool Exists(const char* name) { return access(InFolder(name).c_str(), F_OK) == 0; }

// Slots 1..k hold satellites and every later slot of 1..20 in the file is empty.
bool WithoutHoles(const std::string& bytes) {
  bool emptySeen = false;
  for (int slot = 1; slot <= files::kMaxSatellites; ++slot) {
    std::size_t at = static_cast<std::size_t>(slot - 1) * files::kRecordSize;
    if (at >= bytes.size()) break;
    bool empty = bytes[at] == ' ' || bytes[at] == '\0';
    if (!empty && emptySeen) return false;
    emptySeen = emptySeen || empty;
  }
  return true;
}

void Run(screen::Pc& pc, bool editor) {
  try {
    if (editor)
      element_editor::ElementEditor(pc, InFolder("ELEMENTS.DAT")).Run();
    else
      station_setup::StationSetup(pc).Run();
  } catch (const screen::ProgramEnd&) {
  }
}

void Editor(const std::string& file, screen::Pc& pc) {
  Put("ELEMENTS.DAT", file);
  Run(pc, true);
  const std::string after = Get("ELEMENTS.DAT");
  const std::size_t kept = static_cast<std::size_t>(files::kMaxSatellites) * files::kRecordSize;
  if (file.size() > kept && (after.size() < file.size() || after.compare(kept, std::string::npos, file, kept) != 0))
    __builtin_trap();  // the bytes beyond slot 20 changed
  if (WithoutHoles(file) && !WithoutHoles(after)) __builtin_trap();
}

void Setup(const std::string& file, screen::Pc& pc) {
  std::remove(InFolder("QTH.DAT").c_str());
  std::remove(InFolder("MAP.DAT").c_str());
  Put("LATLONG.DAT", file);
  Run(pc, false);
  const bool qth = Exists("QTH.DAT"), map = Exists("MAP.DAT");
  if (qth != map) __builtin_trap();  // both or neither
  if (!qth) return;
  files::MapRead image = files::ReadMapImage(InFolder("MAP.DAT"));
  if (image.outcome != files::MapRead::Outcome::Ok) __builtin_trap();
  files::StationRead read = files::ReadStationFile(InFolder("QTH.DAT"), 8);
  if (read.outcome != files::StationRead::Outcome::Ok) __builtin_trap();
  const files::StationParameters& p = read.params;
  if (!(p.StationLat >= -90 && p.StationLat <= 90 && p.StationLong >= 0 && p.StationLong <= 360 &&
        p.MapColor >= 1 && p.MapColor <= 15 && p.StationCall.size() <= 10))
    __builtin_trap();
  bool known = false;
  for (float centre : {0.0f, 90.0f, 180.0f, 270.0f}) {
    files::MapSettings s = *files::MapSettingsForCentre(centre);
    known = known || (s.MapSplitLong == p.MapSplitLong && s.MapXBaseLow == p.MapXBaseLow &&
                      s.MapXBaseHigh == p.MapXBaseHigh);
  }
  if (!known) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const bool editor = data[0] % 2 == 0;
  const std::size_t length = static_cast<std::size_t>((data[1] | (data[2] << 8)) % (editor ? 1400 : 600));
  const std::size_t fileSize = std::min(length, size - 3);
  const std::string file(reinterpret_cast<const char*>(data) + 3, fileSize);
  const std::string keys(reinterpret_cast<const char*>(data) + 3 + fileSize, size - 3 - fileSize);

  std::vector<screen::ScriptItem> items;
  if (auto script = screen::ParseKeyScript(keys)) {
    items = std::move(*script);
  } else {
    for (char c : keys) items.push_back({screen::ScriptItem::Kind::Press, static_cast<unsigned char>(c), 0});
  }
  screen::Settings settings;
  settings.dataFolder = fuzz_support::Folder();
  screen::Pc pc(screen::Clock::Frozen(1795608000), settings);  // 11-25-2026 12:00:00
  auto frontend = screen::MakeHeadlessFrontend(std::move(items));
  pc.SetFrontend(frontend.get());
  if (editor)
    Editor(file, pc);
  else
    Setup(file, pc);
  return 0;
}
