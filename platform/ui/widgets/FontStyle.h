#pragma once
// The style bits of a classic font, without the toolkit.

namespace qlc {

struct FontStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

} // namespace qlc
