#pragma once
// The Translate tab: the source text, the engine (five radio buttons: four services and
// the offline gloss), the target language, Translate, Copy and Clear All, and the
// translation. The engine and the target are remembered. When a service gives nothing
// (no network, no answer within the time limit, an error reply, an empty text) the tab
// says why and shows a word-by-word gloss from the installed dictionaries under a
// caption that says so. Translate waits for its own reply only: the button is disabled
// while the request runs, and Clear All drops the request.

#include <QObject>
#include <QPointer>
#include <QString>

#include "translator.h"

class QComboBox;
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
        QRadioButton *gloss = nullptr;    // rad_gloss
        QComboBox *target = nullptr;      // cmbTransTarget
    };
    // Checks the remembered engine and target.
    CTranslateTab(const Widgets &widgets, QObject *parent);

    // Overrides the services' settings (tests); by default they are read per request.
    void SetTranslatorSettings(const TranslatorSettings &settings);
    // Whether the text shown is the dictionary gloss.
    [[nodiscard]] bool ShowsGloss() const { return m_bGloss; }
    [[nodiscard]] int SelectedEngine() const;
    [[nodiscard]] int SelectedTarget() const;
    [[nodiscard]] bool IsBusy() const { return m_pRunning != nullptr; }

    void Translate();
    void Copy();
    void Clear();
    // The target list's texts in the interface language.
    void ApplyLanguage();

signals:
    // A translation (or the gloss) was put in the destination (tests).
    void shown();

private:
    void Show(CTranslator *t, const QString &text, int engine);
    void ShowGloss(const QString &text, int engine, const QString &problem);
    QRadioButton *ButtonOf(int engine) const;

    Widgets m_w;
    QPointer<CTranslator> m_pRunning;
    bool m_bGloss = false;
    bool m_bOwnSettings = false;
    TranslatorSettings m_settings;
};
