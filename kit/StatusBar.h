#pragma once

#include "kit/AccessibleParts.h"

#include <QList>
#include <QStatusBar>
#include <QStringList>

namespace kit {

// A status bar of separate panes, each with a text set by index. Pane 0 shows the prompts
// of menu items and tool bar buttons ("Ready" when there is none).
//
// Widths: setParts() fixes every pane's right edge; they hold until the bar's width changes.
// From then on the bar sizes itself: pane 0 stretches, the plain panes after it take a
// quarter of the screen width each, and indicator panes (those given an indicator text) the
// width of that text.
//
// The panes are painted, not widgets: a screen reader sees each as a static text child of
// the bar, named by the pane's text.
class StatusBar : public QStatusBar, public AccessibleParts {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);

    // Pane layout: one entry per pane; an empty entry is a plain pane, a text makes it an
    // indicator pane as wide as that text ("CAP", "NUM", "SCRL").
    void setIndicators(const QStringList& indicators);
    int paneCount() const { return int(m_texts.size()); }

    void setPaneText(int pane, const QString& text);
    QString paneText(int pane) const;

    // Right edges of the panes, from the left of the bar.
    void setParts(const QList<int>& rightEdges);
    QRect paneRect(int pane) const;
    // How far a plain pane's right edge must lie from the one before it to show `text`
    // whole at the bar's font.
    int spanForText(const QString& text) const;

    static QString idleText() { return QStringLiteral("Ready"); }

    QAccessible::Role accessibleRole() const override { return QAccessible::StatusBar; }
    int accessiblePartCount() const override { return paneCount(); }
    QAccessible::Role accessiblePartRole(int) const override { return QAccessible::StaticText; }
    QString accessiblePartName(int part) const override { return paneText(part); }
    QRect accessiblePartRect(int part) const override { return paneRect(part); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void sizeOwnParts();

    QStringList m_indicators;
    QStringList m_texts;
    QList<int> m_rightEdges;
    int m_partsWidth = -1; // bar width when setParts() fixed the edges
};

} // namespace kit
