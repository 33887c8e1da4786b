#pragma once
// Where the controls go: aligned and anchored controls laid out in their
// containers, and auto-sized labels and images.
#include "config_ui/window/reader/ReaderState.h"

#include <QEvent>
#include <QObject>

#include <map>

namespace qlc::windowreader {

// Lays out the controls of one container: aligned ones docked in the order
// top, bottom, left, right, client (each kind in creation order), anchored
// ones keeping their distances to the anchored sides.
void LayoutChildren(ControlState& container);

// Lays its container out again whenever it is resized.
class LayoutFilter final : public QObject {
public:
    using QObject::QObject;
    std::map<QObject*, ControlState*> containers;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Resize) {
            const auto it = containers.find(watched);
            if (it != containers.end())
                LayoutChildren(*it->second);
        }
        return QObject::eventFilter(watched, e);
    }
};

// A label that sizes itself to its caption, and an image to its picture.
void AutoSizeLabel(ControlState& s);
void AutoSizeImage(ControlState& s);

} // namespace qlc::windowreader
