#include "linkdialog.h"

#include <QFormLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "devicetoken.h"
#include "syncjobs.h"

CLinkDialog::CLinkDialog(QWidget *parent)
    : CMovedDialog(parent)
    , m_pGive(new QPushButton(tr("Link another computer")))
    , m_pCode(new QLabel)
    , m_pEnter(new QLineEdit)
    , m_pJoin(new QPushButton(tr("Link to a computer")))
    , m_pStatus(new QLabel)
    , m_pCodeJob(new CLinkCode(this))
    , m_pJoinJob(new CLinkJoin(this))
{
    // A window of its own over its parent (the base alone would make it a child widget).
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("CLinkDialog"));
    setWindowTitle(tr("Link computers"));
    m_pGive->setObjectName(QStringLiteral("btnLinkAnother"));
    m_pCode->setObjectName(QStringLiteral("lblLinkCode"));
    m_pEnter->setObjectName(QStringLiteral("editLinkCode"));
    m_pJoin->setObjectName(QStringLiteral("btnLinkTo"));
    m_pStatus->setObjectName(QStringLiteral("lblLinkStatus"));
    m_pCode->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pStatus->setWordWrap(true);
    m_pEnter->setPlaceholderText(tr("the code shown on the other computer"));
    m_pEnter->setMaxLength(32);

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("<b>%1</b>").arg(tr("Link computers")));
    layout->addWidget(title);
    auto *intro = new QLabel(tr("Computers linked with a code share one notebook and one list of personal "
                                "words. On the computer that has the lists, ask for a code; on the other, "
                                "enter it within ten minutes."));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    layout->addWidget(m_pGive);
    layout->addWidget(m_pCode);
    auto *row = new QHBoxLayout;
    row->addWidget(m_pEnter, 1);
    row->addWidget(m_pJoin);
    layout->addLayout(row);
    layout->addWidget(m_pStatus);
    auto *close = new QPushButton(tr("Close"));
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Enter in the code field links; it presses no button of its own.
    for (QPushButton *b : {m_pGive, m_pJoin, close})
        b->setAutoDefault(false);
    connect(m_pGive, &QPushButton::clicked, this, &CLinkDialog::GiveCode);
    connect(m_pJoin, &QPushButton::clicked, this, &CLinkDialog::Join);
    connect(m_pEnter, &QLineEdit::returnPressed, this, &CLinkDialog::Join);

    connect(m_pCodeJob, &CSyncData::finished, this, [this](int result) {
        m_pGive->setEnabled(true);
        if (result != SyncOk) {
            m_pCode->clear();
            SetStatus(tr("No code: %1.").arg(m_pCodeJob->LastProblem()));
        } else {
            const QString code = m_pCodeJob->m_strContent;
            m_pCode->setText(QStringLiteral("<b style=\"font-size:x-large\">%1-%2</b>")
                                 .arg(code.left(4), code.mid(4)));
            SetStatus(tr("Enter this code on the other computer before %1. It works once.")
                          .arg(QLocale().toString(m_pCodeJob->m_expires.toLocalTime().time(), QLocale::ShortFormat)));
        }
        emit requestEnded(result == SyncOk);
    });
    connect(m_pJoinJob, &CSyncData::finished, this, [this](int result) {
        m_pJoin->setEnabled(true);
        if (result != SyncOk) {
            SetStatus(tr("Not linked: %1.").arg(m_pJoinJob->LastProblem()));
            emit requestEnded(false);
            return;
        }
        const QString token = m_pJoinJob->m_strContent;
        const auto joined = [this] {
            m_pEnter->clear();
            SetStatus(tr("Linked. The next synchronisation merges this computer's words into the shared lists."));
            emit linked();
            emit requestEnded(true);
        };
        if (token.isEmpty()) {
            joined();
            return;
        }
        CDeviceTokenStore::Instance().Write(token, this, [this, joined](bool ok) {
            if (ok) {
                joined();
                return;
            }
            SetStatus(tr("Linked, but the new token could not be stored: link again."));
            emit requestEnded(false);
        });
    });
}

void CLinkDialog::SetStatus(const QString &text)
{
    m_pStatus->setText(text);
    // Taller when a code or a longer line needs it (else they squeeze the explanation
    // above them); never moved, never narrower.
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > height())
        resize(width(), needed);
}

QString CLinkDialog::Status() const
{
    return m_pStatus->text();
}

void CLinkDialog::GiveCode()
{
    m_pGive->setEnabled(false);
    SetStatus(tr("Asking the service for a code…"));
    CDeviceTokenStore::Instance().Read(this, [this](const QString &token) {
        ServerContext ctx = ServerContext::FromConfig();
        ctx.token = token;
        m_pCodeJob->SetContext(ctx);
        m_pCodeJob->Run();
    });
}

void CLinkDialog::Join()
{
    const QString code = m_pEnter->text().trimmed();
    if (code.isEmpty() || !m_pJoin->isEnabled())
        return;
    m_pJoin->setEnabled(false);
    SetStatus(tr("Linking…"));
    CDeviceTokenStore::Instance().Read(this, [this, code](const QString &token) {
        ServerContext ctx = ServerContext::FromConfig();
        ctx.token = token;
        m_pJoinJob->SetContext(ctx);
        m_pJoinJob->SetCode(code);
        m_pJoinJob->Run();
    });
}
