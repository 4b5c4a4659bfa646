// Two nodes at a time on WebAssembly's 128-bit SIMD. What each operation does is written once,
// with TScalarLanes (LanesScalar.h). Include only in code compiled with -msimd128 (the target
// weftwasmsimd, see WasmSimdPath.h): a module holding one SIMD instruction does not load on an
// engine without SIMD.
//
// WebAssembly has no floating-point flags: its comparisons are all quiet, and the runs that
// could raise a flag are run in checked numbers before any lanes see them (CheckedSteps.h).
#pragma once

#include <wasm_simd128.h>

#include <cstdint>

namespace weft {

struct TWasmSimdLanes {
    // Two doubles, so that + - * / and unary - are those of f64x2; v128_t holds four ints,
    // whose operators are the integer ones.
    typedef double V __attribute__((__vector_size__(16), __aligned__(16)));
    using M = v128_t;
    static constexpr int Width = 2;
    static constexpr bool Masked = false;

    static V Load(const double* P) { return V(wasm_v128_load(P)); }
    static void Store(double* P, V A) { wasm_v128_store(P, v128_t(A)); }
    static V Splat(double A) { return V(wasm_f64x2_splat(A)); }
    static M LoadMask(const std::uint64_t* P) { return wasm_v128_load(P); }
    static V Sqrt(V A) { return V(wasm_f64x2_sqrt(v128_t(A))); }
    static V Abs(V A) { return V(wasm_f64x2_abs(v128_t(A))); }
    static V SignOf(V A) { return V(wasm_v128_and(v128_t(A), wasm_f64x2_splat(-0.0))); }
    static M NegativeZero(V A) { return wasm_i64x2_eq(v128_t(A), wasm_f64x2_splat(-0.0)); }
    static M Greater(V A, V B) { return wasm_f64x2_gt(v128_t(A), v128_t(B)); }
    static M Less(V A, V B) { return wasm_f64x2_lt(v128_t(A), v128_t(B)); }
    static M Positive(V A) { return wasm_f64x2_gt(v128_t(A), wasm_f64x2_splat(0.0)); }
    static M NotBelow(V A, V B) { return wasm_v128_not(wasm_f64x2_lt(v128_t(A), v128_t(B))); }
    static M And(M A, M B) { return wasm_v128_and(A, B); }
    static M Either(M A, M B) { return wasm_v128_or(A, B); }
    static bool Any(M A) { return wasm_v128_any_true(A); }
    static V Select(M C, V A, V B) { return V(wasm_v128_bitselect(v128_t(A), v128_t(B), C)); }
    static V Keep(M C, V A) { return V(wasm_v128_and(C, v128_t(A))); }
    static V Or(V A, V B) { return V(wasm_v128_or(v128_t(A), v128_t(B))); }
    static V Xor(V A, V B) { return V(wasm_v128_xor(v128_t(A), v128_t(B))); }
};

} // namespace weft
