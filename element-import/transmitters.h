// The SatNOGS DB's transmitters list (its API's JSON: one object per transmitter, with
// norad_cat_id, description, alive, status, type, uplink_low/high, downlink_low/high,
// mode, uplink_mode, invert; frequencies in Hz) turned into lines of RADIO.TXT for the
// satellites of ELEMENTS.DAT.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace element_import {

// The data's licence and whose they are, for the header of the lines written.
inline constexpr const char* kTransmittersHeader[] = {
    "# Frequencies from the transmitters list of the SatNOGS DB (Libre Space Foundation and",
    "# contributors), licensed CC BY-SA 4.0: https://creativecommons.org/licenses/by-sa/4.0/"};

struct Transmitter {
  long catalog = 0;  // norad_cat_id
  std::string description;
  bool alive = false;
  std::string type;  // "Transmitter", "Transceiver", "Transponder"
  std::string mode, uplinkMode;
  bool invert = false;
  std::optional<double> uplinkLow, uplinkHigh, downlinkLow, downlinkHigh;  // Hz
  std::size_t index = 0;  // its place in the list
};

struct TransmittersRead {
  std::vector<Transmitter> transmitters;
  std::string error;  // the text is not that list: what is wrong (nothing taken then)
};

// Reads the list. A text that is not a JSON array of such objects is refused whole; an
// object without a catalogue number or a downlink is passed over.
TransmittersRead ReadTransmitters(const std::string& text, const std::string& label);

// The transmitter a satellite is worked on, of those with its catalogue number: alive
// ones only; one with an uplink (a transponder or a transceiver) before one without (a
// beacon); voice (FM, SSB, AM) before CW before data; one that says "voice" first;
// else the list's order. Nothing
// when it has no alive transmitter with a downlink a radio can take.
std::optional<std::size_t> ChooseTransmitter(const std::vector<Transmitter>& list, long catalog);

// The CTCSS tone a description gives ("Mode V/U FM Voice CTCSS 67.0 Hz": 67.0); the
// list has no field of its own for it.
std::optional<double> ToneOf(const std::string& description);

// The RADIO.TXT line for `record` worked on `t`, its description as the comment:
// "SO50 436.795 145.85 FM tone=67  # Mode V/U FM Voice CTCSS 67.0 Hz".
std::string RadioLine(const std::string& record, const Transmitter& t);

// How the import tells the choice: "SO50 (27607): Mode V/U FM Voice CTCSS 67.0 Hz, down
// 436.795 MHz, up 145.85 MHz".
std::string ChoiceText(const std::string& record, const Transmitter& t);

}  // namespace element_import
