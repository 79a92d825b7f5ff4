// escape-web-probe: the browser services of backends/web run in a real page against a real
// server, for tests/web/services.test.mjs. It starts GETs (a body, a 404, bodies at and over the
// size cap, a refused connection, a server that never answers, a body without a length that
// grows too large, a URL of another scheme), saves and reads progress records in localStorage,
// and when everything has finished puts one JSON document in window.probeResult.
//
// The page's query names the helper server of the test: probe.html?helper=http://127.0.0.1:PORT
#include <emscripten/emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "web/browser_bridge.h"
#include "web/browser_http.h"
#include "web/browser_storage.h"
#include "web/record_store.h"

namespace {

using nlohmann::json;

std::string taken(char* s) {
  std::string out = s ? s : "";
  std::free(s);
  return out;
}

struct Probe {
  escape::FetchHttpClient http;
  // A short connection time-out for the server that never answers.
  escape::FetchHttpClient impatient{escape::HttpLimits{1 << 20, 5, 800}};
  std::vector<std::pair<std::string, std::shared_ptr<escape::HttpRequest>>> requests;
  json result = json::object();
  std::shared_ptr<escape::HttpRequest> dropped;

  explicit Probe(const std::string& helper) {
    const std::string base = taken(escape_web_page_base());
    auto get = [&](const char* name, const std::string& url, escape::HttpClient& client) {
      requests.emplace_back(name, client.get(url));
    };
    get("ok", base + "ok.txt", http);
    get("missing", base + "missing.txt", http);
    get("exact", base + "exact.bin", http);
    get("big", base + "big.bin", http);
    get("scheme", "ftp://127.0.0.1/ok.txt", http);
    get("refused", "http://127.0.0.1:1/", http);
    get("hang", helper + "/hang", impatient);
    get("chunked", helper + "/chunked", http);
    // A request let go before it finished is cancelled; the client must forget it.
    dropped = http.get(base + "exact.bin");
    result["inFlightAtStart"] = http.inFlight();
    dropped.reset();
    result["inFlightAfterDrop"] = http.inFlight();
    storage();
  }

  // Progress records: a batch saved as one record and read back, a damaged record kept aside.
  void storage() {
    escape::Log log;
    escape::LocalStorageSlot slot("escape.probe");
    {
      escape::RecordStore store(slot, log);
      store.beginBatch();
      store.setInt("data_open[1]", 1);
      store.setFloat("data_volume", 0.5f);
      store.commitBatch();
    }
    escape::RecordStore again(slot, log);
    std::string error;
    result["storage"] = {{"open1", again.getInt("data_open[1]", -1)},
                         {"volume", again.getFloat("data_volume", -1)},
                         {"record", slot.load(error).value_or("")}};
    escape::LocalStorageSlot damaged("escape.probe.bad");
    damaged.save("{not json");
    escape::RecordStore fresh(damaged, log);
    result["storage"]["damagedHas"] = fresh.has("anything");
    result["storage"]["log"] = log.lines();
  }

  // One animation frame: polls the clients; true once every request is done.
  bool step() {
    http.poll();
    impatient.poll();
    for (auto& [name, r] : requests)
      if (!r->done()) return false;
    for (auto& [name, r] : requests)
      result["requests"][name] = {{"status", r->status()}, {"error", r->error()}, {"size", r->text().size()},
                                  {"progress", r->progress()}, {"text", r->text().size() < 64 ? r->text() : ""}};
    result["inFlightAtEnd"] = http.inFlight() + impatient.inFlight();
    return true;
  }
};

}  // namespace

// argv[1]: the helper server's address (probe.html passes it from its query).
int main(int argc, char** argv) {
  auto* probe = new Probe(argc > 1 ? argv[1] : "");
  emscripten_set_main_loop_arg(
      [](void* p) {
        auto* self = static_cast<Probe*>(p);
        if (!self->step()) return;
        emscripten_cancel_main_loop();
        const std::string text = self->result.dump();
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"
        EM_ASM({ window.probeResult = UTF8ToString($0); }, text.c_str());
#pragma clang diagnostic pop
      },
      probe, 0, 0);
  return 0;
}
