#include "raster/Renderer.h"

#include "cloth/Materials.h"
#include "cloth/Mesh.h"
#include "cloth/Settings.h"
#include "cloth/SharedState.h"
#include "geometry/ExtendedReal.h"
#include "geometry/MathError.h"
#include "raster/DepthLines.h"
#include "raster/FrameBuffers.h"
#include "raster/Projection.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace weft {

TColor DrawColor = 0;

double TrailFade(int Older) {
    return ToDouble(TExtended(Older) / TExtended(5)); // with a 64-bit significand first
}

namespace {

// Each fraction's fade of every channel value, worked out by BlendColor itself: a channel
// fades on its own, whatever the other two hold, so a table gives exactly its results.
using TFadeTable = std::array<std::array<std::uint8_t, 256>, TrailLength>;

TFadeTable MakeFadeTable() {
    TFadeTable Table{};
    for (int Older = 1; Older < TrailLength; ++Older) {
        for (TColor Channel = 0; Channel < 256; ++Channel) {
            Table[static_cast<std::size_t>(Older)][Channel] =
                static_cast<std::uint8_t>(BlendColor(Channel, 0, TrailFade(Older)));
        }
    }
    return Table;
}

} // namespace

TColor TrailColor(TColor Color, int Older) {
    static const TFadeTable Fades = MakeFadeTable();
    const auto& Fade = Fades[static_cast<std::size_t>(Older)];
    return TColor{Fade[Color & 0xFFu]} | TColor{Fade[Color >> 8 & 0xFFu]} << 8 |
           TColor{Fade[Color >> 16 & 0xFFu]} << 16;
}

