#pragma once
// For .cpp files that work on the toolkit's widgets: the widget behind a
// WidgetHandle, and a handle for a widget.
#include "platform/ui/widgets/WidgetHandle.h"

class QWidget;

namespace qlc {

// nullptr when the handle is empty or its widget is gone.
QWidget* ToQWidget(const WidgetHandle& handle);
// An empty handle for nullptr.
WidgetHandle HandleOf(QWidget* widget);

} // namespace qlc
