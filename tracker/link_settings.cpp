#include "tracker/link_settings.h"

#include "format/decimal.h"

namespace tracker {

namespace {

bool ReadEndpoint(const screen::Settings& settings, const char* name, std::uint16_t defaultPort,
                  std::optional<radio::Endpoint>& endpoint, std::string& error) {
  const std::string_view text = settings.Text(name);
  if (text.empty()) return true;
  radio::Endpoint parsed;
  std::string problem;
  if (!radio::ParseEndpoint(text, defaultPort, parsed, problem)) {
    error = screen::SettingProblem(name, text, problem + " (HOST[:PORT] is wanted)");
    return false;
  }
  endpoint = parsed;
  return true;
}

// A rotator setting read by `parse` into `field` when it is set.
template <class Value, class Parse>
bool ReadRotatorSetting(const screen::Settings& settings, const char* name, Value& field, Parse parse,
                        std::string& error) {
  const std::string_view text = settings.Text(name);
  if (text.empty()) return true;
  std::string problem;
  if (!parse(text, field, problem)) {
    error = screen::SettingProblem(name, text, problem);
    return false;
  }
  return true;
}

bool ReadLimits(std::string_view text, std::optional<radio::RotatorRange>& limits, std::string& problem) {
  radio::RotatorRange range;
  if (!radio::ParseRotatorLimits(text, range, problem)) return false;
  limits = range;
  return true;
}

}  // namespace

bool ReadLinkSettings(const screen::Settings& settings, LinkSettings& links, std::string& error) {
  radio::RotatorSettings& rotator = links.rotatorSettings;
  if (!ReadEndpoint(settings, "ORBIT_ROTATOR", radio::kRotctldPort, links.rotator, error) ||
      !ReadEndpoint(settings, "ORBIT_RIG", radio::kRigctldPort, links.rig, error) ||
      !ReadRotatorSetting(settings, "ORBIT_ROTATOR_LIMITS", rotator.limits, ReadLimits, error) ||
      !ReadRotatorSetting(settings, "ORBIT_ROTATOR_LEAD", rotator.leadMinutes, radio::ParseLeadMinutes, error) ||
      !ReadRotatorSetting(settings, "ORBIT_ROTATOR_PARK", rotator.park, radio::ParsePark, error) ||
      !ReadRotatorSetting(settings, "ORBIT_ROTATOR_FLOOR", rotator.floor, radio::ParseFloor, error))
    return false;
  if (const std::string_view text = settings.Text("ORBIT_RIG_FM_THRESHOLD"); !text.empty()) {
    const std::optional<double> hz = format::ParseDecimal(text);
    if (!hz || *hz < 1 || *hz > 100000) {
      error = screen::SettingProblem("ORBIT_RIG_FM_THRESHOLD", text, "is not a number of Hz from 1 to 100000");
      return false;
    }
    links.fmThreshold = *hz;
  }
  if (const std::string_view text = settings.Text("ORBIT_RIG_DIAL"); !text.empty()) {
    if (text != "follow" && text != "hold") {
      error = screen::SettingProblem("ORBIT_RIG_DIAL", text, "is neither \"follow\" nor \"hold\"");
      return false;
    }
    links.holdDial = text == "hold";
  }
  return true;
}

}  // namespace tracker
