#pragma once
// The Translate tab: the source text, the engine (four radio buttons), Translate, Copy
// and Clear All, and the translation. When the chosen engine gives nothing (no network,
// no answer within the time limit, an error reply, an empty text) the tab shows a
// word-by-word gloss from the installed dictionaries under a caption that says so.
// The Translate button stays disabled while its request waits.

#include <QObject>
#include <QString>

#include "net/translator.h"

class QPushButton;
class QRadioButton;
class QTextEdit;

class CTranslateTab : public QObject
{
    Q_OBJECT
public:
    struct Widgets
    {
        QTextEdit *source = nullptr;      // textedit_trans_src
        QTextEdit *dest = nullptr;        // textedit_trans_dest
        QRadioButton *google = nullptr;   // rad_google
        QRadioButton *bing = nullptr;     // rad_bing
        QRadioButton *youdao = nullptr;   // rad_youdao
        QRadioButton *libre = nullptr;    // rad_libre
        QPushButton *translate = nullptr; // btnTranslate
    };
    CTranslateTab(const Widgets &widgets, QObject *parent);

    // Overrides the services' settings (tests); by default they are read per request.
    void SetTranslatorSettings(const TranslatorSettings &settings);
    // Whether the text shown is the dictionary gloss.
    [[nodiscard]] bool ShowsGloss() const { return m_bGloss; }
    [[nodiscard]] int SelectedEngine() const;

    void Translate();
    void Copy();
    void Clear();

private:
    void ShowGloss(const QString &text, int engine, const QString &problem);

    Widgets m_w;
    quint64 m_nRun = 0; // a Clear All during the wait drops the late result
    bool m_bGloss = false;
    bool m_bOwnSettings = false;
    TranslatorSettings m_settings;
};
