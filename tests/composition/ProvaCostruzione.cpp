#include "ProvaCostruzione.h"

#include "TabelleDocumento.h"

#include "tables/Database.h"

#include <QDir>

namespace {

const QString kMemoria = tables::kMemoryDatabase;

void Elimina(const QString& nome)
{
    if (tables::tableExists(kMemoria, nome))
        tables::deleteTable(kMemoria, nome);
}

tables::TableDef DefinizioneArchivio()
{
    using tables::FieldType;
    tables::TableDef def;
    def.fields << tables::makeField(QStringLiteral("IDUNICO"), FieldType::AutoInc)
               << tables::makeField(QStringLiteral("PADRE"), FieldType::Integer)
               << tables::makeField(QStringLiteral("TITOLO"), FieldType::String, 200)
               << tables::makeField(QStringLiteral("DESCRIZIONE"), FieldType::FmtMemo)
               << tables::makeField(QStringLiteral("SEMPRE"), FieldType::Boolean);
    def.indexes << tables::makeIndex(QString(), QStringLiteral("IDUNICO"), tables::IndexPrimary | tables::IndexUnique)
                << tables::makeIndex(QStringLiteral("CodIndex"), QStringLiteral("IDUNICO"), tables::IndexUnique);
    return def;
}

tables::TableDef DefinizioneElenco()
{
    using tables::FieldType;
    tables::TableDef def;
    def.fields << tables::makeField(QStringLiteral("PADRE"), FieldType::Integer)
               << tables::makeField(QStringLiteral("SELEZIONATO"), FieldType::Boolean)
               << tables::makeField(QStringLiteral("IDUNICO"), FieldType::Integer)
               << tables::makeField(QStringLiteral("ORDINE"), FieldType::Integer)
               << tables::makeField(QStringLiteral("TITOLO"), FieldType::String, 200)
               << tables::makeField(QStringLiteral("DESCRIZIONE"), FieldType::FmtMemo)
               << tables::makeField(QStringLiteral("NORMAMISURAZIONE"), FieldType::Integer)
               << tables::makeField(QStringLiteral("QUALITAMATERIALI"), FieldType::String, 255);
    return def;
}

void Voce(const QString& cartella, const QString& tabella, int id, const QString& titolo, bool sempre)
{
    tables::Table t;
    t.setDatabaseName(cartella);
    t.setTableName(tabella);
    ASSERT_TRUE(t.open());
    t.setExplicitAutoInc(true);
    t.append();
    t.fieldByName(QStringLiteral("IDUNICO")).setInteger(id);
    t.fieldByName(QStringLiteral("PADRE")).setInteger(0);
    t.fieldByName(QStringLiteral("TITOLO")).setString(titolo);
    t.fieldByName(QStringLiteral("DESCRIZIONE")).setBytes(fixtures::Rtf({titolo.toLower()}));
    t.fieldByName(QStringLiteral("SEMPRE")).setBoolean(sempre);
    ASSERT_TRUE(t.post());
}

// Every question of the answer tables, answered "master" in the master questionnaire.
const int kDomande[] = {2,   3,   4,   5,   8,   11,  13,  23,  26,  27,  28,  29,  30,  31,  35,
                        49,  50,  52,  64,  76,  77,  88,  100, 103, 107, 108, 117, 124, 129, 130,
                        138, 141, 142, 143, 145, 146, 154, 158};

} // namespace

void ProvaCostruzione::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("doc"));
    QDir(dir.path()).mkpath(QStringLiteral("2018"));
    cartella = QDir(dir.path()).filePath(QStringLiteral("doc"));
    sistema = QDir(dir.path()).filePath(QStringLiteral("2018"));
    dialoghi = std::make_unique<ui::ScriptedDialogs>();
    doc = std::make_unique<fixtures::DocumentoProva>(cartella);
    QString errore;
    ASSERT_TRUE(doc->crea(&errore)) << errore.toStdString();
    master = std::make_unique<fixtures::DocumentoProva>(sistema);
    ASSERT_TRUE(master->crea(&errore)) << errore.toStdString();
    for (int n : kDomande)
        ASSERT_TRUE(master->domanda(n, QStringLiteral("Domanda %1").arg(n), QStringLiteral("master"),
                                    {QStringLiteral("SI"), QStringLiteral("NO")},
                                    {QStringLiteral("testo SI %1").arg(n), QStringLiteral("testo NO %1").arg(n)}));
    ASSERT_TRUE(tables::createTable(sistema, QStringLiteral("QUALITAMATERIALI"), DefinizioneArchivio(), &errore));
    ASSERT_TRUE(tables::createTable(sistema, QStringLiteral("NORMEMISURAZIONE"), DefinizioneArchivio(), &errore));

    for (const char* nome : {"DATI", "QUADRO", "VARIABILI", "TMPMDL_01_MEM"})
        Elimina(QString::fromLatin1(nome));
    ASSERT_TRUE(CreaTabellaDATI(kMemoria, &errore)) << errore.toStdString();
    ASSERT_TRUE(CreaTabellaQUADRO(kMemoria, 1, &errore)) << errore.toStdString();
    ASSERT_TRUE(tables::createTable(kMemoria, QStringLiteral("TMPMDL_01_MEM"), DefinizioneElenco(), &errore));
    for (auto [t, nome] : {std::pair{&dati, "DATI"}, {&quadro, "QUADRO"}, {&elenco, "TMPMDL_01_MEM"}}) {
        t->setDatabaseName(kMemoria);
        t->setTableName(QString::fromLatin1(nome));
        ASSERT_TRUE(t->open(&errore)) << errore.toStdString();
    }
    dati.append();
    importo(QStringLiteral("IMPORTO-LORDO-LAVORI"), 100000000);
    importo(QStringLiteral("COSTO-MANODOPERA"), 100000);

    stato.cartella = cartella;
    stato.modo = 1;
    stato.cartellaArchivi = sistema;
    stato.pulsanteGiu = [this](const QString& nome) { return giu.contains(nome); };
    stato.modalita = &elenco;
    stato.dati = &dati;
    stato.quadro = &quadro;
    stato.potaDomande = [](const QString&) {};
}

