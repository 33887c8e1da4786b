#pragma once
// Shared pieces of the described-window tests: a widget application on the
// off-screen platform, windows read from a body of properties and objects,
// their widgets by name, and picture values as a window text writes them.
#include "config_ui/window/DescribedWindow.h"
#include "config_ui/window/WindowReader.h"

#include <QApplication>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace qlc::windowtest {

inline void EnsureWidgetApp()
{
    if (QCoreApplication::instance())
        return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "test_config_ui";
    static char* argv[] = { name, nullptr };
    new QApplication(argc, argv);
}

// "object MainWindow: TfmQLConfigWindow", the body, "end".
inline std::unique_ptr<TfmQLCOnfigWindow> ReadBody(const std::string& body)
{
    return ReadWindow("object MainWindow: TfmQLConfigWindow\r\n" + body + "end\r\n");
}

inline QWidget* RootOf(const TfmQLCOnfigWindow& window)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QString::fromStdString(window.Name))
            return w;
    return nullptr;
}

template <class W = QWidget> W* Widget(const TfmQLCOnfigWindow& window, const char* name)
{
    QWidget* root = RootOf(window);
    return root ? root->findChild<W*>(name) : nullptr;
}

// A picture property's value: class name, then (for bitmaps and JPEG
// pictures) the byte count, then the file; as "{ ... }" with 32 bytes a line.
inline std::string PictureValue(const std::string& cls, const std::vector<uint8_t>& file, bool counted = true)
{
    std::vector<uint8_t> bytes { static_cast<uint8_t>(cls.size()) };
    bytes.insert(bytes.end(), cls.begin(), cls.end());
    if (counted)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(file.size() >> (8 * i)));
    bytes.insert(bytes.end(), file.begin(), file.end());
    std::string hex = "{";
    static const char* digits = "0123456789ABCDEF";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % 32 == 0)
            hex += "\r\n      ";
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 15];
    }
    return hex + "}";
}

} // namespace qlc::windowtest
