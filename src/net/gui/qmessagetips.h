#pragma once
// The server notice strip below the tabs: the tip's link, a quiet status line of the
// synchronisation, and a close button. The label shows the tip's title escaped; a click
// reports the tip's URL exactly as the service gave it (linkClicked), never the label's
// escaped text, and the label opens nothing itself.

#include <QFrame>

class QLabel;
class QPushButton;

class QMessageTips : public QFrame
{
    Q_OBJECT
public:
    explicit QMessageTips(QWidget *parent = nullptr);
    // A tip shows the strip with its title as a link to `url`; an empty title takes the
    // tip away (the strip stays only for a status line).
    void SetTip(const QString &title, const QString &url);
    // One line about the synchronisation ("" takes it away). Shows the strip when the
    // text is new; the same text again changes nothing, so a strip the user closed stays
    // closed until something new is to be said.
    void SetStatus(const QString &text);
    QString Tips() const;     // the tip label's text (escaped HTML)
    QString TipUrl() const { return m_strTipUrl; }
    QString Status() const { return m_strStatus; }

signals:
    void linkClicked(const QString &link);

public slots:
    void on_btnClose_clicked();
    void on_lblContent_linkActivated(const QString &link);

private:
    void UpdateVisibility();

    QLabel *m_pLabel = nullptr;
    QLabel *m_pStatus = nullptr;
    QPushButton *m_pClose = nullptr;
    QString m_strTipUrl;
    QString m_strStatus;
};
