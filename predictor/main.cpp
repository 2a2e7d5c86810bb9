// predictor: prediction tables for one satellite, to the screen or the printer.
#include "files/replace_file.h"
#include "predictor/predictor.h"
#include "screen/program.h"

int main(int argc, char** argv) {
  files::IgnoreFileSizeSignal();
  const screen::ProgramInfo info{screen::Program::Predictor, "predictor", predictor::HelpText()};
  return screen::RunProgram(argc, argv, info, [](screen::Pc& pc) {
    predictor::Predictor program(pc);
    program.Run();
  });
}
