#include "passes/output.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include <nlohmann/json.hpp>

#include "format/calendar.h"

namespace passes {

namespace {

std::tm Broken(UnixTime t, bool local) {
  const std::time_t tt = static_cast<std::time_t>(t);
  if (!local) return format::UtcParts(t);
  std::tm out{};
  localtime_r(&tt, &out);
  return out;
}

std::string Format(const char* pattern, const std::tm& t) {
  char text[64];
  const std::size_t n = std::strftime(text, sizeof text, pattern, &t);
  return std::string(text, n);
}

std::string Date(UnixTime t, bool local) { return Format("%Y-%m-%d", Broken(t, local)); }
std::string Time(UnixTime t, bool local) { return Format("%H:%M:%S", Broken(t, local)); }

// One decimal, as JSON numbers carry it.
double OneDecimal(float v) { return std::round(static_cast<double>(v) * 10.0) / 10.0; }

std::string Printf(const char* pattern, auto... values) {
  char text[256];
  const int n = std::snprintf(text, sizeof text, pattern, values...);
  return std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0);
}

std::string SteadyText(const SteadySatellite& s) {
  if (s.alwaysUp)
    return Printf("%-10s above the horizon over the whole span: azimuth %.0f, elevation %.1f",
                  s.satellite.c_str(), static_cast<double>(s.azimuth), static_cast<double>(s.elevation));
  return Printf("%-10s never rises over the whole span", s.satellite.c_str());
}

}  // namespace

std::string StationPosition(const Station& station) {
  const double lat = station.lat;
  double west = std::fmod(static_cast<double>(station.westLong), 360.0);
  if (west < 0) west += 360.0;
  const bool east = west > 180.0;
  return Printf("%.2f %c %.2f %c", std::fabs(lat), lat < 0 ? 'S' : 'N', east ? 360.0 - west : west,
                east ? 'E' : 'W');
}

std::string DateTime(UnixTime t, bool local) { return Date(t, local) + " " + Time(t, local); }

std::string Duration(UnixTime seconds) {
  if (seconds < 0) seconds = 0;
  return Printf("%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
}

std::string ZoneName(UnixTime t, bool local) {
  if (!local) return "UTC";
  const std::tm tm = Broken(t, true);
  const std::string offset = Format("%z", tm);  // +0100
  std::string text = Format("%Z", tm);
  if (offset.size() == 5) text += " (UTC" + offset.substr(0, 3) + ":" + offset.substr(3) + ")";
  return text;
}

std::string TextOutput(const PassList& list, const Station& station, bool local) {
  std::string out = "Passes over " + (station.call.empty() ? std::string("the station") : station.call) + " at " +
                    StationPosition(station) + " from " + DateTime(list.from, local) + ", times in " +
                    ZoneName(list.from, local) + "\n";
  out += "SATELLITE  DATE        AOS       AZ  TCA       MAX EL  AZ  LOS       AZ  DURATION  ORBIT\n";
  for (const SteadySatellite& s : list.steady) out += SteadyText(s) + "\n";
  for (const ListedPass& p : list.passes) {
    out += Printf("%-10s %s  %s %3.0f  %s %6.1f %3.0f  %s %3.0f  %8s  %5.0f%s\n", p.satellite.c_str(),
                  Date(p.aos, local).c_str(), Time(p.aos, local).c_str(), static_cast<double>(p.pass.aosAzimuth),
                  Time(p.tca, local).c_str(), static_cast<double>(p.pass.maxElevation),
                  static_cast<double>(p.pass.tcaAzimuth), Time(p.los, local).c_str(),
                  static_cast<double>(p.pass.losAzimuth), Duration(p.los - p.aos).c_str(),
                  static_cast<double>(p.pass.aosOrbit), p.pass.inProgress ? "  in progress" : "");
  }
  return out;
}

std::string CsvOutput(const PassList& list, bool local) {
  std::string out =
      "satellite,date,aos,aos_azimuth,tca,max_elevation,tca_azimuth,los,los_azimuth,duration,orbit,in_progress\n";
  for (const ListedPass& p : list.passes) {
    out += Printf("%s,%s,%s,%.1f,%s,%.1f,%.1f,%s,%.1f,%s,%.0f,%s\n", p.satellite.c_str(), Date(p.aos, local).c_str(),
                  Time(p.aos, local).c_str(), OneDecimal(p.pass.aosAzimuth), Time(p.tca, local).c_str(),
                  OneDecimal(p.pass.maxElevation), OneDecimal(p.pass.tcaAzimuth), Time(p.los, local).c_str(),
                  OneDecimal(p.pass.losAzimuth), Duration(p.los - p.aos).c_str(),
                  static_cast<double>(p.pass.aosOrbit), p.pass.inProgress ? "yes" : "no");
  }
  return out;
}

std::string JsonOutput(const PassList& list) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  const auto iso = [](UnixTime t) { return Format("%Y-%m-%dT%H:%M:%SZ", Broken(t, false)); };
  for (const ListedPass& p : list.passes) {
    nlohmann::ordered_json o;
    o["satellite"] = p.satellite;
    o["aos"] = iso(p.aos);
    o["tca"] = iso(p.tca);
    o["los"] = iso(p.los);
    o["aos_azimuth"] = OneDecimal(p.pass.aosAzimuth);
    o["tca_azimuth"] = OneDecimal(p.pass.tcaAzimuth);
    o["los_azimuth"] = OneDecimal(p.pass.losAzimuth);
    o["max_elevation"] = OneDecimal(p.pass.maxElevation);
    o["orbit"] = static_cast<long long>(p.pass.aosOrbit);
    o["in_progress"] = p.pass.inProgress;
    array.push_back(std::move(o));
  }
  return array.dump(2) + "\n";
}

std::string SteadyLines(const PassList& list) {
  std::string out;
  for (const SteadySatellite& s : list.steady) out += SteadyText(s) + "\n";
  return out;
}

}  // namespace passes
