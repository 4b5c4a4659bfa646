// Angles with the bits of the doubles nearest their true sine and cosine, worked out once with
// MPFR (53 bits, to nearest): for the builds that have no MPFR (ARM64 under qemu, WebAssembly
// under node) as for the others. The angles of rotations that the C libraries round either
// way, the rotation step, the edges of the reduction (pi/4, pi/2, the tiny angles, subnormals,
// the largest doubles, the double nearest a multiple of pi/2), and hard cases of rounding.
#pragma once

#include <cstdint>

namespace weft {

struct TSinCosRow {
    double Angle;
    std::uint64_t Sin;
    std::uint64_t Cos;
};

inline constexpr TSinCosRow SinCosRows[] = {
    // musl rounds the sine to ...cab0; glibc's FMA variant the cosine of 1.31 to ...5c4.
    {-0x1.4p+1, 0xbfe326af0dcfcab1, 0xbfe9a2f7ef858b7d},
    {0x1.4f5c28f5c28f6p+0, 0x3feeeafcb4220c93, 0x3fd0809d6c4005c5},
    // The rotation step, both ways.
    {0x1.657184ae74487p-4, 0x3fb64fd6b8c28102, 0x3fefe0d3b41815a2},
    {-0x1.657184ae74487p-4, 0xbfb64fd6b8c28102, 0x3fefe0d3b41815a2},
    {0x1p-1, 0x3fdeaee8744b05f0, 0x3fec1528065b7d50},
    {0x1p+0, 0x3feaed548f090cee, 0x3fe14a280fb5068c},
    {0x1p+1, 0x3fed18f6ead1b446, 0xbfdaa22657537205},
    {0x1.8p+1, 0x3fc210386db6d55b, 0xbfefae04be85e5d2},
    // pi/2, pi and pi/4 as doubles, and the double after pi/4.
    {0x1.921fb54442d18p+0, 0x3ff0000000000000, 0x3c91a62633145c07},
    {0x1.921fb54442d18p+1, 0x3ca1a62633145c07, 0xbff0000000000000},
    {0x1.921fb54442d18p-1, 0x3fe6a09e667f3bcc, 0x3fe6a09e667f3bcd},
    {0x1.921fb54442d19p-1, 0x3fe6a09e667f3bcd, 0x3fe6a09e667f3bcc},
    {0x1.4p+3, 0xbfe1689ef5f34f52, 0xbfead9ac890c6b1f},
    {0x1.9p+6, 0xbfe03425b78c4db8, 0x3feb981dbf665fdf},
    {0x1.e848p+19, 0xbfd6664b2568d867, 0x3fedf9df9906d32c},
    {0x1p+30, 0xbfe3c12353728caf, 0x3fe92cb46a920144},
    {0x1.0f0cf064dd592p+73, 0xbfeb453ab76bf397, 0x3fe0be2cef01c8f4},
    // 6381956970095103 x 2^797, the double nearest a multiple of pi/2.
    {0x1.6ac5b262ca1ffp+849, 0x3ff0000000000000, 0xbc214ae72e6ba22f},
    {0x1.fffffffffffffp+1023, 0x3f7452fc98b34e97, 0xbfefffe62ecfab75},
    {-0x1.fffffffffffffp+1023, 0xbf7452fc98b34e97, 0xbfefffe62ecfab75},
    // Around 2^-27, below which the sine is the angle and the cosine 1.
    {0x1p-27, 0x3e40000000000000, 0x3ff0000000000000},
    {0x1.0000000000001p-27, 0x3e40000000000001, 0x3ff0000000000000},
    {0x1.fffffffffffffp-28, 0x3e3fffffffffffff, 0x3ff0000000000000},
    {0x1p-26, 0x3e50000000000000, 0x3fefffffffffffff},
    {0x1p-1022, 0x0010000000000000, 0x3ff0000000000000},
    {0x0.0000000000001p-1022, 0x0000000000000001, 0x3ff0000000000000},
    {-0x0.0000000000001p-1022, 0x8000000000000001, 0x3ff0000000000000},
    // Hard cases of rounding (Lefevre's worst cases, sine then cosine).
    {0x1.005023d32fee5p+1, 0x3fed109ad145c88f, 0xbfdac6909aedad7b},
    {0x1.184a0aa58191ep-24, 0x3e7184a0aa58191b, 0x3fefffffffffffed},
    {0x1.30c7efbee12adp-24, 0x3e730c7efbee12a9, 0x3fefffffffffffe9},
    {0x1.45dd7c26e54bbp-24, 0x3e745dd7c26e54b6, 0x3fefffffffffffe6},
    {0x1.58868e3115189p-24, 0x3e758868e3115182, 0x3fefffffffffffe3},
    {0x1.f9ae9db2c4bbep+7, 0x3feff29ec00b3d6d, 0x3fad4038bf3e0a13},
    {0x1.0f876ccdf6cd9p-25, 0x3e60f876ccdf6cd8, 0x3feffffffffffffc},
    {0x1.2c2fc595456a7p-25, 0x3e62c2fc595456a6, 0x3feffffffffffffb},
    {0x1.465655f122ff7p-25, 0x3e6465655f122ff6, 0x3feffffffffffff9},
    {0x1.5e8add236a58fp-25, 0x3e65e8add236a58d, 0x3feffffffffffff9},
    {0x1.00147eec5cfa5p+0, 0x3feaeeb6d68887a5, 0x3fe148001d3ec044},
    {0x1.0bfbedfb16285p+0, 0x3febb4e76d7727b1, 0x3fe002ba899d24f2},
};

} // namespace weft
