#pragma once
// The server notice strip below the tabs: the tip's link and a close button. Link
// clicks are reported (linkClicked), never opened by the label itself.

#include <QFrame>

class QLabel;
class QPushButton;

class QMessageTips : public QFrame
{
    Q_OBJECT
public:
    explicit QMessageTips(QWidget *parent = nullptr);
    // A text shows the strip with it; "" hides the strip (the label keeps its text).
    void SetTips(const QString &text);
    QString Tips() const;

signals:
    void linkClicked(const QString &link);

public slots:
    void on_btnClose_clicked();
    void on_lblContent_linkActivated(const QString &link);

private:
    QLabel *m_pLabel = nullptr;
    QPushButton *m_pClose = nullptr;
};
