#pragma once

#include "core/TextOptions.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// "输出格式…": how the dot bytes are spelled (radix, bytes a line), whether batch output is
// wrapped in an array declaration (name, C51 storage qualifier), and comments per glyph.
class COutputFormatDlg : public QDialog {
    Q_OBJECT
public:
    explicit COutputFormatDlg(const TextOptions& options, QWidget* parent = nullptr);

    // The options as set; only valid after the dialog was accepted.
    TextOptions options() const;

    // Empty when `name` can name a C array and an A51 label, else why not.
    static QString checkArrayName(const QString& name);
    // Empty when `qualifier` fits between "unsigned char" and the name, else why not.
    static QString checkQualifier(const QString& qualifier);

    void accept() override;

private:
    QComboBox* m_radix;
    QSpinBox* m_perLine;
    QCheckBox* m_declaration;
    QLineEdit* m_name;
    QComboBox* m_qualifier;
    QCheckBox* m_comments;
};
