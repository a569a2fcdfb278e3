#include "TestoRiga.h"

#include "RoutineTesto.h"
#include "tables/Table.h"

namespace {

const QString kIDUNICO = QStringLiteral("IDUNICO");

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

bool TestoRiga::Scrivi(tables::Table& tabella)
{
    if (m_id <= 0 || !tabella.isOpen())
        return false;
    if (tabella.fieldByName(kIDUNICO).asInteger() != m_id && !tabella.locate({kIDUNICO}, {m_id}))
        return false;
    const QByteArray memorizzato = tabella.fieldByName(m_campo).asBytes();
    if (memorizzato.isEmpty() && m_tx.text().isEmpty())
        return false;
    QByteArray rtf;
    if (!LeggiRTF(m_tx, rtf) || rtf == m_rtf || rtf == memorizzato)
        return false;
    if (!tabella.edit() || !tabella.fieldByName(m_campo).setBytes(rtf))
        return false;
    m_rtf = rtf;
    return true;
}

bool TestoRiga::Registra(tables::Table& tabella)
{
    const QByteArray prima = m_rtf;
    if (!Scrivi(tabella))
        return false;
    if (tabella.post())
        return true;
    // Not stored: it is still a change, to be written at the next try.
    tabella.cancel();
    m_rtf = prima;
    return false;
}
