#pragma once

#include <string>
#include <string_view>

namespace mirnavo {

// How long the typing must rest before the new difference is spoken: long enough that a number
// typed at an ordinary pace is announced once, not after every digit.
inline constexpr int kAnnouncementPauseMilliseconds = 700;

// When a shell tells a screen-reader user the new difference: once after the typing pauses,
// never during a composition or while the error box is open, and not when the difference is
// the one last announced (or shown at the start). The shell owns the one pause timer; each
// event below says whether to (re)start it now.
class ResultAnnouncer {
 public:
  // name: the difference field's accessible name; difference: its text when the window starts.
  ResultAnnouncer(std::string name, std::string difference);

  // After every change of an input field, whether or not its recalculation failed, with the
  // difference field's text after it.
  bool ResultsChanged(std::string_view difference);
  bool CompositionChanged(bool composing);
  bool ErrorBoxChanged(bool open);

  // The pause timer fired: the text to announce now ("<name> <difference>"), or "" for silence.
  std::string PauseElapsed();

 private:
  bool MayStartPause() const { return pending_ && !composing_ && !error_box_open_; }

  std::string name_;
  std::string announced_;
  std::string current_;
  bool pending_ = false;
  bool composing_ = false;
  bool error_box_open_ = false;
};

}  // namespace mirnavo
