// The current article's text and notes, and the text pop-up menu.
#include "PraticaForm.h"

#include "InterfacceDocumento.h"
#include "MenuVariabili.h"
#include "RoutineTesto.h"
#include "TestoArticolo.h"
#include "TestoRiga.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTreeWidget>

namespace {

constexpr int LunghezzaTitolo = 72;

} // namespace

QString TPraticaForm::TitoloPannello() const { return m_titolo->text(); }

void TPraticaForm::MostraTitolo(const QString& titolo)
{
    m_titolo->setText(titolo.size() > LunghezzaTitolo ? titolo.left(LunghezzaTitolo) + QStringLiteral("...") : titolo);
}

int TPraticaForm::ArticoloCorrente() const
{
    const QTreeWidgetItem* nodo = m_albero->currentItem();
    return nodo ? nodo->data(0, Qt::UserRole).toInt() : 0;
}

void TPraticaForm::CaricaArticolo()
{
    // What the control holds belongs to the article loaded before.
    TXTextControl1Exit();
    if (!TableINDICE.isOpen())
        return;
    const int id = ArticoloCorrente();
    if (id != 0 && TableINDICE.fieldByName(QStringLiteral("IDUNICO")).asInteger() != id)
        TableINDICE.locate({QStringLiteral("IDUNICO")}, {id});
    PostaTabelle();
    if (TableINDICE.eof() && TableINDICE.bof()) {
        m_testo->Dimentica();
        return;
    }
    MostraTitolo(TableINDICE.fieldByName(QStringLiteral("TITOLO")).asString());
    const QByteArray testo = TableINDICE.fieldByName(QStringLiteral("TESTO")).asBytes();
    CaricaTestoArticolo(*m_tx, testo);
    m_tx->setSelStart(0);
    MostraSelezione();
    // A stored text written by another program reads back in our own form;
    // only a change made here counts as a change.
    m_testo->Caricato(TableINDICE);
    {
        const QSignalBlocker blocco(m_note);
        m_note->setPlainText(TableINDICE.fieldByName(QStringLiteral("NOTE")).asString());
        m_note->document()->setModified(false);
    }
    {
        const QSignalBlocker blocco(m_stato);
        m_stato->setCurrentIndex(qBound(0, TableINDICE.fieldByName(QStringLiteral("STATO")).asInteger(), 3));
    }
    if (tables::Field* f = TableINDICE.findField(QStringLiteral("MODIFICATO")))
        m_modificatoArticolo->setChecked(f->asBoolean());
    m_vistaTesto->update();
}

void TPraticaForm::TXTextControl1Exit()
{
    if (!TableINDICE.isOpen() || IdCaricato() == 0)
        return;
    // The text and the notes go back to the article they were loaded from.
    bool cambiato = m_testo->Scrivi(TableINDICE);
    if (TableINDICE.fieldByName(QStringLiteral("IDUNICO")).asInteger() != IdCaricato())
        return;
    // The notes go back only when the user edited them.
    if (m_note->document()->isModified()) {
        if (m_note->toPlainText() != TableINDICE.fieldByName(QStringLiteral("NOTE")).asString()) {
            TableINDICE.edit();
            TableINDICE.fieldByName(QStringLiteral("NOTE")).setString(m_note->toPlainText());
            cambiato = true;
        }
        m_note->document()->setModified(false);
    }
    if (cambiato)
        TableINDICE.post();
}

void TPraticaForm::VaiArgomento(bool successivo)
{
    TXTextControl1Exit();
    QTreeWidgetItem* nodo = m_albero->currentItem();
    if (!nodo)
        return;
    QTreeWidgetItem* altro = successivo ? m_albero->itemBelow(nodo) : m_albero->itemAbove(nodo);
    if (altro)
        m_albero->setCurrentItem(altro);
}

bool TPraticaForm::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == m_note && evento->type() == QEvent::FocusOut)
        TXTextControl1Exit();
    // The style keys of the text's menu come before the main window's keys (Ctrl+S).
    if (oggetto == m_vistaTesto && (evento->type() == QEvent::ShortcutOverride || evento->type() == QEvent::KeyPress)) {
        const auto* tasto = static_cast<QKeyEvent*>(evento);
        const int stile = tasto->modifiers() != Qt::ControlModifier ? -1
                          : tasto->key() == Qt::Key_G              ? 0
                          : tasto->key() == Qt::Key_I              ? 1
                          : tasto->key() == Qt::Key_S              ? 2
                                                                   : -1;
        if (stile >= 0) {
            evento->accept();
            if (evento->type() == QEvent::KeyPress)
                CambiaStile(stile);
            return true;
        }
    }
    if (oggetto == m_vistaTesto && evento->type() == QEvent::KeyPress) {
        const auto* tasto = static_cast<QKeyEvent*>(evento);
        if (tasto->modifiers().testFlag(Qt::ControlModifier)) {
            if (tasto->key() == Qt::Key_PageUp || tasto->key() == Qt::Key_PageDown) {
                EseguiComando(tasto->key() == Qt::Key_PageUp ? 22 : 23);
                return true;
            }
            if (tasto->key() == Qt::Key_Clear && tasto->modifiers().testFlag(Qt::KeypadModifier)) {
                EseguiComando(13);
                return true;
            }
        }
    }
    if (oggetto == m_albero && evento->type() == QEvent::KeyPress) {
        const auto* tasto = static_cast<QKeyEvent*>(evento);
        QTreeWidgetItem* nodo = m_albero->currentItem();
        if (nodo && (tasto->key() == Qt::Key_Right || tasto->key() == Qt::Key_Plus)) {
            nodo->setExpanded(true);
            return true;
        }
        if (nodo && (tasto->key() == Qt::Key_Left || tasto->key() == Qt::Key_Minus)) {
            nodo->setExpanded(false);
            return true;
        }
    }
    return QWidget::eventFilter(oggetto, evento);
}

