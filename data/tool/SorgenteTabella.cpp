/*
 * Reads one table source JSON into a SorgenteTabella. The name comes from the file name, and the
 * definition comes either from "campi" and "indici" or from a document layout named by
 * "struttura". The rows come from "righe", as inline objects or a CSV file, or from an article
 * tree named by "albero". Every cell text passes through ConvertiValore, which checks it against
 * the field type and gives the value to store. File references pass through LeggiFileInterno,
 * which confines them to the source's folder. Each failure returns false with a message naming the
 * file, the row and the field.
 */
#include "SorgenteTabella.h"
#include "Esito.h"

#include "AlberoArticoli.h"
#include "Csv.h"
#include "TabelleDocumento.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

using tables::FieldDef;
using tables::FieldType;

namespace {

bool LeggiFile(const QString& percorso, QByteArray& contenuto, QString* messaggio)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return Fallito(messaggio, QStringLiteral("%1: %2").arg(percorso, f.errorString()));
    contenuto = f.readAll();
    return true;
}

// Any key outside the list fails, so a misspelt key stops the read instead of being ignored.
bool ChiaviAmmesse(const QJsonObject& oggetto, const QStringList& ammesse, const QString& dove, QString* messaggio)
{
    for (auto it = oggetto.begin(); it != oggetto.end(); ++it) {
        if (!ammesse.contains(it.key()))
            return Fallito(messaggio, QStringLiteral("%1: chiave sconosciuta \"%2\"").arg(dove, it.key()));
    }
    return true;
}

// How the file's bytes are stored depends on the field. Binary and picture fields take them raw,
// and long text is decoded as UTF-8. RTF must begin with "{\rtf" and is kept as Latin-1 text, so
// each byte stays one character. Other types cannot come from a file.
bool LeggiFileCampo(const QDir& base, const FieldDef& campo, const QString& nome, QVariant& valore, QString* messaggio)
{
    QByteArray dati;
    QString perche;
    if (!LeggiFileInterno(base, nome, dati, &perche))
        return Fallito(messaggio, QStringLiteral("campo %1: %2").arg(campo.name, perche));
    switch (campo.type) {
    case FieldType::Blob:
    case FieldType::Graphic:
        valore = dati;
        return true;
    case FieldType::FmtMemo:
        if (!dati.startsWith("{\\rtf"))
            return Fallito(messaggio, QStringLiteral("campo %1: \"%2\" non è un testo RTF").arg(campo.name, nome));
        valore = QString::fromLatin1(dati);
        return true;
    case FieldType::Memo:
        valore = QString::fromUtf8(dati);
        return true;
    default:
        return Fallito(messaggio, QStringLiteral("campo %1: un file vale solo per testi lunghi, RTF e dati binari").arg(campo.name));
    }
}

// A rich text written as a list of plain paragraphs becomes the program's RTF;
// an article's opens with the heading of a new article.
bool ParagrafiCampo(const FieldDef& campo, const QJsonArray& elenco, bool articolo, QVariant& valore, QString* messaggio)
{
    // Every entry must be a string. articolo comes from the source's "articoli" list and adds the
    // new-article heading before the paragraphs.
    QStringList paragrafi;
    for (const QJsonValue& p : elenco) {
        if (!p.isString())
            return Fallito(messaggio, QStringLiteral("campo %1: i paragrafi devono essere testi").arg(campo.name));
        paragrafi << p.toString();
    }
    valore = QString::fromLatin1(articolo ? RtfArticolo(paragrafi) : RtfParagrafi(paragrafi));
    return true;
}

bool LeggiCampi(const QJsonValue& valore, tables::TableDef& def, QString* messaggio)
{
    // Each entry gives a name, a type and an optional size, which reads as 0 when missing. An
    // unknown type name fails the read, and fields keep the order of the list.
    if (!valore.isArray() || valore.toArray().isEmpty())
        return Fallito(messaggio, QStringLiteral("\"campi\" deve essere un elenco non vuoto"));
    for (const QJsonValue& v : valore.toArray()) {
        const QJsonObject o = v.toObject();
        const QString dove = QStringLiteral("campo %1").arg(o.value(QStringLiteral("nome")).toString());
        if (!ChiaviAmmesse(o, {QStringLiteral("nome"), QStringLiteral("tipo"), QStringLiteral("dimensione")}, dove, messaggio))
            return false;
        const FieldType tipo = tables::fieldTypeFromName(o.value(QStringLiteral("tipo")).toString());
        if (tipo == FieldType::Unknown)
            return Fallito(messaggio, QStringLiteral("%1: tipo \"%2\" sconosciuto").arg(dove, o.value(QStringLiteral("tipo")).toString()));
        def.fields << tables::makeField(o.value(QStringLiteral("nome")).toString(), tipo,
                                         o.value(QStringLiteral("dimensione")).toInt());
    }
    return true;
}

