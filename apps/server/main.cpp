// escape-server: serves the game's data document (and its web build) for local play.
// The run script starts it in the background and ends it with SIGTERM; Ctrl-C works as well.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "native/static_server.h"
#include "tls_front.h"

namespace {

constexpr std::string_view kUsage =
    "usage: escape-server [--host H] [--port P] [--root DIR] [--cert FILE --key FILE]\n"
    "Serves the files under DIR over HTTP (GET and HEAD) until SIGINT or SIGTERM.\n"
    "  --host H     address to listen on (default 127.0.0.1)\n"
    "  --port P     port to listen on, 0 for any free one (default 8642)\n"
    "  --root DIR   folder to serve (default " ESCAPE_SERVER_ROOT ")\n"
    "  --cert FILE  serve HTTPS with this certificate chain (PEM) instead of HTTP\n"
    "  --key FILE   the certificate's private key (PEM)\n"
    "  --help       this text\n"
    "FILE.br or FILE.gz beside a file is sent in its place to clients that accept that encoding.\n"
    "One line per request goes to standard output: METHOD /path STATUS BYTES.\n";

// What the command line asks for.
struct ServerArgs {
  std::string host = "127.0.0.1";
  int port = 8642;
  std::filesystem::path root = ESCAPE_SERVER_ROOT;
  std::string cert, key;  // both or neither: HTTPS with them
  bool help = false;
};

// Reads argv; throws std::invalid_argument naming the option at fault.
ServerArgs parseArgs(int argc, char** argv) {
  ServerArgs args;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--help" || option == "-h") {
      args.help = true;
      continue;
    }
    if (option != "--host" && option != "--port" && option != "--root" && option != "--cert" && option != "--key") {
      throw std::invalid_argument("unknown option: " + std::string(option));
    }
    if (i + 1 >= argc) throw std::invalid_argument(std::string(option) + " needs a value");
    const std::string_view value = argv[++i];
    if (option == "--host") {
      if (value.empty()) throw std::invalid_argument("--host needs a host name or address");
      args.host = value;
    } else if (option == "--port") {
      int port = -1;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
      if (error != std::errc() || end != value.data() + value.size() || port < 0 || port > 65535) {
        throw std::invalid_argument("--port needs a number from 0 to 65535, not '" +
                                    std::string(value) + "'");
      }
      args.port = port;
    } else if (option == "--cert" || option == "--key") {
      if (value.empty()) throw std::invalid_argument(std::string(option) + " needs a file");
      (option == "--cert" ? args.cert : args.key) = value;
    } else {
      args.root = value;
    }
  }
  if (args.cert.empty() != args.key.empty()) {
    throw std::invalid_argument(args.cert.empty() ? "--key needs --cert beside it" : "--cert needs --key beside it");
  }
  std::error_code error;
  if (!args.help && !std::filesystem::is_directory(args.root, error)) {
    throw std::invalid_argument("--root: not a folder: " + args.root.string());
  }
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  ServerArgs args;
  try {
    args = parseArgs(argc, argv);
  } catch (const std::invalid_argument& e) {
    std::cerr << "escape-server: " << e.what() << " (escape-server --help lists the options)\n";
    return 2;
  }
  if (args.help) {
    std::cout << kUsage;
    return 0;
  }

  // Stop signals are taken by sigtimedwait below, so block them here, before any thread starts
  // (the serving thread inherits the mask). A client that hangs up must not end the server.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  // With a certificate every connection reaches the plain server from the TLS front on loopback:
  // the front caps them per client address, and the plain server only in all.
  const bool https = !args.cert.empty();
  escape::ServerLimits limits;
  const std::size_t perAddress = limits.maxPerAddress;
  if (https) limits.maxPerAddress = limits.maxConnections;
  // Every connection held takes an open file, two while a file is sent to it, and two more when
  // relayed (the front's client and its socket to the plain server): the usual soft limit of
  // 1024 would cap the server well below its connection limit.
  const std::size_t needed = (https ? 4 : 2) * limits.maxConnections;
  const std::size_t files = escape::raiseOpenFileLimit(needed + 64);
  if (files < needed) {
    std::cerr << "escape-server: open files are limited to " << files << "; fewer connections will be held\n";
  }

  // With a certificate the plain server listens on this machine's loopback only, and the TLS
  // front on the address asked for hands it each connection's requests.
  std::optional<escape::StaticServer> server;
  std::optional<escape::TlsFront> tls;
  try {
    server.emplace(args.root, std::cout, limits);
    if (https) {
      tls.emplace(args.cert, args.key);
      tls->setLimits(limits.maxConnections, perAddress);
      server->bind("127.0.0.1", 0);
      tls->bind(args.host, args.port);
    } else {
      server->bind(args.host, args.port);
    }
  } catch (const std::exception& e) {
    std::cerr << "escape-server: " << e.what() << "\n";
    return 1;
  }
  const std::string host = args.host.find(':') == std::string::npos ? args.host : "[" + args.host + "]";
  const std::string address =
      std::string(https ? "https://" : "http://") + host + ":" + std::to_string(https ? tls->port() : server->port()) + "/";
  std::cout << "escape-server: serving " << server->root().string() << " at " << address << std::endl;

  std::atomic<bool> finished{false};
  bool served = false;
  std::thread serving([&] {
    served = server->run();
    finished = true;
  });
  std::thread front;
  if (https) {
    front = std::thread([&] {
      tls->run(server->port(), std::cerr);
      finished = true;
    });
  }
  while (!finished) {
    const timespec tick{0, 100'000'000};
    if (sigtimedwait(&stopSignals, nullptr, &tick) > 0) break;
  }
  if (https) {
    tls->stop();
    front.join();
  }
  server->stop();
  serving.join();
  if (!served) {
    std::cerr << "escape-server: could not serve on " << address << "\n";
    return 1;
  }
  std::cout << "escape-server: stopped" << std::endl;
  return 0;
}
