// The values of an element record that the orbit model and a radio can use. The element
// file can hold far more (a mean motion of 1.7e38 fits its MBF field), but such a set
// gives no orbit, or sends a radio a frequency no radio has; the element editor, the
// import of published sets and the beacons of IMPORT.TXT all refuse what lies outside.
#pragma once

#include <string>

namespace files {

enum class ElementValue {
  EpochYear,     // two digits, 0 to 99 once rounded to a whole year
  EpochDay,      // 1 to below 367
  Inclination,   // degrees, 0 to 180
  RAAN,          // degrees, 0 to 360
  Eccentricity,  // 0 to below 1
  ArgPerigee,    // degrees, 0 to 360
  MeanAnomaly,   // degrees, 0 to 360
  MeanMotion,    // revolutions per day, 0.00000001 to 20: nothing circles the Earth faster than about 17
  DecayRate,     // revolutions per day^2, -1 to 1 (the widest a published set can hold)
  EpochOrbit,    // 0 or more
  BeaconFreq,    // MHz: 0 (none), or 0.1 to 300000 (100 kHz to 300 GHz)
};

// Empty when `value` can be used; else why not, as the words that follow the value in a
// message: "is outside 0 to 180", "is not above 0", "is not from 1 to below 367". A value
// that is not a finite number is never usable.
std::string ElementValueProblem(ElementValue field, double value);

}  // namespace files
