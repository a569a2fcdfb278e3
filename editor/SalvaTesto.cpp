#include "SalvaTesto.h"

#include "ErroreSemplice.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QProcess>
#include <QWidget>

int FormatoSalvataggio(const QString& file)
{
    const QString fine = file.right(3).toUpper();
    if (fine == QLatin1String("RTF"))
        return richtext::SaveRtf;
    if (fine == QLatin1String("HTM") || fine == QLatin1String("TML"))
        return richtext::SaveHtml;
    if (fine == QLatin1String("TXT"))
        return richtext::SaveText;
    if (fine == QLatin1String("DOC"))
        return richtext::SaveDoc;
    if (fine == QLatin1String("PDF"))
        return richtext::SavePdf;
    return richtext::SaveOwn;
}

QByteArray IntestazioneDocumentoQuillet(const richtext::TextControlModel& tx, quint8 byteIntestazione)
{
    QByteArray header;
    QDataStream out(&header, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << qint32(700) << byteIntestazione << quint8(1) << qint32(tx.pageMarginL()) << qint32(tx.pageMarginT())
        << qint32(tx.pageMarginR()) << qint32(tx.pageMarginB()) << qint32(tx.pageHeight()) << qint32(tx.pageWidth())
        << quint16(0);
    return header;
}

bool SalvaTestoSuFile(const QString& file, quint8 byteIntestazione, QWidget* form, richtext::TextControlModel& tx,
                      bool impostaTitolo)
{
    const int formato = FormatoSalvataggio(file);
    const int selStart = tx.selStart();
    QString errore;
    const QByteArray prima = formato == richtext::SaveOwn ? IntestazioneDocumentoQuillet(tx, byteIntestazione) : QByteArray();
    const bool ok = tx.save(file, formato, &errore, prima);
    if (formato != richtext::SaveOwn)
        tx.setSelStart(selStart);
    if (!ok) {
        QString testo = QStringLiteral("Errore nel salvare il file ") + file;
        if (!errore.isEmpty())
            testo += QStringLiteral("\r\n") + errore;
        MessaggioErroreSemplice(testo);
        return false;
    }
    if (impostaTitolo && form && formato != richtext::SavePdf && qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        form->setWindowTitle(QFileInfo(file).fileName().toUpper());
    return true;
}

QStringList ArgomentiQuillet(const QString& argomenti, const QString& campi)
{
    QStringList lista = QProcess::splitCommand(argomenti);
    if (!campi.isEmpty()) {
        if (!campi.startsWith(QLatin1String("/EF5:")) && QFileInfo(campi).isFile())
            lista << QStringLiteral("/FIELDS:") + campi;
        else
            lista << campi;
    }
    return lista;
}

int AvviaQuillet(const QString& cartella, const QString& argomenti, const QString& campi,
                 const QString& cartellaLavoro)
{
    const QString programma = QDir(cartella).filePath(QStringLiteral("Quillet"));
    if (!QFileInfo(programma).isFile())
        return 2;
    if (!QProcess::startDetached(programma, ArgomentiQuillet(argomenti, campi), cartellaLavoro))
        return 5;
    return 33;
}
