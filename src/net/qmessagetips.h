#pragma once
// The server notice strip below the tabs.

#include <QFrame>

class QLabel;

class QMessageTips : public QFrame
{
    Q_OBJECT
public:
    explicit QMessageTips(QWidget *parent = nullptr);
    void SetTips(const QString &text);
    QString Tips() const;

signals:
    void linkClicked(const QString &link);

private:
    QLabel *m_pLabel = nullptr;
};
