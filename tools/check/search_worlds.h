#pragma once
// The worlds one stage's search acts in at once: each with the stage's play screen up and its
// Room, lent to one job at a time and given back, so that the jobs of a batch (the states of one
// step of the search, the combinations of parts to try) run on every thread, each thread in a
// world of its own. A job must leave nothing behind that the next one depends on: every job
// begins by writing back the state it acts from (Room::restore), or by entering play again.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "check_world.h"
#include "room.h"

namespace escape {

class SearchThreads;

class SearchWorlds {
 public:
  struct Seat {
    explicit Seat(const CheckWorldOptions& options) : world(options) {}
    CheckWorld world;
    std::unique_ptr<Room> room;  // null when the play screen did not come up: see fault
    std::string fault;
  };

  // threads null (or of one thread): every job runs on the caller, in a world of its own.
  SearchWorlds(CheckWorldOptions options, int stage, SearchThreads* threads);
  ~SearchWorlds();
  SearchWorlds(const SearchWorlds&) = delete;
  SearchWorlds& operator=(const SearchWorlds&) = delete;

  int stage() const { return stage_; }
  const CheckWorldOptions& options() const { return options_; }
  // The threads its jobs run on at once (1 without threads).
  std::size_t threads() const;
  // Calls job(i, seat) once for every i in [0, n), at once on the threads; the seat's room is
  // the stage's play screen (a job may enter play again and put a new Room there).
  void forEach(std::size_t n, const std::function<void(std::size_t, Seat&)>& job);
  // Makes a seat's world enter play and its Room; false (and seat.fault) when it did not.
  bool enter(Seat& seat);

 private:
  std::unique_ptr<Seat> take();
  void give(std::unique_ptr<Seat> seat);

  CheckWorldOptions options_;
  int stage_;
  SearchThreads* threads_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Seat>> free_;
};

}  // namespace escape
