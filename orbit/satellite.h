// One row of a program's SatelliteTable, as the orbit model reads and writes it.
#pragma once

#include <string>

namespace orbit {

struct Satellite {
  std::string SatName;      // the name before its first blank, at most 10 characters
  float EpochYear = 0;      // two-digit year of the element epoch
  double EpochDay = 0;      // DayNumber of the epoch in the epoch year (1.0 = 1 January 0h UTC)
  float Inclination = 0;    // degrees
  float RAAN = 0;           // right ascension of the ascending node at epoch, degrees
  float Eccentricity = 0;
  float ArgPerigee = 0;     // argument of perigee at epoch, degrees
  float MeanAnomaly = 0;    // mean anomaly at epoch, degrees
  double MeanMotion = 0;    // revolutions per day at epoch
  double DecayRate = 0;     // revolutions per day^2 (the mean motion grows by 2 x DecayRate a day)
  float EpochOrbit = 0;     // orbit number at the epoch; the model counts orbits from perigee
  float BeaconFreq = 0;     // MHz (predictor only)

  // Written by UpdateSecular.
  double CurrentMeanMotion = 0;  // revolutions per day at the evaluation time
  float SemiMajorAxis = 0;       // km
};

// False for an element set the model cannot evaluate: an eccentricity outside
// 0 to below 1, a mean motion of 0 or less, or a value that is not finite.
bool CanEvaluate(const Satellite& sat);

}  // namespace orbit
