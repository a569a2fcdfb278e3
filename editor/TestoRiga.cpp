#include "TestoRiga.h"

#include "Messaggi.h"
#include "RoutineTesto.h"
#include "tables/Table.h"

namespace {

const QString kIDUNICO = QStringLiteral("IDUNICO");

QString NonSalvato(const QString& titolo, const QString& errore)
{
    return QStringLiteral("Impossibile salvare il testo di \"%1\":\r\n%2").arg(titolo, errore);
}

} // namespace

TestoRiga::TestoRiga(const richtext::TextControlModel& tx, const QString& campo)
    : m_tx(tx)
    , m_campo(campo)
{
}

void TestoRiga::Caricato(tables::Table& tabella)
{
    m_id = tabella.isOpen() && !tabella.isEmpty() ? tabella.fieldByName(kIDUNICO).asInteger() : 0;
    if (m_id <= 0 || !LeggiRTF(m_tx, m_rtf))
        m_rtf.clear();
}

void TestoRiga::Dimentica()
{
    m_id = 0;
    m_rtf.clear();
}

TestoRiga::Esito TestoRiga::Imposta(tables::Table& tabella, QString* errore)
{
    // A row that is gone (deleted meanwhile) has no text to take.
    if (m_id <= 0 || !tabella.isOpen())
        return Esito::Niente;
    if (tabella.fieldByName(kIDUNICO).asInteger() != m_id && !tabella.locate({kIDUNICO}, {m_id}))
        return Esito::Niente;
    const QByteArray memorizzato = tabella.fieldByName(m_campo).asBytes();
    if (memorizzato.isEmpty() && m_tx.text().isEmpty())
        return Esito::Niente;
    QByteArray rtf;
    if (!LeggiRTF(m_tx, rtf) || rtf == m_rtf || rtf == memorizzato)
        return Esito::Niente;
    if (!tabella.edit() || !tabella.fieldByName(m_campo).setBytes(rtf)) {
        if (errore)
            *errore = tabella.lastError();
        return Esito::Fallito;
    }
    m_rtf = rtf;
    return Esito::Impostato;
}

bool TestoRiga::Scrivi(tables::Table& tabella) { return Imposta(tabella, nullptr) == Esito::Impostato; }

bool TestoRiga::Registra(tables::Table& tabella, QString* errore)
{
    const QByteArray prima = m_rtf;
    switch (Imposta(tabella, errore)) {
    case Esito::Niente: return true;
    case Esito::Fallito: tabella.cancel(); return false;
    case Esito::Impostato: break;
    }
    QString motivo;
    if (tabella.post(&motivo))
        return true;
    // Not stored: it is still a change, to be written at the next try.
    tabella.cancel();
    m_rtf = prima;
    if (errore)
        *errore = motivo.isEmpty() ? tabella.lastError() : motivo;
    return false;
}

bool TestoRiga::RegistraOSegnala(tables::Table& tabella, const QString& campoTitolo, bool chiusura)
{
    QString errore;
    if (Registra(tabella, &errore))
        return true;
    // The table stays on the text's row.
    const QString titolo = tabella.fieldByName(campoTitolo).asString();
    if (!chiusura) {
        MessaggioErrore(NonSalvato(titolo, errore)
                        + QStringLiteral("\r\n\r\nIl testo resta nella finestra e sarà salvato al prossimo tentativo."));
        return false;
    }
    if (!ConfermaSiNo(NonSalvato(titolo, errore)
                          + QStringLiteral("\r\n\r\nChiudere ugualmente perdendo le modifiche al testo?"),
                      QStringLiteral("NO")))
        return false;
    Dimentica();
    return true;
}
