/*
 * Tooltips wake after 500 ms; every other style hint comes from the proxied base style.
 */
#include "ui/look/Style.h"

namespace korvel {

int Style::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                     QStyleHintReturn* returnData) const {
    if (hint == QStyle::SH_ToolTip_WakeUpDelay)
        return 500;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace korvel
