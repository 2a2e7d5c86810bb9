// What starting a program costs: each benchmark starts a program of the suite beside
// this one and waits for its end, each time also an empty main() of plain C++ started the
// same way, so that both see the same load. The time is the program's alone. Counters:
// x_empty, the program's time over the empty main()'s; peak_rss_kB, the largest resident
// size the program reached (the kernel's maximum resident set size, measured through
// peak_memory).
//
// The headless starts run in a station folder prepared here (station-setup's options,
// the 20 sample sets imported without the fit) with an empty key script: the program
// starts, draws its first screen, finds the script used up and ends.
//
//   cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-release --target bench_startup && build-release/bin/bench_startup
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The instant the sample sets are fresh at.
constexpr const char* kClock = "11-30-2026 12:00:00";

fs::path OwnFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }


// Runs `program` with `arguments` in `folder`, the output thrown away, with the suite's
// settings for a run that never waits: the clock pinned, no menu, the printer in the
// folder.
int Run(const fs::path& program, const std::vector<std::string>& arguments, const fs::path& folder) {
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment{std::string("ORBIT_CLOCK=") + kClock, "ORBIT_MENU=none",
                                       "ORBIT_PRINTER=table.prn", "PATH=/usr/bin:/bin", "TERM=xterm"};
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + program.string());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double Seconds(std::chrono::steady_clock::time_point begin) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// A station folder with QTH.DAT, MAP.DAT, ELEMENTS.DAT and an empty key script.
const fs::path& Station() {
  static const fs::path folder = [] {
    const fs::path dir = fs::temp_directory_path() / ("startup-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(fs::path(SUITE_SOURCE_DIR) / "data" / "LATLONG.DAT", dir / "LATLONG.DAT",
                  fs::copy_options::overwrite_existing);
    std::ofstream(dir / "empty.keys").flush();
    // A year from 1 December 2026 at a 1-minute step, for the first satellite, to the printer.
    std::ofstream(dir / "year.keys") << "2026\n12\n1\n0\n0\n8760\n0\n1\nP1\n0\n<Idle 100000000>x";
    const fs::path bin = OwnFolder();
    if (Run(bin / "station-setup", {"--lat", "51.5N", "--lon", "0", "--height", "45", "--call", "NOCALL"}, dir) != 0 ||
        Run(bin / "element-import",
            {"--replace-all", "--no-fit", (fs::path(SUITE_SOURCE_DIR) / "data" / "amateur-sample.tle").string()}, dir) != 0)
      throw std::runtime_error("cannot prepare the station folder " + dir.string());
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(fs::temp_directory_path() / ("startup-bench-" + std::to_string(::getpid())), ec);
    });
    return dir;
  }();
  return folder;
}

void Start(benchmark::State& state, const std::string& program, const std::vector<std::string>& arguments,
           int wantedStatus) {
  const fs::path bin = OwnFolder();
  const fs::path& folder = Station();
  double programSeconds = 0, emptySeconds = 0;
  for (auto _ : state) {
    auto begin = std::chrono::steady_clock::now();
    const int status = Run(bin / program, arguments, folder);
    const double seconds = Seconds(begin);
    if (status != wantedStatus) {
      state.SkipWithError((program + " ended with status " + std::to_string(status)).c_str());
      return;
    }
    state.SetIterationTime(seconds);
    programSeconds += seconds;
    begin = std::chrono::steady_clock::now();
    Run(bin / "bench_empty_main", {}, folder);
    emptySeconds += Seconds(begin);
  }
  std::vector<std::string> measured{(folder / "peak.txt").string(), (bin / program).string()};
  measured.insert(measured.end(), arguments.begin(), arguments.end());
  Run(bin / "peak_memory", measured, folder);
  long peak = 0;
  std::ifstream(folder / "peak.txt") >> peak;
  state.counters["x_empty"] = programSeconds / emptySeconds;
  state.counters["peak_rss_kB"] = static_cast<double>(peak);
}

constexpr int kDone = 0, kScriptUsedUp = 3;

BENCHMARK_CAPTURE(Start, empty_main, "bench_empty_main", {}, kDone)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Start, passes_help, "passes", {"--help"}, kDone)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Start, element_import_help, "element-import", {"--help"}, kDone)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Start, orbhome_headless, "orbhome", {"--keys", "empty.keys"}, kScriptUsedUp)
    ->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Start, predictor_headless, "predictor", {"--keys", "empty.keys"}, kScriptUsedUp)
    ->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Start, tracker_headless, "tracker", {"--keys", "empty.keys"}, kScriptUsedUp)
    ->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Start, element_editor_headless, "element-editor", {"--keys", "empty.keys"}, kScriptUsedUp)
    ->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Start, station_setup_headless, "station-setup", {"--keys", "empty.keys"}, kScriptUsedUp)
    ->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Start, pass_screen_headless, "passes", {"--screen", "--keys", "empty.keys"}, kScriptUsedUp)
    ->UseManualTime()->Unit(benchmark::kMicrosecond);
// The whole year's table (525,600 steps) typed into the predictor, which then hands over
// to the menu: its peak memory.
BENCHMARK_CAPTURE(Start, predictor_year_table, "predictor", {"--keys", "year.keys"}, kDone)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
