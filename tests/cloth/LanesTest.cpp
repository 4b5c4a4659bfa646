// The lane contract (cloth/LanesScalar.h) as one table: every operation of every lane set this
// processor has, on zeros of both signs, subnormals, the extremes, infinities and NaNs, in
// every lane, gives the bits TScalarLanes gives and raises the floating-point flags it raises;
// the quiet operations raise none, and the signalling comparisons raise invalid exactly for a
// NaN.
#include "LaneOps.h"
#include "RunLaneOp.h"

#include "cloth/FastPhysics.h"
#include "cloth/LanesScalar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <iterator>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#if defined(__x86_64__)
#include "cloth/LanesSse2.h"
#endif

namespace weft {
namespace {

// Out of line, so that the flags are tested after all of the operation's arithmetic.
[[gnu::noinline]] void RunScalar(TLaneOp Op, const TLaneOperands& In, std::uint64_t* Out) {
    RunLaneOp<TScalarLanes>(Op, In, Out);
}

#if defined(__x86_64__)
[[gnu::noinline]] void RunSse2(TLaneOp Op, const TLaneOperands& In, std::uint64_t* Out) {
    RunLaneOp<TSse2Lanes>(Op, In, Out);
}
#endif

struct TLaneSet {
    TStepPath Path;
    int Width;
    bool Masked;
    TLaneRun Run;
};

std::vector<TLaneSet> LaneSets() {
    std::vector<TLaneSet> All{{TStepPath::Scalar, 1, false, RunScalar}};
#if defined(__x86_64__)
    All.push_back({TStepPath::Sse2, 2, false, RunSse2});
    All.push_back({TStepPath::Avx2, 4, true, RunLaneOpAvx2});
    All.push_back({TStepPath::Avx512, 8, true, RunLaneOpAvx512});
#endif
#if defined(__wasm__)
    All.push_back({TStepPath::WasmSimd, 2, false, RunLaneOpWasmSimd});
#endif
    return All;
}

// The operands an operation reads.
enum TReads { rdA = 1, rdB = 2, rdC = 4, rdD = 8 };

// Which lanes of the operands make a lane of the result.
enum class TShape {
    Lanewise,  // the same lane
    Broadcast, // lane 0, in every lane
    Reduction, // all of them, to one answer
};

// The flags an operation may raise.
enum class TRaises {
    Nothing,      // bits moved, or a quiet test
    InvalidOnNaN, // a signalling comparison: invalid for a NaN operand, and nothing else
    Arithmetic,   // what IEEE 754 arithmetic, rounded to nearest, raises
};

struct TOpRow {
    TLaneOp Op;
    const char* Name;
    int Reads;
    TShape Shape;
    TRaises Raises;
    bool Masked = false; // only in the lane sets whose Masked is true
};

constexpr TOpRow OpRows[] = {
    {TLaneOp::Load, "Load", rdA, TShape::Lanewise, TRaises::Nothing},
    {TLaneOp::Splat, "Splat", rdA, TShape::Broadcast, TRaises::Nothing},
    {TLaneOp::LoadMask, "LoadMask", rdC, TShape::Lanewise, TRaises::Nothing},
    {TLaneOp::Add, "Add", rdA | rdB, TShape::Lanewise, TRaises::Arithmetic},
    {TLaneOp::Subtract, "Subtract", rdA | rdB, TShape::Lanewise, TRaises::Arithmetic},
    {TLaneOp::Multiply, "Multiply", rdA | rdB, TShape::Lanewise, TRaises::Arithmetic},
    {TLaneOp::Divide, "Divide", rdA | rdB, TShape::Lanewise, TRaises::Arithmetic},
    {TLaneOp::Negate, "Negate", rdA, TShape::Lanewise, TRaises::Nothing},
    {TLaneOp::Sqrt, "Sqrt", rdA, TShape::Lanewise, TRaises::Arithmetic},
    {TLaneOp::Abs, "Abs", rdA, TShape::Lanewise, TRaises::Nothing},
    {TLaneOp::SignOf, "SignOf", rdA, TShape::Lanewise, TRaises::Nothing},
    {TLaneOp::NegativeZero, "NegativeZero", rdA, TShape::Lanewise, TRaises::Nothing},
    {TLaneOp::Greater, "Greater", rdA | rdB, TShape::Lanewise, TRaises::InvalidOnNaN},
    {TLaneOp::Less, "Less", rdA | rdB, TShape::Lanewise, TRaises::InvalidOnNaN},
    {TLaneOp::Positive, "Positive", rdA, TShape::Lanewise, TRaises::Nothing},
    {TLaneOp::NotBelow, "NotBelow", rdA | rdB, TShape::Lanewise, TRaises::Nothing},
    {TLaneOp::And, "And", rdC | rdD, TShape::Lanewise, TRaises::Nothing},
    {TLaneOp::Either, "Either", rdC | rdD, TShape::Lanewise, TRaises::Nothing},
    {TLaneOp::Any, "Any", rdC, TShape::Reduction, TRaises::Nothing},
    {TLaneOp::Select, "Select", rdA | rdB | rdC, TShape::Lanewise, TRaises::Nothing},
    {TLaneOp::Keep, "Keep", rdA | rdC, TShape::Lanewise, TRaises::Nothing},
    {TLaneOp::Or, "Or", rdA | rdB, TShape::Lanewise, TRaises::Nothing},
    {TLaneOp::Xor, "Xor", rdA | rdB, TShape::Lanewise, TRaises::Nothing},
    {TLaneOp::LoadWhere, "LoadWhere", rdA | rdC, TShape::Lanewise, TRaises::Nothing, true},
    {TLaneOp::StoreWhere, "StoreWhere", rdA | rdB | rdC, TShape::Lanewise, TRaises::Nothing, true},
    {TLaneOp::SubWhere, "SubWhere", rdA | rdB | rdC, TShape::Lanewise, TRaises::Arithmetic, true},
};
static_assert(std::size(OpRows) == static_cast<std::size_t>(TLaneOp::Count));

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// The value operands: zeros, subnormals (the least and the greatest), the least normal, small
// whole and inexact numbers, the bound of tame positions and the double below it, the
// greatest double, infinities, and NaNs; most of both signs. -NaN is the NaN an invalid
// operation makes on x86-64.
constexpr double Values[] = {0.0,
                             -0.0,
                             std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::denorm_min(),
                             0x0.fffffffffffffp-1022,
                             -0x0.fffffffffffffp-1022,
                             0x1p-1022,
                             -0x1p-1022,
                             1.0,
                             -1.0,
                             3.0,
                             1.5,
                             0x1.fffffffffffffp399,
                             0x1p400,
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(),
                             Inf,
                             -Inf,
                             NaN,
                             -NaN};
constexpr std::uint64_t Masks[] = {0, ~std::uint64_t{0}};

// The operands of one lane.
struct TLaneCase {
    double A = 1.0;
    double B = 1.0;
    std::uint64_t C = 0;
    std::uint64_t D = 0;
};
// What the lanes that are not under test hold: an operation on it raises nothing.
constexpr TLaneCase Filler{};
// Lanes left out by their mask (C is zero) that hold what would raise every flag if an
// operation computed there: invalid (inf - inf, a NaN), overflow (-max - max), inexact and
// underflow (a subnormal less one, the least normal less a double just above it, beside a
// tiny subnormal), and the bound of tame positions. An operation that reads C computes
// nothing in them, so the flags are those of the lane under test alone.
constexpr TLaneCase MaskedOff[] = {
    {Inf, Inf},
    {-Inf, -Inf},
    {NaN, -NaN},
    {-NaN, 1.0},
    {-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()},
    {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()},
    {std::numeric_limits<double>::denorm_min(), 1.0},
    {0x1p-1022, 0x1.0000000000001p-1022},
    {0x1.fffffffffffffp399, -0x1p400},
    {1.0, 0x1p-1000},
};

// Every combination of the operands Op reads; the others as in Filler.
std::vector<TLaneCase> CasesOf(const TOpRow& Row) {
    std::vector<TLaneCase> Cases{Filler};
    const auto Spread = [&Cases](auto Field, const auto& Choices) {
        std::vector<TLaneCase> More;
        for (const TLaneCase& Case : Cases) {
            for (const auto Choice : Choices) {
                TLaneCase Next = Case;
                Next.*Field = Choice;
                More.push_back(Next);
            }
        }
        Cases = More;
    };
    if (Row.Reads & rdA) {
        Spread(&TLaneCase::A, Values);
    }
    if (Row.Reads & rdB) {
        Spread(&TLaneCase::B, Values);
    }
    if (Row.Reads & rdC) {
        Spread(&TLaneCase::C, Masks);
    }
    if (Row.Reads & rdD) {
        Spread(&TLaneCase::D, Masks);
    }
    return Cases;
}

struct TResult {
    std::uint64_t Lanes[MaxLanes] = {};
    int Flags = 0;
};

TResult RunOn(TLaneRun Run, TLaneOp Op, const TLaneCase* Lanes, int Width) {
    TLaneOperands In{};
    for (int K = 0; K < Width; ++K) {
        In.A[K] = Lanes[K].A;
        In.B[K] = Lanes[K].B;
        In.C[K] = Lanes[K].C;
        In.D[K] = Lanes[K].D;
    }
    TResult R;
    std::feclearexcept(FE_ALL_EXCEPT);
    Run(Op, In, R.Lanes);
    R.Flags = std::fetestexcept(FE_ALL_EXCEPT);
    return R;
}

// What the definition gives for these lanes.
TResult Expected(const TOpRow& Row, const TLaneCase* Lanes, int Width) {
    TResult R;
    for (int K = 0; K < Width; ++K) {
        const TLaneCase& From = Row.Shape == TShape::Broadcast ? Lanes[0] : Lanes[K];
        const TResult One = RunOn(RunScalar, Row.Op, &From, 1);
        R.Flags |= One.Flags;
        if (Row.Shape == TShape::Reduction) {
            R.Lanes[0] |= One.Lanes[0];
        } else {
            R.Lanes[K] = One.Lanes[0];
        }
    }
    return R;
}

bool ReadsNaN(const TOpRow& Row, const TLaneCase& Case) {
    return ((Row.Reads & rdA) && std::isnan(Case.A)) || ((Row.Reads & rdB) && std::isnan(Case.B));
}

// Of two NaN operands, which one the arithmetic passes on follows the order in which a compiler
// puts the operands of a commutative operation: any NaN will do there.
bool SameLane(const TOpRow& Row, const TLaneCase& Case, std::uint64_t Want, std::uint64_t Got) {
    if (Row.Raises == TRaises::Arithmetic && (Row.Reads & rdB) && std::isnan(Case.A) &&
        std::isnan(Case.B)) {
        return Want == Got ||
               (std::isnan(std::bit_cast<double>(Want)) && std::isnan(std::bit_cast<double>(Got)));
    }
    return Want == Got;
}

std::string LanesText(const TLaneCase* Lanes, int Width, int Reads) {
    std::ostringstream Text;
    Text << std::hexfloat;
    for (int K = 0; K < Width; ++K) {
        Text << (K == 0 ? "[" : "; ");
        if (Reads & rdA) {
            Text << " A " << Lanes[K].A;
        }
        if (Reads & rdB) {
            Text << " B " << Lanes[K].B;
        }
        if (Reads & rdC) {
            Text << " C " << (Lanes[K].C != 0);
        }
        if (Reads & rdD) {
            Text << " D " << (Lanes[K].D != 0);
        }
    }
    Text << " ]";
    return Text.str();
}

std::string FlagsText(int Flags) {
    std::string Text;
    for (const auto& [Flag, Name] : {std::pair{FE_INVALID, "invalid"},
                                     {FE_DIVBYZERO, "divbyzero"},
                                     {FE_OVERFLOW, "overflow"},
                                     {FE_UNDERFLOW, "underflow"},
                                     {FE_INEXACT, "inexact"}}) {
        if (Flags & Flag) {
            Text += Text.empty() ? "" : " ";
            Text += Name;
        }
    }
    return Text.empty() ? "none" : Text;
}

std::string ResultText(const TResult& R, int Width) {
    std::ostringstream Text;
    Text << std::hex << std::setfill('0');
    for (int K = 0; K < Width; ++K) {
        Text << std::setw(16) << R.Lanes[K] << ' ';
    }
    Text << "flags: " << FlagsText(R.Flags);
    return Text.str();
}

struct TContractCase {
    TLaneSet Set;
    TOpRow Op;
};

void PrintTo(const TContractCase& Case, std::ostream* Out) {
    *Out << StepPathName(Case.Set.Path) << ' ' << Case.Op.Name;
}

std::vector<TContractCase> ContractCases() {
    std::vector<TContractCase> All;
    for (const TLaneSet& Set : LaneSets()) {
        for (const TOpRow& Op : OpRows) {
            if (Set.Masked || !Op.Masked) {
                All.push_back({Set, Op});
            }
        }
    }
    return All;
}

class LaneContract : public ::testing::TestWithParam<TContractCase> {};

TEST_P(LaneContract, EveryLaneGivesTheBitsAndFlagsOfTheDefinition) {
    const TLaneSet& Set = GetParam().Set;
    const TOpRow& Row = GetParam().Op;
    if (!StepPathAvailable(Set.Path)) {
        GTEST_SKIP() << StepPathName(Set.Path) << " is not available on this processor";
    }
    const std::vector<TLaneCase> Cases = CasesOf(Row);
    int Faults = 0;
    const auto Check = [&](const TLaneCase* Lanes, bool Alone) {
        const TResult Want = Expected(Row, Lanes, Set.Width);
        const TResult Got = RunOn(Set.Run, Row.Op, Lanes, Set.Width);
        bool Same = Want.Flags == Got.Flags;
        for (int K = 0; K < Set.Width; ++K) {
            Same = Same && SameLane(Row, Lanes[K], Want.Lanes[K], Got.Lanes[K]);
        }
        // One case among fillers: its flags as the contract says.
        int Allowed = Want.Flags;
        if (Alone && Row.Raises == TRaises::Nothing) {
            Allowed = 0;
        }
#if !WEFT_SOFT_FENV
        // Where the processor has flags; without them (WebAssembly) nothing raises any, and
        // the checked runs of the step work them out instead.
        if (Alone && Row.Raises == TRaises::InvalidOnNaN) {
            bool NaNs = false;
            for (int K = 0; K < Set.Width; ++K) {
                NaNs = NaNs || ReadsNaN(Row, Lanes[K]);
            }
            Allowed = NaNs ? FE_INVALID : 0;
        }
#endif
        Same = Same && Got.Flags == Allowed;
        if (!Same && ++Faults <= 10) {
            ADD_FAILURE() << LanesText(Lanes, Set.Width, Row.Reads) << "\n  gave     "
                          << ResultText(Got, Set.Width) << "\n  expected "
                          << ResultText(Want, Set.Width)
                          << " (flags allowed: " << FlagsText(Allowed) << ")";
        }
    };
    std::vector<TLaneCase> Lanes(static_cast<std::size_t>(Set.Width));
    // Each case alone in each lane, the other lanes holding the filler.
    for (const TLaneCase& Case : Cases) {
        for (int K = 0; K < Set.Width; ++K) {
            std::fill(Lanes.begin(), Lanes.end(), Filler);
            Lanes[static_cast<std::size_t>(K)] = Case;
            Check(Lanes.data(), true);
        }
    }
    // Each case alone in each lane, the other lanes masked off and holding values on which
    // any arithmetic would raise a flag.
    if (Row.Reads & rdC) {
        for (const TLaneCase& Off : MaskedOff) {
            for (const TLaneCase& Case : Cases) {
                for (int K = 0; K < Set.Width; ++K) {
                    std::fill(Lanes.begin(), Lanes.end(), Off);
                    Lanes[static_cast<std::size_t>(K)] = Case;
                    Check(Lanes.data(), true);
                }
            }
        }
    }
    // Every lane a case of its own, the next ones of the table in turn.
    for (std::size_t First = 0; First < Cases.size(); ++First) {
        for (std::size_t K = 0; K < Lanes.size(); ++K) {
            Lanes[K] = Cases[(First + K) % Cases.size()];
        }
        Check(Lanes.data(), false);
    }
    EXPECT_EQ(0, Faults);
}

INSTANTIATE_TEST_SUITE_P(Sets, LaneContract, ::testing::ValuesIn(ContractCases()),
                         [](const auto& Info) {
                             return std::string(StepPathName(Info.param.Set.Path)) + "_" +
                                    Info.param.Op.Name;
                         });

} // namespace
} // namespace weft
