#include "names/satellite_name.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "format/text.h"

namespace names {

namespace {

// Messages name at most this many satellites, then how many more there are.
constexpr std::size_t kNamesListed = 40;

// The parts of a name a key may match: the whole, each object of a name that joins
// several with " & " ("RS-44 & BREEZE-KM R/B": the satellite and the rocket body that
// fly as one catalogue object), the part before the first bracket, and each
// designation in brackets.
std::vector<std::string_view> Parts(std::string_view name) {
  std::vector<std::string_view> parts{name};
  for (std::size_t from = 0, amp = name.find(" & "); amp != std::string_view::npos;
       from = amp + 3, amp = name.find(" & ", from)) {
    parts.push_back(name.substr(from, amp - from));
    if (name.find(" & ", amp + 3) == std::string_view::npos) parts.push_back(name.substr(amp + 3));
  }
  const std::size_t open = name.find('(');
  if (open == std::string_view::npos) return parts;
  parts.push_back(name.substr(0, open));
  for (std::size_t at = open; at != std::string_view::npos; at = name.find('(', at)) {
    const std::size_t close = name.find(')', at + 1);
    if (close == std::string_view::npos) break;
    parts.push_back(name.substr(at + 1, close - at - 1));
    at = close;
  }
  return parts;
}

// The satellite an entry belongs to: its catalogue number, else its first name.
std::string Identity(const Satellite& satellite, std::size_t index) {
  std::string identity;
  if (satellite.catalog)
    identity.append("#").append(std::to_string(*satellite.catalog));
  else if (satellite.names.empty())
    identity.append("@").append(std::to_string(index));
  else
    identity.append("=").append(satellite.names.front());
  return identity;
}

// Every entry of the satellites of the `matching` entries, grouped: one group per
// satellite in the order of its first entry.
std::vector<std::vector<std::size_t>> Groups(const std::vector<Satellite>& satellites,
                                             const std::vector<std::size_t>& matching) {
  std::unordered_map<std::string, std::size_t> group;  // identity -> index in the result
  for (std::size_t i : matching) group.try_emplace(Identity(satellites[i], i), group.size());
  std::vector<std::vector<std::size_t>> groups(group.size());
  for (std::size_t i = 0; i < satellites.size(); ++i)
    if (const auto at = group.find(Identity(satellites[i], i)); at != group.end()) groups[at->second].push_back(i);
  return groups;
}

// "A", "A and B", "A, B and C", or the first kNamesListed and how many more.
std::string ListText(const std::vector<std::string>& items) {
  std::string text;
  const std::size_t listed = std::min(items.size(), kNamesListed);
  for (std::size_t k = 0; k < listed; ++k) {
    if (k > 0) text += (k + 1 == listed && listed == items.size()) ? " and " : ", ";
    text += items[k];
  }
  if (listed < items.size()) text += " and " + std::to_string(items.size() - listed) + " more";
  return text;
}

}  // namespace

std::string Folded(std::string_view name) {
  std::string folded;
  for (char c : name)
    if (c != ' ' && c != '\t' && c != '-') folded += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return folded;
}

std::optional<long> CatalogNumber(std::string_view text) {
  const std::string_view t = format::Trim(text, format::kBlanksAndTabs);
  if (t.empty()) return std::nullopt;
  long lead = 0;
  std::size_t start = 0;
  if (std::isalpha(static_cast<unsigned char>(t[0]))) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
    if (c == 'I' || c == 'O' || t.size() != 5) return std::nullopt;
    lead = 10 + (c - 'A');
    if (c > 'I') --lead;
    if (c > 'O') --lead;
    start = 1;
  }
  // A longer run of digits is no catalogue number, and would not fit the count below.
  if (t.size() - start > kMaxCatalogDigits) return std::nullopt;
  long rest = 0;
  for (std::size_t i = start; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    rest = rest * 10 + (t[i] - '0');
  }
  return start ? lead * 10000 + rest : rest;
}

bool NameMatches(std::string_view key, std::string_view name) {
  const std::string folded = Folded(key);
  if (folded.empty()) return false;
  for (std::string_view part : Parts(name))
    if (Folded(part) == folded) return true;
  return false;
}

bool Matches(std::string_view key, const Satellite& satellite) {
  if (satellite.catalog) {
    const std::optional<long> number = CatalogNumber(key);
    if (number && *number == *satellite.catalog) return true;
  }
  return std::any_of(satellite.names.begin(), satellite.names.end(),
                     [&](const std::string& name) { return NameMatches(key, name); });
}

std::string Shown(const Satellite& satellite) {
  std::string text = satellite.names.empty() ? std::string() : satellite.names.front();
  if (satellite.catalog) text.append(text.empty() ? "" : " ").append(std::to_string(*satellite.catalog));
  return text.empty() ? "(no name)" : text;
}

Lookup Find(std::string_view key, const std::vector<Satellite>& satellites) {
  Lookup lookup;
  // A name exactly as stored first, then the rule.
  const std::string_view exact = format::Trim(key, format::kBlanksAndTabs);
  std::vector<std::size_t> matching;
  for (std::size_t i = 0; i < satellites.size(); ++i) {
    const std::vector<std::string>& n = satellites[i].names;
    if (!exact.empty() && std::find(n.begin(), n.end(), exact) != n.end()) matching.push_back(i);
  }
  std::vector<std::vector<std::size_t>> groups = Groups(satellites, matching);
  if (groups.size() != 1) {
    matching.clear();
    for (std::size_t i = 0; i < satellites.size(); ++i)
      if (Matches(key, satellites[i])) matching.push_back(i);
    groups = Groups(satellites, matching);
  }
  if (groups.size() == 1) {
    lookup.found = groups.front();
    return lookup;
  }
  if (groups.empty()) {
    std::vector<std::size_t> everyone(satellites.size());
    for (std::size_t i = 0; i < everyone.size(); ++i) everyone[i] = i;
    std::vector<std::string> shown;
    for (const std::vector<std::size_t>& group : Groups(satellites, everyone))
      shown.push_back(Shown(satellites[group.front()]));
    lookup.problem = shown.empty() ? "matches no satellite; there are none"
                                   : "matches no satellite; there are " + ListText(shown);
    return lookup;
  }
  std::vector<std::string> shown;
  bool numbered = true;
  for (const std::vector<std::size_t>& group : groups) {
    shown.push_back(Shown(satellites[group.front()]));
    numbered = numbered && satellites[group.front()].catalog.has_value();
  }
  lookup.problem = "names " + std::to_string(groups.size()) + " satellites: " + ListText(shown) +
                   (numbered ? "; give the catalogue number of one" : "; give one's name exactly as it is stored");
  return lookup;
}

}  // namespace names
