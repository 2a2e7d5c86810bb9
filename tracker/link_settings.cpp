/*
 * Turns the settings' texts into one LinkSettings, starting from its defaults and overwriting a
 * field only when its setting has text that parses. Take does this for one field with a parser
 * passed in; the local parsers adapt the radio ones or check the text themselves. ReadLinkSettings
 * runs them all, then returns either the filled struct or the first error, never a partly filled
 * one.
 */
#include "tracker/link_settings.h"

#include "format/decimal.h"

namespace tracker {

namespace {

// The setting `name` taken by `parse` (text -> outcome::Result<Value>) into `field` when it
// is set; the message names the setting and its value when it cannot be used.
template <class Value, class Parse>
outcome::Status Take(const screen::Settings& settings, const char* name, Value& field, Parse parse) {
  const std::string_view text = settings.Text(name);
  // An unset or empty setting counts as success and leaves the field's default, so an optional
  // link stays without a value.
  if (text.empty()) return outcome::Status::Ok();
  auto parsed = parse(text);
  if (!parsed) return outcome::Status::Error(screen::SettingProblem(name, text, parsed.message));
  field = std::move(*parsed);
  return outcome::Status::Ok();
}

// The port is captured by value because the returned parser runs after this call has ended.
auto Endpoint(std::uint16_t defaultPort) {
  return [defaultPort](std::string_view text) {
    outcome::Result<std::optional<radio::Endpoint>> taken;
    outcome::Result<radio::Endpoint> parsed = radio::ParseEndpoint(text, defaultPort);
    if (!parsed) return decltype(taken)::Error(parsed.message + " (HOST[:PORT] is wanted)");
    return decltype(taken)::Of(*parsed);
  };
}

auto Limits(std::string_view text) {
  outcome::Result<radio::RotatorRange> parsed = radio::ParseRotatorLimits(text);
  using Taken = outcome::Result<std::optional<radio::RotatorRange>>;
  return parsed ? Taken::Of(*parsed) : Taken::Error(parsed.message);
}

outcome::Result<double> FmThreshold(std::string_view text) {
  const std::optional<double> hz = format::ParseDecimal(text);
  // Both ends are accepted: 1 and 100000 pass, 0.5 is refused. The empty check must come first,
  // before hz is dereferenced.
  if (!hz || *hz < 1 || *hz > 100000) return outcome::Result<double>::Error("is not a number of Hz from 1 to 100000");
  return outcome::Result<double>::Of(*hz);
}

outcome::Result<bool> HoldDial(std::string_view text) {
  if (text != "follow" && text != "hold") return outcome::Result<bool>::Error("is neither \"follow\" nor \"hold\"");
  return outcome::Result<bool>::Of(text == "hold");
}

}  // namespace

outcome::Result<LinkSettings> ReadLinkSettings(const screen::Settings& settings) {
  LinkSettings links;
  radio::RotatorSettings& rotator = links.rotatorSettings;
  // In the table's order: the first that cannot be used is named.
  const outcome::Status taken[] = {
      Take(settings, "ORBIT_ROTATOR", links.rotator, Endpoint(radio::kRotctldPort)),
      Take(settings, "ORBIT_RIG", links.rig, Endpoint(radio::kRigctldPort)),
      Take(settings, "ORBIT_ROTATOR_LIMITS", rotator.limits, Limits),
      Take(settings, "ORBIT_ROTATOR_LEAD", rotator.leadMinutes, radio::ParseLeadMinutes),
      Take(settings, "ORBIT_ROTATOR_PARK", rotator.park, radio::ParsePark),
      Take(settings, "ORBIT_ROTATOR_FLOOR", rotator.floor, radio::ParseFloor),
      Take(settings, "ORBIT_RIG_FM_THRESHOLD", links.fmThreshold, FmThreshold),
      Take(settings, "ORBIT_RIG_DIAL", links.holdDial, HoldDial),
  };
  // Every Take has already run by now; a failure does not stop later ones, but only the earliest
  // is reported.
  for (const outcome::Status& status : taken)
    if (!status) return outcome::Result<LinkSettings>::Error(status.message);
  return outcome::Result<LinkSettings>::Of(links);
}

}  // namespace tracker
