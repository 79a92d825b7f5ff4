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
  // The server is for one household's local play: a few phones and browsers, each holding the
  // six or so connections a browser opens to one server. The caps below hold several times that
  // and bound what clients can pin in the kernel: each connection's send buffer is capped, so a
  // client that reads slowly (or not at all) holds at most twice sendBuffer of the kernel's
  // memory (it doubles the size for its bookkeeping), the whole server at most maxConnections
  // times that (32 MB).
  //
  // An answer the client takes no byte of for this long is abandoned: a phone on the same
  // network that stops reading for 10 s has gone away (its browser asks again).
  std::chrono::milliseconds sendStall{10'000};
  // Connections held at once. At the cap, a new connection closes the one that has waited
  // longest for its request; the server lowers the cap to what its open-file limit allows.
  std::size_t maxConnections = 128;
  // Connections held at once from one client address. At this cap, a new connection from that
  // address closes its connection that has waited longest for a request, or is closed itself
  // when all of them are being answered, so that one client cannot take every place.
  std::size_t maxPerAddress = 32;
  // The send buffer of each connection (SO_SNDBUF), in bytes; the kernel's own when 0. Enough
  // to keep a local network busy; far below the megabytes the kernel would let it grow to.
  int sendBuffer = 128 * 1024;
  // The largest request head (request line and fields); a longer one gets 431.
  std::size_t headBytes = 16 * 1024;
  // The largest request body read past (bodies are never used); a longer one gets 413.
  std::uint64_t bodyBytes = 1024 * 1024;
};

}  // namespace escape
