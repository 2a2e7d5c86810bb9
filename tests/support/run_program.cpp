#include "tests/support/run_program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace testsupport {

namespace fs = std::filesystem;

fs::path FreshFolder(const std::string& name) {
  fs::path base = fs::temp_directory_path() / ("orbit-suite-tests-" + std::to_string(getpid()));
  fs::path dir = base / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

fs::path FixturePath(const std::string& area, const std::string& name) {
  return fs::path(SUITE_SOURCE_DIR) / "tests" / area / "fixtures" / name;
}

std::string Fixture(const std::string& area, const std::string& name) {
  fs::path p = FixturePath(area, name);
  if (!fs::exists(p)) throw std::runtime_error("missing fixture " + p.string());
  return ReadFile(p);
}

Run RunHeadless(const std::string& binary, const fs::path& folder, const std::string& keys,
                const std::map<std::string, std::string>& env) {
  Run run;
  fs::path keyFile = folder / ".keys";
  fs::path dumpFile = folder / ".screen";
  fs::path errFile = folder / ".stderr";
  WriteFile(keyFile, keys);
  fs::remove(dumpFile);
  fs::remove(fs::path(dumpFile.string() + ".pbm"));

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    FILE* err = std::freopen(errFile.c_str(), "w", stderr);
    (void)err;
    FILE* in = std::freopen("/dev/null", "r", stdin);
    (void)in;
    setenv("ORBIT_MENU", "none", 1);
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<std::string> args = {binary, "--keys", keyFile.string(), "--screen-dump",
                                      dumpFile.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  run.stderrText = ReadFile(errFile);
  run.screen = ReadFile(dumpFile);
  run.picture = ReadFile(fs::path(dumpFile.string() + ".pbm"));
  fs::remove(keyFile);
  fs::remove(errFile);
  fs::remove(dumpFile);
  fs::remove(fs::path(dumpFile.string() + ".pbm"));
  return run;
}

std::string ScreenRow(const std::string& screen, int row) {
  std::istringstream in(screen);
  std::string line;
  for (int r = 1; std::getline(in, line); ++r)
    if (r == row) return line;
  return {};
}

}  // namespace testsupport
