// Command 14 of the document window: the article's text in the extended editor.
#include "PraticaFixture.h"

#include "EditorEsteso.h"
#include "EditorEstesoForm.h"
#include "InterfacceDocumento.h"
#include "richtext/TextControl.h"

#include <QAction>
#include <QTimer>

using namespace praticatest;

TEST_F(Pratica, IlComando14ModificaLArticoloNellEditorEsteso)
{
    InterfacceDocumento::EseguiEditorEsteso = EseguiEditorEsteso;
    TPraticaForm* p = nuovo();
    ASSERT_TRUE(p);
    const QByteArray testo("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Testo\\par}");
    const int a = aggiungiArticolo(*p, 1, QStringLiteral("Oggetto dell'appalto"), testo);
    aggiungiArticolo(*p, 1, QStringLiteral("Altro"));
    ASSERT_TRUE(salvaCome(QStringLiteral("Editor.qk5")));
    p->VaiArticolo(a);
    ASSERT_FALSE(p->Modificato());
    bool tastoF10 = false;
    for (const QAction* azione : p->actions())
        tastoF10 = tastoF10 || azione->shortcut() == QKeySequence(Qt::Key_F10);
    EXPECT_TRUE(tastoF10);

    // Closing without changes keeps the article as it was.
    QTimer::singleShot(0, [] { EditorEstesoForm->close(); });
    p->EseguiComando(14);
    EXPECT_FALSE(p->Modificato());

    QString titolo, cartella;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(EditorEstesoForm);
        titolo = EditorEstesoForm->windowTitle();
        cartella = EditorEstesoForm->CartellaVariabili;
        EditorEstesoForm->tx().setSelStart(EditorEstesoForm->tx().textLength());
        EditorEstesoForm->tx().setSelText(QStringLiteral(" modificato nell'editor"));
        dialoghi->setNextAnswer(ui::Button::Yes);
        EditorEstesoForm->close();
    });
    p->EseguiComando(14);
    InterfacceDocumento::EseguiEditorEsteso = nullptr;
    EXPECT_EQ(titolo, QStringLiteral("Oggetto dell'appalto"));
    EXPECT_FALSE(cartella.isEmpty());
    EXPECT_EQ(p->TXTextControl1().text(), QStringLiteral("Testo modificato nell'editor"));
    EXPECT_TRUE(p->Modificato());
    ASSERT_TRUE(p->TableINDICE.locate({QStringLiteral("IDUNICO")}, {a}));
    richtext::TextControlModel salvato;
    ASSERT_TRUE(salvato.loadRtf(p->TableINDICE.fieldByName(QStringLiteral("TESTO")).asBytes(), false));
    EXPECT_EQ(salvato.text(), QStringLiteral("Testo modificato nell'editor"));
}
