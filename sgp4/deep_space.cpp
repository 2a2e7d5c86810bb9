// SDP4: the deep-space terms for periods of 225 minutes and more. Lunar and solar
// secular rates and long-period periodics, and the resonances of half-day and one-day
// orbits with the Earth's gravity field, integrated from the epoch in half-day steps.
#include <cmath>
#include <numbers>

#include "sgp4/sgp4.h"

namespace sgp4 {

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr double kPi = std::numbers::pi;
// Ties mean motion n in rad/min to the semi-major axis a in Earth radii by n = kXke / a^1.5.
// InitDeepSpace uses it the other way round to get 1/a.
const double kXke = 60.0 / std::sqrt(Wgs72::kRadius * Wgs72::kRadius * Wgs72::kRadius / Wgs72::kMu);

// Sun and Moon.
constexpr double kZes = 0.01675;        // eccentricity of the Earth's orbit
constexpr double kZel = 0.05490;        // eccentricity of the Moon's orbit
constexpr double kZns = 1.19459e-5;     // mean motion of the Sun, rad/min
constexpr double kZnl = 1.5835218e-4;   // mean motion of the Moon, rad/min
constexpr double kC1ss = 2.9864797e-6;  // solar perturbation coefficient
constexpr double kC1l = 4.7968065e-7;   // lunar perturbation coefficient
constexpr double kZsinis = 0.39785416;  // sine and cosine of the ecliptic's obliquity
constexpr double kZcosis = 0.91744867;
constexpr double kZcosgs = 0.1945905;   // solar argument of perigee
constexpr double kZsings = -0.98088458;
// Earth's rotation, rad/min.
constexpr double kRptim = 4.37526908801129966e-3;

// The coefficients of one perturbing body (Sun or Moon) for the satellite's orbit.
struct BodyTerms {
  // s1 to s4 are scale factors that carry the body's strength divided by the satellite's mean
  // motion. s5 to s7 are pure geometry.
  double s1, s2, s3, s4, s5, s6, s7;
  double z1, z2, z3, z11, z12, z13, z21, z22, z23, z31, z32, z33;
};

// Works out the terms for one body from the orientation of its orbit (zcosg to zsinh), its
// strength cc and the satellite's elements. zcosh and zsinh are the cosine and sine of the
// satellite's node measured from the body's node, so the caller must take that difference first.
// The a values turn the body's axes into the satellite's orbital plane, the x values turn them on
// to its perigee, and the z and s values are products of these.
BodyTerms Body(double zcosg, double zsing, double zcosi, double zsini, double zcosh, double zsinh, double cc,
               double xnoi, double cosim, double sinim, double cosomm, double sinomm, double em, double emsq,
               double betasq, double rtemsq) {
  BodyTerms b;
  const double a1 = zcosg * zcosh + zsing * zcosi * zsinh;
  const double a3 = -zsing * zcosh + zcosg * zcosi * zsinh;
  const double a7 = -zcosg * zsinh + zsing * zcosi * zcosh;
  const double a8 = zsing * zsini;
  const double a9 = zsing * zsinh + zcosg * zcosi * zcosh;
  const double a10 = zcosg * zsini;
  const double a2 = cosim * a7 + sinim * a8;
  const double a4 = cosim * a9 + sinim * a10;
  const double a5 = -sinim * a7 + cosim * a8;
  const double a6 = -sinim * a9 + cosim * a10;

  // Rotation by the satellite's argument of perigee: x1 to x4 come from the in-plane parts a1 to
  // a4, x5 to x8 from the out-of-plane parts a5 and a6.
  const double x1 = a1 * cosomm + a2 * sinomm;
  const double x2 = a3 * cosomm + a4 * sinomm;
  const double x3 = -a1 * sinomm + a2 * cosomm;
  const double x4 = -a3 * sinomm + a4 * cosomm;
  const double x5 = a5 * sinomm;
  const double x6 = a6 * sinomm;
  const double x7 = a5 * cosomm;
  const double x8 = a6 * cosomm;

  // z31 to z33 come first because z1 to z3 use them twice, here below with emsq and again at the
  // end with betasq.
  b.z31 = 12.0 * x1 * x1 - 3.0 * x3 * x3;
  b.z32 = 24.0 * x1 * x2 - 6.0 * x3 * x4;
  b.z33 = 12.0 * x2 * x2 - 3.0 * x4 * x4;
  b.z1 = 3.0 * (a1 * a1 + a2 * a2) + b.z31 * emsq;
  b.z2 = 6.0 * (a1 * a3 + a2 * a4) + b.z32 * emsq;
  b.z3 = 3.0 * (a3 * a3 + a4 * a4) + b.z33 * emsq;
  b.z11 = -6.0 * a1 * a5 + emsq * (-24.0 * x1 * x7 - 6.0 * x3 * x5);
  b.z12 = -6.0 * (a1 * a6 + a3 * a5) + emsq * (-24.0 * (x2 * x7 + x1 * x8) - 6.0 * (x3 * x6 + x4 * x5));
  b.z13 = -6.0 * a3 * a6 + emsq * (-24.0 * x2 * x8 - 6.0 * x4 * x6);
  b.z21 = 6.0 * a2 * a5 + emsq * (24.0 * x1 * x5 - 6.0 * x3 * x7);
  b.z22 = 6.0 * (a4 * a5 + a2 * a6) + emsq * (24.0 * (x2 * x5 + x1 * x6) - 6.0 * (x4 * x7 + x3 * x8));
  b.z23 = 6.0 * a4 * a6 + emsq * (24.0 * x2 * x6 - 6.0 * x4 * x8);
  // Doubles the values set above in place and adds the betasq part, so each of these three lines
  // must run exactly once and after the first assignment.
  b.z1 = b.z1 + b.z1 + betasq * b.z31;
  b.z2 = b.z2 + b.z2 + betasq * b.z32;
  b.z3 = b.z3 + b.z3 + betasq * b.z33;
  // s2 and s4 are built from s3, and s1 from s4, so the order is fixed. Dividing by the mean
  // motion (xnoi) makes slow, high orbits feel the body more.
  b.s3 = cc * xnoi;
  b.s2 = -0.5 * b.s3 / rtemsq;
  b.s4 = b.s3 * rtemsq;
  b.s1 = -15.0 * em * b.s4;
  b.s5 = x1 * x3 + x2 * x4;
  b.s6 = x2 * x3 + x1 * x4;
  b.s7 = x2 * x4 - x1 * x3;
  return b;
}

}  // namespace