bool LeggiIndici(const QJsonValue& valore, tables::TableDef& def, QString* messaggio)
{
    // A missing "indici" reads as an empty array and gives no indexes. Options are combined as
    // flags, and "campi" is passed to makeIndex as one string.
    if (!valore.isUndefined() && !valore.isArray())
        return Fallito(messaggio, QStringLiteral("\"indici\" deve essere un elenco"));
    for (const QJsonValue& v : valore.toArray()) {
        const QJsonObject o = v.toObject();
        const QString nome = o.value(QStringLiteral("nome")).toString();
        const QString dove = QStringLiteral("indice \"%1\"").arg(nome);
        if (!ChiaviAmmesse(o, {QStringLiteral("nome"), QStringLiteral("campi"), QStringLiteral("opzioni")}, dove, messaggio))
            return false;
        int opzioni = 0;
        for (const QJsonValue& opzione : o.value(QStringLiteral("opzioni")).toArray()) {
            const QString testo = opzione.toString();
            if (testo == QLatin1String("primario"))
                opzioni |= tables::IndexPrimary;
            else if (testo == QLatin1String("univoco"))
                opzioni |= tables::IndexUnique;
            else if (testo == QLatin1String("discendente"))
                opzioni |= tables::IndexDescending;
            else if (testo == QLatin1String("ignoramaiuscole"))
                opzioni |= tables::IndexCaseInsensitive;
            else
                return Fallito(messaggio, QStringLiteral("%1: opzione \"%2\" sconosciuta").arg(dove, testo));
        }
        def.indexes << tables::makeIndex(nome, o.value(QStringLiteral("campi")).toString(), opzioni);
    }
    return true;
}

using Riga = QList<std::pair<int, QVariant>>;

// "articoli": the rich-text fields that hold article texts.
bool CampiArticolo(const QJsonValue& valore, const tables::TableDef& def, QSet<int>& indici, QString* messaggio)
{
    // A missing "articoli" means no field gets the article heading. Each name listed must be a
    // formatted-text field of the definition.
    if (valore.isUndefined())
        return true;
    if (!valore.isArray())
        return Fallito(messaggio, QStringLiteral("\"articoli\" deve essere un elenco di campi"));
    for (const QJsonValue& v : valore.toArray()) {
        const int indice = def.fieldIndex(v.toString());
        if (indice < 0 || def.fields.at(indice).type != FieldType::FmtMemo)
            return Fallito(messaggio, QStringLiteral("\"articoli\": \"%1\" non è un campo di testo formattato").arg(v.toString()));
        indici.insert(indice);
    }
    return true;
}

bool RigheDaJson(const QJsonArray& elenco, const QDir& base, const QSet<int>& articoli, SorgenteTabella& s,
                 QString* messaggio)
{
    for (int n = 0; n < elenco.size(); ++n) {
        if (!elenco.at(n).isObject())
            return Fallito(messaggio, QStringLiteral("riga %1: deve essere un oggetto").arg(n + 1));
        const QJsonObject o = elenco.at(n).toObject();
        Riga riga;
        for (auto it = o.begin(); it != o.end(); ++it) {
            const int indice = s.definizione.fieldIndex(it.key());
            if (indice < 0)
                return Fallito(messaggio, QStringLiteral("riga %1: campo \"%2\" sconosciuto").arg(n + 1).arg(it.key()));
            const FieldDef& campo = s.definizione.fields.at(indice);
            const QJsonValue v = it.value();
            QVariant valore;
            QString perche;
            bool ok = true;
            // The value's JSON type picks the conversion, tried in this order. Null leaves an
            // invalid value, which ScriviValore clears, and {"file": name} reads a file. An array
            // in a formatted-text field is a list of paragraphs, and true or false go through as
            // text. A whole number becomes its integer text, so 15 in a BCD field gives "15" and
            // then 1500 hundredths. A string is converted as written. A number with decimals is
            // refused and must be written as text.
            if (v.isNull())
                ok = true;
            else if (v.isObject() && v.toObject().keys() == QStringList{QStringLiteral("file")})
                ok = LeggiFileCampo(base, campo, v.toObject().value(QStringLiteral("file")).toString(), valore, &perche);
            else if (v.isArray() && campo.type == FieldType::FmtMemo)
                ok = ParagrafiCampo(campo, v.toArray(), articoli.contains(indice), valore, &perche);
            else if (v.isBool())
                ok = ConvertiValore(campo, v.toBool() ? QStringLiteral("true") : QStringLiteral("false"), valore, &perche);
            else if (v.isDouble() && v.toDouble() == double(qint64(v.toDouble())))
                ok = ConvertiValore(campo, QString::number(qint64(v.toDouble())), valore, &perche);
            else if (v.isString())
                ok = ConvertiValore(campo, v.toString(), valore, &perche);
            else
                ok = Fallito(&perche, QStringLiteral("campo %1: valore non ammesso (numeri con decimali vanno scritti come testo)").arg(campo.name));
            if (!ok)
                return Fallito(messaggio, QStringLiteral("riga %1: %2").arg(n + 1).arg(perche));
            // Only the keys present in the object are listed, so fields left out stay unset in the
            // row.
            riga.append({indice, valore});
        }
        s.righe << riga;
    }
    return true;
}

