// libFuzzer writes what it finds (crash-*, leak-*, timeout-*) into the folder it was started
// in unless told otherwise, which for a run started by hand is often the source tree. This
// gives every fuzz target a default under its build folder; an -artifact_prefix on the command
// line (tools/checks/fuzz.sh passes one) comes later and wins.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::string prefix = std::string("-artifact_prefix=") + MIRNAVO_FUZZ_ARTIFACTS;
  static std::vector<char*> arguments;
  for (int i = 0; i < *argc; ++i) {
    if (std::strncmp((*argv)[i], "-artifact_prefix=", 17) == 0) return 0;
    arguments.push_back((*argv)[i]);
  }
  std::error_code ignored;
  std::filesystem::create_directories(MIRNAVO_FUZZ_ARTIFACTS, ignored);
  // After the program's name, so that the flags given and the corpus folders keep their order.
  arguments.insert(arguments.begin() + (arguments.empty() ? 0 : 1), prefix.data());
  arguments.push_back(nullptr);
  *argc = static_cast<int>(arguments.size()) - 1;
  *argv = arguments.data();
  return 0;
}
