#pragma once
// The word input: an editable combo box that can type Arabic from a Latin keyboard.

#include <QComboBox>

class QComboBoxArInput : public QComboBox
{
    Q_OBJECT
public:
    explicit QComboBoxArInput(QWidget *parent = nullptr);

    bool m_bArabicInput = false;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
