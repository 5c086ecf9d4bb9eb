#include "browser.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>

#include "logging.h"

bool OpenInBrowser(QWidget *parent, const QUrl &url)
{
    if (QDesktopServices::openUrl(url))
        return true;
    qCDebug(lcApp) << "no browser for a link";
    auto *box = new QMessageBox(QMessageBox::Information, QCoreApplication::translate("CMainDialog", "Zindar Dict"),
                                QCoreApplication::translate("CMainDialog",
                                                            "No web browser could be opened. The address is:\n%1")
                                    .arg(url.toString()),
                                QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("noBrowser"));
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return false;
}
