#include "result_announcement.h"

#include <utility>

namespace mirnavo {

ResultAnnouncer::ResultAnnouncer(std::string name, std::string difference)
    : name_(std::move(name)), announced_(difference), current_(std::move(difference)) {}

bool ResultAnnouncer::ResultsChanged(std::string_view difference) {
  current_.assign(difference);
  pending_ = true;
  return MayStartPause();
}

bool ResultAnnouncer::CompositionChanged(bool composing) {
  composing_ = composing;
  return MayStartPause();
}

bool ResultAnnouncer::ErrorBoxChanged(bool open) {
  error_box_open_ = open;
  return MayStartPause();
}

std::string ResultAnnouncer::PauseElapsed() {
  // A timer that fires during a composition or under the error box keeps the change pending:
  // the end of either starts the pause again.
  if (!MayStartPause()) return {};
  pending_ = false;
  if (current_ == announced_) return {};
  announced_ = current_;
  return name_ + " " + current_;
}

}  // namespace mirnavo
