#pragma once
// Acting on windows that a slot runs modally (exec), from inside their event loop.

#include <functional>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace ModalHelper {
// Once a widget found by `find` exists, runs `act` on it (polling from the event loop
// the modal run turns). Gives up after `timeoutMs`.
inline void whenFound(const std::function<QWidget *()> &find, const std::function<void(QWidget *)> &act,
                      int timeoutMs = 10000)
{
    auto *timer = new QTimer(qApp);
    auto elapsed = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, find, act, elapsed, timeoutMs] {
        *elapsed += 10;
        if (QWidget *w = find()) {
            timer->stop();
            timer->deleteLater();
            act(w);
        } else if (*elapsed > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// The next application-modal widget of class W.
template <class W>
void whenModal(const std::function<void(W *)> &act, int timeoutMs = 10000)
{
    whenFound([] { return qobject_cast<W *>(QApplication::activeModalWidget()); },
              [act](QWidget *w) { act(static_cast<W *>(w)); }, timeoutMs);
}

// Records the text of the next message box into *text and closes it with OK.
inline void answerMessageBox(QString *text)
{
    whenModal<QMessageBox>([text](QMessageBox *box) {
        *text = box->text();
        box->accept();
    });
}
} // namespace ModalHelper
