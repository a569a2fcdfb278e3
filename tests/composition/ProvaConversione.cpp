#include "ProvaConversione.h"

#include "ContenitoreDocumento.h"
#include "Settaggi.h"
#include "tables/Database.h"
#include "tables/Table.h"

#include <QDir>


using fixtures::RigaParadox;

void ProvaConversione::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    m_temp = Settaggi::TempPath;
    m_data = Settaggi::DataPath;
    m_system = Settaggi::SystemPath;
    QDir root(dir.path());
    for (const char* c : {"vecchie", "dati", "temp", "registro", "estratti", "sistema/2018"})
        ASSERT_TRUE(root.mkpath(QString::fromLatin1(c)));
    Settaggi::TempPath = percorso(QStringLiteral("temp"));
    Settaggi::DataPath = percorso(QStringLiteral("dati"));
    Settaggi::SystemPath = percorso(QStringLiteral("sistema"));
    registro = std::make_unique<testsupport::ScopedEnv>("TAVRIN_REGISTRY", QFile::encodeName(percorso(QStringLiteral("registro"))));
    dialoghi = std::make_unique<ui::ScriptedDialogs>();
}

void ProvaConversione::TearDown()
{
    dialoghi.reset();
    registro.reset();
    Settaggi::TempPath = m_temp;
    Settaggi::DataPath = m_data;
    Settaggi::SystemPath = m_system;
    Settaggi::FileInUso.clear();
}

QString ProvaConversione::percorso(const QString& relativo) const { return QDir(dir.path()).filePath(relativo); }

QString ProvaConversione::documento(const QString& nome) const
{
    return QDir(Settaggi::DataPath).filePath(nome + QStringLiteral(".QK5"));
}

QStringList ProvaConversione::cartelleLavoro() const
{
    return QDir(Settaggi::TempPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

QString ProvaConversione::estrai(const QString& fileDocumento)
{
    const QString cartella = percorso(QStringLiteral("estratti/%1").arg(++m_estratti));
    QDir().mkpath(cartella);
    QString lavoro;
    QString errore;
    EXPECT_TRUE(ApriDocumentoZip(fileDocumento, true, lavoro, &errore)) << errore.toStdString();
    for (const QString& f : QDir(lavoro).entryList(QDir::Files))
        QFile::rename(QDir(lavoro).filePath(f), QDir(cartella).filePath(f));
    QDir(lavoro).removeRecursively();
    return cartella;
}

QByteArray ProvaConversione::testoLungo(int lunghezza, char seme)
{
    QByteArray t;
    for (int i = 0; t.size() < lunghezza; ++i)
        t += QByteArray("{\\rtf1 riga ") + QByteArray::number(i) + ' ' + seme + "\\par}";
    return t.left(lunghezza);
}

void ProvaConversione::scriviPratica(const QString& nome)
{
    const QDir cartella(QDir(vecchie()).filePath(nome));
    ASSERT_TRUE(QDir().mkpath(cartella.path()));
    QString e;
    // Memos of every size: in the record, in a shared block, in blocks of their own.
    ASSERT_TRUE(fixtures::ScriviTabellaParadox(
        cartella.filePath(QStringLiteral("QUADRO.DB")), fixtures::CampiQUADRO(),
        {RigaParadox{1, 1, QStringLiteral("1"), QStringLiteral("DEMOLIZIONI"), 1234.56, 12.5, true, QStringLiteral("via")},
         RigaParadox{3, 1, QVariant(), QString::fromLatin1(testoLungo(150, 'q')), 1.005, -0.125, false, QVariant()}},
        &e))
        << e.toStdString();
    ASSERT_TRUE(fixtures::ScriviTabellaParadox(
        cartella.filePath(QStringLiteral("INDICE.DB")), fixtures::CampiINDICE(),
        {RigaParadox{10, 0, 1, QStringLiteral("CAPITOLATO"), QByteArray("{\\rtf1 radice\\par}"), false, 0},
         RigaParadox{30, 20, 1, QStringLiteral("Articolo primo"), testoLungo(9000, 'a'), true, 1},
         RigaParadox{20, 10, 1, QStringLiteral("Capitolo"), testoLungo(700, 'c'), false, 0},
         RigaParadox{40, 20, 2, QStringLiteral("Articolo secondo"), QVariant(), false, 2},
         RigaParadox{50, 99, 1, QStringLiteral("Orfano"), testoLungo(3000, 'o'), false, 0}},
        &e))
        << e.toStdString();
    ASSERT_TRUE(fixtures::ScriviTabellaParadox(
        cartella.filePath(QStringLiteral("DATI.DB")), fixtures::CampiDATI(),
        {RigaParadox{QStringLiteral("Città di Prova"), QStringLiteral("TO"), QString::fromLatin1(testoLungo(5000, 'g')),
                     QDate(2023, 3, 15), 120, 1500000.25, 100.5, true, QStringLiteral("nota")}},
        &e))
        << e.toStdString();
    ASSERT_TRUE(fixtures::ScriviTabellaParadox(
        cartella.filePath(QStringLiteral("VARIABILI.DB")), fixtures::CampiVARIABILI(),
        {RigaParadox{QStringLiteral("IMPRESA"), QString::fromUtf8("Rossi – «€» & C.")},
         RigaParadox{QStringLiteral("LUOGO"), QStringLiteral("Torino")}},
        &e))
        << e.toStdString();
}
