#include "SpellDlg.h"

#include "Messaggi.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TSpellDlg::TSpellDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SpellDlg"));
    setWindowTitle(QStringLiteral("Spell Check"));
    QFont carattere(QStringLiteral("MS Sans Serif"));
    carattere.setPointSize(8);
    setFont(carattere);
    auto* layout = new QVBoxLayout(this);
    m_contesto = new QLabel(this);
    m_contesto->setWordWrap(true);
    layout->addWidget(m_contesto);
    auto* campi = new QFormLayout;
    m_parola = new QLineEdit(this);
    m_parola->setReadOnly(true);
    m_sostituto = new QLineEdit(this);
    m_sostituto->setObjectName(QStringLiteral("EditCambia"));
    campi->addRow(QStringLiteral("Not in Dictionary:"), m_parola);
    campi->addRow(QStringLiteral("Change To:"), m_sostituto);
    m_suggerimenti = new QListWidget(this);
    m_suggerimenti->setObjectName(QStringLiteral("ListSuggerimenti"));
    campi->addRow(QStringLiteral("Suggestions:"), m_suggerimenti);
    layout->addLayout(campi);
    connect(m_suggerimenti, &QListWidget::currentTextChanged, m_sostituto, &QLineEdit::setText);
    connect(m_suggerimenti, &QListWidget::itemDoubleClicked, this, [this] { Scegli(SceltaOrtografica::Sostituisci); });
    auto* pulsanti = new QHBoxLayout;
    const std::pair<const char*, SceltaOrtografica> voci[] = {{"&Ignore", SceltaOrtografica::Ignora},
                                                              {"&Change", SceltaOrtografica::Sostituisci},
                                                              {"&Add", SceltaOrtografica::Aggiungi},
                                                              {"Cancel", SceltaOrtografica::Annulla}};
    for (const auto& [testo, scelta] : voci) {
        auto* b = new QPushButton(QString::fromLatin1(testo), this);
        const SceltaOrtografica s = scelta;
        connect(b, &QPushButton::clicked, this, [this, s] { Scegli(s); });
        pulsanti->addWidget(b);
    }
    layout->addLayout(pulsanti);
}

void TSpellDlg::Scegli(SceltaOrtografica scelta)
{
    if (scelta == SceltaOrtografica::Aggiungi
        && !ConfermaSiNo(QStringLiteral("Add \"%1\" to the user dictionary?").arg(m_parola->text()), QStringLiteral("NO")))
        return;
    m_decisione = {scelta, m_sostituto->text()};
    if (scelta == SceltaOrtografica::Annulla)
        reject();
    else
        accept();
}

DecisioneOrtografica TSpellDlg::Decidi(const ParolaSconosciuta& parola)
{
    m_decisione = {};
    m_contesto->setText(parola.contesto);
    m_parola->setText(parola.parola);
    m_suggerimenti->clear();
    m_suggerimenti->addItems(parola.suggerimenti);
    m_sostituto->setText(parola.suggerimenti.value(0, parola.parola));
    exec(); // closing the window cancels
    return m_decisione;
}
