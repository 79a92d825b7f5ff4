/*
 * Turns finished audits into text, JSON or a list of violations, and reads the table of exceptions
 * these consult. All three outputs work the faults out anew from the views through distinctFaults,
 * so they agree on what counts as one fault, and all rely on excuses to match it to a table line.
 * The text and JSON keep excused faults and mark them; targetViolations leaves them out, and also
 * reports table lines that no longer match anything.
 */
#include "targets_report.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace escape {

namespace {

// The faults of an audit, once per where, target and rule, in the order met, with the number
// of views that show each.
struct Found {
  TargetFault fault;
  std::size_t views = 0;
};

std::vector<Found> distinctFaults(const TargetAudit& a) {
  std::vector<Found> out;
  std::map<std::string, std::size_t> at;
  for (const TargetView& v : a.views)
    for (TargetFault& f : targetFaults(v)) {
      // The detail stays out of the key because it names the page, state and sizes. A target too
      // small in two views is thus one fault with views 2, told with the first view's detail.
      const std::string key = f.where + "\t" + f.target + "\t" + f.rule;
      if (auto it = at.find(key); it != at.end()) {
        ++out[it->second].views;
        continue;
      }
      at.emplace(key, out.size());
      out.push_back({std::move(f), 1});
    }
  return out;
}

// The first matching line in table order supplies the reason shown; nullptr means the fault is not
// excused.
const TargetException* excuse(const std::vector<TargetException>& table, const TargetFault& f) {
  for (const TargetException& e : table)
    if (excuses(e, f)) return &e;
  return nullptr;
}

// Rounds down so that a share short of the minimum does not read as reaching it: 0.799 gives 79,
// not 80.
int percent(double share) { return static_cast<int>(std::floor(share * 100 + 1e-6)); }

nlohmann::ordered_json rectJson(Rect r) {
  return {{"x", std::lround(r.x)}, {"y", std::lround(r.y)}, {"w", std::lround(r.w)}, {"h", std::lround(r.h)}};
}
nlohmann::ordered_json dpJson(Rect r) { return rectJson({r.x / kPxPerDp, r.y / kPxPerDp, r.w / kPxPerDp, r.h / kPxPerDp}); }

}  // namespace

// The first bad line ends the reading: the caller gets its message in place of a table, and the
// lines read before it are dropped.
std::variant<std::vector<TargetException>, std::string> readTargetExceptions(std::istream& in, const std::string& name) {
  std::vector<TargetException> out;
  std::string line;
  // n also counts the blank and comment lines skipped below, so that messages and the stored line
  // number match the file.
  for (int n = 1; std::getline(in, line); ++n) {
    // getline leaves the carriage return of a Windows line end, which would make a blank line look
    // filled and stick to the reason.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    std::vector<std::string> fields;
    // Splits at the first three tabs only. The fourth field takes the rest of the line, so a
    // reason may contain tabs: "why<tab>more" stays whole.
    for (std::size_t from = 0;;) {
      const auto tab = line.find('\t', from);
      fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
      if (tab == std::string::npos || fields.size() == 4) {
        if (tab != std::string::npos) fields.back() = line.substr(from);
        break;
      }
      from = tab + 1;
    }
    const std::string where = name + ":" + std::to_string(n) + ": ";
    if (fields.size() < 4) return where + "expected WHERE<tab>TARGET<tab>RULE<tab>REASON";
    TargetException e{fields[0], fields[1], fields[2], fields[3], n};
    if (e.where.empty() || e.target.empty()) return where + "the where and the target must not be empty";
    // 8 is the length of "overlap " with its space, so a name must follow it. Whether such a
    // target exists is not checked.
    if (e.rule != "cover" && e.rule != "size" && e.rule != "picture" &&
        !(e.rule.starts_with("overlap ") && e.rule.size() > 8))
      return where + "the rule must be cover, size, picture or \"overlap OTHER\", got \"" + e.rule + "\"";
    if (e.reason.empty()) return where + "say why the target is meant so";
    out.push_back(std::move(e));
  }
  return out;
}

// Names are compared whole, without patterns. For a fault of A with rule "overlap B", a line for A
// with "overlap B" and one for B with "overlap A" both match.
bool excuses(const TargetException& e, const TargetFault& f) {
  if (e.where != f.where) return false;
  if (e.target == f.target && e.rule == f.rule) return true;
  // An overlap may be named from either of its two targets.
  return f.rule.starts_with("overlap ") && e.rule == "overlap " + f.target && f.rule == "overlap " + e.target;
}

