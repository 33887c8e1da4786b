#pragma once
// The widget application the harnesses that build windows and dialogs need,
// on the headless platform.

namespace qlc::fuzz {

// Creates it on first use (QT_QPA_PLATFORM offscreen unless set).
void EnsureWidgetApplication();
// Deletes the widgets whose deletion was posted, so runs leave none behind.
void DeletePostedWidgets();

} // namespace qlc::fuzz
