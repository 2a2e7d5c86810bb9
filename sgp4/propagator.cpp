// SGP4: set-up of the near-Earth terms at the epoch and the propagation to a time.
#include <cmath>
#include <numbers>

#include "sgp4/sgp4.h"

namespace sgp4 {

namespace {

// Turns a published mean element set into position and velocity in two stages. The Propagator
// constructor reduces the elements to coefficients fixed at the epoch; At then evaluates them for
// one time, going through secular drift and drag, periodic terms, Kepler's equation, short-period
// corrections and finally the rotation into the output frame. The orbit theory works in Earth
// radii and minutes, and At converts to km and km/s as its last step. Orbits with long periods
// branch into the DeepSpace methods from both stages. A propagation that fails is reported in
// State::error.
constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr double kDegToRad = 0.0174532925199432957692369076849;
constexpr double kRe = Wgs72::kRadius;
constexpr double kJ2 = Wgs72::kJ2;
constexpr double kJ4 = Wgs72::kJ4;
constexpr double kJ3OverJ2 = Wgs72::kJ3 / Wgs72::kJ2;
// Earth radii per minute: 60 / sqrt(Re^3 / mu).
const double kXke = 60.0 / std::sqrt(kRe * kRe * kRe / Wgs72::kMu);
constexpr double kTwoThirds = 2.0 / 3.0;

}  // namespace

// Counts whole days with the Gregorian leap rule, in integer division. For 2000, y is 1999 and
// days is 729635 + 499 - 19 + 4 = 730119, which gives 2451543.5. The day taken off lets
// FromPublished add a day of year that starts at 1.0 without correcting it.
double JulianDateOfYearStart(int fullYear) {
  // Julian date of 0h on 1 January (Gregorian calendar), less one day.
  const int y = fullYear - 1;
  const long days = 365L * y + y / 4 - y / 100 + y / 400;  // days before 1 January of fullYear since 1 Jan 1
  return 1721425.5 + static_cast<double>(days) - 1.0;
}

Elements FromPublished(int epochYear, double epochDay, double bstar, double inclinationDeg, double raanDeg,
                       double eccentricity, double argPerigeeDeg, double meanAnomalyDeg, double revsPerDay) {
  int year = epochYear;
  // Two-digit years pivot at 57: 56 becomes 2056 and 57 becomes 1957. Years from 100 up are taken
  // as they are.
  if (year < 100) year += year < 57 ? 2000 : 1900;
  Elements e;
  e.epochJd = JulianDateOfYearStart(year) + epochDay;
  e.bstar = bstar;
  e.inclination = inclinationDeg * kDegToRad;
  e.raan = raanDeg * kDegToRad;
  e.eccentricity = eccentricity;
  e.argPerigee = argPerigeeDeg * kDegToRad;
  e.meanAnomaly = meanAnomalyDeg * kDegToRad;
  // A day has 1440 minutes, so 15 revolutions per day become about 0.06545 rad/min.
  e.meanMotion = revsPerDay * kTwoPi / 1440.0;
  return e;
}

Propagator::Propagator(const Elements& elements) : elements_(elements) {
  const double ecco = elements.eccentricity;
  const double inclo = elements.inclination;

  // The mean motion with the Kozai correction removed, and its semi-major axis, from
  // the published (Kozai) mean motion.
  const double eccsq = ecco * ecco;
  const double omeosq = 1.0 - eccsq;
  const double rteosq = std::sqrt(omeosq);
  const double cosio = std::cos(inclo);
  const double cosio2 = cosio * cosio;
  // Kepler's third law in Earth radii and minutes. It needs a mean motion above zero, and the
  // divisors below need an eccentricity under 1.
  const double ak = std::pow(kXke / elements.meanMotion, kTwoThirds);
  const double d1 = 0.75 * kJ2 * (3.0 * cosio2 - 1.0) / (rteosq * omeosq);
  double del = d1 / (ak * ak);
  const double adel = ak * (1.0 - del * del - del * (1.0 / 3.0 + 134.0 * del * del / 81.0));
  // The correction is worked out twice: first from the rough axis ak, then again from the improved
  // axis adel. Only this second value is divided out of the published mean motion.
  del = d1 / (adel * adel);
  no_ = elements.meanMotion / (1.0 + del);
  ao_ = std::pow(kXke / no_, kTwoThirds);
  const double sinio = std::sin(inclo);
  sinio_ = sinio;
  cosio_ = cosio;
  const double po = ao_ * omeosq;
  const double con42 = 1.0 - 5.0 * cosio2;
  // Equals 3 cos²i - 1, the form in which At works it out again for deep space.
  con41_ = -con42 - cosio2 - cosio2;
  const double posq = po * po;
  const double rp = ao_ * (1.0 - ecco);
  gsto_ = GreenwichSiderealAngle(elements.epochJd);

  // Drag: the density function's s and q0 terms, lowered for low perigees.
  simple_ = rp < 220.0 / kRe + 1.0;
  double sfour = 78.0 / kRe + 1.0;
  double qzms24 = std::pow((120.0 - 78.0) / kRe, 4.0);
  const double perige = (rp - 1.0) * kRe;
  // Here sfour is in km until the last line of the block, so qzms24 must be taken before that
  // conversion. A perigee of 130 km gives 52 km, and one of 90 km gives the floor of 20 km. The
  // pieces join without a jump: at 156 km the formula gives the default 78, and at 98 km it gives
  // 20.
  if (perige < 156.0) {
    sfour = perige < 98.0 ? 20.0 : perige - 78.0;
    qzms24 = std::pow((120.0 - sfour) / kRe, 4.0);
    sfour = sfour / kRe + 1.0;
  }
  const double pinvsq = 1.0 / posq;
  const double tsi = 1.0 / (ao_ - sfour);
  eta_ = ao_ * ecco * tsi;
  const double etasq = eta_ * eta_;
  const double eeta = ecco * eta_;
  // The absolute value keeps the base of the 3.5 power from going negative, which would give NaN
  // when eta_ exceeds 1.
  const double psisq = std::fabs(1.0 - etasq);
  const double coef = qzms24 * std::pow(tsi, 4.0);
  const double coef1 = coef / std::pow(psisq, 3.5);
  const double cc2 = coef1 * no_ *
                     (ao_ * (1.0 + 1.5 * etasq + eeta * (4.0 + etasq)) +
                      0.375 * kJ2 * tsi / psisq * con41_ * (8.0 + 3.0 * etasq * (8.0 + etasq)));
  cc1_ = elements.bstar * cc2;
  double cc3 = 0.0;
  // The eccentricity is a divisor here and, through eeta, in xmcof_. Nearly circular orbits
  // therefore leave both terms at zero.
  if (ecco > 1.0e-4) cc3 = -2.0 * coef * tsi * kJ3OverJ2 * no_ * sinio / ecco;
  x1mth2_ = 1.0 - cosio2;
  cc4_ = 2.0 * no_ * coef1 * ao_ * omeosq *
         (eta_ * (2.0 + 0.5 * etasq) + ecco * (0.5 + 2.0 * etasq) -
          kJ2 * tsi / (ao_ * psisq) *
              (-3.0 * con41_ * (1.0 - 2.0 * eeta + etasq * (1.5 - 0.5 * eeta)) +
               0.75 * x1mth2_ * (2.0 * etasq - eeta * (1.0 + etasq)) * std::cos(2.0 * elements.argPerigee)));
  cc5_ = 2.0 * coef1 * ao_ * omeosq * (1.0 + 2.75 * (etasq + eeta) + eeta * etasq);

  // Secular rates of the mean anomaly, perigee and node from J2 and J4.
  const double cosio4 = cosio2 * cosio2;
  const double temp1 = 1.5 * kJ2 * pinvsq * no_;
  const double temp2 = 0.5 * temp1 * kJ2 * pinvsq;
  const double temp3 = -0.46875 * kJ4 * pinvsq * pinvsq * no_;
  mdot_ = no_ + 0.5 * temp1 * rteosq * con41_ + 0.0625 * temp2 * rteosq * (13.0 - 78.0 * cosio2 + 137.0 * cosio4);
  argpdot_ = -0.5 * temp1 * con42 + 0.0625 * temp2 * (7.0 - 114.0 * cosio2 + 395.0 * cosio4) +
             temp3 * (3.0 - 36.0 * cosio2 + 49.0 * cosio4);
  const double xhdot1 = -temp1 * cosio;
  nodedot_ = xhdot1 + (0.5 * temp2 * (4.0 - 19.0 * cosio2) + 2.0 * temp3 * (3.0 - 7.0 * cosio2)) * cosio;
  omgcof_ = elements.bstar * cc3 * std::cos(elements.argPerigee);
  xmcof_ = ecco > 1.0e-4 ? -kTwoThirds * coef * elements.bstar / eeta : 0.0;
  nodecf_ = 3.5 * omeosq * xhdot1 * cc1_;
  t2cof_ = 1.5 * cc1_;
  // Long-period J3 terms; the divisor is kept off zero near an inclination of 180.
  const double onePlusCos = std::fabs(cosio + 1.0) > 1.5e-12 ? cosio + 1.0 : 1.5e-12;
  xlcof_ = -0.25 * kJ3OverJ2 * sinio * (3.0 + 5.0 * cosio) / onePlusCos;
  aycof_ = -0.5 * kJ3OverJ2 * sinio;
  // This cube and sinmao_ are the epoch values of terms At works out for each time. At subtracts
  // them, so those drag corrections vanish at t = 0.
  delmo_ = std::pow(1.0 + eta_ * std::cos(elements.meanAnomaly), 3.0);
  sinmao_ = std::sin(elements.meanAnomaly);
  x7thm1_ = 7.0 * cosio2 - 1.0;

  // no_ is in radians per minute, so the quotient is the period in minutes. InitDeepSpace takes no
  // arguments and runs after the near-Earth members are set. Setting simple_ also skips the block
  // below, leaving its higher-order drag coefficients at zero.
  if (kTwoPi / no_ >= kDeepSpaceMinutes) {
    deepSpace_ = true;
    simple_ = true;
    InitDeepSpace();
  }

  if (!simple_) {
    const double cc1sq = cc1_ * cc1_;
    // Coefficients of the drag power series: d2_ to d4_ shrink the axis with t² to t⁴, and t3cof_
    // to t5cof_ advance the mean longitude with t³ to t⁵. Each is built from the ones before it,
    // so the order matters.
    d2_ = 4.0 * ao_ * tsi * cc1sq;
    const double temp = d2_ * tsi * cc1_ / 3.0;
    d3_ = (17.0 * ao_ + sfour) * temp;
    d4_ = 0.5 * temp * ao_ * tsi * (221.0 * ao_ + 31.0 * sfour) * cc1_;
    t3cof_ = d2_ + 2.0 * cc1sq;
    t4cof_ = 0.25 * (3.0 * d3_ + cc1_ * (12.0 * d2_ + 10.0 * cc1sq));
    t5cof_ = 0.2 * (3.0 * d4_ + 12.0 * cc1_ * d3_ + 6.0 * d2_ * d2_ + 15.0 * cc1sq * (2.0 * d2_ + cc1sq));
  }
}

State Propagator::At(double t) {
  State out;
  const Elements& el = elements_;

  // Secular gravity and drag.
  const double xmdf = el.meanAnomaly + mdot_ * t;
  const double argpdf = el.argPerigee + argpdot_ * t;
  const double nodedf = el.raan + nodedot_ * t;
  double argpm = argpdf;
  double mm = xmdf;
  const double t2 = t * t;
  double nodem = nodedf + nodecf_ * t2;
  // Three drag effects are gathered here and applied later: tempa squared scales the semi-major
  // axis, tempe is subtracted from the eccentricity, and templ times no_ is added to the mean
  // anomaly.
  double tempa = 1.0 - cc1_ * t;
  double tempe = el.bstar * cc4_ * t;
  double templ = t2cof_ * t2;
  if (!simple_) {
    const double delomg = omgcof_ * t;
    const double delmtemp = 1.0 + eta_ * std::cos(xmdf);
    const double delm = xmcof_ * (delmtemp * delmtemp * delmtemp - delmo_);
    const double temp = delomg + delm;
    // What the mean anomaly gains the perigee loses, so their sum, and with it the mean longitude,
    // is unchanged.
    mm = xmdf + temp;
    argpm = argpdf - temp;
    const double t3 = t2 * t;
    const double t4 = t3 * t;
    tempa = tempa - d2_ * t2 - d3_ * t3 - d4_ * t4;
    tempe = tempe + el.bstar * cc5_ * (std::sin(mm) - sinmao_);
    templ = templ + t3cof_ * t3 + t4 * (t4cof_ + t * t5cof_);
  }
  double nm = no_;
  double em = el.eccentricity;
  double inclm = el.inclination;
  // Updates the elements in place through its references, so it must come before the checks and
  // the axis below.
  if (deepSpace_) DeepSpaceSecular(t, em, argpm, inclm, mm, nodem, nm);
  if (nm <= 0.0) {
    out.error = Error::kMeanMotion;
    return out;
  }
  // Near the Earth the mean motion is no_, whose axis the set-up worked out as ao_.
  const double am = (deepSpace_ ? std::pow(kXke / nm, kTwoThirds) : ao_) * tempa * tempa;
  // The mean motion is derived again from the axis after drag, so the two still obey Kepler's
  // third law.
  nm = kXke / std::pow(am, 1.5);
  em = em - tempe;
  if (em >= 1.0 || em < -0.001) {
    out.error = Error::kMeanEccentricity;
    return out;
  }
  // Values from -0.001 up to this floor are accepted and raised to it, so the eccentricity carried
  // on is positive.
  if (em < 1.0e-6) em = 1.0e-6;
  mm = mm + no_ * templ;
  double xlm = mm + argpm + nodem;
  nodem = std::fmod(nodem, kTwoPi);
  argpm = std::fmod(argpm, kTwoPi);
  xlm = std::fmod(xlm, kTwoPi);
  // The mean anomaly is recovered from the reduced longitude. fmod keeps the sign of its first
  // operand, so these angles can be negative.
  mm = std::fmod(xlm - argpm - nodem, kTwoPi);

  // Lunar-solar periodics.
  double ep = em, xincp = inclm, argpp = argpm, nodep = nodem, mp = mm;
  // The inclination changes only in deep space, which works these out anew below.
  double sinip = sinio_, cosip = cosio_;
  double aycof = aycof_, xlcof = xlcof_, con41 = con41_, x1mth2 = x1mth2_, x7thm1 = x7thm1_;
  if (deepSpace_) {
    DeepSpacePeriodic(t, ep, xincp, nodep, argpp, mp);
    // A negative inclination describes the same orbit as its positive value with the node turned
    // by half a turn and the perigee turned back by as much. The sum of node and perigee stays the
    // same.
    if (xincp < 0.0) {
      xincp = -xincp;
      nodep = nodep + std::numbers::pi;
      argpp = argpp - std::numbers::pi;
    }
    if (ep < 0.0 || ep > 1.0) {
      out.error = Error::kPerturbedEccentricity;
      return out;
    }
    sinip = std::sin(xincp);
    cosip = std::cos(xincp);
    aycof = -0.5 * kJ3OverJ2 * sinip;
    const double onePlusCos = std::fabs(cosip + 1.0) > 1.5e-12 ? cosip + 1.0 : 1.5e-12;
    xlcof = -0.25 * kJ3OverJ2 * sinip * (3.0 + 5.0 * cosip) / onePlusCos;
    const double cosisq = cosip * cosip;
    con41 = 3.0 * cosisq - 1.0;
    x1mth2 = 1.0 - cosisq;
    x7thm1 = 7.0 * cosisq - 1.0;
  }

  // Long-period periodics.
  const double axnl = ep * std::cos(argpp);
  double temp = 1.0 / (am * (1.0 - ep * ep));
  // axnl and aynl are the eccentricity's components along and across the node line. The J3
  // long-period term enters only the second.
  const double aynl = ep * std::sin(argpp) + temp * aycof;
  const double xl = mp + argpp + nodep + temp * xlcof * axnl;

  // Kepler's equation in the equinoctial variables, steps held within 0.95 rad.
  const double u = std::fmod(xl - nodep, kTwoPi);
  double eo1 = u;
  // Any start above the tolerance will do: it makes the loop run at least once, which sets sineo1
  // and coseo1.
  double tem5 = 9999.9;
  double sineo1 = 0, coseo1 = 0;
  for (int step = 1; std::fabs(tem5) >= 1.0e-12 && step <= 10; ++step) {
    sineo1 = std::sin(eo1);
    coseo1 = std::cos(eo1);
    // tem5 first holds the derivative, then the Newton step divided by it. A step of 1.4 would be
    // cut to 0.95. The loop ends on a step under 1e-12 or after ten passes.
    tem5 = 1.0 - coseo1 * axnl - sineo1 * aynl;
    tem5 = (u - aynl * coseo1 + axnl * sineo1 - eo1) / tem5;
    if (std::fabs(tem5) >= 0.95) tem5 = tem5 > 0.0 ? 0.95 : -0.95;
    eo1 = eo1 + tem5;
  }

  // Short-period periodics.
  const double ecose = axnl * coseo1 + aynl * sineo1;
  const double esine = axnl * sineo1 - aynl * coseo1;
  const double el2 = axnl * axnl + aynl * aynl;
  const double pl = am * (1.0 - el2);
  // Happens when el2 exceeds 1. Leaving here keeps negative values out of the square roots of pl
  // and 1 - el2.
  if (pl < 0.0) {
    out.error = Error::kSemiLatusRectum;
    return out;
  }
  const double rl = am * (1.0 - ecose);
  const double rdotl = std::sqrt(am) * esine / rl;
  const double rvdotl = std::sqrt(pl) / rl;
  const double betal = std::sqrt(1.0 - el2);
  temp = esine / (1.0 + betal);
  const double sinu = am / rl * (sineo1 - aynl - axnl * temp);
  const double cosu = am / rl * (coseo1 - axnl + aynl * temp);
  // atan2 keeps the quadrant of the angle from the ascending node to the satellite.
  double su = std::atan2(sinu, cosu);
  const double sin2u = (cosu + cosu) * sinu;
  const double cos2u = 1.0 - 2.0 * sinu * sinu;
  temp = 1.0 / pl;
  const double temp1 = 0.5 * kJ2 * temp;
  const double temp2 = temp1 * temp;

  // The J2 corrections vary with twice that angle. They adjust radius, angle, node, inclination
  // and both velocity components before any vector is built.
  const double mrt = rl * (1.0 - 1.5 * temp2 * betal * con41) + 0.5 * temp1 * x1mth2 * cos2u;
  su = su - 0.25 * temp2 * x7thm1 * sin2u;
  const double xnode = nodep + 1.5 * temp2 * cosip * sin2u;
  const double xinc = xincp + 1.5 * temp2 * cosip * sinip * cos2u;
  const double mvt = rdotl - nm * temp1 * x1mth2 * sin2u / kXke;
  const double rvdot = rvdotl + nm * temp1 * (x1mth2 * cos2u + 1.5 * con41) / kXke;

  // Orientation vectors, position and velocity.
  const double sinsu = std::sin(su), cossu = std::cos(su);
  const double snod = std::sin(xnode), cnod = std::cos(xnode);
  const double sini = std::sin(xinc), cosi = std::cos(xinc);
  const double xmx = -snod * cosi;
  const double xmy = cnod * cosi;
  // u points from the Earth's centre to the satellite, and v lies at right angles to it in the
  // orbit plane, along the motion. With inclination and node both zero, u is (cos su, sin su, 0)
  // and v is (-sin su, cos su, 0).
  const double ux = xmx * sinsu + cnod * cossu;
  const double uy = xmy * sinsu + snod * cossu;
  const double uz = sini * sinsu;
  const double vx = xmx * cossu - cnod * sinsu;
  const double vy = xmy * cossu - snod * sinsu;
  const double vz = sini * cossu;
  // One velocity unit of the theory in km/s, about 7.905.
  const double vkmpersec = kRe * kXke / 60.0;
  out.position = {mrt * ux * kRe, mrt * uy * kRe, mrt * uz * kRe};
  out.velocity = {(mvt * ux + rvdot * vx) * vkmpersec, (mvt * uy + rvdot * vy) * vkmpersec,
                  (mvt * uz + rvdot * vz) * vkmpersec};
  // Unlike the earlier errors, this one is set with position and velocity already filled in.
  if (mrt < 1.0) out.error = Error::kDecayed;
  return out;
}

}  // namespace sgp4