std::vector<std::string> targetViolations(const std::vector<TargetAudit>& audits, const std::vector<TargetException>& table) {
  std::vector<std::string> out;
  std::vector<bool> used(table.size(), false);
  std::vector<std::string> read;
  for (const TargetAudit& a : audits) {
    for (const std::string& p : a.problems) out.push_back(p);
    // Collects the screens that were really read, so that the last loop can tell a stale line from
    // one whose screen was not audited.
    read.insert(read.end(), a.wheres.begin(), a.wheres.end());
    for (const Found& f : distinctFaults(a)) {
      bool excused = false;
      // Goes through the whole table without stopping at a match: if two lines excuse the same
      // fault, both count as used and neither is reported as stale.
      for (std::size_t i = 0; i < table.size(); ++i)
        if (excuses(table[i], f.fault)) used[i] = excused = true;
      if (!excused) out.push_back(f.fault.detail);
    }
  }
  for (std::size_t i = 0; i < table.size(); ++i) {
    const TargetException& e = table[i];
    // With only stage 8 audited, an unused line for stage 9 is passed over, while an unused one
    // for stage 8 is reported.
    if (used[i] || std::find(read.begin(), read.end(), e.where) == read.end()) continue;
    out.push_back(e.where + ": the exception for " + e.target + " (" + e.rule + ", table line " + std::to_string(e.line) +
                  ") is no longer needed: remove it from the table");
  }
  return out;
}

void writeTargetsText(std::ostream& out, const TargetAudit& a, const std::vector<TargetException>& table) {
  out << a.name << ": " << a.views.size() << " distinct views";
  // states stays 0 for the audit of the screens around play, which counts no states, so the text
  // leaves that part out.
  if (a.states) out << " of " << a.states << " states";
  out << "\n";
  for (const TargetView& v : a.views) {
    out << "  " << v.where;
    if (!v.page.empty()) out << ", " << v.page;
    if (!v.how.empty()) out << " (" << v.how << ")";
    if (v.alike) out << " and " << v.alike << " more alike";
    out << ":\n";
    if (v.targets.empty()) out << "    no tap target\n";
    for (const TapTarget& t : v.targets) {
      out << "    " << t.name << "  px " << pxText(t.box) << "  dp " << dpText(t.box) << "  ";
      if (t.picture.empty()) out << "stands for no picture shown\n";
      else out << "for " << t.picture << " [" << t.tie << "] px " << pxText(t.pictureBox) << ": covers " << percent(t.cover) << " %\n";
    }
    for (const TargetOverlap& o : v.overlaps)
      out << "    overlap: " << v.targets[o.a].name << " and " << v.targets[o.b].name << " over " << pxText(o.box) << " px\n";
  }
  const std::vector<Found> found = distinctFaults(a);
  if (found.empty()) {
    out << "  faults: none\n";
  } else {
    out << "  faults (" << found.size() << "):\n";
    for (const Found& f : found) {
      out << "    " << f.fault.detail;
      if (f.views > 1) out << " [in " << f.views << " views]";
      if (const TargetException* e = excuse(table, f.fault)) out << " [intended: " << e->reason << "]";
      out << "\n";
    }
  }
  for (const std::string& p : a.problems) out << "  problem: " << p << "\n";
}

nlohmann::ordered_json targetsJson(const TargetAudit& a, const std::vector<TargetException>& table) {
  using J = nlohmann::ordered_json;
  // Made as an explicit array, because a default json value is null: an audit without views then
  // gives [] here.
  J views = J::array();
  for (const TargetView& v : a.views) {
    J targets = J::array();
    for (const TapTarget& t : v.targets) {
      J j = {{"name", t.name}, {"path", t.path}, {"px", rectJson(t.box)}, {"dp", dpJson(t.box)}};
      // The key is written as null, not left out, so a reader finds "picture" on every target.
      if (t.picture.empty()) j["picture"] = nullptr;
      else j["picture"] = {{"path", t.picture}, {"tie", t.tie}, {"px", rectJson(t.pictureBox)}, {"cover", percent(t.cover)}};
      targets.push_back(std::move(j));
    }
    J overlaps = J::array();
    for (const TargetOverlap& o : v.overlaps)
      overlaps.push_back({{"a", v.targets[o.a].name}, {"b", v.targets[o.b].name}, {"px", rectJson(o.box)}});
    views.push_back({{"where", v.where}, {"page", v.page}, {"how", v.how}, {"alike", v.alike}, {"targets", std::move(targets)},
                     {"overlaps", std::move(overlaps)}});
  }
  J faults = J::array();
  for (const Found& f : distinctFaults(a)) {
    J j = {{"where", f.fault.where}, {"target", f.fault.target}, {"rule", f.fault.rule}, {"detail", f.fault.detail},
           {"views", f.views}};
    // Present only on excused faults, so a reader can tell the open ones by the missing key.
    if (const TargetException* e = excuse(table, f.fault)) j["intended"] = e->reason;
    faults.push_back(std::move(j));
  }
  return {{"name", a.name}, {"states", a.states}, {"views", std::move(views)}, {"faults", std::move(faults)},
          {"problems", a.problems}};
}

}  // namespace escape
