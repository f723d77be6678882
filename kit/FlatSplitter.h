#pragma once

#include <QList>
#include <QSplitter>

namespace kit {

// A static splitter of one row of columns or one column of rows, drawn flat (plain 4-pixel
// bars, no borders). A pane can be hidden and shown again; the other panes take its room
// meanwhile and the pane window with its content survives.
class FlatSplitter : public QSplitter {
    Q_OBJECT
public:
    FlatSplitter(int rows, int cols, QWidget* parent = nullptr);

    int rowCount() const { return m_rows; }
    int columnCount() const { return m_cols; }

    // Puts `pane` at (row, col). `extent` is its first width (columns) or height (rows);
    // the last pane takes whatever room is left.
    void setPane(int row, int col, QWidget* pane, int extent);
    QWidget* pane(int row, int col) const;
    // Re-applies the first extents, e.g. once the splitter has its real size.
    void applyExtents();

    void hideColumn(int col);
    void showColumn();
    void hideRow(int row);
    void showRow();
    bool isPaneHidden(int row, int col) const;

protected:
    QSplitterHandle* createHandle() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int placeOf(int row, int col) const { return m_rows > 1 ? row : col; }
    void hideIndex(int index);
    void showHidden();

    int m_rows;
    int m_cols;
    QList<int> m_extents;
    int m_hiddenIndex = -1;
    bool m_laidOut = false;
    QList<int> m_sizesBeforeHide;
};

} // namespace kit
