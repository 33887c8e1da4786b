#pragma once
// TfmQLFormParent: the base of every described window, carrying the
// window's own published Booleans as its text sets them. Dialogs opened
// from a window take it as their owner.

namespace qlc {

class TfmQLFormParent {
public:
    virtual ~TfmQLFormParent() = default;
    bool NoFrame = false;
    bool Sizeable = false;
    bool ShowButtons = false;
    bool MaximizeButton = false;
    bool MinimizeButton = false;
    bool MaximizeOnShow = false;
};

} // namespace qlc