namespace {

bool TrailsShown() {
    return TickCount > 5 && !Halted && ChosenTraits().Trails;
}

void DrawTrail(const TD3Node& N) {
    if (!FrameBuffer || !TrailsShown()) {
        return;
    }
    // Plain lines: a trail lies over everything drawn before it, and the depth buffer keeps
    // only the mesh.
    for (int I = 1; I < TrailLength; ++I) {
        const TTrailPoint& Newer = N.Trail[I - 1];
        const TTrailPoint& Older = N.Trail[I];
        // A segment of equal ends draws nothing; its colour need not be blended.
        if (Newer.X == Older.X && Newer.Y == Older.Y) {
            continue;
        }
        Line2D(*FrameBuffer, Newer.X, Newer.Y, Older.X, Older.Y,
               TrailColor(static_cast<TColor>(Older.Color), I));
    }
}

void DrawNormal(const TD3Node& N, TScreenPoint P) {
    TColor TipColor = NormalColor;
    const TVec3 Tip = VecAdd(N.Position, VecSetLength(N.Normal, NormalLength));
    const TScreenPoint TipPoint = ProjectPoint(Tip, TipColor);
    PenPos = P;
    LineTo3D(TipPoint, TipColor);
    // The next row line starts at the node, not at the tip.
    PenPos = P;
}

void AdvanceTrail(TD3Node& N, TScreenPoint P, TColor C) {
    for (int I = TrailLength - 1; I > 0; --I) {
        N.Trail[I] = N.Trail[I - 1];
    }
    N.Trail[0] = {P.X, P.Y, P.Depth, static_cast<std::int32_t>(C)};
}

// A node's point and shaded colour, worked out before its row is drawn and kept for the row
// below: its column lines end there.
struct TProjectedNode {
    const TD3Node* Node = nullptr;
    TScreenPoint Point;
    TColor Color = 0;
};
using TProjectedRow = std::vector<TProjectedNode>;

// Appends to Here the projections of the nodes of First's row, from the left, up to the
// first one that cannot be projected, whose error it lets through. Out of line, so that its
// calls lie outside the try of its caller: on WebAssembly every call made inside a try goes
// out to the loader's JavaScript and back, and a row makes one such call where its nodes
// would make one each.
[[gnu::noinline]] void ProjectNodes(TD3Node& First, TProjectedRow& Here) {
    for (TD3Node* Node = &First; Node != nullptr; Node = Node->Right()) {
        TColor C = DrawColor;
        const TScreenPoint P = ProjectPoint(Node->Position, C);
        Here.push_back({Node, P, C});
    }
}

// Projects the nodes of First's row into Here, from the left, up to the first one that cannot
// be projected. A projection reads nothing that drawing writes, so the whole row can be
// projected first, and the divisions of its nodes overlap instead of waiting on each other's
// lines.
void ProjectRow(TD3Node& First, TProjectedRow& Here) {
    Here.clear();
    try {
        ProjectNodes(First, Here);
    } catch (const EMathError&) {
        // Drawing that node projects it again and meets the same error, after its trail.
    }
}

// One node's share of the wireframe; returns the node's point. Lines leave out their end
// point, so the node's own point is drawn as the start of the row line to its right, of the
// column line below it, or of its normal. Ahead is the node's projection when it is already
// known, UpPoint that of the upper neighbour.
TScreenPoint DrawOneNode(TD3Node& N, const TProjectedNode* Ahead, const TScreenPoint* UpPoint) {
    DrawTrail(N);

    TColor C = DrawColor;
    TScreenPoint P;
    if (Ahead != nullptr) {
        P = Ahead->Point;
        C = Ahead->Color;
    } else {
        P = ProjectPoint(N.Position, C);
    }

    if (N.Left() == nullptr) {
        PenPos = P;
    } else {
        LineTo3D(P, C);
    }

    if (ShowNormals) {
        DrawNormal(N, P);
    }

    if (N.Up() != nullptr) {
        // The upper neighbour is projected for its place only: the line takes this node's
        // colour.
        TScreenPoint Q;
        if (UpPoint != nullptr) {
            Q = *UpPoint;
        } else {
            TColor UpColor = DrawColor;
            Q = ProjectPoint(N.Up()->Position, UpColor);
        }
        Line3D(Q.X, P.X, Q.Y, P.Y, Q.Depth, P.Depth, C);
    }

    AdvanceTrail(N, P, C);
    return P;
}

// Draws the row of First; Above holds the points of the row drawn just before it, Here
// receives this row's.
void DrawRow(TD3Node& First, const TProjectedRow& Above, TProjectedRow& Here) {
    ProjectRow(First, Here);
    std::size_t Column = 0;
    for (TD3Node* Node = &First; Node != nullptr; Node = Node->Right(), ++Column) {
        // The upper neighbour was projected one row earlier: the same point, under the same
        // view and box, gives the same screen point, so it is taken from there. The node is
        // checked in case a row is not a grid row.
        const TScreenPoint* UpPoint = nullptr;
        if (Node->Up() != nullptr && Column < Above.size() && Above[Column].Node == Node->Up()) {
            UpPoint = &Above[Column].Point;
        }
        if (Column < Here.size()) {
            DrawOneNode(*Node, &Here[Column], UpPoint);
        } else {
            // Left out by ProjectRow: its projection fails here as it did there.
            const TScreenPoint P = DrawOneNode(*Node, nullptr, UpPoint);
            Here.push_back({Node, P, 0});
        }
    }
}

} // namespace

void ClearFrame() {
    if (FrameBuffer) {
        FrameBuffer->FillRect(0, 0, FrameBuffer->Width - 1, FrameBuffer->Height - 1, 0);
    }
}

void RenderMesh(TColor Color) {
    if (!FrameBuffer || !DepthBuffer || Mesh == nullptr) {
        return;
    }
    DepthBuffer->FillRaw(0, 0, DepthBuffer->Width - 1, DepthBuffer->Height - 1, DepthClearValue);
    DrawColor = Color;
    DrawMesh(*Mesh);
}

void DrawMesh(TD3Node& First) {
    // Rows from the top, each from its left end: a node is finished before the node to its
    // right, a row before the row below it, and later drawing wins at equal depth.
    TProjectedRow Above;
    TProjectedRow Here;
    for (TD3Node* Row = &First; Row != nullptr; Row = Row->Down()) {
        DrawRow(*Row, Above, Here);
        std::swap(Above, Here);
    }
}

void DrawNode(TD3Node& N) {
    TProjectedRow Here;
    DrawRow(N, {}, Here);
}

} // namespace weft
