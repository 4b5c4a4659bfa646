#include "raster/Renderer.h"

#include "cloth/Mesh.h"
#include "cloth/Settings.h"
#include "cloth/SharedState.h"
#include "geometry/Projection.h"
#include "raster/DepthLines.h"
#include "raster/FrameBuffers.h"

#include <limits>

namespace weft {

static_assert(std::numeric_limits<long double>::digits == 64);

TColor DrawColor = 0;

namespace {

// The fraction by which the trail segment ending at Trail[Older] fades toward black: 0.2 for
// the newest segment up to 0.8 for the oldest, each the quotient rounded to a double.
double TrailFade(int Older) {
    return static_cast<double>(static_cast<long double>(Older) / 5);
}

bool TrailsShown() {
    return TickCount > 5 && !Halted && Material != 5;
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
        Line2D(*FrameBuffer, Newer.X, Newer.Y, Older.X, Older.Y,
               BlendColor(static_cast<TColor>(Older.Color), 0, TrailFade(I)));
    }
}

void DrawNormal(const TD3Node& N, TScreenPoint P) {
    TColor C3 = NormalColor;
    const TVec3 Tip = VecAdd(N.Position, VecSetLength(N.Normal, NormalLength));
    const TScreenPoint R = ProjectPoint(Tip, C3);
    PenPos = P;
    LineTo3D(R, C3);
    // The next row line starts at the node, not at the tip.
    PenPos = P;
}

void AdvanceTrail(TD3Node& N, TScreenPoint P, TColor C) {
    for (int I = TrailLength - 1; I > 0; --I) {
        N.Trail[I] = N.Trail[I - 1];
    }
    N.Trail[0] = {P.X, P.Y, P.Depth, static_cast<std::int32_t>(C)};
}

// One node's share of the wireframe. Lines leave out their end point, so the node's own
// point is drawn as the start of the row line to its right, of the column line below it, or
// of its normal.
void DrawOneNode(TD3Node& N) {
    DrawTrail(N);

    TColor C = DrawColor;
    const TScreenPoint P = ProjectPoint(N.Position, C);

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
        TColor C2 = DrawColor;
        const TScreenPoint Q = ProjectPoint(N.Up()->Position, C2);
        Line3D(Q.X, P.X, Q.Y, P.Y, Q.Depth, P.Depth, C);
    }

    AdvanceTrail(N, P, C);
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
    for (TD3Node* Row = &First; Row != nullptr; Row = Row->Down()) {
        DrawNode(*Row);
    }
}

void DrawNode(TD3Node& N) {
    for (TD3Node* Node = &N; Node != nullptr; Node = Node->Right()) {
        DrawOneNode(*Node);
    }
}

} // namespace weft