bool RigheDaCsv(const QString& nomeCsv, const QDir& base, SorgenteTabella& s, QString* messaggio)
{
    QByteArray dati;
    if (!LeggiFileInterno(base, nomeCsv, dati, messaggio))
        return false;
    QList<QStringList> righe;
    QString perche;
    if (!LeggiCsv(QString::fromUtf8(dati), righe, &perche))
        return Fallito(messaggio, QStringLiteral("%1: %2").arg(nomeCsv, perche));
    if (righe.isEmpty())
        return Fallito(messaggio, QStringLiteral("%1: manca la riga dei nomi dei campi").arg(nomeCsv));
    QList<int> colonne;
    QList<bool> daFile;
    // The header names the field of each column. A name ending in "@file" marks a column whose
    // cells are file names, so "IMMAGINE@file" fills IMMAGINE from the named files.
    for (QString nome : righe.first()) {
        const bool file = nome.endsWith(QLatin1String("@file"));
        if (file)
            nome.chop(5);
        const int indice = s.definizione.fieldIndex(nome.trimmed());
        if (indice < 0)
            return Fallito(messaggio, QStringLiteral("%1: campo \"%2\" sconosciuto").arg(nomeCsv, nome));
        colonne << indice;
        daFile << file;
    }
    for (int n = 1; n < righe.size(); ++n) {
        const QStringList& celle = righe.at(n);
        // Row numbers count the header as 1 and leave out the blank lines LeggiCsv dropped, so
        // they can differ from the file's line numbers.
        if (celle.size() != colonne.size())
            return Fallito(messaggio, QStringLiteral("%1, riga %2: %3 celle invece di %4")
                                         .arg(nomeCsv).arg(n + 1).arg(celle.size()).arg(colonne.size()));
        Riga riga;
        for (int c = 0; c < celle.size(); ++c) {
            const FieldDef& campo = s.definizione.fields.at(colonne.at(c));
            QVariant valore;
            // An empty cell stays an invalid value and is cleared when written. A CSV therefore
            // cannot hold an empty string apart from a null.
            const bool ok = celle.at(c).isEmpty() ? true
                            : daFile.at(c)        ? LeggiFileCampo(base, campo, celle.at(c), valore, &perche)
                                                  : ConvertiValore(campo, celle.at(c), valore, &perche);
            if (!ok)
                return Fallito(messaggio, QStringLiteral("%1, riga %2: %3").arg(nomeCsv).arg(n + 1).arg(perche));
            riga.append({colonne.at(c), valore});
        }
        s.righe << riga;
    }
    return true;
}

// The layout of a document table, as the program creates it.
bool StrutturaDocumento(const QString& nome, tables::TableDef& def, QString* messaggio)
{
    if (!DefinizioneTabellaDocumento(nome, QString(), &def))
        return Fallito(messaggio, QStringLiteral("struttura \"%1\" sconosciuta (INDICE, DATI, QUADRO, VARIABILI)").arg(nome));
    return true;
}

