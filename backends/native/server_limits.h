#pragma once
// What the static server allows one client, so that slow, idle or greedy clients cannot keep
// it from answering the others.
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace escape {

struct ServerLimits {
  // A request's head, and any body it announces, must arrive in full within this time of the
  // connection becoming ready for it (accepted, or its previous answer sent): else 408, or a
  // silent close when nothing of a request came (an idle kept-alive connection).
  std::chrono::milliseconds requestTime{10'000};
  // An answer the client takes no byte of for this long is abandoned.
  std::chrono::milliseconds sendStall{30'000};
  // Connections held at once. At the cap, a new connection closes the one that has waited
  // longest for its request; the server lowers the cap to what its open-file limit allows.
  std::size_t maxConnections = 4096;
  // The largest request head (request line and fields); a longer one gets 431.
  std::size_t headBytes = 16 * 1024;
  // The largest request body read past (bodies are never used); a longer one gets 413.
  std::uint64_t bodyBytes = 1024 * 1024;
};

}  // namespace escape
