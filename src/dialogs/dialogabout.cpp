#include "dialogs/dialogabout.h"
#include "ui_dialogabout.h"

#include <QDesktopServices>

#include "app/appconfig.h"
#include "app/siteurls.h"

namespace {
QString linkHtml(const QUrl &url, const QString &text)
{
    return QStringLiteral("<a href=\"%1\">%2</a>")
        .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), text.toHtmlEscaped());
}
} // namespace

QUrl DialogAbout::LinkAddress(Link link)
{
    switch (link) {
    case LinkSocial: return QUrl(SiteUrls::websiteBase() + QStringLiteral("/community"));
    case LinkTeam: return QUrl(SiteUrls::websiteBase() + QStringLiteral("/team"));
    case LinkWebsite: break;
    }
    return SiteUrls::website();
}

DialogAbout::DialogAbout(QWidget *parent)
    : CMovedDialog(parent)
    , ui(new Ui::DialogAbout)
{
    ui->setupUi(this);
    const CAppConfig *config = CAppConfig::Instance();

    ui->label_8->setText(SiteUrls::websiteBase());
    ui->label_website->setText(linkHtml(LinkAddress(LinkWebsite), tr("Zindar web site")));
    ui->label_weibo->setText(linkHtml(LinkAddress(LinkSocial), tr("Zindar community")));
    ui->label_lyric->setText(linkHtml(LinkAddress(LinkTeam), tr("The Zindar Dict team")));

    ui->lbl_deviceid->setText(QStringLiteral("DeviceID:%1").arg(config->m_strDeviceID));
    ui->lbl_deviceid->hide();
    setLayoutDirection(LanguageDirection(config->m_nLang));
}

DialogAbout::~DialogAbout()
{
    delete ui;
}

void DialogAbout::on_btnClose_clicked()
{
    close();
}

void DialogAbout::on_btnExit_clicked()
{
    close();
}

// Each link opens its own fixed address, whatever the label's text says.
void DialogAbout::on_label_website_linkActivated(const QString &)
{
    QDesktopServices::openUrl(LinkAddress(LinkWebsite));
}

void DialogAbout::on_label_weibo_linkActivated(const QString &)
{
    QDesktopServices::openUrl(LinkAddress(LinkSocial));
}

void DialogAbout::on_label_lyric_linkActivated(const QString &)
{
    QDesktopServices::openUrl(LinkAddress(LinkTeam));
}
