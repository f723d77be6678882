#pragma once

#include <QProxyStyle>

namespace kit {

// Menus in which a disabled item can be highlighted, by mouse or keyboard, like any other:
// its prompt then shows in the status bar, so the user learns what an unavailable command
// would do. Qt's own styles skip disabled items and say nothing.
class MenuStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override
    {
        if (hint == SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace kit