void ProvaCostruzione::TearDown()
{
    dati.close();
    quadro.close();
    elenco.close();
    for (const char* nome : {"DATI", "QUADRO", "VARIABILI", "TMPMDL_01_MEM"})
        Elimina(QString::fromLatin1(nome));
    dialoghi.reset();
}

int ProvaCostruzione::nodo(int padre, const QString& titolo, int id, const QByteArray& testo)
{
    if (id == 0)
        return doc->nodo(padre, titolo, testo);
    tables::Table t;
    t.setDatabaseName(cartella);
    t.setTableName(QStringLiteral("INDICE"));
    if (!t.open())
        return 0;
    t.setExplicitAutoInc(true);
    t.append();
    t.fieldByName(QStringLiteral("IDUNICO")).setInteger(id);
    t.fieldByName(QStringLiteral("PADRE")).setInteger(padre);
    t.fieldByName(QStringLiteral("ORDINE")).setInteger(id);
    t.fieldByName(QStringLiteral("TITOLO")).setString(titolo);
    if (!testo.isEmpty())
        t.fieldByName(QStringLiteral("TESTO")).setBytes(testo);
    return t.post() ? id : 0;
}

void ProvaCostruzione::alberoBase()
{
    const int prescrizioni = nodo(1, QStringLiteral("PRESCRIZIONI TECNICHE"), 200);
    nodo(prescrizioni, QStringLiteral("QUALITA' DEI MATERIALI"), 208);
    nodo(prescrizioni, QStringLiteral("MODALITA' DI ESECUZIONE"), 209);
    nodo(prescrizioni, QStringLiteral("NORME DI MISURAZIONE"), 210);
    const int cam = nodo(1, QStringLiteral("CRITERI AMBIENTALI MINIMI"), 300);
    nodo(cam, QStringLiteral("CRITERI DI AGGIUDICAZIONE (CRITERI PREMIANTI)"), 301);
    nodo(cam, QStringLiteral("SPECIFICHE TECNICHE"), 302);
}

void ProvaCostruzione::materiale(int id, const QString& titolo, bool sempre)
{
    Voce(sistema, QStringLiteral("QUALITAMATERIALI"), id, titolo, sempre);
}

void ProvaCostruzione::norma(int id, const QString& titolo, bool sempre)
{
    Voce(sistema, QStringLiteral("NORMEMISURAZIONE"), id, titolo, sempre);
}

void ProvaCostruzione::modalita(int id, int ordine, const QString& titolo, const QString& materiali, int norma,
                                bool selezionata)
{
    elenco.append();
    elenco.fieldByName(QStringLiteral("PADRE")).setInteger(1);
    elenco.fieldByName(QStringLiteral("SELEZIONATO")).setBoolean(selezionata);
    elenco.fieldByName(QStringLiteral("IDUNICO")).setInteger(id);
    elenco.fieldByName(QStringLiteral("ORDINE")).setInteger(ordine);
    elenco.fieldByName(QStringLiteral("TITOLO")).setString(titolo);
    elenco.fieldByName(QStringLiteral("DESCRIZIONE")).setBytes(fixtures::Rtf({titolo.toLower()}));
    elenco.fieldByName(QStringLiteral("NORMAMISURAZIONE")).setInteger(norma);
    elenco.fieldByName(QStringLiteral("QUALITAMATERIALI")).setString(materiali);
    ASSERT_TRUE(elenco.post());
}

void ProvaCostruzione::importo(const QString& campo, qint64 centesimi)
{
    dati.first();
    dati.edit();
    dati.fieldByName(campo).setAmount(centesimi);
    ASSERT_TRUE(dati.post());
}

QString ProvaCostruzione::risposta(int numero)
{
    tables::Table t;
    t.setDatabaseName(cartella);
    t.setTableName(QStringLiteral("DOMANDE"));
    if (!t.open() || !t.findKey({numero}))
        return QString();
    return t.fieldByName(QStringLiteral("RISPOSTA")).asString();
}

QStringList ProvaCostruzione::figli(int padre)
{
    tables::Table t;
    t.setDatabaseName(cartella);
    t.setTableName(QStringLiteral("INDICE"));
    QStringList titoli;
    if (!t.open())
        return titoli;
    t.setRange({padre}, {padre});
    for (t.first(); !t.eof(); t.next())
        titoli << t.fieldByName(QStringLiteral("TITOLO")).asString();
    return titoli;
}

int ProvaCostruzione::idDi(const QString& titolo)
{
    tables::Table t;
    t.setDatabaseName(cartella);
    t.setTableName(QStringLiteral("INDICE"));
    if (!t.open() || !t.locate({QStringLiteral("TITOLO")}, {titolo}))
        return 0;
    return t.fieldByName(QStringLiteral("IDUNICO")).asInteger();
}

bool ProvaCostruzione::checkDomande()
{
    tables::Table t;
    t.setDatabaseName(cartella);
    t.setTableName(QStringLiteral("DATI"));
    if (!t.open())
        return false;
    t.first();
    return t.fieldByName(QStringLiteral("CHECKDOMANDE")).asBoolean();
}

void ProvaCostruzione::costruisci()
{
    QString errore;
    ASSERT_TRUE(ComponiDaModello(stato, &errore)) << errore.toStdString();
}
