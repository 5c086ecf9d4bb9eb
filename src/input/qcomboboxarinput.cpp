#include "input/qcomboboxarinput.h"

#include <QKeyEvent>

QComboBoxArInput::QComboBoxArInput(QWidget *parent)
    : QComboBox(parent)
{
}

void QComboBoxArInput::keyPressEvent(QKeyEvent *event)
{
    QComboBox::keyPressEvent(event);
}
