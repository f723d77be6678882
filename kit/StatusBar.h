#pragma once

#include "kit/AccessibleParts.h"

#include <QList>
#include <QStatusBar>
#include <QStringList>

namespace kit {

// A status bar of separate panes, each with a text set by index. Pane 0 shows the prompts
// of menu items and tool bar buttons ("Ready" when there is none).
//
// Widths: until setParts() is called the bar sizes itself: pane 0 stretches, the plain panes
// after it take a quarter of the screen width each, and indicator panes (those given an
// indicator text) the width of that text. setParts() fixes every pane's right edge at the
// bar's present width; the panes then stay that far from the bar's right end, and pane 0
// takes up the difference, at every width the bar is shown or resized to. The window manager
// may resize the window several times during start-up (maximised, then restored), so the
// edges are laid out again on every resize and show, never only on a change from a
// remembered width.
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

    // A notice for the user in pane 0 (a warning after generation, say): it stays while the
    // mouse moves over the panes, whose hints would otherwise replace it at once, and comes
    // back after each menu or button prompt, until clearNotice().
    void setNotice(const QString& text);
    void clearNotice();
    QString notice() const { return m_notice; }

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
    void showEvent(QShowEvent* event) override;

private:
    void layOutPanes();
    void sizeOwnParts();

    QStringList m_indicators;
    QStringList m_texts;
    QString m_notice;
    QList<int> m_rightEdges;
    QList<int> m_rightOffsets; // from setParts(): each edge's distance from the bar's right end
};

} // namespace kit
