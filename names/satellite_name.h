// How a user names a satellite: on the command line (--sat, --beacon, --name), in
// IMPORT.TXT and RADIO.TXT, at the tracker's prompt.
//
// A key matches a name when both are the same once letter case, blanks and dashes are
// left out: "SO-50", "so50" and "SO 50" are one name. A published name with a
// designation in brackets, "SAUDISAT 1C (SO-50)", is matched as a whole, by the part
// before the brackets ("SAUDISAT 1C") and by the designation ("SO-50"); one that joins
// objects with " & ", "RS-44 & BREEZE-KM R/B", by each of them ("RS-44"). A NORAD
// catalogue number ("27607", or Alpha-5 "A0001" for 100001) matches the satellite of
// that number. A key that is some satellite's name exactly, as stored, names that one
// even when another matches it with case, blanks or dashes left out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace names {

// The form names are compared in: capitals, without blanks, tabs and dashes
// ("Saudisat 1C" -> "SAUDISAT1C").
std::string Folded(std::string_view name);

// A NORAD catalogue number, blanks around it allowed: up to nine digits, or Alpha-5
// (a capital letter other than I and O for the two leading digits of 100000 to 339999,
// then four digits). Nothing for other text.
constexpr std::size_t kMaxCatalogDigits = 9;
std::optional<long> CatalogNumber(std::string_view text);

// Whether `key` matches `name` by the rule above (catalogue numbers aside).
bool NameMatches(std::string_view key, std::string_view name);

// What one satellite answers to. Entries of a list with the same catalogue number are
// one satellite (several element sets of it); so are entries without a number whose
// first names are the same.
struct Satellite {
  std::vector<std::string> names;  // the record name, the published name, ...; the first is shown
  std::optional<long> catalog;     // its NORAD catalogue number, when known
};

// Whether `key` names `satellite`, by one of its names or its catalogue number.
bool Matches(std::string_view key, const Satellite& satellite);

// The entries a key names, or what is wrong with it.
struct Lookup {
  std::vector<std::size_t> found;  // the entries of the one satellite named, in list order
  // Empty when the key names exactly one satellite. Else what follows the key in a
  // message ("so51 matches no satellite; there are ..."): the satellites there are when
  // none matches, the ones it names when it names more than one (then `found` is empty).
  std::string problem;
};
Lookup Find(std::string_view key, const std::vector<Satellite>& satellites);

// How a satellite is shown in these messages: its first name, and its catalogue number
// when known ("SAUDISAT 1C (SO-50) 27607").
std::string Shown(const Satellite& satellite);

}  // namespace names