// The rows of an article tree in the INDICE layout.
bool RigheDaAlbero(const QString& file, const QDir& base, SorgenteTabella& s, QString* messaggio)
{
    QList<NodoAlbero> nodi;
    if (!LeggiAlbero(base, file, nodi, messaggio))
        return false;
    const tables::TableDef& def = s.definizione;
    // The layout must have every field written below. STATO 0 and MODIFICATO false are set on
    // every node, and TESTO only when the node has text.
    for (const char* nome : {"PADRE", "ORDINE", "IDUNICO", "TITOLO", "TESTO", "SALTOPAGINA", "STATO", "MODIFICATO"}) {
        if (def.fieldIndex(QLatin1String(nome)) < 0)
            return Fallito(messaggio, QStringLiteral("%1: la struttura non ha il campo %2").arg(file, QLatin1String(nome)));
    }
    auto campo = [&](const char* nome) { return def.fieldIndex(QLatin1String(nome)); };
    for (const NodoAlbero& n : nodi) {
        Riga riga{{campo("PADRE"), n.padre}, {campo("ORDINE"), n.ordine}, {campo("IDUNICO"), n.id},
                  {campo("TITOLO"), n.titolo}, {campo("SALTOPAGINA"), n.saltoPagina}, {campo("STATO"), 0},
                  {campo("MODIFICATO"), false}};
        const QByteArray rtf = TestoArticolo(n);
        if (!rtf.isEmpty())
            riga.append({campo("TESTO"), QString::fromLatin1(rtf)});
        s.righe << riga;
    }
    return true;
}

} // namespace

bool LeggiFileInterno(const QDir& base, const QString& nome, QByteArray& dati, QString* messaggio)
{
    // The name is cleaned before the test, so "a/../b" reads "b", while "a/../../x" becomes "../x"
    // and is refused. Empty and absolute names are refused as well.
    const QString pulito = QDir::cleanPath(nome);
    if (nome.isEmpty() || QDir::isAbsolutePath(pulito) || pulito == QLatin1String("..")
        || pulito.startsWith(QLatin1String("../")))
        return Fallito(messaggio, QStringLiteral("il file \"%1\" è fuori dalla cartella delle sorgenti").arg(nome));
    return LeggiFile(base.filePath(pulito), dati, messaggio);
}

bool ConvertiValore(const FieldDef& campo, const QString& testo, QVariant& valore, QString* messaggio)
{
    auto sbagliato = [&](const QString& atteso) {
        return Fallito(messaggio, QStringLiteral("campo %1: \"%2\" non è %3").arg(campo.name, testo, atteso));
    };
    switch (campo.type) {
    case FieldType::String:
        // A size of 0 puts no limit on the length.
        if (campo.size > 0 && testo.size() > campo.size)
            return Fallito(messaggio, QStringLiteral("campo %1: il testo supera %2 caratteri").arg(campo.name).arg(campo.size));
        valore = testo;
        return true;
    case FieldType::Memo:
    case FieldType::FmtMemo:
        valore = testo;
        return true;
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::AutoInc: {
        bool ok = false;
        const qint64 n = testo.toLongLong(&ok);
        // Smallint takes -32768 to 32767, and the other integer types take the 32-bit signed
        // range.
        const qint64 limite = campo.type == FieldType::Smallint ? 32767 : 2147483647;
        if (!ok || n > limite || n < -limite - 1)
            return sbagliato(QStringLiteral("un numero intero ammesso"));
        valore = n;
        return true;
    }
    case FieldType::Boolean:
        // Only the lowercase words true and false are accepted.
        if (testo == QLatin1String("true") || testo == QLatin1String("false")) {
            valore = testo == QLatin1String("true");
            return true;
        }
        return sbagliato(QStringLiteral("true o false"));
    case FieldType::BCD: {
        // Exact decimal text to hundredths: never through floating point.
        static const QRegularExpression forma(QStringLiteral("^(-?)(\\d{1,16})(?:\\.(\\d{1,2}))?$"));
        const auto m = forma.match(testo);
        if (!m.hasMatch())
            return sbagliato(QStringLiteral("un importo come 1234.56"));
        // Accepts up to 16 whole digits and up to 2 decimals, scaled to hundredths with the
        // decimals padded on the right. For example, "-12.5" gives 12*100 + 50 = 1250, then -1250.
        // Forms such as "12.", ".5" or "1,5" do not match.
        const qint64 centesimi = m.captured(2).toLongLong() * 100 + m.captured(3).leftJustified(2, u'0').toLongLong();
        valore = m.captured(1).isEmpty() ? centesimi : -centesimi;
        return true;
    }
    case FieldType::Float: {
        bool ok = false;
        const double d = testo.toDouble(&ok);
        if (!ok)
            return sbagliato(QStringLiteral("un numero"));
        valore = d;
        return true;
    }
    case FieldType::Date: {
        const QDate d = QDate::fromString(testo, Qt::ISODate);
        if (!d.isValid())
            return sbagliato(QStringLiteral("una data aaaa-mm-gg"));
        valore = d;
        return true;
    }
    case FieldType::Time: {
        const QTime t = QTime::fromString(testo, Qt::ISODate);
        if (!t.isValid())
            return sbagliato(QStringLiteral("un'ora hh:mm:ss"));
        valore = t;
        return true;
    }
    case FieldType::DateTime: {
        const QDateTime t = QDateTime::fromString(testo, Qt::ISODate);
        if (!t.isValid())
            return sbagliato(QStringLiteral("una data e ora aaaa-mm-ggThh:mm:ss"));
        valore = t;
        return true;
    }
    default:
        return Fallito(messaggio, QStringLiteral("campo %1: questo tipo si legge solo da un file").arg(campo.name));
    }
}

