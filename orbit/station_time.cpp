// The fixed half of the orbit model: station geometry, the year table, the day-number
// time scale with its epoch-year shift, and the split of a day number for display.
#include <cmath>
#include <string>

#include "orbit/orbit_model.h"
#include "orbit/fast_math.h"

namespace orbit {

using detail::CosRef;
using detail::FloorS;
using detail::SinRef;

// Flattening of the Earth ellipsoid, 1 / 298.16 in single.
const float Flattening = 1.0f / 298.16f;

namespace {

// What the predictor's and the tracker's station set-ups share: the sine and cosine of
// the latitude and the longitude, and the radius of the ellipsoid at the latitude.
struct StationBase {
  StationGeometry g;
  float ellipsoidRadius = 0;  // km, the radius of the ellipsoid at the latitude
};

StationBase StationBasics(float lat, float westLong) {
  StationBase b;
  const float phi = lat * DegToRad;
  b.g.StationSinLat = SinRef(phi);
  b.g.StationCosLat = CosRef(phi);
  b.g.StationSinLong = SinRef((-westLong) * DegToRad);
  b.g.StationCosLong = CosRef(westLong * DegToRad);
  const float halfFlat = Flattening * 0.5f;
  const float twoPhi = 2.0f * phi;
  b.ellipsoidRadius = ((1.0f - halfFlat) + CosRef(twoPhi) * Flattening * 0.5f) * EarthRadius;
  return b;
}

// Geocentric latitude from the geodetic one: arctan((1 - f)^2 * sin / cos). Where the
// cosine is positive this is the plain arctangent of the single quotient; where it is
// 0, or a tiny negative value because Pi is rounded (latitude +-90), the arctangent of
// numerator and denominator keeps the sign of the geodetic latitude.
float GeocentricLatitude(float sinLat, float cosLat) {
  const float oneMinusF = 1.0f - Flattening;
  const float num = oneMinusF * oneMinusF * sinLat;
  if (cosLat > 0.0f) {
    const float q = num / cosLat;
    if (std::isfinite(q)) return detail::AtanRef(q);
  }
  return static_cast<float>(std::atan2(static_cast<double>(num), static_cast<double>(cosLat)));
}

void PlaceStation(StationGeometry& g) {
  g.GeocentricLat = GeocentricLatitude(g.StationSinLat, g.StationCosLat);
  const float cg = CosRef(g.GeocentricLat);
  g.StationZ = SinRef(g.GeocentricLat) * g.StationRadius;
  g.StationX = cg * g.StationRadius * g.StationCosLong;
  g.StationY = cg * g.StationRadius * g.StationSinLong;
}

// The leading decimal number of a text, as a clock field is read: blanks skipped,
// optional sign, digits, optional point and digits; 0 when there is none.
float FieldValue(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  double value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i++] - '0');
  if (i < text.size() && text[i] == '.') {
    double scale = 0.1;
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale *= 0.1)
      value += (text[i] - '0') * scale;
  }
  return static_cast<float>(negative ? -value : value);
}

std::string Mid(const std::string& s, std::size_t from, std::size_t count) {
  return from < s.size() ? s.substr(from, count) : std::string();
}
std::string Right(const std::string& s, std::size_t count) {
  return s.size() > count ? s.substr(s.size() - count) : s;
}

// The two whole-number parts of the day of the year that depend on the month alone:
// days - 2 * twice - 91 is the count of days before the month in a common year.
struct MonthParts {
  float twice;  // 1 from March on (February is short by two days of a 30.55-day month), else 0
  float days;
};
MonthParts MonthPartsOf(float month) { return {FloorS(month * 0.1f + 0.7f), FloorS(month * 30.55f + 61.1f)}; }

// Day of the year without the day of the month.
float MonthTerm(float month) {
  const MonthParts m = MonthPartsOf(month);
  return (-2.0f * m.twice) + m.days - 91.0f;
}

bool IsLeapTwoDigit(float year) { return year * 0.25f == FloorS(year * 0.25f); }

}  // namespace

StationGeometry SetupStationPredictor(float lat, float westLong, double heightMetres) {
  StationBase b = StationBasics(lat, westLong);
  b.g.StationRadius =
      static_cast<float>(static_cast<double>(b.ellipsoidRadius) + heightMetres / 1000.0);
  PlaceStation(b.g);
  return b.g;
}

StationGeometry SetupStationTracker(float lat, float westLong, float heightMetres) {
  StationBase b = StationBasics(lat, westLong);
  b.g.StationRadius = b.ellipsoidRadius + heightMetres / 1000.0f;
  PlaceStation(b.g);
  return b.g;
}

