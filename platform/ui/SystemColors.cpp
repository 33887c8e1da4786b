#include "platform/ui/SystemColors.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>

#include <array>
#include <optional>

namespace qlc {

namespace {

struct SystemColorEntry {
    std::optional<QPalette::ColorRole> role;
    QPalette::ColorGroup group;
    Pixel classic; // without a palette, or without a matching role
};

constexpr auto kNoRole = std::nullopt;

const std::array<SystemColorEntry, 31>& Table()
{
    static const std::array<SystemColorEntry, 31> table = { {
        { kNoRole, QPalette::Active, RGB(200, 200, 200) }, // scroll bar
        { kNoRole, QPalette::Active, RGB(0, 0, 0) }, // desktop background
        { QPalette::Highlight, QPalette::Active, RGB(0, 84, 227) }, // active caption
        { kNoRole, QPalette::Active, RGB(122, 150, 223) }, // inactive caption
        { QPalette::Window, QPalette::Active, RGB(240, 240, 240) }, // menu
        { QPalette::Base, QPalette::Active, RGB(255, 255, 255) }, // window
        { kNoRole, QPalette::Active, RGB(0, 0, 0) }, // window frame
        { QPalette::WindowText, QPalette::Active, RGB(0, 0, 0) }, // menu text
        { QPalette::Text, QPalette::Active, RGB(0, 0, 0) }, // window text
        { QPalette::HighlightedText, QPalette::Active, RGB(255, 255, 255) }, // caption text
        { kNoRole, QPalette::Active, RGB(212, 208, 200) }, // active border
        { kNoRole, QPalette::Active, RGB(212, 208, 200) }, // inactive border
        { QPalette::Dark, QPalette::Active, RGB(128, 128, 128) }, // application work space
        { QPalette::Highlight, QPalette::Active, RGB(49, 106, 197) }, // highlight
        { QPalette::HighlightedText, QPalette::Active, RGB(255, 255, 255) }, // highlight text
        { QPalette::Button, QPalette::Active, RGB(240, 240, 240) }, // button face
        { QPalette::Dark, QPalette::Active, RGB(160, 160, 160) }, // button shadow
        { QPalette::Text, QPalette::Disabled, RGB(109, 109, 109) }, // grey text
        { QPalette::ButtonText, QPalette::Active, RGB(0, 0, 0) }, // button text
        { kNoRole, QPalette::Active, RGB(216, 228, 248) }, // inactive caption text
        { QPalette::Light, QPalette::Active, RGB(255, 255, 255) }, // button highlight
        { QPalette::Shadow, QPalette::Active, RGB(105, 105, 105) }, // 3D dark shadow
        { QPalette::Midlight, QPalette::Active, RGB(227, 227, 227) }, // 3D light
        { QPalette::ToolTipText, QPalette::Active, RGB(0, 0, 0) }, // tooltip text
        { QPalette::ToolTipBase, QPalette::Active, RGB(255, 255, 225) }, // tooltip background
        { kNoRole, QPalette::Active, RGB(0, 0, 0) }, // (unused index 25)
        { QPalette::Link, QPalette::Active, RGB(0, 102, 204) }, // hot light
        { kNoRole, QPalette::Active, RGB(185, 209, 234) }, // gradient active caption
        { kNoRole, QPalette::Active, RGB(215, 228, 242) }, // gradient inactive caption
        { QPalette::Highlight, QPalette::Active, RGB(51, 153, 255) }, // menu highlight
        { QPalette::Window, QPalette::Active, RGB(240, 240, 240) }, // menu bar
    } };
    return table;
}

} // namespace

Pixel GetSysColor(int index)
{
    const auto& table = Table();
    if (index < 0 || index >= static_cast<int>(table.size()))
        return 0;
    const SystemColorEntry& e = table[static_cast<size_t>(index)];
    if (!e.role || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return e.classic;
    const QColor c = QGuiApplication::palette().color(e.group, *e.role);
    return RGB(
        static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue()));
}

} // namespace qlc
