#include "CollegamentiListino.h"

#include "common/Esito.h"
#include "common/RoutineFile.h"
#include "common/Settaggi.h"
#include "documents/contenitore/ContenitoreDocumento.h"
#include "tables/Database.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kCodiceVoce = QStringLiteral("CODICEVOCE");

// The file names of the folder matching the mask, without their
// four-character extension, sorted.
QStringList NomiSenzaEstensione(const QString& cartella, const QString& maschera)
{
    QStringList file;
    ElencaFile(cartella, maschera, file, false);
    QStringList nomi;
    for (const QString& f : file) {
        const QFileInfo info(f);
        if (info.isFile())
            nomi << info.fileName().chopped(4);
    }
    return nomi;
}

} // namespace

QString CartellaCollegamentiListini()
{
    return QDir(Settaggi::SystemPath).filePath(QStringLiteral("COLLEGAMENTI2017"));
}

QString TitoloCollegaCSA(const QString& versione)
{
    const QString base = QStringLiteral("Gestione collegamenti con listini prezzi Orvilo ");
    if (versione == QLatin1String("2011"))
        return base + QStringLiteral("2011/2015");
    if (versione == QLatin1String("2010"))
        return base + QStringLiteral("2010");
    return base + QStringLiteral("2005");
}

QStringList ElencaListini(const QString& cartella)
{
    return NomiSenzaEstensione(cartella, QStringLiteral("*.QNP"));
}

QStringList ElencaTabelleCollegamenti(const QString& cartella)
{
    return NomiSenzaEstensione(cartella, QStringLiteral("*.DAT"));
}

bool NomeListinoValido(const QString& nome)
{
    return tables::validName(nome) && !nome.trimmed().isEmpty() && !nome.contains(u'/') && !nome.contains(u'\\')
           && nome != QLatin1String(".") && nome != QLatin1String("..");
}

QString TrovaTabellaCollegamenti(const QString& cartella, const QString& listino)
{
    if (listino.isEmpty())
        return {};
    const QStringList tabelle = ElencaTabelleCollegamenti(cartella);
    for (const QString& t : tabelle)
        if (t.compare(listino, Qt::CaseInsensitive) == 0)
            return t;
    const QString cercato = listino.toUpper();
    QString trovata;
    for (const QString& t : tabelle) {
        const QString nome = t.toUpper();
        if (nome.contains(cercato) || cercato.contains(nome))
            trovata = t;
    }
    return trovata;
}

int LarghezzaCodiceVoce(tables::Table& voci)
{
    // Read in place: moving the cursor would wake the views at every row.
    int larghezza = 10;
    const int colonna = voci.definition().fieldIndex(QStringLiteral("CODICETARIFFA"));
    const int righe = colonna < 0 ? 0 : voci.recordCount();
    for (int riga = 0; riga < righe; ++riga)
        larghezza = std::max(larghezza, int(voci.peekValue(riga, colonna).toString().trimmed().size()));
    return larghezza;
}

bool CreaTabellaCollegamenti(const QString& cartella, const QString& nome, int larghezzaCodice, QString* errore)
{
    if (!NomeListinoValido(nome))
        return Fallito(errore, QStringLiteral("Nome non valido per una tabella dei collegamenti: %1").arg(nome));
    using tables::FieldType;
    using tables::makeField;
    tables::TableDef def;
    def.fields << makeField(kCodiceVoce, FieldType::String, larghezzaCodice)
               << makeField(QStringLiteral("IDUNICO"), FieldType::AutoInc)
               << makeField(QStringLiteral("CODICEFASE"), FieldType::Integer)
               << makeField(QStringLiteral("DESCRIZIONELAVORAZIONE"), FieldType::Memo);
    def.indexes << tables::makeIndex(QString(), QStringLiteral("CODICEVOCE;IDUNICO"),
                                     tables::IndexPrimary | tables::IndexUnique | tables::IndexCaseInsensitive);
    if (!tables::createTable(cartella, nome, def, errore))
        return false;
    // The engine names the file in capitals; the listing shows the price list's own name.
    const QDir dir(cartella);
    const QString fatto = nome.toUpper() + QStringLiteral(".DAT");
    const QString voluto = nome + QStringLiteral(".DAT");
    if (fatto != voluto)
        QFile::rename(dir.filePath(fatto), dir.filePath(voluto)); // either name is found by the engine
    return true;
}

bool InserisciCollegamenti(tables::Table& collegamenti, const QStringList& codici,
                           const QList<QPair<int, QString>>& modalita, QString* errore)
{
    const tables::FieldDef* campo = collegamenti.definition().field(kCodiceVoce);
    const int larghezza = campo ? campo->size : 0;
    for (const QString& codice : codici)
        if (larghezza > 0 && codice.size() > larghezza)
            return Fallito(errore, QStringLiteral("Il codice %1 supera i %2 caratteri del campo CODICEVOCE della "
                                                  "tabella dei collegamenti: nessun collegamento inserito.")
                                       .arg(codice)
                                       .arg(larghezza));
    if (!collegamenti.startTransaction())
        return Fallito(errore, collegamenti.lastError());
    QString motivo;
    for (const auto& [id, titolo] : modalita)
        for (const QString& codice : codici) {
            collegamenti.append();
            collegamenti.fieldByName(kCodiceVoce).setString(codice);
            collegamenti.fieldByName(QStringLiteral("CODICEFASE")).setInteger(id);
            collegamenti.fieldByName(QStringLiteral("DESCRIZIONELAVORAZIONE")).setString(titolo);
            if (!collegamenti.post(&motivo)) {
                collegamenti.cancel();
                collegamenti.rollback();
                collegamenti.refresh();
                return Fallito(errore, QStringLiteral("Impossibile inserire il collegamento: %1").arg(motivo));
            }
        }
    if (!collegamenti.commit()) {
        motivo = collegamenti.lastError();
        collegamenti.rollback();
        collegamenti.refresh();
        return Fallito(errore, QStringLiteral("Impossibile inserire i collegamenti: %1").arg(motivo));
    }
    return true;
}

bool ListinoAperto::apri(const QString& file, QString* errore)
{
    chiudi();
    if (!QFileInfo(file).isFile())
        return Fallito(errore, QStringLiteral("Il listino prezzi %1 non esiste.").arg(QDir::toNativeSeparators(file)));
    QString motivo;
    const bool aperto = ApriDocumentoZip(file, false, m_cartella, &motivo) && [&] {
        voci.setDatabaseName(m_cartella);
        voci.setTableName(QStringLiteral("VOCI"));
        voci.setIndexName(QStringLiteral("TarIndex"));
        return voci.open(&motivo);
    }();
    if (aperto)
        return true;
    chiudi();
    return Fallito(errore, QStringLiteral("Impossibile aprire il listino prezzi %1: %2")
                               .arg(QDir::toNativeSeparators(file), motivo));
}

void ListinoAperto::chiudi()
{
    voci.close();
    if (!m_cartella.isEmpty())
        EliminaCartella(m_cartella);
    m_cartella.clear();
}
