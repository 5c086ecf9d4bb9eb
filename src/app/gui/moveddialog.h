#pragma once
// Base of the main window and every dialog: frameless, dragged with the left button.

#include <QDialog>
#include <QPoint>

class CMovedDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CMovedDialog(QWidget *parent = nullptr);

public slots:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

protected:
    QPoint m_ptDrag;
};
