#include "qcomboboxarinput.h"

#include <QKeyEvent>

#include "arabickeymap.h"

QComboBoxArInput::QComboBoxArInput(QWidget *parent)
    : QComboBox(parent)
{
}

void QComboBoxArInput::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Editing shortcuts (Ctrl+A, C, V, X, Z ...) act as usual; only plain and shifted
    // keys type Arabic.
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!m_bArabicInput || shortcut || key < 32 || key > 126) {
        QComboBox::keyPressEvent(event);
        return;
    }
    const QString typed = event->text();
    const QString mapped = MapArabicKey(typed.isEmpty() ? QChar(0) : typed.at(0));
    // Rebuilt without the modifiers held, so Ctrl/Alt shortcuts of the table's keys do
    // not fire while Arabic input is on; the line edit inserts the mapped text.
    QKeyEvent arabic(QEvent::KeyPress, key, Qt::NoModifier, mapped, false,
                     ushort(mapped.size()));
    QComboBox::keyPressEvent(&arabic);
    event->accept();
}
