#include "qresultpage.h"

#include <utility>

#include <QFile>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

// What the page's script may call, and what it listens to. It lives in the page's own
// isolated world: the entries' markup, in the main world, cannot reach it.
class CResultBridge : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void fill(int seq, const QString &html, bool keepScroll);
    void block(const QString &html);
    void ready();
    void filled(int seq, bool ok);

public slots:
    void pageReady() { emit ready(); }
    void pageFilled(int seq, bool ok) { emit filled(seq, ok); }
};

namespace {
const QWebEngineScript::ScriptWorldId kBridgeWorld = QWebEngineScript::ApplicationWorld;

QWebEngineScript bridgeScript()
{
    QFile lib(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QByteArray source;
    if (lib.open(QIODevice::ReadOnly))
        source = lib.readAll();
    source += R"JS(
new QWebChannel(qt.webChannelTransport, function(channel) {
    var bridge = channel.objects.zndResult;
    // Each fill leaves the previous content as garbage, which the engine collects only
    // when its heap looks full: collect it every 64 fills and once the user has left the
    // page alone for 10 s. A full collection costs about as much as drawing a page: after
    // every word's short pause it was a sixth of the program's CPU while typing.
    var fills = 0, pause = null;
    function collect() {
        fills = 0;
        pause = null;
        if (typeof gc === 'function')
            gc();
    }
    bridge.fill.connect(function(seq, html, keepScroll) {
        var e = document.querySelector('#content');
        if (e)
            e.innerHTML = html;
        // A new page starts at its top; the same page grown by "more" stays where it was.
        if (!keepScroll)
            window.scrollTo(0, 0);
        bridge.pageFilled(seq, !!e);
        clearTimeout(pause);
        if (++fills >= 64)
            collect();
        else
            pause = setTimeout(collect, 10000);
    });
    bridge.block.connect(function(html) {
        var b = document.querySelector('#bingtrans');
        if (b) {
            b.outerHTML = html;
            return;
        }
        var c = document.querySelector('#content');
        if (c)
            c.insertAdjacentHTML('beforeend', html);
    });
    window.zndAnnounce = function() { bridge.pageReady(); };
    bridge.pageReady();
});
)JS";
    QWebEngineScript script;
    script.setName(QStringLiteral("zndResultBridge"));
    script.setSourceCode(QString::fromUtf8(source));
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(kBridgeWorld);
    script.setRunsOnSubFrames(false);
    return script;
}
} // namespace

QResultPage::QResultPage(QObject *parent)
    : CWebPage(parent)
    , m_pBridge(new CResultBridge(this))
{
    auto *channel = new QWebChannel(this);
    channel->registerObject(QStringLiteral("zndResult"), m_pBridge);
    setWebChannel(channel, kBridgeWorld);
    scripts().insert(bridgeScript());
    connect(m_pBridge, &CResultBridge::ready, this, &QResultPage::OnBridgeReady);
    connect(m_pBridge, &CResultBridge::filled, this, &QResultPage::OnFilled);
    // A document whose script has not said it is there (a load that failed, or finished
    // before the channel was up) is asked again.
    connect(this, &QWebEnginePage::loadFinished, this, [this] {
        if (!m_bBridgeReady)
            runJavaScript(QStringLiteral("if (typeof zndAnnounce === 'function') zndAnnounce();"), kBridgeWorld);
    });
    connect(this, &QWebEnginePage::renderProcessTerminated, this, &QResultPage::DocumentReplaced);
}

bool QResultPage::SetContent(const QString &html, bool keepScroll)
{
    ++m_nPending;
    if (m_bBridgeReady) {
        if (!keepScroll && html == m_strShown) {
            QMetaObject::invokeMethod(this, [this] { Report(true); }, Qt::QueuedConnection);
            return false;
        }
        Send(html, keepScroll);
        return true;
    }
    if (m_bQueued)
        Report(true); // replaced by newer content before the page could take it, as it would have been
    m_bQueued = true;
    m_strQueued = html;
    m_strQueuedBlock.clear(); // it belonged to the replaced content
    return true;
}

void QResultPage::ShowAnew()
{
    m_strShown.clear();
}

void QResultPage::SetOnlineBlock(const QString &html)
{
    if (m_bBridgeReady)
        emit m_pBridge->block(html);
    else if (m_bQueued)
        m_strQueuedBlock = html;
}

void QResultPage::Send(const QString &html, bool keepScroll)
{
    m_strShown = html;
    emit m_pBridge->fill(++m_nSent, html, keepScroll);
}

void QResultPage::Report(bool ok)
{
    if (m_nPending > 0)
        --m_nPending;
    emit contentFilled(ok);
}

void QResultPage::OnBridgeReady()
{
    m_bBridgeReady = true;
    if (!m_bQueued)
        return;
    m_bQueued = false;
    Send(std::exchange(m_strQueued, QString()), false);
    if (!m_strQueuedBlock.isEmpty())
        emit m_pBridge->block(std::exchange(m_strQueuedBlock, QString()));
}

void QResultPage::OnFilled(int seq, bool ok)
{
    if (seq <= m_nDone)
        return; // sent to a document that has gone, and reported then
    m_nDone = seq;
    if (!ok && seq == m_nSent)
        m_strShown.clear(); // not shown after all
    Report(ok);
}

void QResultPage::DocumentReplaced()
{
    m_bBridgeReady = false;
    m_strShown.clear();
    for (; m_nDone < m_nSent; ++m_nDone)
        Report(false);
}

CWebPage::Route QResultPage::RouteFor(const QUrl &url, NavigationType type, bool isMainFrame) const
{
    if (url.scheme() == QLatin1String("app"))
        return Route::HandOver;
    if (type == NavigationTypeLinkClicked || !isMainFrame)
        return Route::Refuse; // links inside entries lead nowhere
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("qrc") || scheme == QLatin1String("data") || scheme == QLatin1String("about"))
        return Route::Follow;
    return Route::Refuse;
}

#include "qresultpage.moc"
