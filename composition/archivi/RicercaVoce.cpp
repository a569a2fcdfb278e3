#include "RicercaVoce.h"

#include "Messaggi.h"
#include "tables/Table.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

const QString kTITOLO = QStringLiteral("TITOLO");
constexpr int kOpzioni = tables::LocateCaseInsensitive | tables::LocateAnywhere;

} // namespace

bool TrovaPrimaVoce(tables::Table& tabella, const QString& testo)
{
    return tabella.locate({kTITOLO}, {testo}, kOpzioni);
}

bool TrovaVoceSuccessiva(tables::Table& tabella, const QString& testo)
{
    return tabella.locateNext({kTITOLO}, {testo}, kOpzioni) || TrovaPrimaVoce(tabella, testo);
}

TRicercaVoce::TRicercaVoce(QWidget* parent)
    : QWidget(parent)
{
    auto* riga = new QHBoxLayout(this);
    riga->setContentsMargins(0, 0, 0, 0);
    auto* etichetta = new QLabel(QStringLiteral(" Ricerca voce:"), this);
    Testo = new QLineEdit(this);
    Testo->setObjectName(QStringLiteral("cxButtonEditRICERCA"));
    etichetta->setBuddy(Testo);
    Pulsante = new QToolButton(this);
    Pulsante->setObjectName(QStringLiteral("cxButtonEditRICERCAButton"));
    Pulsante->setText(QStringLiteral("..."));
    Pulsante->setFocusPolicy(Qt::NoFocus);
    riga->addWidget(etichetta);
    riga->addWidget(Testo, 1);
    riga->addWidget(Pulsante);
    // Upper-case input, keeping the caret where it was.
    connect(Testo, &QLineEdit::textEdited, this, [this](const QString& testo) {
        if (testo != testo.toUpper()) {
            const int caret = Testo->cursorPosition();
            Testo->setText(testo.toUpper());
            Testo->setCursorPosition(caret);
        }
    });
    connect(Testo, &QLineEdit::textChanged, this, [this] { PropertiesChange(); });
    connect(Pulsante, &QToolButton::clicked, this, [this] { PropertiesButtonClick(); });
}

void TRicercaVoce::PropertiesChange()
{
    if (!m_tabella || !m_tabella->isOpen())
        return;
    if (primaDelCambio && !primaDelCambio())
        return;
    if (primaDellaRicerca)
        primaDellaRicerca();
    const QString testo = Testo->text();
    if (testo.isEmpty())
        m_tabella->first();
    else
        TrovaPrimaVoce(*m_tabella, testo);
    if (dopoLaRicerca)
        dopoLaRicerca();
    if (spostata)
        spostata();
}

void TRicercaVoce::PropertiesButtonClick()
{
    if (!m_tabella || !m_tabella->isOpen())
        return;
    if (primaDelCambio && !primaDelCambio())
        return;
    const QString testo = Testo->text();
    if (testo.isEmpty())
        m_tabella->first();
    else if (!TrovaVoceSuccessiva(*m_tabella, testo))
        MessaggioInformazione(QStringLiteral("Nessuna corrispondenza trovata"));
    if (spostata)
        spostata();
}
