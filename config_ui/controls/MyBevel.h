#pragma once
// TMyBevel: the standard bevel (a lowered or raised box, frame or line),
// with its mouse events made available.
namespace qlc {

enum class BevelShape { Box, Frame, TopLine, BottomLine, LeftLine, RightLine, Spacer };
enum class BevelStyle { Lowered, Raised };

class TMyBevel {
public:
    BevelShape Shape = BevelShape::Box;
    BevelStyle Style = BevelStyle::Lowered;
};

} // namespace qlc
