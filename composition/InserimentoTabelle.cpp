#include "InserimentoTabelle.h"

#include "RoutineTesto.h"
#include "richtext/RichFormat.h"
#include "richtext/TextControlModel.h"
#include "tables/Table.h"

#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

int TogliParolaChiave(richtext::TextControlModel& tx, const QString& parola, int da)
{
    const int p = tx.find(parola, std::max(0, da), richtext::FindMatchCase | richtext::FindNoMessageBox);
    if (p < 0)
        return -1;
    tx.setSelStart(p);
    tx.setSelLength(int(parola.size()));
    tx.setSelText(QString());
    return p;
}

QByteArray TagliaCoda(richtext::TextControlModel& tx, int da)
{
    tx.setSelStart(std::min(da, tx.textLength()));
    tx.setSelLength(-1);
    QByteArray coda;
    if (tx.selLength() > 0) {
        coda = tx.rtfSelText();
        tx.setSelText(QString());
    }
    VaiAllaFine(tx);
    return coda;
}

void RimettiCoda(richtext::TextControlModel& tx, const QByteArray& coda)
{
    VaiAllaFine(tx);
    if (!coda.isEmpty())
        ScriviRTF(tx, coda, true);
}

void VaiAllaFine(richtext::TextControlModel& tx) { tx.setSelStart(tx.textLength()); }

int TitoloSottolineato(richtext::TextControlModel& tx, const QString& titolo, bool aCapo)
{
    VaiAllaFine(tx);
    const int inizio = tx.textLength() + (aCapo ? 1 : 0);
    tx.setFontBold(1);
    tx.setFontUnderline(1);
    InserisciTesto(tx, (aCapo ? QStringLiteral("\r\n") : QString()) + titolo, -1);
    tx.setFontBold(0);
    tx.setFontUnderline(0);
    InserisciTesto(tx, QStringLiteral("\r\n\r\n"), -1);
    return inizio;
}

namespace {

void TieniConIlSeguente(const QTextBlock& b)
{
    QTextBlockFormat tieni;
    tieni.setProperty(richtext::KeepWithNext, true);
    QTextCursor(b).mergeBlockFormat(tieni);
}

} // namespace

void TieniTitoloConIlSeguito(richtext::TextControlModel& tx, int titolo)
{
    for (QTextBlock b = tx.document().body()->findBlock(titolo); b.isValid(); b = b.next()) {
        TieniConIlSeguente(b);
        const QTextBlock dopo = b.next();
        if (!dopo.isValid() || dopo.length() > 1 || QTextCursor(dopo).currentTable())
            break;
    }
}

int NuovaTabella(richtext::TextControlModel& tx, int righe, const QList<Colonna>& colonne, int distanza, int pos)
{
    const int id = tx.insertTable(righe, int(colonne.size()), pos);
    if (id == 0)
        return 0;
    for (int c = 0; c < colonne.size(); ++c) {
        FormattaColonnaTabella(tx, id, c + 1, colonne[c].larghezza, colonne[c].bordi, colonne[c].spessore);
        if (distanza >= 0)
            tx.setCellAttribute(id, 0, c + 1, richtext::CellTextDistance, distanza);
    }
    return id;
}

void TieniIntestazioneConLaTabella(richtext::TextControlModel& tx, int tabella)
{
    for (int c = 1; c <= tx.tableColumns(tabella); ++c)
        TieniConIlSeguente(tx.document().body()->findBlock(tx.cellStart(tabella, 1, c) - 1));
}

void CellaInGrassetto(richtext::TextControlModel& tx, int tabella, int riga, int colonna)
{
    const int inizio = tx.cellStart(tabella, riga, colonna);
    if (inizio <= 0)
        return;
    tx.setSelStart(inizio - 1);
    tx.setSelLength(tx.cellLength(tabella, riga, colonna));
    tx.setFontBold(1);
    tx.setSelLength(0);
}

QString Percentuale(Importo perc) { return FormattaImporto(perc) + u'%'; }

QList<RigaQuadro> RigheQuadro(tables::Table& quadro, int tipo)
{
    QList<RigaQuadro> righe;
    quadro.setRange({tipo}, {tipo});
    for (quadro.first(); !quadro.eof(); quadro.next()) {
        RigaQuadro r;
        r.idUnico = quadro.fieldByName(QStringLiteral("IDUNICO")).asInteger();
        r.id = quadro.fieldByName(QStringLiteral("ID")).asString();
        r.descrizione = quadro.fieldByName(QStringLiteral("DESCRIZIONE")).asString();
        r.importo = quadro.fieldByName(QStringLiteral("IMPORTO")).asAmount();
        r.perc = quadro.fieldByName(QStringLiteral("PERC")).asAmount();
        r.scorporabile = quadro.fieldByName(QStringLiteral("SCORPORABILE")).asBoolean();
        righe << r;
    }
    quadro.cancelRange();
    return righe;
}
