#include "PaginaDatiOpera.h"

#include "GrigliaScorrevole.h"
#include "ui/DbEdit.h"
#include "ui/DbMemo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

enum class Tipo { Testo, Memo, Maiuscolo };

struct Voce {
    const char* etichetta;
    const char* campo;
    Tipo tipo;
    bool suggerimento;
};

const Voce kVoci[] = {
    {" Comune:", "COMUNE", Tipo::Testo, true},
    {" Provincia:", "PROVINCIA", Tipo::Testo, true},
    {" Oggetto dell'opera:", "OGGETTO", Tipo::Memo, true},
    {" Committente:", "COMMITTENTE", Tipo::Memo, true},
    {" Data di inizio dei lavori:", "DATA-INIZIO-LAVORI", Tipo::Testo, true},
    {" Numeri di giorni previsti:", "NUMERO-GIORNI-ULTIMAZIONE", Tipo::Testo, true},
    {" Penale giornaliera, €:", "PENALE-GIORNALIERA", Tipo::Testo, true},
    {" Elenco delle opere:", "ELENCO-OPERE", Tipo::Memo, true},
    {" Elenco tavole di progetto:", "ELENCO-TAVOLE-PROGETTO", Tipo::Memo, true},
    {" Note:", "NOTE", Tipo::Memo, true},
    {" Codice identificativo di gara (CIG):", "CIG", Tipo::Maiuscolo, false},
    {" Codice unico di progetto (CUP):", "CUP", Tipo::Maiuscolo, false},
};

} // namespace

PaginaDatiOpera::PaginaDatiOpera(tables::Table& dati, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cxTabSheetDATIGENERALI"));
    QGridLayout* griglia = GrigliaScorrevole(this);
    QWidget* contenuto = griglia->parentWidget();
    int riga = 0;
    for (const Voce& v : kVoci) {
        const QString campo = QString::fromLatin1(v.campo);
        auto* etichetta = new QLabel(QString::fromUtf8(v.etichetta), contenuto);
        etichetta->setObjectName(QStringLiteral("Label") + campo);
        if (v.suggerimento)
            etichetta->setToolTip(QStringLiteral("$") + campo + QStringLiteral("$"));
        griglia->addWidget(etichetta, riga, 0, Qt::AlignTop);
        QWidget* editor = nullptr;
        if (v.tipo == Tipo::Memo) {
            auto* memo = new ui::DbMemo(contenuto);
            memo->setField(&dati, campo);
            memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 3 + 10);
            editor = memo;
        } else {
            auto* edit = new ui::DbEdit(contenuto);
            edit->setUpperCase(v.tipo == Tipo::Maiuscolo);
            edit->setField(&dati, campo);
            editor = edit;
        }
        editor->setObjectName(QStringLiteral("DBEdit") + campo);
        etichetta->setBuddy(editor);
        griglia->addWidget(editor, riga, 1);
        ++riga;
    }
    auto* pulsanti = new QHBoxLayout;
    cxButtonPRELEVACM = new QPushButton(QStringLiteral("Preleva da computo metrico"), contenuto);
    cxButtonPRELEVACM->setObjectName(QStringLiteral("cxButtonPRELEVACM"));
    cxButtonPRELEVACAP = new QPushButton(QStringLiteral("Preleva da altro capitolato"), contenuto);
    cxButtonPRELEVACAP->setObjectName(QStringLiteral("cxButtonPRELEVACAP"));
    connect(cxButtonPRELEVACM, &QPushButton::clicked, this, &PaginaDatiOpera::PrelevaDaComputo);
    connect(cxButtonPRELEVACAP, &QPushButton::clicked, this, &PaginaDatiOpera::PrelevaDaCapitolato);
    pulsanti->addWidget(cxButtonPRELEVACM);
    pulsanti->addWidget(cxButtonPRELEVACAP);
    pulsanti->addStretch(1);
    griglia->addLayout(pulsanti, riga++, 1);
    griglia->setRowStretch(riga, 1);
    griglia->setColumnStretch(1, 1);
}
