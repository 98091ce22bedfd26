// When a shell announces the difference to a screen-reader user, driven through a shell model
// that owns one pause timer as the real shells do.
#include "result_announcement.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace mirnavo {
namespace {

// The scripts' times below are written for this pause.
static_assert(kAnnouncementPauseMilliseconds == 700);

// A shell with one single-shot pause timer and a clock: an event the announcer says starts the
// pause (re)starts the timer, which then fires a pause later unless started again; any other
// event leaves it as it runs.
class ShellModel {
 public:
  // One event a token: "=TEXT" a change that leaves TEXT in the difference field, "+N" N
  // milliseconds without events, "p" as long as the pause, "[" and "]" a composition's start
  // and end, "!" and "." the error box opened and closed. Gives what was spoken, each as
  // "@MILLISECONDS TEXT", the time since the script's start.
  std::vector<std::string> Run(const std::string& script) {
    std::istringstream tokens(script);
    for (std::string token; tokens >> token;) {
      if (token[0] == '=') Start(announcer_.ResultsChanged(token.substr(1)));
      if (token[0] == '+') Rest(std::stoi(token.substr(1)));
      if (token == "p") Rest(kAnnouncementPauseMilliseconds);
      if (token == "[") Start(announcer_.CompositionChanged(true));
      if (token == "]") Start(announcer_.CompositionChanged(false));
      if (token == "!") Start(announcer_.ErrorBoxChanged(true));
      if (token == ".") Start(announcer_.ErrorBoxChanged(false));
    }
    return spoken_;
  }

 private:
  void Start(bool start) {
    if (start) fires_at_ = now_ + kAnnouncementPauseMilliseconds;
  }

  void Rest(int milliseconds) {
    const int until = now_ + milliseconds;
    if (fires_at_ && *fires_at_ <= until) {
      now_ = *fires_at_;
      fires_at_.reset();
      if (std::string text = announcer_.PauseElapsed(); !text.empty())
        spoken_.push_back("@" + std::to_string(now_) + " " + text);
    }
    now_ = until;
  }

  ResultAnnouncer announcer_{"燃料代金差", "0"};
  int now_ = 0;
  std::optional<int> fires_at_;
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
        AnnouncementCase{"the last of several changes, a pause after the last",
                         "=1 +300 =14 +300 =1446.39 +1000",
                         {"@1300 燃料代金差 1446.39"}},
        AnnouncementCase{"nothing while the typing goes on, however long it goes on",
                         "=1 +400 =14 +400 =144 +400 =1446.39 +699", kNothing},
        AnnouncementCase{
            "at the end of the pause, not before", "=5 +699 +1", {"@700 燃料代金差 5"}},
        AnnouncementCase{"nothing for the difference shown at the start", "=0 p", kNothing},
        AnnouncementCase{"nothing when the difference came back before the pause", "=5 +300 =0 p",
                         kNothing},
        AnnouncementCase{"once for one difference", "=5 p p =5 p", {"@700 燃料代金差 5"}},
        AnnouncementCase{"each new difference",
                         "=5 p =7 p =5 p",
                         {"@700 燃料代金差 5", "@1400 燃料代金差 7", "@2100 燃料代金差 5"}},
        AnnouncementCase{"after a composition ends, not during it", "[ =5 p p", kNothing},
        AnnouncementCase{
            "a pause after a composition's end", "[ =5 +300 ] +699 +1", {"@1000 燃料代金差 5"}},
        AnnouncementCase{"a composition's end starts the pause anew",
                         "=5 +300 [ =7 +300 ] +699 +1",
                         {"@1300 燃料代金差 7"}},
        AnnouncementCase{"nothing under the error box", "=5 ! p p", kNothing},
        AnnouncementCase{"a pause after the error box closes",
                         "=5 +300 ! +300 . +699 +1",
                         {"@1300 燃料代金差 5"}},
        AnnouncementCase{"no pause started by the error box alone", "! . p =0 p", kNothing},
        AnnouncementCase{"a change under the error box, after it closes",
                         "! =5 p . p",
                         {"@1400 燃料代金差 5"}}));

}  // namespace
}  // namespace mirnavo
