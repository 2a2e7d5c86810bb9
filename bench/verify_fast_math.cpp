// Checks the orbit model's shortcuts against the library functions they stand for,
// result bit for result bit: for every single operand where the operand is one
// single (x^3.5, sin 2M), and for a billion random pairs where it is a pair (the
// sine and cosine near an anchor, the cube root near an earlier one).
// Run it after any change to orbit/fast_math.h or to the C library:
//   verify_fast_math [threads] [random pairs in millions]
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "orbit/fast_math.h"

namespace {

using namespace orbit::detail;

bool Same(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b) ||
         (std::isnan(a) && std::isnan(b));
}

std::atomic<std::uint64_t> checked{0}, wrong{0}, shortcut{0};

void Mismatch(const char* what, double x, double y, float got, float want) {
  ++wrong;
  std::printf("MISMATCH %s x=%.17g y=%.17g: %.9g, library %.9g\n", what, x, y, got, want);
}

// Every single with these bits and its negative.
void EverySingle(std::uint32_t from, std::uint32_t to) {
  std::uint64_t n = 0;
  for (std::uint64_t b = from; b < to; ++b) {
    for (std::uint32_t sign : {0u, 0x80000000u}) {
      const float x = std::bit_cast<float>(static_cast<std::uint32_t>(b) | sign);
      const MeanAnomalyTrig trig(x);
      const float s2 = trig.Sin2M(), s2r = SinRef(2.0f * x);
      if (!Same(s2, s2r)) Mismatch("sin2M", x, 0, s2, s2r);
      if (!Same(trig.SinM(), SinRef(x))) Mismatch("sinM", x, 0, trig.SinM(), SinRef(x));
      const float p = Pow3_5S(x), pr = PowRef(x, 3.5f);
      if (!Same(p, pr)) Mismatch("pow3.5", x, 0, p, pr);
      ++n;
    }
  }
  checked += n;
}

void RandomPairs(std::uint64_t seed, std::uint64_t count) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> anchor(-300.0, 300.0), near(-0.06, 0.06);
  std::uniform_real_distribution<double> logv(std::log(1e9), std::log(1e16)), rel(-1.2e-4, 1.2e-4);
  std::uint64_t fast = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    // Anchors mostly of the size of angles in radians, some tiny, the offsets up to
    // a little beyond the limit; sometimes near a multiple of pi/2.
    float x = static_cast<float>(anchor(rng) * ((i & 7) == 0 ? 1e-3 : 1.0));
    if ((i & 15) == 1) x = static_cast<float>(std::round(x / 1.5707963267948966) * 1.5707963267948966);
    const float y = static_cast<float>(x + near(rng) * ((i & 3) == 0 ? 0.05 : 1.0));
    const double xd = x;
    float s, c;
    if (SinCosNear(y, xd, std::sin(xd), std::cos(xd), s, c)) {
      ++fast;
      if (!Same(s, SinRef(y))) Mismatch("near sin", x, y, s, SinRef(y));
      if (!Same(c, CosRef(y))) Mismatch("near cos", x, y, c, CosRef(y));
    }
    // The cube root of v near an anchor u, as a table run steps the mean motion: in
    // half the pairs a step of minutes, in the others up to a little beyond the limit.
    const double u = std::exp(logv(rng));
    const double v = u * (1.0 + rel(rng) * ((i & 1) == 0 ? 0.01 : 1.0));
    orbit::detail::PowMemo memo;
    (void)CubeRootMemo(memo, u);
    const float a = CubeRootMemo(memo, v);
    const float ar = static_cast<float>(std::pow(v, kThird));
    if (!Same(a, ar)) Mismatch("cube root", u, v, a, ar);
  }
  checked += 2 * count;
  shortcut += fast;
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned threads = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 4;
  const std::uint64_t millions = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1000;
  // Every non-negative single bit pattern up to and including infinity.
  const std::uint64_t end = 0x7F800001ull, chunk = 1u << 20;
  std::atomic<std::uint64_t> next{0};
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < threads; ++i) {
    pool.emplace_back([&, i] {
      for (;;) {
        const std::uint64_t from = next.fetch_add(chunk);
        if (from >= end) break;
        EverySingle(static_cast<std::uint32_t>(from),
                    static_cast<std::uint32_t>(std::min(from + chunk, end)));
      }
      RandomPairs(12345 + i, millions * 1000000 / threads);
    });
  }
  for (auto& t : pool) t.join();
  std::printf("%llu checks (%llu near-anchor sine pairs took the shortcut), %llu mismatches\n",
              static_cast<unsigned long long>(checked.load()),
              static_cast<unsigned long long>(shortcut.load()),
              static_cast<unsigned long long>(wrong.load()));
  return wrong == 0 ? 0 : 1;
}
