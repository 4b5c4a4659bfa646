// Vectors of checked numbers (CheckedReal.h), and the code that is written once for vectors
// of doubles and of checked numbers: TStepVec<R> is a TVec3 for double, so that the code in
// double is made of the operations of Vec3.h, and the same operations one by one in checked
// numbers otherwise.
#pragma once

#include "geometry/CheckedReal.h"
#include "geometry/Vec3.h"

#include <type_traits>

namespace weft {

template <class R> struct TVecOf {
    R X, Y, Z;
};
template <class R> using TStepVec = std::conditional_t<std::is_same_v<R, double>, TVec3, TVecOf<R>>;

// V as a vector of the kind of number of the second argument, and back.
inline TVec3 StepVec(TVec3 V, double) {
    return V;
}
inline TVecOf<TCheckedReal> StepVec(TVec3 V, TCheckedReal) {
    return {V.X, V.Y, V.Z};
}
inline double PlainOf(double V) {
    return V;
}
inline double PlainOf(TCheckedReal V) {
    return V.Plain();
}
inline TVec3 PlainVec(TVec3 V) {
    return V;
}
inline TVec3 PlainVec(TVecOf<TCheckedReal> V) {
    return {V.X.Plain(), V.Y.Plain(), V.Z.Plain()};
}

// The operations of Vec3.h, one by one the same, in checked numbers.
inline TVecOf<TCheckedReal> VecAdd(TVecOf<TCheckedReal> A, TVecOf<TCheckedReal> B) {
    return {A.X + B.X, A.Y + B.Y, A.Z + B.Z};
}
inline TVecOf<TCheckedReal> VecFromTo(TVecOf<TCheckedReal> A, TVecOf<TCheckedReal> B) {
    return {B.X - A.X, B.Y - A.Y, B.Z - A.Z};
}
inline TVecOf<TCheckedReal> VecScale(TVecOf<TCheckedReal> A, TCheckedReal S) {
    return {A.X * S, A.Y * S, A.Z * S};
}
inline TCheckedReal VecLength(TVecOf<TCheckedReal> A) {
    return sqrt(A.X * A.X + A.Y * A.Y + A.Z * A.Z);
}
inline TVecOf<TCheckedReal> VecNormalize(TVecOf<TCheckedReal> A) {
    const TCheckedReal L = VecLength(A);
    if (L > 0.0) {
        return {A.X / L, A.Y / L, A.Z / L};
    }
    return {1.0, 0.0, 0.0};
}
inline TVecOf<TCheckedReal> VecSetLength(TVecOf<TCheckedReal> A, TCheckedReal L) {
    return VecScale(VecNormalize(A), L);
}
inline TVecOf<TCheckedReal> VecCross(TVecOf<TCheckedReal> A, TVecOf<TCheckedReal> B) {
    return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
}

} // namespace weft
