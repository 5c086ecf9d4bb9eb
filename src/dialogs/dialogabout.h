#pragma once
// The about box: product, version, build date, the maker's contact lines and links.

#include <QStringList>
#include <QUrl>

#include "moveddialog.h"

namespace Ui { class DialogAbout; }

class DialogAbout : public CMovedDialog
{
    Q_OBJECT
public:
    enum Link { LinkWebsite, LinkSocial, LinkTeam };

    explicit DialogAbout(QWidget *parent = nullptr);
    ~DialogAbout() override;

    Ui::DialogAbout *form() const { return ui; }
    // The fixed address each link label opens (under the web site's base URL).
    static QUrl LinkAddress(Link link);
    // Where an installed dictionary comes from and its licence, by its name.
    static QString SourceOf(const QString &dictName);
    // The installed dictionaries and the Quran texts with their sources and licences.
    static QString DataSourcesHtml(const QStringList &dictNames, Qt::LayoutDirection direction);

public slots:
    void on_btnClose_clicked();
    void on_btnExit_clicked();
    void on_label_website_linkActivated(const QString &link);
    void on_label_weibo_linkActivated(const QString &link);
    void on_label_lyric_linkActivated(const QString &link);

private:
    Ui::DialogAbout *ui;
};