// Fills ds_ from the elements at the epoch. It reads no_, gsto_, mdot_, argpdot_ and nodedot_, so
// the constructor has to set those before calling it. The coefficients for DeepSpacePeriodic and
// the linear rates for DeepSpaceSecular are worked out for every deep-space orbit; the resonance
// coefficients and the start of the integration only when the period and eccentricity call for
// them.
void Propagator::InitDeepSpace() {
  const Elements& el = elements_;
  const double epoch = el.epochJd - 2433281.5;  // days from 0h of 31 December 1949
  const double em = el.eccentricity;
  const double inclm = el.inclination;
  const double nm = no_;
  const double snodm = std::sin(el.raan), cnodm = std::cos(el.raan);
  const double sinomm = std::sin(el.argPerigee), cosomm = std::cos(el.argPerigee);
  const double sinim = std::sin(inclm), cosim = std::cos(inclm);
  const double emsq = em * em;
  const double betasq = 1.0 - emsq;
  const double rtemsq = std::sqrt(betasq);

  // The Moon's node and perigee at the epoch.
  const double day = epoch + 18261.5;
  // day counts from Julian date 2433281.5 - 18261.5 = 2415020.0, noon on 31 December 1899, which
  // is the zero point of the angle formulas here. The Moon's node on the ecliptic runs backwards,
  // one turn in about 6798 days or 18.6 years.
  const double xnodce = std::fmod(4.5236020 - 9.2422029e-4 * day, kTwoPi);
  const double stem = std::sin(xnodce), ctem = std::cos(xnodce);
  // Cosine of the inclination of the Moon's orbit to the equator. It stays between about 0.878 and
  // 0.949, that is 28.6 to 18.3 degrees, so zsinil is well away from zero when it divides below.
  const double zcosil = 0.91375164 - 0.03568096 * ctem;
  const double zsinil = std::sqrt(1.0 - zcosil * zcosil);
  const double zsinhl = 0.089683511 * stem / zsinil;
  // The positive root is the right one: zsinhl stays below about 0.22 in size, so the Moon's node
  // on the equator is never far from the equinox.
  const double zcoshl = std::sqrt(1.0 - zsinhl * zsinhl);
  const double gam = 5.8351514 + 0.0019443680 * day;
  double zx = 0.39785416 * stem / zsinil;
  const double zy = zcoshl * ctem + 0.91744867 * zsinhl * stem;
  // atan2 keeps the quadrant of the arc between the Moon's equatorial and ecliptic nodes. The next
  // line adds it to the perigee's distance from the ecliptic node, gam - xnodce, so that the
  // perigee is measured from the equator as Body needs.
  zx = std::atan2(zx, zy);
  zx = gam + zx - xnodce;
  const double zcosgl = std::cos(zx), zsingl = std::sin(zx);

  const double xnoi = 1.0 / nm;
  const BodyTerms sun = Body(kZcosgs, kZsings, kZcosis, kZsinis, cnodm, snodm, kC1ss, xnoi, cosim, sinim, cosomm,
                             sinomm, em, emsq, betasq, rtemsq);
  // The node arguments are the cosine and sine of the satellite's node minus the Moon's, by the
  // angle-difference formulas. The solar call passes the satellite's node as it is, because the
  // Sun's path crosses the equator at the equinox, where nodes are counted from.
  const BodyTerms moon = Body(zcosgl, zsingl, zcosil, zsinil, zcoshl * cnodm + zsinhl * snodm,
                              snodm * zcoshl - cnodm * zsinhl, kC1l, xnoi, cosim, sinim, cosomm, sinomm, em, emsq,
                              betasq, rtemsq);
  // Mean anomalies of the Moon and the Sun at the epoch; DeepSpacePeriodic moves them on by kZnl
  // and kZns. fmod may leave them negative, which does no harm as they are only used inside sines
  // and cosines.
  ds_.zmol = std::fmod(4.7199672 + 0.22997150 * day - gam, kTwoPi);
  ds_.zmos = std::fmod(6.2565837 + 0.017201977 * day, kTwoPi);

  // Periodic coefficients: solar, then lunar.
  ds_.se2 = 2.0 * sun.s1 * sun.s6;
  ds_.se3 = 2.0 * sun.s1 * sun.s7;
  ds_.si2 = 2.0 * sun.s2 * sun.z12;
  ds_.si3 = 2.0 * sun.s2 * (sun.z13 - sun.z11);
  ds_.sl2 = -2.0 * sun.s3 * sun.z2;
  ds_.sl3 = -2.0 * sun.s3 * (sun.z3 - sun.z1);
  // The coefficients ending in 4 scale with the eccentricity of the body's own orbit, and multiply
  // sinzf in DeepSpacePeriodic where those ending in 2 and 3 multiply f2 and f3.
  ds_.sl4 = -2.0 * sun.s3 * (-21.0 - 9.0 * emsq) * kZes;
  ds_.sgh2 = 2.0 * sun.s4 * sun.z32;
  ds_.sgh3 = 2.0 * sun.s4 * (sun.z33 - sun.z31);
  ds_.sgh4 = -18.0 * sun.s4 * kZes;
  ds_.sh2 = -2.0 * sun.s2 * sun.z22;
  ds_.sh3 = -2.0 * sun.s2 * (sun.z23 - sun.z21);
  // The lunar lines follow the solar ones in the same order and form, with kZel for kZes, so a
  // change to one set belongs in the other too.
  ds_.ee2 = 2.0 * moon.s1 * moon.s6;
  ds_.e3 = 2.0 * moon.s1 * moon.s7;
  ds_.xi2 = 2.0 * moon.s2 * moon.z12;
  ds_.xi3 = 2.0 * moon.s2 * (moon.z13 - moon.z11);
  ds_.xl2 = -2.0 * moon.s3 * moon.z2;
  ds_.xl3 = -2.0 * moon.s3 * (moon.z3 - moon.z1);
  ds_.xl4 = -2.0 * moon.s3 * (-21.0 - 9.0 * emsq) * kZel;
  ds_.xgh2 = 2.0 * moon.s4 * moon.z32;
  ds_.xgh3 = 2.0 * moon.s4 * (moon.z33 - moon.z31);
  ds_.xgh4 = -18.0 * moon.s4 * kZel;
  ds_.xh2 = -2.0 * moon.s2 * moon.z22;
  ds_.xh3 = -2.0 * moon.s2 * (moon.z23 - moon.z21);

  // Secular rates: solar, then lunar added.
  const bool nearEquatorial = inclm < 5.2359877e-2 || inclm > kPi - 5.2359877e-2;
  const double ses = sun.s1 * kZns * sun.s5;
  const double sis = sun.s2 * kZns * (sun.z11 + sun.z13);
  const double sls = -kZns * sun.s3 * (sun.z1 + sun.z3 - 14.0 - 6.0 * emsq);
  const double sghs = sun.s4 * kZns * (sun.z31 + sun.z33 - 6.0);
  double shs = -kZns * sun.s2 * (sun.z21 + sun.z23);
  // 5.2359877e-2 rad is 3 degrees. So close to the equatorial plane, in either direction of
  // motion, the node is badly defined and dividing by a tiny sine would blow its rate up, so the
  // rate is dropped.
  if (nearEquatorial) shs = 0.0;
  // Guards an inclination of exactly zero, where shs has just been set to zero and 0 / 0 would
  // spread NaN through all the rates.
  if (sinim != 0.0) shs = shs / sinim;
  const double sgs = sghs - cosim * shs;
  ds_.dedt = ses + moon.s1 * kZnl * moon.s5;
  ds_.didt = sis + moon.s2 * kZnl * (moon.z11 + moon.z13);
  ds_.dmdt = sls - kZnl * moon.s3 * (moon.z1 + moon.z3 - 14.0 - 6.0 * emsq);
  const double sghl = moon.s4 * kZnl * (moon.z31 + moon.z33 - 6.0);
  double shll = -kZnl * moon.s2 * (moon.z21 + moon.z23);
  if (nearEquatorial) shll = 0.0;
  ds_.domdt = sgs + sghl;
  ds_.dnodt = shs;
  if (sinim != 0.0) {
    // shll has not been divided by sinim yet, while shs has. That is why the quotient stands here
    // and sgs above needs only cosim.
    ds_.domdt = ds_.domdt - cosim / sinim * shll;
    ds_.dnodt = ds_.dnodt + shll / sinim;
  }

  // Resonance: one-day orbits (synchronous) and half-day orbits of eccentricity 0.5
  // and more (Molniya).
  ds_.resonance = 0;
  // The limits are periods of 1200 and 1800 minutes (2 pi / n), 20 to 30 hours. A geostationary
  // orbit, at about 0.004375 rad/min or 1436 minutes, falls inside.
  if (nm < 0.0052359877 && nm > 0.0034906585) ds_.resonance = 1;
  // As periods, about 680 to 761 minutes. A half-day orbit that is less eccentric than 0.5 gets no
  // resonance terms.
  if (nm >= 8.26e-3 && nm <= 9.24e-3 && em >= 0.5) ds_.resonance = 2;
  // The integration state in ds_ is left unset here; DeepSpaceSecular returns before reading it
  // when resonance is 0.
  if (ds_.resonance == 0) return;

  const double theta = std::fmod(gsto_, kTwoPi);
  // The reciprocal of the semi-major axis in Earth radii, about 0.151 for a geostationary orbit.
  // Higher powers of it weaken the higher degrees of the gravity field.
  const double aonv = std::pow(nm / kXke, 2.0 / 3.0);
  if (ds_.resonance == 2) {
    const double cosisq = cosim * cosim;
    const double eoc = em * emsq;
    const double g201 = -0.306 - (em - 0.64) * 0.440;
    double g211, g310, g322, g410, g422, g520, g521, g532, g533;
    // The eccentricity functions are piecewise polynomials with separate switch points at 0.65,
    // 0.7 and 0.715. An eccentricity of 0.68 takes the second set for g211 to g422, the quadratic
    // for g520 and the first set for g533, g521 and g532.
    if (em <= 0.65) {
      g211 = 3.616 - 13.2470 * em + 16.2900 * emsq;
      g310 = -19.302 + 117.3900 * em - 228.4190 * emsq + 156.5910 * eoc;
      g322 = -18.9068 + 109.7927 * em - 214.6334 * emsq + 146.5816 * eoc;
      g410 = -41.122 + 242.6940 * em - 471.0940 * emsq + 313.9530 * eoc;
      g422 = -146.407 + 841.8800 * em - 1629.014 * emsq + 1083.4350 * eoc;
      g520 = -532.114 + 3017.977 * em - 5740.032 * emsq + 3708.2760 * eoc;
    } else {
      g211 = -72.099 + 331.819 * em - 508.738 * emsq + 266.724 * eoc;
      g310 = -346.844 + 1582.851 * em - 2415.925 * emsq + 1246.113 * eoc;
      g322 = -342.585 + 1554.908 * em - 2366.899 * emsq + 1215.972 * eoc;
      g410 = -1052.797 + 4758.686 * em - 7193.992 * emsq + 3651.957 * eoc;
      g422 = -3581.690 + 16178.110 * em - 24462.770 * emsq + 12422.520 * eoc;
      if (em > 0.715) g520 = -5149.66 + 29936.92 * em - 54087.36 * emsq + 31324.56 * eoc;
      else g520 = 1464.74 - 4664.75 * em + 3763.64 * emsq;
    }
    if (em < 0.7) {
      g533 = -919.22770 + 4988.6100 * em - 9064.7700 * emsq + 5542.21 * eoc;
      g521 = -822.71072 + 4568.6173 * em - 8491.4146 * emsq + 5337.524 * eoc;
      g532 = -853.66600 + 4690.2500 * em - 8624.7700 * emsq + 5341.4 * eoc;
    } else {
      g533 = -37995.780 + 161616.52 * em - 229838.20 * emsq + 109377.94 * eoc;
      g521 = -51752.104 + 218913.95 * em - 309468.16 * emsq + 146349.42 * eoc;
      g532 = -40023.880 + 170470.89 * em - 242699.48 * emsq + 115605.82 * eoc;
    }
    const double sini2 = sinim * sinim;
    // Same as 0.75 * (1 + cosim)^2, the form used in the synchronous branch: 3 at inclination 0,
    // falling to 0 at 180 degrees.
    const double f220 = 0.75 * (1.0 + 2.0 * cosim + cosisq);
    const double f221 = 1.5 * sini2;
    const double f321 = 1.875 * sinim * (1.0 - 2.0 * cosim - 3.0 * cosisq);
    const double f322 = -1.875 * sinim * (1.0 + 2.0 * cosim - 3.0 * cosisq);
    const double f441 = 35.0 * sini2 * f220;
    const double f442 = 39.3750 * sini2 * sini2;
    const double f522 = 9.84375 * sinim *
                        (sini2 * (1.0 - 2.0 * cosim - 5.0 * cosisq) + 0.33333333 * (-2.0 + 4.0 * cosim + 6.0 * cosisq));
    const double f523 = sinim * (4.92187512 * sini2 * (-2.0 - 4.0 * cosim + 10.0 * cosisq) +
                                 6.56250012 * (1.0 + 2.0 * cosim - 3.0 * cosisq));
    const double f542 = 29.53125 * sinim * (2.0 - 8.0 * cosim + cosisq * (-12.0 + 8.0 * cosim + 10.0 * cosisq));
    const double f543 = 29.53125 * sinim * (-2.0 - 8.0 * cosim + cosisq * (12.0 + 8.0 * cosim - 10.0 * cosisq));
    constexpr double kRoot22 = 1.7891679e-6, kRoot32 = 3.7393792e-7, kRoot44 = 7.3636953e-9;
    constexpr double kRoot52 = 1.1428639e-7, kRoot54 = 2.1765803e-9;
    const double xno2 = nm * nm;
    const double ainv2 = aonv * aonv;
    // temp1 starts with the square of aonv for degree 2 and gains one factor of aonv before each
    // of degrees 3, 4 and 5. The first digit in a coefficient's name is that degree, so moving a
    // block past one of the temp1 lines would give it the wrong power.
    double temp1 = 3.0 * xno2 * ainv2;
    double temp = temp1 * kRoot22;
    ds_.d2201 = temp * f220 * g201;
    ds_.d2211 = temp * f221 * g211;
    temp1 = temp1 * aonv;
    temp = temp1 * kRoot32;
    ds_.d3210 = temp * f321 * g310;
    ds_.d3222 = temp * f322 * g322;
    temp1 = temp1 * aonv;
    temp = 2.0 * temp1 * kRoot44;
    ds_.d4410 = temp * f441 * g410;
    ds_.d4422 = temp * f442 * g422;
    temp1 = temp1 * aonv;
    temp = temp1 * kRoot52;
    ds_.d5220 = temp * f522 * g520;
    ds_.d5232 = temp * f523 * g532;
    temp = 2.0 * temp1 * kRoot54;
    ds_.d5421 = temp * f542 * g521;
    ds_.d5433 = temp * f543 * g533;
    // The resonance angle of a half-day orbit: mean anomaly plus twice the node's angle from
    // Greenwich. It changes slowly because the satellite makes two turns for one of the Earth.
    ds_.xlamo = std::fmod(el.meanAnomaly + el.raan + el.raan - theta - theta, kTwoPi);
    // The angle's rate without the mean motion. mdot_ already contains no_, so it is taken out
    // here, and DeepSpaceSecular adds the varying xni in its place.
    ds_.xfact = mdot_ + ds_.dmdt + 2.0 * (nodedot_ + ds_.dnodt - kRptim) - no_;
  } else {
    constexpr double kQ22 = 1.7891679e-6, kQ31 = 2.1460748e-6, kQ33 = 2.2123015e-7;
    const double g200 = 1.0 + emsq * (-2.5 + 0.8125 * emsq);
    const double g310 = 1.0 + 2.0 * emsq;
    const double g300 = 1.0 + emsq * (-6.0 + 6.60937 * emsq);
    const double f220 = 0.75 * (1.0 + cosim) * (1.0 + cosim);
    const double f311 = 0.9375 * sinim * sinim * (1.0 + 3.0 * cosim) - 0.75 * (1.0 + cosim);
    double f330 = 1.0 + cosim;
    f330 = 1.875 * f330 * f330 * f330;
    // del1 first holds the factor common to all three coefficients. It gets its own value last,
    // after del2 and del3 have used it.
    ds_.del1 = 3.0 * nm * nm * aonv * aonv;
    ds_.del2 = 2.0 * ds_.del1 * f220 * g200 * kQ22;
    ds_.del3 = 3.0 * ds_.del1 * f330 * g300 * kQ33 * aonv;
    ds_.del1 = ds_.del1 * f311 * g310 * kQ31 * aonv;
    // The mean longitude relative to the turning Earth, nearly constant for a synchronous
    // satellite. Its rate below therefore includes the perigee and node once each and the Earth's
    // rotation once.
    ds_.xlamo = std::fmod(el.meanAnomaly + el.raan + el.argPerigee - theta, kTwoPi);
    ds_.xfact = mdot_ + (argpdot_ + nodedot_) - kRptim + ds_.dmdt + ds_.domdt + ds_.dnodt - no_;
  }
  // The integration starts at the epoch. DeepSpaceSecular returns to these same values whenever it
  // starts over.
  ds_.xli = ds_.xlamo;
  ds_.xni = no_;
  ds_.atime = 0.0;
}

