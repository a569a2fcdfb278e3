#include "PraticaFixture.h"

#include "Settaggi.h"
#include "tables/Database.h"
#include "tables/Table.h"

#include <QCoreApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QTreeWidget>

namespace praticatest {

FinestraProva::FinestraProva()
    : area(new QMdiArea(&principale))
{
    principale.setCentralWidget(area);
    principale.setWindowTitle(QStringLiteral("Orvilo Tarvesi"));
    principale.resize(1000, 700);
}

void Pratica::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    m_temp = Settaggi::TempPath;
    m_data = Settaggi::DataPath;
    m_system = Settaggi::SystemPath;
    m_cwd = QDir::currentPath();
    QDir root(dir.path());
    for (const char* c : {"temp", "dati", "sistema/2018"})
        ASSERT_TRUE(root.mkpath(QString::fromLatin1(c)));
    Settaggi::TempPath = root.filePath(QStringLiteral("temp"));
    Settaggi::DataPath = root.filePath(QStringLiteral("dati"));
    Settaggi::SystemPath = root.filePath(QStringLiteral("sistema"));
    // The shipped questionnaire's layout, with one visible question.
    tables::TableDef def;
    def.fields << tables::makeField(QStringLiteral("IDUNICO"), tables::FieldType::Integer)
               << tables::makeField(QStringLiteral("RISPOSTA"), tables::FieldType::String, 250)
               << tables::makeField(QStringLiteral("COMEDOMANDA"), tables::FieldType::Integer)
               << tables::makeField(QStringLiteral("VISIBILEINPRATICA"), tables::FieldType::Boolean);
    def.indexes << tables::makeIndex(QString(), QStringLiteral("IDUNICO"), tables::IndexPrimary | tables::IndexUnique);
    const QString master = QDir(Settaggi::SystemPath).filePath(QStringLiteral("2018"));
    ASSERT_TRUE(tables::createTable(master, QStringLiteral("DOMANDE"), def));
    {
        tables::Table t;
        t.setDatabaseName(master);
        t.setTableName(QStringLiteral("DOMANDE"));
        ASSERT_TRUE(t.open());
        t.append();
        t.fieldByName(QStringLiteral("IDUNICO")).setInteger(1);
        t.fieldByName(QStringLiteral("VISIBILEINPRATICA")).setBoolean(true);
        ASSERT_TRUE(t.post());
    }
    dialoghi = std::make_unique<ui::ScriptedDialogs>();
    finestra = std::make_unique<FinestraProva>();
    finestra->principale.show();
}

void Pratica::TearDown()
{
    chiudiTutto();
    finestra.reset();
    dialoghi.reset();
    Settaggi::TempPath = m_temp;
    Settaggi::DataPath = m_data;
    Settaggi::SystemPath = m_system;
    Settaggi::FileInUso.clear();
    QDir::setCurrent(m_cwd);
}

void Pratica::chiudiTutto()
{
    if (!finestra)
        return;
    for (QMdiSubWindow* s : finestra->area->subWindowList()) {
        if (auto* p = qobject_cast<TPraticaForm*>(s->widget()))
            p->ImpostaModificato(false);
        delete s;
    }
}

QString Pratica::dati(const QString& nome) const { return QDir(Settaggi::DataPath).filePath(nome); }

QStringList Pratica::cartelleLavoro() const
{
    return QDir(Settaggi::TempPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

TPraticaForm* Pratica::nuovo()
{
    EXPECT_TRUE(NuovoDocumento(*finestra, Mittente::Nuovo)) << dialoghi->lastText().toStdString();
    TPraticaForm* p = attiva();
    EXPECT_NE(p, nullptr);
    return p;
}

int Pratica::aggiungiArticolo(TPraticaForm& p, int padre, const QString& titolo, const QByteArray& testo)
{
    tables::Table& t = p.TableINDICE;
    p.TXTextControl1Exit();
    t.append();
    t.fieldByName(QStringLiteral("PADRE")).setInteger(padre);
    t.fieldByName(QStringLiteral("ORDINE")).setInteger(t.recordCount() + 1);
    t.fieldByName(QStringLiteral("TITOLO")).setString(titolo);
    if (!testo.isEmpty())
        t.fieldByName(QStringLiteral("TESTO")).setBytes(testo);
    EXPECT_TRUE(t.post());
    const int id = t.fieldByName(QStringLiteral("IDUNICO")).asInteger();
    p.RiempiAlbero();
    EXPECT_TRUE(p.VaiArticolo(id));
    return id;
}

bool Pratica::salvaCome(const QString& nome)
{
    dialoghi->setNextFileName(dati(nome));
    return SalvaDocumento(*finestra, AzioneSalvataggio::SalvaConNome);
}

void Pratica::chiudiDopoLaDomanda()
{
    QMdiSubWindow* sub = finestra->area->currentSubWindow();
    ASSERT_TRUE(sub);
    dialoghi->setNextAnswer(ui::Button::Cancel);
    EXPECT_FALSE(sub->close());
    EXPECT_EQ(dialoghi->lastText(), QStringLiteral("Salvare le modifiche a Nuovo documento?"));
    dialoghi->setNextAnswer(ui::Button::No);
    EXPECT_TRUE(sub->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace praticatest
