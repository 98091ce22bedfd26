// The native core as the page's differential fuzz run (differential_fuzz.mjs) compares it with
// the module behind web/core.js: reads one JSON line per change, recalculates as the desktop
// programs do, and writes one JSON line back.
//
//   in:  {"set": [[index, "text"], ...]}       fields 0 … 9 (Edit1 … Edit10) the page changed
//   out: {"changed": [[index, "text"], ...], "error": "box text" | null}
//
// "changed" holds each field whose text the recalculation left different from what it was
// after the line's "set"; "error" is what the error box shows, null where none opens. The
// number format is the environment's (run it with LC_ALL=C for the page's default: "." and no
// grouping). Texts are UTF-8 both ways: the page's side encodes lone surrogates as U+FFFD, as
// TextEncoder does for the module, before they are written here.
#include <array>
#include <cstdio>
#include <exception>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "failure_kind.h"
#include "failure_text.h"
#include "float_environment.h"
#include "number_format.h"
#include "test_support.h"

namespace {

using nlohmann::json;

json Recalculate(mirnavo::testing::FieldTable& fields, const json& request) {
  for (const json& entry : request.at("set")) {
    const auto index = entry.at(0).get<std::size_t>();
    fields[static_cast<mirnavo::Field>(index)] = entry.at(1).get<std::string>();
  }
  const std::array<std::string, 10> before = fields.Texts();
  json error = nullptr;
  try {
    mirnavo::Recalculate(fields);
  } catch (...) {
    const mirnavo::ClassifiedFailure failure = mirnavo::ClassifyFailure(std::current_exception());
    if (failure.kind != mirnavo::FailureKind::kSilent)
      error = mirnavo::FailureText(failure.message);
  }
  json changed = json::array();
  for (std::size_t i = 0; i < before.size(); ++i)
    if (fields.Texts()[i] != before[i]) changed.push_back({i, fields.Texts()[i]});
  return {{"changed", std::move(changed)}, {"error", std::move(error)}};
}

}  // namespace

int main() {
  mirnavo::EstablishFloatEnvironment();
  mirnavo::ReadNumberFormat();
  std::ios::sync_with_stdio(false);
  mirnavo::testing::FieldTable fields;
  std::string line;
  while (std::getline(std::cin, line)) {
    // A text that is not UTF-8 fails the dump loudly rather than being mended on the way.
    std::cout << Recalculate(fields, json::parse(line)).dump() << '\n';
    // The other side waits for the answers once it has written its lines.
    if (std::cin.rdbuf()->in_avail() <= 0) std::cout.flush();
  }
  return 0;
}