int FullYear(float twoDigitYear) {
  if (!std::isfinite(twoDigitYear) || std::fabs(twoDigitYear) > 1e6f) return 0;
  const int y = static_cast<int>(std::floor(twoDigitYear));
  if (y >= 57 && y <= 99) return 1900 + y;
  if (y >= 0 && y <= 56) return 2000 + y;
  return y;  // already a full year (or out of any range): taken as it stands
}

float YearAngleOfYear(int fullYear) {
  const float y = static_cast<float>(fullYear);
  const float c = FloorS((y - 1.0f) / 100.0f);
  const float jDayCount = static_cast<float>(
      static_cast<double>(2.0f - c) + static_cast<double>(FloorS(c * 0.25f)) +
      static_cast<double>(FloorS(y * 365.25f - 365.25f)) + std::floor(428.4014));
  const float t =
      static_cast<float>(static_cast<double>(jDayCount) * 2.7378507871321E-5 - 20.0013826146475);
  const double td = t;
  const float g = static_cast<float>(
      0.279057273 + td * (100.002139 + td * (1.07759259E-6 + td * (-7.17592593E-11))));
  return g - FloorS(g);
}

YearTable BuildYearTable() {
  YearTable table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const int y = 1981 + static_cast<int>(i);
    table[i].YearAngle = YearAngleOfYear(y);
    table[i].TableYear = static_cast<float>(y) - 1900.0f;
  }
  return table;
}

float DayOfYear(float year, float month, float day) {
  // The day comes first: the order of the single-precision sums decides how a day
  // with a fraction is rounded.
  const MonthParts m = MonthPartsOf(month);
  float n = (day - 2.0f * m.twice) + m.days - 91.0f;
  if (month > 2.0f && IsLeapTwoDigit(year)) n = n + 1.0f;
  return n;
}

double AlignToEpochYear(double t, float currentYear, float epochYear) {
  if (epochYear == currentYear - 1.0f) {
    t += 365.0;
    if (IsLeapTwoDigit(epochYear)) t += 1.0;
  }
  return t;
}

double PredictorStartTime(float dayOfYear, double hours, float minutes) {
  return static_cast<double>(dayOfYear) + hours / 24.0 + static_cast<double>(minutes / 1440.0f);
}

double PredictorEndTime(double startTime, double durationHours, float durationMinutes) {
  return durationHours / 24.0 + static_cast<double>(durationMinutes / 1440.0f) + startTime;
}

double PredictorTimeStep(float stepMinutes) { return static_cast<double>(stepMinutes / 1440.0f); }

double TrackerDayNumber(const std::string& clockDate, const std::string& clockTime,
                        float epochYear) {
  const float month = FieldValue(Mid(clockDate, 0, 2));
  const float day = FieldValue(Mid(clockDate, 3, 2));
  const float year = FieldValue(Right(clockDate, 2));
  const float hours = FieldValue(Mid(clockTime, 0, 2));
  const float minutes = FieldValue(Mid(clockTime, 3, 2));
  const float seconds = FieldValue(Right(clockTime, 2));

  double t = static_cast<double>(MonthTerm(month));
  if (month > 2.0f && IsLeapTwoDigit(year)) t += 1.0;
  t = AlignToEpochYear(t, year, epochYear);
  t += static_cast<double>(day);
  t += static_cast<double>(hours / 24.0f);
  t += static_cast<double>(minutes / 1440.0f);
  t += static_cast<double>(seconds * 1.1574074E-5f);
  return t;
}

TimeOfDay SplitTimeOfDay(double t) {
  TimeOfDay out;
  out.Day = static_cast<float>(std::floor(t));
  const double f = t - static_cast<double>(out.Day);
  const float s = static_cast<float>(std::floor(f * 86400.0 + 0.5));
  out.Hour = static_cast<double>(FloorS(s / 3600.0f + 1E-6f));
  const double rest = static_cast<double>(s) - out.Hour * 3600.0;
  out.Minute = static_cast<float>(std::floor(rest / 60.0 + static_cast<double>(1E-6f)));
  out.Second = static_cast<float>(rest - static_cast<double>(out.Minute * 60.0f));
  return out;
}

void OrbitModel::LookupYearAngle(float epochYear) {
  bool found = false;
  for (const YearRow& row : years) {
    if (row.TableYear == epochYear) {
      EpochYearAngle = row.YearAngle;
      found = true;
    }
  }
  // A year without a row (1980, or any year from 2000 on) gets its angle by the same
  // steps as the table instead of keeping a stale one.
  if (!found) EpochYearAngle = YearAngleOfYear(FullYear(epochYear));
}

}  // namespace orbit
