// Runs a number of recalculations and nothing else worth counting, so that callgrind's
// instruction counts can be divided by that number (tools/measure/profile-recalculate.sh): on a
// shared machine a count of instructions is what shows work removed, where times move with the
// load.
//   recalculate_count example|keystroke RUNS
// example: the example's fields recalculated as they are; keystroke: row 2's economy changes
// before each run, as in BM_RecalculateKeystroke.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "recalculation_fields.h"

namespace {

// The one function that the profile collects in.
[[gnu::noinline]] void RunRecalculations(mirnavo::testing::FieldTable& fields, bool keystroke,
                                         int runs) {
  using mirnavo::Field;
  for (int run = 0; run < runs; ++run) {
    if (keystroke) fields[Field::Edit5] = mirnavo::bench::RowTwoEconomy(run);
    mirnavo::Recalculate(fields);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace mirnavo;
  const bool keystroke = argc == 3 && std::strcmp(argv[1], "keystroke") == 0;
  if (argc != 3 || (!keystroke && std::strcmp(argv[1], "example") != 0)) {
    std::fprintf(stderr, "usage: recalculate_count example|keystroke RUNS\n");
    return 2;
  }
  const int runs = std::atoi(argv[2]);
  testing::FieldTable fields;
  // Both states once before the count, so that the counted runs find the fields as they left
  // them: the strings have their room, and a keystroke run alternates between the two.
  if (!bench::StartRecalculationProgram(fields)) return 1;
  fields[Field::Edit5] = bench::RowTwoEconomy(0);
  Recalculate(fields);
  RunRecalculations(fields, keystroke, runs);
  const int last = keystroke ? runs - 1 : 0;
  if (const std::string wrong = bench::WrongRecalculationResult(fields, runs > 0 ? last : 0);
      !wrong.empty()) {
    std::fprintf(stderr, "%s\n", wrong.c_str());
    return 1;
  }
  return 0;
}