// Moves the mean elements from the epoch to t minutes. All get the linear lunar and solar rates;
// for a resonant orbit, mm and nm are then replaced by the integrated values. The last whole step
// reached stays in ds_ (atime, xli, xni), so a run of growing times costs few steps each. Steps
// lie on a fixed grid from the epoch, so the answer for a time does not depend on earlier calls,
// but calls on one object must not overlap.
void Propagator::DeepSpaceSecular(double t, double& em, double& argpm, double& inclm, double& mm, double& nodem,
                                  double& nm) {
  const double theta = std::fmod(gsto_ + t * kRptim, kTwoPi);
  em = em + ds_.dedt * t;
  inclm = inclm + ds_.didt * t;
  argpm = argpm + ds_.domdt * t;
  nodem = nodem + ds_.dnodt * t;
  mm = mm + ds_.dmdt * t;
  if (ds_.resonance == 0) return;

  constexpr double kFasx2 = 0.13130908, kFasx4 = 2.8843198, kFasx6 = 0.37448087;
  constexpr double kG22 = 5.7686396, kG32 = 0.95240898, kG44 = 1.8014998, kG52 = 1.0508330, kG54 = 4.4108898;
  constexpr double kStep = 720.0;         // minutes
  constexpr double kStep2 = 259200.0;     // half the step squared
  // The integration restarts at the epoch unless it may go on from where it stands.
  if (ds_.atime == 0.0 || t * ds_.atime <= 0.0 || std::fabs(t) < std::fabs(ds_.atime)) {
    // After a call with t = 2000 atime stands at 1440. A call with 2500 goes on from there, while
    // 1000 or -500 starts over, so the steps only ever lead away from the epoch.
    ds_.atime = 0.0;
    ds_.xni = no_;
    ds_.xli = ds_.xlamo;
  }
  // At t = 0 the sign does not matter, as the loop ends before taking a step.
  const double delt = t > 0.0 ? kStep : -kStep;
  double xndt = 0, xldot = 0, xnddt = 0, ft = 0;
  // Each pass works out the derivatives at atime and then either steps or stops. On leaving, they
  // belong to the last grid point, which the closing expansion over ft relies on. For t = 2000 the
  // passes stand at 0, 720 and 1440, and ft is 560.
  for (;;) {
    const double xli = ds_.xli;
    if (ds_.resonance != 2) {
      xndt = ds_.del1 * std::sin(xli - kFasx2) + ds_.del2 * std::sin(2.0 * (xli - kFasx4)) +
             ds_.del3 * std::sin(3.0 * (xli - kFasx6));
      xldot = ds_.xni + ds_.xfact;
      xnddt = ds_.del1 * std::cos(xli - kFasx2) + 2.0 * ds_.del2 * std::cos(2.0 * (xli - kFasx4)) +
              3.0 * ds_.del3 * std::cos(3.0 * (xli - kFasx6));
      // Chain rule: the cosines are the derivative by the angle, and xldot turns that into one by
      // time.
      xnddt = xnddt * xldot;
    } else {
      // The perigee is taken at atime, not at t, so that a grid point has the same derivatives
      // whichever time is asked for and the stored state can be reused.
      const double xomi = elements_.argPerigee + argpdot_ * ds_.atime;
      const double x2omi = xomi + xomi;
      const double x2li = xli + xli;
      xndt = ds_.d2201 * std::sin(x2omi + xli - kG22) + ds_.d2211 * std::sin(xli - kG22) +
             ds_.d3210 * std::sin(xomi + xli - kG32) + ds_.d3222 * std::sin(-xomi + xli - kG32) +
             ds_.d4410 * std::sin(x2omi + x2li - kG44) + ds_.d4422 * std::sin(x2li - kG44) +
             ds_.d5220 * std::sin(xomi + xli - kG52) + ds_.d5232 * std::sin(-xomi + xli - kG52) +
             ds_.d5421 * std::sin(xomi + x2li - kG54) + ds_.d5433 * std::sin(-xomi + x2li - kG54);
      xldot = ds_.xni + ds_.xfact;
      // The d44 and d54 terms contain twice xli, so their derivatives carry the factor 2; the
      // others contain it once.
      xnddt = ds_.d2201 * std::cos(x2omi + xli - kG22) + ds_.d2211 * std::cos(xli - kG22) +
              ds_.d3210 * std::cos(xomi + xli - kG32) + ds_.d3222 * std::cos(-xomi + xli - kG32) +
              ds_.d5220 * std::cos(xomi + xli - kG52) + ds_.d5232 * std::cos(-xomi + xli - kG52) +
              2.0 * (ds_.d4410 * std::cos(x2omi + x2li - kG44) + ds_.d4422 * std::cos(x2li - kG44) +
                     ds_.d5421 * std::cos(xomi + x2li - kG54) + ds_.d5433 * std::cos(-xomi + x2li - kG54));
      xnddt = xnddt * xldot;
    }
    if (std::fabs(t - ds_.atime) < kStep) {
      ft = t - ds_.atime;
      break;
    }
    // A second-order Taylor step. delt carries the direction, while kStep2 is a square and serves
    // both directions.
    ds_.xli = ds_.xli + xldot * delt + xndt * kStep2;
    ds_.xni = ds_.xni + xndt * delt + xnddt * kStep2;
    ds_.atime = ds_.atime + delt;
  }
  // The remainder of less than one step goes only into the results. Storing it would take ds_ off
  // the grid and make later answers depend on earlier calls.
  nm = ds_.xni + xndt * ft + xnddt * ft * ft * 0.5;
  const double xl = ds_.xli + xldot * ft + xndt * ft * ft * 0.5;
  // Solves the definition of xlamo for the mean anomaly, with the node, perigee and theta at t.
  // This discards the linear mm from above, so nodem and argpm must already be updated.
  if (ds_.resonance != 1) mm = xl - 2.0 * nodem + 2.0 * theta;
  else mm = xl - nodem - argpm + theta;
  const double dndt = nm - no_;
  nm = no_ + dndt;
}

