#pragma once

#include <QProxyStyle>

namespace korvel {

// The application's style: the platform's own look, with hints that wake after half a second.
class Style : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

} // namespace korvel
