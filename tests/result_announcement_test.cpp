// When a shell announces the difference to a screen-reader user, driven through a shell model
// that owns one pause timer as the real shells do.
#include "result_announcement.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace mirnavo {
namespace {

// A shell with one pause timer: it runs only when the announcer asked for it since it last
// fired, and a pause lets it fire.
class ShellModel {
 public:
  // One event a token: "=TEXT" a change that leaves TEXT in the difference field, "p" a pause
  // long enough for the timer, "[" and "]" a composition's start and end, "!" and "."
  // the error box opened and closed.
  std::vector<std::string> Run(const std::string& script) {
    std::istringstream tokens(script);
    for (std::string token; tokens >> token;) {
      if (token[0] == '=') Start(announcer_.ResultsChanged(token.substr(1)));
      if (token == "[") Start(announcer_.CompositionChanged(true));
      if (token == "]") Start(announcer_.CompositionChanged(false));
      if (token == "!") Start(announcer_.ErrorBoxChanged(true));
      if (token == ".") Start(announcer_.ErrorBoxChanged(false));
      if (token == "p" && timer_running_) {
        timer_running_ = false;
        if (std::string text = announcer_.PauseElapsed(); !text.empty()) spoken_.push_back(text);
      }
    }
    return spoken_;
  }

 private:
  void Start(bool start) { timer_running_ = timer_running_ || start; }

  ResultAnnouncer announcer_{"燃料代金差", "0"};
  bool timer_running_ = false;
  std::vector<std::string> spoken_;
};

struct AnnouncementCase {
  const char* what;
  const char* script;
  std::vector<std::string> spoken;
};

void PrintTo(const AnnouncementCase& c, std::ostream* out) { *out << c.what; }

class ResultAnnouncementTest : public ::testing::TestWithParam<AnnouncementCase> {};

TEST_P(ResultAnnouncementTest, SpeaksTheDifferenceOnceAfterThePause) {
  EXPECT_EQ(ShellModel().Run(GetParam().script), GetParam().spoken);
}

const std::vector<std::string> kNothing;

INSTANTIATE_TEST_SUITE_P(
    Events, ResultAnnouncementTest,
    ::testing::Values(
        AnnouncementCase{"the last of several changes, after the pause",
                         "=1 =14 =1446.39 p",
                         {"燃料代金差 1446.39"}},
        AnnouncementCase{"nothing while the typing goes on", "=1 =14 =1446.39", kNothing},
        AnnouncementCase{"nothing for the difference shown at the start", "=0 p", kNothing},
        AnnouncementCase{"nothing when the difference came back before the pause", "=5 =0 p",
                         kNothing},
        AnnouncementCase{"once for one difference", "=5 p p =5 p", {"燃料代金差 5"}},
        AnnouncementCase{"each new difference",
                         "=5 p =7 p =5 p",
                         {"燃料代金差 5", "燃料代金差 7", "燃料代金差 5"}},
        AnnouncementCase{"after a composition ends, not during it", "[ =5 p", kNothing},
        AnnouncementCase{
            "the change of a composition after its end", "[ =5 p ] p", {"燃料代金差 5"}},
        AnnouncementCase{"nothing under the error box", "=5 ! p", kNothing},
        AnnouncementCase{
            "the pending change after the error box closes", "=5 ! p . p", {"燃料代金差 5"}},
        AnnouncementCase{"no pause started by the error box alone", "! . p =0 p", kNothing},
        AnnouncementCase{
            "a change under the error box, after it closes", "! =5 p . p", {"燃料代金差 5"}}));

}  // namespace
}  // namespace mirnavo
