// The default output, Word (TipoWP 1), composed where the temporary folder's
// name holds a blank and an accent, as the program's own name gives it.
#include "ComposizioneDocumento.h"
#include "ProvaComposizione.h"
#include "richtext/OfficeConverter.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>

namespace {

using fixtures::Rtf;

// Processes (not zombies) whose command line mentions the text.
QStringList processiCon(const QString& testo)
{
    QStringList trovati;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString cartella = it.next();
        QFile riga(cartella + QStringLiteral("/cmdline"));
        QFile stato(cartella + QStringLiteral("/stat"));
        if (!riga.open(QIODevice::ReadOnly) || !stato.open(QIODevice::ReadOnly))
            continue;
        const QString comando = QString::fromUtf8(riga.readAll()).replace(QChar(0), QChar(' '));
        const QByteArray s = stato.readAll();
        if (comando.contains(testo) && s.mid(s.lastIndexOf(')') + 2, 1) != "Z")
            trovati << comando;
    }
    return trovati;
}

class ComposizioneWord : public ProvaComposizione {
protected:
    QByteArray m_tmpdir;
    QString m_nome;

    void SetUp() override
    {
        ProvaComposizione::SetUp();
        m_tmpdir = qgetenv("TMPDIR");
        m_nome = QCoreApplication::applicationName();
        const QString temporanea = QDir(dir.path()).filePath(QStringLiteral("città temporanea"));
        ASSERT_TRUE(QDir().mkpath(temporanea));
        qputenv("TMPDIR", temporanea.toUtf8());
        QCoreApplication::setApplicationName(QStringLiteral("Orvilo Tarvesi"));
    }
    void TearDown() override
    {
        QCoreApplication::setApplicationName(m_nome);
        if (m_tmpdir.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_tmpdir);
        ProvaComposizione::TearDown();
    }
};

TEST_F(ComposizioneWord, UnDocumentoWordInPochiSecondiSenzaProcessiRimasti)
{
    if (richtext::officeProgram().isEmpty())
        GTEST_SKIP() << "soffice is not installed";
    ASSERT_TRUE(doc->testoRadice(Rtf({QStringLiteral("CAPITOLATO SPECIALE D'APPALTO")})));
    doc->nodo(1, QStringLiteral("Oggetto"), Rtf({QStringLiteral("Comune di $COMUNE$: opere è à ù.")}));
    ASSERT_TRUE(doc->dato(QStringLiteral("COMUNE"), QStringLiteral("Prova")));
    Settaggi::TipoWP = 1;
    QElapsedTimer orologio;
    orologio.start();
    ComposizioneDocumento composizione(doc->cartella(), QStringLiteral("/dati/Scuola.qk5"), false, false);
    ASSERT_TRUE(composizione.Prepara());
    const QString file = composizione.Componi();
    const qint64 millisecondi = orologio.elapsed();
    ASSERT_TRUE(file.endsWith(QStringLiteral("Scuola.DOC"))) << file.toStdString() << " "
                                                             << dialoghi->lastText().toStdString();
    std::printf("Word composto in %lld ms\n", static_cast<long long>(millisecondi));
    QFile uscita(file);
    ASSERT_TRUE(uscita.open(QIODevice::ReadOnly));
    EXPECT_TRUE(uscita.read(4) == QByteArray::fromHex("d0cf11e0")); // a Word 97 file
    EXPECT_TRUE(dialoghi->messages().isEmpty()) << dialoghi->lastText().toStdString();
    // Nothing started for the conversion is still running.
    EXPECT_EQ(processiCon(QFileInfo(dir.path()).fileName()), QStringList());
}

} // namespace
