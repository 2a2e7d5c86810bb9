/*
 * Turns the SatNOGS DB's JSON text into Transmitter values, picks one for a satellite and writes
 * it out as a RADIO.TXT line or a message. ReadTransmitters checks the nesting before it parses
 * and keeps the entries that give a catalogue number and a downlink. ChooseTransmitter ranks those
 * by uplink, mode and wording, and returns a position in the list it was given. RadioLine and
 * ChoiceText read downlinkLow without testing it, so they need a transmitter that has one, as
 * those from ReadTransmitters do.
 */
#include "element-import/transmitters.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <tuple>

#include "elements/json_guard.h"
#include "format/decimal.h"

namespace element_import {

namespace {

constexpr double kLowestHz = 100e3, kHighestHz = 300e9;  // what a radio can take

// The modes a radio is set to, as Hamlib names them; the others of the list (AFSK,
// GMSK, BPSK, ...) are data sent over one of them, and the line gives none.
constexpr const char* kRadioModes[] = {"USB", "LSB", "CW", "AM", "FM", "FMN"};
constexpr const char* kVoiceModes[] = {"USB", "LSB", "AM", "FM", "FMN"};
// Words of a description that mark data or a beacon, whatever the mode field says.
constexpr const char* kDataWords[] = {"digi", "data", "tlm", "telemetry", "beacon", "aprs", "packet", "pkt", "sstv"};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool In(const std::string& word, const auto& list) {
  return std::find_if(std::begin(list), std::end(list), [&](const char* w) { return word == w; }) != std::end(list);
}

// True also means the value is there, so a caller may dereference it after this test; both limits
// count as inside.
bool Plausible(const std::optional<double>& hz) { return hz && *hz >= kLowestHz && *hz <= kHighestHz; }

// The mode a radio is set to. The list calls some SSB passbands FM; the description
// knows better.
std::string RadioMode(const Transmitter& t) {
  // The description is tested first, so a transmitter listed as FM with "SSB" in its description
  // gives USB; otherwise a mode outside kRadioModes gives an empty string.
  if (Lower(t.description).find("ssb") != std::string::npos) return "USB";
  return In(t.mode, kRadioModes) ? t.mode : std::string();
}

bool HasUplink(const Transmitter& t) { return Plausible(t.uplinkLow); }

// A passband on both sides: a linear transponder.
bool IsPassband(const Transmitter& t) {
  // Both ranges must have a width: equal low and high ends are a single frequency. downlinkLow is
  // dereferenced untested and must be set.
  return HasUplink(t) && Plausible(t.uplinkHigh) && Plausible(t.downlinkHigh) && *t.downlinkHigh > *t.downlinkLow &&
         *t.uplinkHigh > *t.uplinkLow;
}

int ModeRank(const Transmitter& t) {
  const std::string description = Lower(t.description);
  // The data words come before the mode, so an FM transmitter described as "APRS digipeater" ranks
  // 2, not 0. They match inside longer words too.
  for (const char* w : kDataWords)
    if (description.find(w) != std::string::npos) return 2;
  const std::string mode = RadioMode(t);
  if (In(mode, kVoiceModes)) return 0;
  return mode == "CW" ? 1 : 2;
}

std::string MHz(double hz) {
  char text[48];
  // Six decimals of a megahertz are whole hertz. 436795000 prints as 436.795000 and is cut to
  // 436.795; 145000000 becomes 145, since the zeros are stripped back to the point and then the
  // point goes.
  std::snprintf(text, sizeof text, "%.6f", hz / 1e6);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::optional<double> Frequency(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  // A null or a string counts as no frequency; so does a number too large for a double, which
  // GuardJson has turned into a string.
  if (it == object.end() || !it->is_number()) return std::nullopt;
  const double hz = it->get<double>();
  if (!std::isfinite(hz)) return std::nullopt;
  return hz;
}

std::string Text(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A description as a comment: one line, no '#'.
std::string CommentText(const std::string& description) {
  std::string text;
  for (const char c : description) {
    const unsigned char u = static_cast<unsigned char>(c);
    // A control byte becomes a blank, so a line break in the description cannot end the output
    // line early; the bytes of UTF-8 letters pass unchanged.
    text += (u < 0x20 || u == 0x7F) ? ' ' : (c == '#' ? '-' : c);
  }
  return text;
}

}  // namespace

TransmittersRead ReadTransmitters(const std::string& text, const std::string& label) {
  TransmittersRead read;
  const std::string what = label + ": not the SatNOGS DB transmitters list (a JSON array of objects with "
                                   "norad_cat_id, downlink_low, ...): ";
  const elements::JsonGuard guarded = elements::GuardJson(text);
  if (!guarded.ok) {
    read.error = what + "nested too deep at line " + std::to_string(guarded.line);
    return read;
  }
  const nlohmann::json doc = nlohmann::json::parse(guarded.text, nullptr, false);
  if (doc.is_discarded()) {
    read.error = what + "no JSON";
    return read;
  }
  if (!doc.is_array()) {
    read.error = what + "the JSON is no array";
    return read;
  }
  std::size_t objects = 0;
  for (std::size_t k = 0; k < doc.size(); ++k) {
    const nlohmann::json& o = doc[k];
    if (!o.is_object()) {
      read.error = what + "entry " + std::to_string(k + 1) + " is no object";
      // Entries already taken are dropped, so this error does not come with part of a list.
      read.transmitters.clear();
      return read;
    }
    ++objects;
    const auto catalog = o.find("norad_cat_id");
    if (catalog == o.end() || !catalog->is_number_integer() || catalog->get<long long>() <= 0) continue;
    Transmitter t;
    t.catalog = static_cast<long>(catalog->get<long long>());
    t.description = Text(o, "description");
    const auto alive = o.find("alive");
    // Needs a true "alive" and a status that is neither "dead" nor "inactive"; a missing flag
    // counts as not alive.
    t.alive = alive != o.end() && alive->is_boolean() && alive->get<bool>() && Text(o, "status") != "dead" &&
              Text(o, "status") != "inactive";
    t.type = Text(o, "type");
    t.mode = Text(o, "mode");
    t.uplinkMode = Text(o, "uplink_mode");
    const auto invert = o.find("invert");
    t.invert = invert != o.end() && invert->is_boolean() && invert->get<bool>();
    t.uplinkLow = Frequency(o, "uplink_low");
    t.uplinkHigh = Frequency(o, "uplink_high");
    t.downlinkLow = Frequency(o, "downlink_low");
    t.downlinkHigh = Frequency(o, "downlink_high");
    // Counts the skipped entries too, so ties in ChooseTransmitter follow the order of the source.
    t.index = k;
    if (!t.downlinkLow) continue;
    read.transmitters.push_back(t);
  }
  // An empty array is no error; it gives an empty list.
  if (objects > 0 && read.transmitters.empty())
    read.error = what + "no entry has a norad_cat_id and a downlink_low";
  return read;
}

std::optional<std::size_t> ChooseTransmitter(const std::vector<Transmitter>& list, long catalog) {
  std::optional<std::size_t> best;
  std::tuple<int, int, int, std::size_t> bestRank{};
  for (std::size_t k = 0; k < list.size(); ++k) {
    const Transmitter& t = list[k];
    if (t.catalog != catalog || !t.alive || !Plausible(t.downlinkLow)) continue;
    const bool voice = Lower(t.description).find("voice") != std::string::npos;
    // Tuples compare from the left and the smallest wins: an FM voice repeater with an uplink
    // ranks (0, 0, 0, index) and beats a CW beacon without one at (1, 1, 1, index), wherever they
    // stand in the list.
    const std::tuple<int, int, int, std::size_t> rank{HasUplink(t) ? 0 : 1, ModeRank(t), voice ? 0 : 1, t.index};
    if (!best || rank < bestRank) {
      best = k;
      bestRank = rank;
    }
  }
  return best;
}

std::optional<double> ToneOf(const std::string& description) {
  const std::string text = Lower(description);
  const std::size_t at = text.find("ctcss");
  if (at == std::string::npos) return std::nullopt;
  // Starts past the five letters of the first "ctcss". In "CTCSS 67.0 Hz" the blank is skipped and
  // the run of digits and points ends before " Hz", leaving "67.0".
  std::size_t p = at + 5;
  while (p < text.size() && (text[p] == ' ' || text[p] == ':')) ++p;
  std::size_t end = p;
  while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.')) ++end;
  const std::optional<double> tone = format::ParseDecimal(text.substr(p, end - p), format::Exponent::None);
  if (!tone || *tone < 60 || *tone > 260) return std::nullopt;
  return tone;
}

std::string RadioLine(const std::string& record, const Transmitter& t) {
  std::string line = record + " ";
  if (IsPassband(t)) {
    line += MHz(*t.downlinkLow) + "-" + MHz(*t.downlinkHigh) + " " + MHz(*t.uplinkLow) + "-" + MHz(*t.uplinkHigh) +
            (t.invert ? " inverting" : " normal");
  } else {
    line += MHz(*t.downlinkLow) + " " + (HasUplink(t) ? MHz(*t.uplinkLow) : std::string("0"));
  }
  if (const std::string mode = RadioMode(t); !mode.empty()) line += " " + mode;
  // The tone is sent on the uplink, so a transmitter without one gets none. A tone of 67 prints as
  // "67.0".
  if (const std::optional<double> tone = ToneOf(t.description); tone && HasUplink(t)) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", *tone);
    line += std::string(" tone=") + text;
  }
  return line + "  # " + CommentText(t.description);
}

std::string ChoiceText(const std::string& record, const Transmitter& t) {
  std::string text = record + " (" + std::to_string(t.catalog) + "): " + CommentText(t.description) + ", down " +
                     MHz(*t.downlinkLow);
  if (IsPassband(t)) text.append("-").append(MHz(*t.downlinkHigh));
  text += " MHz";
  if (HasUplink(t)) {
    text.append(", up ").append(MHz(*t.uplinkLow));
    if (IsPassband(t)) text.append("-").append(MHz(*t.uplinkHigh));
    text += " MHz";
    if (IsPassband(t) && t.invert) text += ", inverting";
  }
  return text;
}

}  // namespace element_import