// Adds the long-period lunar and solar swings at t to the elements in place. It uses only the
// coefficients fixed by InitDeepSpace, not the integration state, and so can be const. Expects
// elements that DeepSpaceSecular and drag have already moved to t.
void Propagator::DeepSpacePeriodic(double t, double& ep, double& inclp, double& nodep, double& argpp,
                                   double& mp) const {
  // Solar terms.
  double zm = ds_.zmos + kZns * t;
  // First-order equation of the centre, turning the mean anomaly into the true one. For the Sun
  // the correction is at most 2 * 0.01675 = 0.0335 rad.
  double zf = zm + 2.0 * kZes * std::sin(zm);
  double sinzf = std::sin(zf);
  // f2 equals -cos(2 zf) / 4 and f3 equals -sin(2 zf) / 4, so these terms swing twice in each
  // orbit of the body.
  double f2 = 0.5 * sinzf * sinzf - 0.25;
  double f3 = -0.5 * sinzf * std::cos(zf);
  const double ses = ds_.se2 * f2 + ds_.se3 * f3;
  const double sis = ds_.si2 * f2 + ds_.si3 * f3;
  const double sls = ds_.sl2 * f2 + ds_.sl3 * f3 + ds_.sl4 * sinzf;
  const double sghs = ds_.sgh2 * f2 + ds_.sgh3 * f3 + ds_.sgh4 * sinzf;
  const double shs = ds_.sh2 * f2 + ds_.sh3 * f3;
  // Lunar terms.
  zm = ds_.zmol + kZnl * t;
  // zf, sinzf, f2 and f3 are used again for the Moon, so the solar sums have to be finished by
  // now.
  zf = zm + 2.0 * kZel * std::sin(zm);
  sinzf = std::sin(zf);
  f2 = 0.5 * sinzf * sinzf - 0.25;
  f3 = -0.5 * sinzf * std::cos(zf);
  const double sel = ds_.ee2 * f2 + ds_.e3 * f3;
  const double sil = ds_.xi2 * f2 + ds_.xi3 * f3;
  const double sll = ds_.xl2 * f2 + ds_.xl3 * f3 + ds_.xl4 * sinzf;
  const double sghl = ds_.xgh2 * f2 + ds_.xgh3 * f3 + ds_.xgh4 * sinzf;
  const double shll = ds_.xh2 * f2 + ds_.xh3 * f3;

  const double pe = ses + sel;
  const double pinc = sis + sil;
  const double pl = sls + sll;
  double pgh = sghs + sghl;
  double ph = shs + shll;
  inclp = inclp + pinc;
  ep = ep + pe;
  const double sinip = std::sin(inclp), cosip = std::cos(inclp);
  // The test uses the inclination after its own correction, and so do the sine and cosine. 0.2 rad
  // is about 11.5 degrees.
  if (inclp >= 0.2) {
    // Until here ph is the node's change times the sine of the inclination. The perigee line needs
    // the divided value, so it has to follow.
    ph = ph / sinip;
    pgh = pgh - cosip * ph;
    argpp = argpp + pgh;
    nodep = nodep + ph;
    mp = mp + pl;
  } else {
    // Low inclination: applied to the node through its direction components (Lyddane).
    const double sinop = std::sin(nodep), cosop = std::cos(nodep);
    // Works with sin(i) sin(node) and sin(i) cos(node), which stay smooth as the inclination goes
    // to zero, so nothing is divided by the small sine.
    double alfdp = sinip * sinop;
    double betdp = sinip * cosop;
    const double dalf = ph * cosop + pinc * cosip * sinop;
    const double dbet = -ph * sinop + pinc * cosip * cosop;
    alfdp = alfdp + dalf;
    betdp = betdp + dbet;
    nodep = std::fmod(nodep, kTwoPi);
    double xls = mp + argpp + cosip * nodep;
    const double dls = pl + pgh - pinc * nodep * sinip;
    xls = xls + dls;
    const double xnoh = nodep;
    nodep = std::atan2(alfdp, betdp);
    // atan2 answers within half a turn of zero, so the node is put back on the turn it was on:
    // with 6.2 before and -0.08 now, it becomes 6.203. A jump of a whole turn would upset the
    // perigee below, where the node is multiplied by cosip.
    if (std::fabs(xnoh - nodep) > kPi) nodep = nodep < xnoh ? nodep + kTwoPi : nodep - kTwoPi;
    mp = mp + pl;
    // The perigee takes up what is left, so that anomaly, perigee and cosip times node still add
    // up to xls. mp and nodep must have their final values first.
    argpp = xls - mp - cosip * nodep;
  }
}

}  // namespace sgp4
