#include "platform/ui/widgets/SystemColors.h"

#include <QGuiApplication>
#include <QPalette>

#include <iterator>

namespace qlc {

namespace {

constexpr Pixel kDefaults[] = {
    0xC8C8C8, // scroll bar
    0x000000, // desktop
    0x99B4D1, // active caption
    0xBFCDDB, // inactive caption
    0xF0F0F0, // menu
    0xFFFFFF, // window
    0x646464, // window frame
    0x000000, // menu text
    0x000000, // window text
    0x000000, // caption text
    0xB4B4B4, // active border
    0xF4F7FC, // inactive border
    0xABABAB, // application workspace
    0x0078D7, // highlight
    0xFFFFFF, // highlight text
    0xF0F0F0, // button face
    0xA0A0A0, // button shadow
    0x6D6D6D, // grey text
    0x000000, // button text
    0x434E54, // inactive caption text
    0xFFFFFF, // button highlight
    0x696969, // 3-D dark shadow
    0xE3E3E3, // 3-D light
    0x000000, // tooltip text
    0xFFFFE1, // tooltip background
    0x000000, // (unused)
    0x0066CC, // hot light
    0xB9D1EA, // gradient active caption
    0xD7E4F2, // gradient inactive caption
    0x0078D7, // menu highlight
    0xF0F0F0, // menu bar
};

// The palette role that plays the part of an index; false when none does.
bool PaletteRole(int index, QPalette::ColorRole& role)
{
    switch (index) {
    case 4:
    case 30:
        role = QPalette::Window;
        return true;
    case 5:
        role = QPalette::Base;
        return true;
    case 7:
    case 8:
        role = QPalette::Text;
        return true;
    case 13:
    case 29:
        role = QPalette::Highlight;
        return true;
    case 14:
        role = QPalette::HighlightedText;
        return true;
    case 15:
        role = QPalette::Button;
        return true;
    case 16:
        role = QPalette::Dark;
        return true;
    case 18:
        role = QPalette::ButtonText;
        return true;
    case 20:
        role = QPalette::Light;
        return true;
    case 21:
        role = QPalette::Shadow;
        return true;
    case 22:
        role = QPalette::Midlight;
        return true;
    case 23:
        role = QPalette::ToolTipText;
        return true;
    case 24:
        role = QPalette::ToolTipBase;
        return true;
    default:
        return false;
    }
}

} // namespace

Pixel DefaultSystemColor(int index)
{
    if (index < 0 || index >= static_cast<int>(std::size(kDefaults)))
        return 0;
    return kDefaults[index];
}

Pixel SystemColor(int index)
{
    QPalette::ColorRole role;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && PaletteRole(index, role))
        return static_cast<Pixel>(QGuiApplication::palette().color(QPalette::Active, role).rgb())
            & 0x00FFFFFFu;
    return DefaultSystemColor(index);
}

} // namespace qlc
