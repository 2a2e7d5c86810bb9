// Microsoft Binary Format numbers and the little-endian integers of ELEMENTS.DAT.
//
// MbfSingle: b3 is the exponent E (0 means zero), bit 7 of b2 the sign, the 24-bit
// mantissa ((b2|80h)<<16 | b1<<8 | b0) / 2^24 scaled by 2^(E-128).
// MbfDouble: the same with b7 the exponent and a 56-bit mantissa in b0..b6.
// Magnitudes from 2^-128 up to just below 2^127 fit; smaller ones are stored as zero.
// Float and double denormals of 2^-128 or more are stored exactly.
// Refusal messages give the value and the range, e.g. "40000 does not fit (-32768 to
// 32767)"; EncodeElementRecord puts the field's name in front.
#pragma once

#include <array>
#include <cstdint>

#include "files/status.h"

namespace files {

using MbfSingleBytes = std::array<std::uint8_t, 4>;
using MbfDoubleBytes = std::array<std::uint8_t, 8>;
using Int16Bytes = std::array<std::uint8_t, 2>;

float DecodeMbfSingle(const MbfSingleBytes& b);
// Decoded to the IEEE double nearest the 56-bit value (round to nearest, ties to even).
double DecodeMbfDouble(const MbfDoubleBytes& b);
std::int16_t DecodeInt16LE(const Int16Bytes& b);

// Refused (message, no bytes) when the magnitude is 1.70E38 or more, or not a number.
Result<MbfSingleBytes> EncodeMbfSingle(float value);
Result<MbfDoubleBytes> EncodeMbfDouble(double value);
// The value rounded to the nearest integer (halves away from zero); refused outside
// -32768..32767.
Result<Int16Bytes> EncodeInt16LE(double value);

}  // namespace files
