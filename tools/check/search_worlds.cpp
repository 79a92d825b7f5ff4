/*
 * Lends seats, each a world with its room, to the jobs of a batch. A job takes a free seat or has
 * a new one built, and gives it back when it ends, so the pool grows only as far as jobs overlap.
 */
#include "search_worlds.h"

#include "search_threads.h"

namespace escape {

SearchWorlds::SearchWorlds(CheckWorldOptions options, int stage, SearchThreads* threads)
    : options_(std::move(options)), stage_(stage), threads_(threads) {}

SearchWorlds::~SearchWorlds() = default;

std::size_t SearchWorlds::threads() const { return threads_ ? threads_->size() : 1; }

bool SearchWorlds::enter(Seat& seat) {
  // Dropped first, so a failed entry leaves a null room beside its fault.
  seat.room.reset();
  seat.fault = seat.world.enterPlay(stage_);
  if (!seat.fault.empty()) return false;
  seat.room = std::make_unique<Room>(seat.world, stage_);
  if (!seat.room->setupFault().empty()) {
    seat.fault = seat.room->setupFault();
    seat.room.reset();
    return false;
  }
  return true;
}

std::unique_ptr<SearchWorlds::Seat> SearchWorlds::take() {
  {
    std::lock_guard lock(mutex_);
    if (!free_.empty()) {
      auto seat = std::move(free_.back());
      free_.pop_back();
      return seat;
    }
  }
  // Built outside the lock, so several threads can set up worlds at once.
  auto seat = std::make_unique<Seat>(options_);
  enter(*seat);
  return seat;
}

void SearchWorlds::give(std::unique_ptr<Seat> seat) {
  std::lock_guard lock(mutex_);
  free_.push_back(std::move(seat));
}

void SearchWorlds::forEach(std::size_t n, const std::function<void(std::size_t, Seat&)>& job) {
  auto one = [&](std::size_t i) {
    auto seat = take();
    // Gives the seat back even when job throws.
    struct Back {
      SearchWorlds& w;
      std::unique_ptr<Seat>& s;
      ~Back() { w.give(std::move(s)); }
    } back{*this, seat};
    job(i, *seat);
  };
  if (threads_ && threads_->size() > 1 && n > 1) {
    threads_->forEach(n, one);
    return;
  }
  for (std::size_t i = 0; i < n; ++i) one(i);
}

}  // namespace escape