// --- pop-up menu of the text

void TPraticaForm::CreaPopupTesto()
{
    m_popupTesto = new QMenu(this);
    m_popupTesto->setObjectName(QStringLiteral("TXPopupMenu"));
    const auto comando = [this](QMenu* menu, const QString& caption, int codice) {
        connect(menu->addAction(caption), &QAction::triggered, this, [this, codice] { EseguiComando(codice); });
    };
    comando(m_popupTesto, QStringLiteral("Annulla"), 12);
    m_popupTesto->addSeparator();
    comando(m_popupTesto, QStringLiteral("Taglia"), 1);
    comando(m_popupTesto, QStringLiteral("Copia"), 2);
    comando(m_popupTesto, QStringLiteral("Incolla"), 3);
    comando(m_popupTesto, QStringLiteral("Seleziona tutto"), 13);
    m_popupTesto->addSeparator();
    const char* const stili[] = {"Grassetto", "Italico", "Sottolineato"};
    const char* const tasti[] = {"Ctrl+G", "Ctrl+I", "Ctrl+S"};
    for (int i = 0; i < 3; ++i) {
        QAction* a = m_popupTesto->addAction(QString::fromLatin1(stili[i]));
        a->setShortcut(QKeySequence(QString::fromLatin1(tasti[i])));
        connect(a, &QAction::triggered, this, [this, i] { CambiaStile(i); });
    }
    QMenu* allineamento = m_popupTesto->addMenu(QStringLiteral("Allineamento"));
    const char* const allineamenti[] = {"Sinistra", "Destra", "Centrato", "Giustificato"};
    for (int i = 0; i < 4; ++i)
        connect(allineamento->addAction(QString::fromLatin1(allineamenti[i])), &QAction::triggered, this,
                [this, i] { CambiaAllineamento(i); });
    m_variabiliLibere = CreaMenuVariabili(m_popupTesto->addMenu(QStringLiteral("Variabili")),
                                          [this](const QString& chiave) { InserisciVariabile(chiave); });
    m_popupTesto->addSeparator();
    comando(m_popupTesto, QStringLiteral("Visualizza editor ..."), 14);
}

void TPraticaForm::PreparaPopupTesto()
{
    m_variabiliLibere->clear();
    const bool vuota = !TableVARIABILI.isOpen() || TableVARIABILI.isEmpty();
    m_variabiliLibere->menuAction()->setVisible(!vuota);
    if (!vuota) {
        const tables::Bookmark posizione = TableVARIABILI.bookmark();
        TableVARIABILI.disableControls();
        for (TableVARIABILI.first(); !TableVARIABILI.eof(); TableVARIABILI.next()) {
            const QString nome = TableVARIABILI.fieldByName(QStringLiteral("NOME")).asString();
            QAction* a = m_variabiliLibere->addAction(nome);
            a->setToolTip(nome);
            connect(a, &QAction::triggered, this, [this, nome] { InserisciVariabile(nome); });
        }
        TableVARIABILI.gotoBookmark(posizione);
        TableVARIABILI.enableControls();
    }
    m_vistaTesto->setFocus();
}

void TPraticaForm::CambiaStile(int quale)
{
    const bool prima = m_tx->formatSelection();
    m_tx->setFormatSelection(true);
    const int valore = quale == 0 ? m_tx->fontBold() : quale == 1 ? m_tx->fontItalic() : m_tx->fontUnderline();
    const int nuovo = valore == 1 ? 0 : 1; // 0 -> 1, 1 -> 0, mixed -> 1
    if (quale == 0)
        m_tx->setFontBold(nuovo);
    else if (quale == 1)
        m_tx->setFontItalic(nuovo);
    else
        m_tx->setFontUnderline(nuovo);
    m_tx->setFormatSelection(prima);
    MostraSelezione();
}

void TPraticaForm::CambiaAllineamento(int allineamento)
{
    const bool prima = m_tx->formatSelection();
    m_tx->setFormatSelection(true);
    m_tx->setAlignment(allineamento);
    m_tx->setFormatSelection(prima);
}

void TPraticaForm::InserisciVariabile(const QString& chiave)
{
    m_tx->setSelText(chiave);
    MostraSelezione();
}
