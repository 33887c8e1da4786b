#pragma once
// TMyShape (and the standard TShape it extends): a rectangle, square,
// rounded rectangle or square, ellipse or circle drawn with a pen and a
// brush. TMyShape only makes the mouse events available, so both share
// this look.
#include <cstdint>
#include <functional>

#include "config_ui/forms/NamedConstants.h"

namespace qlc {

enum class ShapeType { Rectangle, Square, RoundRect, RoundSquare, Ellipse, Circle };
enum class BrushStyle { Solid, Clear, Horizontal, Vertical, FDiagonal, BDiagonal, Cross, DiagCross };
enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Clear, InsideFrame };

class TMyShape {
public:
    ShapeType Shape = ShapeType::Rectangle;
    int64_t BrushColor = clWhite;
    BrushStyle BrushKind = BrushStyle::Solid;
    int64_t PenColor = clBlack;
    int32_t PenWidth = 1;
    PenStyle PenKind = PenStyle::Solid;
};

} // namespace qlc
