#include "shell/CFrameToolBar.h"

#include "kit/CommandIds.h"
#include "kit/CommandRouter.h"
#include "kit/PickOnlyComboBox.h"
#include "shell/CommandTable.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>

#include <algorithm>

namespace {
constexpr int kImageSize = 16;
} // namespace

const QStringList& CFrameToolBar::sizeTexts()
{
    static const QStringList texts = {
        QStringLiteral("8×8"),   QStringLiteral("16×16"),   QStringLiteral("24×24"),
        QStringLiteral("32×32"), QStringLiteral("40×40"),   QStringLiteral("48×48"),
        QStringLiteral("56×56"), QStringLiteral("64×64"),   QStringLiteral("128×128"),
        QStringLiteral("256×256"),
    };
    return texts;
}

const QStringList& CFrameToolBar::portTexts()
{
    return PortComboBox::comTexts();
}

const QStringList& CFrameToolBar::baudTexts()
{
    static const QStringList texts = {
        QStringLiteral("300"),   QStringLiteral("600"),   QStringLiteral("1200"),
        QStringLiteral("2400"),  QStringLiteral("4800"),  QStringLiteral("9600"),
        QStringLiteral("14400"), QStringLiteral("19200"), QStringLiteral("38400"),
        QStringLiteral("57600"), QStringLiteral("115200"),
    };
    return texts;
}

QIcon CFrameToolBar::buttonImage(int index)
{
    static const QImage strip(QStringLiteral(":/toolbar/toolbar.png"));
    QPixmap image(kImageSize, kImageSize);
    image.fill(Qt::transparent);
    if (!strip.isNull() && (index + 1) * kImageSize <= strip.width())
        image = QPixmap::fromImage(strip.copy(index * kImageSize, 0, kImageSize, kImageSize));
    return QIcon(image);
}

CFrameToolBar::CFrameToolBar(kit::CommandRouter& router, QWidget* parent)
    : QToolBar(parent)
{
    setObjectName(QStringLiteral("CFrameToolBar"));
    // Names the bar in its floating window and in the main window's bar menu.
    setWindowTitle(QStringLiteral("工具栏"));
    setIconSize(QSize(kImageSize, kImageSize));
    setAllowedAreas(Qt::AllToolBarAreas);
    setMovable(true);
    setFloatable(true);

    const auto buttons = commands::toolBar();
    for (int i = 0; i < int(buttons.size()); ++i) {
        const commands::ToolButton& b = buttons[i];
        switch (i) {
        case commands::kSizeComboPlace:
            m_sizeCombo = makeCombo(b.id, 90, sizeTexts(), 8);
            continue;
        case commands::kPortComboPlace:
            // COM1 to COM4 come with the box; the devices found follow them when it drops down.
            m_portCombo = new PortComboBox(this);
            makeCombo(b.id, 65, {}, 0, m_portCombo);
            m_portCombo->setMaxVisibleItems(12);
            continue;
        case commands::kBaudComboPlace:
            m_baudCombo = makeCombo(b.id, 60, baudTexts(), 5);
            continue;
        default:
            break;
        }
        QAction* action = router.action(b.id);
        action->setIcon(buttonImage(i));
        action->setIconVisibleInMenu(false);
        const QString tip = QString::fromUtf8(b.toolTip);
        if (action->text().isEmpty())
            action->setText(tip);
        action->setToolTip(tip);
        action->setStatusTip(QString::fromUtf8(b.prompt));
        addAction(action);
        // A button without a tool tip shows none (Qt would fall back to the action's text).
        if (tip.isEmpty()) {
            if (QWidget* button = widgetForAction(action))
                button->installEventFilter(this);
        }
    }
}

kit::PickOnlyComboBox* CFrameToolBar::makeCombo(int id, int width, const QStringList& items, int selected,
                                                kit::PickOnlyComboBox* combo)
{
    // Typing into the field never adds an item or chooses one: only the list does.
    if (!combo)
        combo = new kit::PickOnlyComboBox(this);
    combo->setObjectName(QStringLiteral("combo%1").arg(id));
    combo->addItems(items);
    // The given width is a floor: at this toolkit's fonts and frames "115200" would not fit
    // in 60 pixels, and the field would show only its tail.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo->setFixedWidth(std::max(width, combo->sizeHint().width()));
    combo->setMaxVisibleItems(int(items.size()));
    combo->setCurrentIndex(selected);
    // A chosen text shows from its first character, not scrolled to its end.
    const auto showStart = [combo] { combo->lineEdit()->setCursorPosition(0); };
    showStart();
    connect(combo, &QComboBox::currentIndexChanged, combo, showStart);
    connect(combo, &QComboBox::activated, combo, showStart);
    addWidget(combo);
    return combo;
}

bool CFrameToolBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
        return true;
    return QToolBar::eventFilter(watched, event);
}