bool LeggiSorgenteTabella(const QString& fileJson, SorgenteTabella& sorgente, QString* messaggio)
{
    // The output is reset first, and the table is named from the file without its last extension,
    // so "ARTICOLI.json" gives ARTICOLI.
    sorgente = SorgenteTabella();
    const QFileInfo info(fileJson);
    sorgente.nome = info.completeBaseName();
    auto fallito = [&](const QString& perche) { return Fallito(messaggio, QStringLiteral("%1: %2").arg(fileJson, perche)); };

    QByteArray dati;
    QString perche;
    // LeggiFile's message already names the file, so it is not prefixed again.
    if (!LeggiFile(fileJson, dati, &perche))
        return Fallito(messaggio, perche);
    QJsonParseError jsonErrore;
    const QJsonDocument doc = QJsonDocument::fromJson(dati, &jsonErrore);
    if (!doc.isObject())
        return fallito(QStringLiteral("JSON non valido alla posizione %1 (%2)").arg(jsonErrore.offset).arg(jsonErrore.errorString()));
    const QJsonObject radice = doc.object();
    if (!ChiaviAmmesse(radice, {QStringLiteral("descrizione"), QStringLiteral("campi"), QStringLiteral("indici"), QStringLiteral("struttura"),
                                QStringLiteral("righe"), QStringLiteral("albero"), QStringLiteral("articoli")},
                       QStringLiteral("tabella"), &perche))
        return fallito(perche);
    if (!tables::validName(sorgente.nome))
        return fallito(QStringLiteral("nome di tabella non valido"));
    // Files and CSV sources named in the JSON are looked up relative to the JSON's own folder.
    const QDir base = info.absoluteDir();
    // A named document layout replaces explicit fields and indexes, and the two cannot be mixed.
    // Either way, the definition is validated before any row is read.
    if (radice.contains(QStringLiteral("struttura"))) {
        if (radice.contains(QStringLiteral("campi")) || radice.contains(QStringLiteral("indici")))
            return fallito(QStringLiteral("\"struttura\" esclude \"campi\" e \"indici\""));
        if (!StrutturaDocumento(radice.value(QStringLiteral("struttura")).toString(), sorgente.definizione, &perche))
            return fallito(perche);
    } else if (!LeggiCampi(radice.value(QStringLiteral("campi")), sorgente.definizione, &perche)
               || !LeggiIndici(radice.value(QStringLiteral("indici")), sorgente.definizione, &perche))
        return fallito(perche);
    if (!sorgente.definizione.validate(&perche))
        return fallito(perche);

    // Read before the rows, because RigheDaJson needs them to decide which paragraph lists get the
    // article heading.
    QSet<int> articoli;
    if (!CampiArticolo(radice.value(QStringLiteral("articoli")), sorgente.definizione, articoli, &perche))
        return fallito(perche);
    const QJsonValue righe = radice.value(QStringLiteral("righe"));
    const QJsonValue albero = radice.value(QStringLiteral("albero"));
    bool ok = true;
    // "albero" and "righe" exclude each other, and with neither the table is created empty.
    // "righe" must be either an array of row objects or an object holding only "csv".
    if (!albero.isUndefined())
        ok = righe.isUndefined() ? RigheDaAlbero(albero.toString(), base, sorgente, &perche)
                                 : Fallito(&perche, QStringLiteral("\"albero\" esclude \"righe\""));
    else if (righe.isUndefined())
        ok = true;
    else if (righe.isArray())
        ok = RigheDaJson(righe.toArray(), base, articoli, sorgente, &perche);
    else if (righe.isObject() && righe.toObject().keys() == QStringList{QStringLiteral("csv")})
        ok = RigheDaCsv(righe.toObject().value(QStringLiteral("csv")).toString(), base, sorgente, &perche);
    else
        ok = Fallito(&perche, QStringLiteral("\"righe\" deve essere un elenco o {\"csv\": file}"));
    // The || short-circuits, so the message is built only on failure.
    return ok || fallito(perche);
}
