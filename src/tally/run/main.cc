// The tally executable.
#include "platform/process.h"
#include "tally/run/tally_run.h"

int main(int argc, char** argv) {
  // RunTally takes no arguments, so the command line goes in here first.
  tally::InitPlatform(argc, argv);
  return tally::RunTally();
}
