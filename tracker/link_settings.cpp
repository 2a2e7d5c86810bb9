#include "tracker/link_settings.h"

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

}  // namespace

bool ReadLinkSettings(const screen::Settings& settings, LinkSettings& links, std::string& error) {
  return ReadEndpoint(settings, "ORBIT_ROTATOR", radio::kRotctldPort, links.rotator, error) &&
         ReadEndpoint(settings, "ORBIT_RIG", radio::kRigctldPort, links.rig, error);
}

}  // namespace tracker
