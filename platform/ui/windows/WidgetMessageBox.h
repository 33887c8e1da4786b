#pragma once
// Message boxes as real modal dialogs on the desktop. The configuration mode
// installs one for its lifetime (ScopedMessageBoxService); a box without a
// caption of its own is captioned with the application's title.
#include "platform/ui/windows/MessageBox.h"

namespace qlc {

class WidgetMessageBox final : public MessageBoxService {
public:
    // Needs a running widget application; shows the box on top of the
    // active window and waits for the user's answer. Closing the box
    // without a button answers Cancel, or No where there is no Cancel. When
    // the program is asked to end (TApplication::TerminateRequested), a box
    // open then, or asked for later, answers so at once and its message goes
    // to standard error.
    MessageBoxResult Show(const MessageBoxRequest& request) override;
};

} // namespace qlc
