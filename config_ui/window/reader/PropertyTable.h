#pragma once
// The properties a window text may set: one table of paths, the classes
// that carry each, and the setter that gives it its meaning, with the value
// readers and setters the table calls. The reader walks the text and looks
// each property up here; nothing here calls back into the reader.
#include "config_ui/window/reader/ReaderState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qlc::form {
struct Property;
}

namespace qlc::windowreader {

// Gives the control (or the window) the property's meaning.
using Handler = void (*)(Reader&, ControlState&, const form::Property&);

struct PropertyDef {
    const char* path; // lower case; "x.*" stands for every path below x
    uint32_t classes;
    Handler handler;
};

// Every property a window text may set; a property is the first entry of
// its path whose classes include the control's.
const std::vector<PropertyDef>& Properties();

// Value readers: the value of the right kind, else WindowReadError.
int32_t Int32Of(const form::Property& p);
bool BoolOf(const form::Property& p);

// The control's colour on its widget, where it has one of its own.
void ApplyColor(ControlState& s);
// The control's own font and font colour on its widget, where it has them.
void ApplyFont(ControlState& s);
// The border of an edit, memo or grid: its BorderStyle, drawn sunken with
// Ctl3D, else flat.
void ApplyBorder(ControlState& s);
// The caption (or text) of a control, on whichever widget shows it.
void SetCaptionText(ControlState& s, const std::string& text);

} // namespace qlc::windowreader
