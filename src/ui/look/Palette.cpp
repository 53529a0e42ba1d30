#include "ui/look/Palette.h"

#include <QColor>

namespace korvel {

// Written out: Qt hands out Fusion's light palette only while the desktop asks for no other one
// (QStyle::standardPalette follows the desktop's scheme too).
QPalette korvelPalette() {
    const QColor face(239, 239, 239);
    QPalette palette(Qt::black, face, Qt::white, QColor(159, 159, 159), QColor(184, 184, 184),
                     Qt::black, Qt::white, Qt::white, face);
    palette.setColor(QPalette::Midlight, QColor(202, 202, 202));
    palette.setColor(QPalette::Shadow, QColor(118, 118, 118));
    palette.setColor(QPalette::AlternateBase, QColor(247, 247, 247));
    palette.setColor(QPalette::Highlight, QColor(48, 140, 198));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    palette.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 128));
    palette.setColor(QPalette::Link, QColor(0, 0, 255));
    palette.setColor(QPalette::LinkVisited, QColor(255, 0, 255));
    for (QPalette::ColorRole text : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, text, QColor(190, 190, 190));
    palette.setColor(QPalette::Disabled, QPalette::Base, face);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
    // Every role counts as set, so nothing of the desktop's palette shows through.
    palette.setResolveMask(~QPalette::ResolveMask(0));
    return palette;
}

} // namespace korvel
