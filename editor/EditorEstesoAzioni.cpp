// The commands of the extended editor, its main menu and its popup menu.
#include "EditorEstesoForm.h"

#include "DialoghiEditor.h"
#include "FramesDlg.h"
#include "ImageDlg.h"
#include "MenuVariabili.h"
#include "frmInsertTab.h"
#include "EditorEsteso.h"
#include "Messaggi.h"
#include "RoutineImmagini.h"
#include "RoutineTesto.h"

#include "richtext/ButtonBar.h"
#include "richtext/Ruler.h"
#include "richtext/StatusBar.h"
#include "richtext/TextControl.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

#include <cmath>

namespace {

const int ZoomFissi[] = {30, 50, 75, 100, 200};
const char* const CaptionLarghezzaPagina = "Larghezza Pagina";

QColor DaBgr(int bgr) { return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff); }
int ABgr(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

int LarghezzaDesktopCorrente()
{
    if (LarghezzaDesktop)
        return LarghezzaDesktop();
    const QScreen* schermo = QGuiApplication::primaryScreen();
    return schermo ? schermo->availableVirtualGeometry().width() : 0;
}

} // namespace

QAction* TEditorEstesoForm::nuovaAzione(const QString& caption, const QString& tasto, std::function<void()> effetto)
{
    auto* a = new QAction(caption, this);
    if (!tasto.isEmpty()) {
        a->setShortcut(QKeySequence(tasto));
        a->setShortcutContext(Qt::WindowShortcut);
    }
    connect(a, &QAction::triggered, this, std::move(effetto));
    addAction(a);
    m_azioni.insert(caption, a);
    return a;
}

QAction* TEditorEstesoForm::nuovaAzione(const QString& caption, const QString& tasto,
                                        void (TEditorEstesoForm::*metodo)())
{
    return nuovaAzione(caption, tasto, [this, metodo] { (this->*metodo)(); });
}

QAction* TEditorEstesoForm::azione(const QString& caption) const { return m_azioni.value(caption); }

void TEditorEstesoForm::CreaAzioni()
{
    const auto s = [](const char* t) { return QString::fromUtf8(t); };
    nuovaAzione(s("Taglia"), s("Ctrl+X"), [this] { Appunti(1); });
    nuovaAzione(s("Copia"), s("Ctrl+C"), [this] { Appunti(2); });
    nuovaAzione(s("Incolla"), s("Ctrl+V"), [this] { Appunti(3); });
    nuovaAzione(s("Annulla"), s("Ctrl+Z"), &TEditorEstesoForm::Annulla);
    nuovaAzione(s("&Ripristina"), s("Ctrl+Y"), &TEditorEstesoForm::Ripristina);
    nuovaAzione(s("Ca&ncella"), {}, [this] { Appunti(4); });
    QAction* tutto = nuovaAzione(s("Seleziona tutto"), {}, &TEditorEstesoForm::SelezionaTutto);
    tutto->setShortcuts({QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_Clear)),
                        QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Clear))});
    nuovaAzione(s("&Trova ..."), s("Ctrl+F"), [this] { m_controllo->showDialog(86, 1); });
    nuovaAzione(s("Sostit&uisci"), {}, [this] { m_controllo->showDialog(86, 2); });
    nuovaAzione(s("Chiudi editor"), s("F10"), [this] { close(); });
    nuovaAzione(s("&Chiudi"), {}, [this] { close(); });
    const char* const stili[] = {"Grassetto", "Italico", "Sottolineato"};
    const char* const tastiStili[] = {"Ctrl+G", "Ctrl+I", "Ctrl+S"};
    for (int i = 0; i < 3; ++i)
        nuovaAzione(s(stili[i]), s(tastiStili[i]), [this, i] { CambiaStile(i); });
    const char* const allineamenti[] = {"Sinistra", "Destra", "Centrato", "Giustificato"};
    for (int i = 0; i < 4; ++i)
        nuovaAzione(s(allineamenti[i]), {}, [this, i] { CambiaAllineamento(i); });
    nuovaAzione(s("S&egni di formattazione"), {}, [this] {
        m_controllo->setControlChars(m_controllo->controlChars() ? 0 : 1);
    })->setCheckable(true);
    for (int z : ZoomFissi)
        nuovaAzione(QStringLiteral("%1%").arg(z), {}, [this, z] { Zoom(z); })->setCheckable(true);
    nuovaAzione(s(CaptionLarghezzaPagina), {}, &TEditorEstesoForm::LarghezzaPagina)->setCheckable(true);
    nuovaAzione(s("Interruzione di &Pagina"), {}, [this] { tx().setSelText(QString(QChar(12))); Aggiorna(); });
    nuovaAzione(s("Come testo nel paragrafo ..."), {}, [this] {
        InserisciImmagine(true, tx());
        Aggiorna();
    });
    nuovaAzione(s("Come disegno ..."), {}, [this] {
        InserisciImmagine(false, tx(), 1000, 1000);
        Aggiorna();
    });
    const struct {
        const char* caption;
        int dialogo;
    } dialoghi[] = {{"&Carattere ...", 85}, {"&Paragrafo ...", 84}, {"Tabula&zioni", 173},
                    {"Elenchi puntati e &numerati", 156}, {"&Formato Tabella ...", 114}};
    for (const auto& d : dialoghi)
        nuovaAzione(s(d.caption), {}, [this, id = d.dialogo] {
            m_controllo->showDialog(id);
            Aggiorna();
        });
    nuovaAzione(s("Colore &testo ..."), {}, [this] { ScegliColore(false); });
    nuovaAzione(s("Colore &sfondo ..."), {}, [this] { ScegliColore(true); });
    nuovaAzione(s("&Bordi ..."), {}, [this] {
        AffidaDialogo(FramesDlg(), this);
        FramesDlg().exec();
        Aggiorna();
    });
    nuovaAzione(s("&Immagine ..."), {}, [this] {
        AffidaDialogo(ImageDlg(), this);
        ImageDlg().exec();
        Aggiorna();
    });
    nuovaAzione(s("&Inserisci Tabella ..."), {}, [this] {
        AffidaDialogo(frmInsertTab(), this);
        frmInsertTab().show();
        frmInsertTab().raise();
        // The keys go to the dialog (Enter confirms it), not on into the text.
        frmInsertTab().activateWindow();
        frmInsertTab().Colonne()->setFocus();
    });
    const struct {
        const char* caption;
        bool colonna;
        int dove;
    } tabella[] = {{"Inserisci riga sopra", false, 1}, {"Inserisci riga sotto", false, 2},
                   {"Inserisci colonna a sinistra", true, 1}, {"Inserisci colonna a destra", true, 2}};
    for (const auto& t : tabella)
        nuovaAzione(s(t.caption), {}, [this, colonna = t.colonna, dove = t.dove] {
            if (colonna ? tx().tableCanInsertColumn() : tx().tableCanInsertLines()) {
                colonna ? tx().tableInsertColumn(dove) : tx().tableInsertLines(dove);
                Aggiorna();
            }
        });
    nuovaAzione(s("&Cancella riga"), {}, &TEditorEstesoForm::CancellaRiga);
    nuovaAzione(s("Imposta per uso B&ollo"), {}, [this] {
        ImpostaUsoBollo(tx());
        Aggiorna();
    });
    nuovaAzione(s("Stam&pa ..."), {}, &TEditorEstesoForm::Stampa);
    nuovaAzione(s("Antepri&ma di Stampa"), {}, &TEditorEstesoForm::AnteprimaDiStampa);
}

void TEditorEstesoForm::CreaMenu()
{
    const auto menu = [this](const char* titolo, std::initializer_list<const char*> voci) {
        QMenu* m = m_menu->addMenu(QString::fromUtf8(titolo));
        for (const char* v : voci) {
            if (!*v)
                m->addSeparator();
            else
                m->addAction(azione(QString::fromUtf8(v)));
        }
        return m;
    };
    menu("&File", {"Imposta per uso B&ollo", "", "Stam&pa ...", "Antepri&ma di Stampa", "", "&Chiudi"});
    menu("&Modifica", {"Annulla", "&Ripristina", "", "Taglia", "Copia", "Incolla", "Ca&ncella", "", "Seleziona tutto",
                       "", "&Trova ...", "Sostit&uisci"});
    m_menuVisualizza = menu("&Visualizza", {"S&egni di formattazione", "", "30%", "50%", "75%", "100%", "200%",
                                            CaptionLarghezzaPagina});
    connect(m_menuVisualizza, &QMenu::aboutToShow, this, &TEditorEstesoForm::AggiornaVociZoom);
    QMenu* inserisci = menu("&Inserisci", {"Interruzione di &Pagina"});
    QMenu* immagine = inserisci->addMenu(QStringLiteral("I&mmagine"));
    immagine->addAction(azione(QStringLiteral("Come testo nel paragrafo ...")));
    immagine->addAction(azione(QStringLiteral("Come disegno ...")));
    menu("F&ormato", {"&Carattere ...", "&Paragrafo ...", "Tabula&zioni", "Elenchi puntati e &numerati", "",
                      "Colore &testo ...", "Colore &sfondo ...", "", "&Bordi ...", "&Immagine ..."});
    menu("T&abella", {"&Inserisci Tabella ...", "", "Inserisci riga sopra", "Inserisci riga sotto",
                      "Inserisci colonna a sinistra", "Inserisci colonna a destra", "", "&Cancella riga", "",
                      "&Formato Tabella ..."});
}

void TEditorEstesoForm::CreaPopup()
{
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("TXPopupMenu"));
    for (const char* v : {"Annulla", "", "Taglia", "Copia", "Incolla", "Seleziona tutto", "", "Grassetto", "Italico",
                          "Sottolineato"}) {
        if (!*v)
            m_popup->addSeparator();
        else
            m_popup->addAction(azione(QString::fromUtf8(v)));
    }
    QMenu* allineamento = m_popup->addMenu(QStringLiteral("Allineamento"));
    for (const char* v : {"Sinistra", "Destra", "Centrato", "Giustificato"})
        allineamento->addAction(azione(QString::fromUtf8(v)));
    m_variabiliLibere = CreaMenuVariabili(m_popup->addMenu(QStringLiteral("Variabili")),
                                          [this](const QString& chiave) { InserisciVariabile(chiave); });
    m_popup->addSeparator();
    m_popup->addAction(azione(QStringLiteral("Chiudi editor")));
    connect(m_popup, &QMenu::aboutToShow, this, [this] { m_controllo->setFocus(); });
    m_controllo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_controllo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { m_popup->popup(m_controllo->mapToGlobal(p)); });
}

void TEditorEstesoForm::Aggiorna()
{
    m_controllo->refresh();
    m_righello->update();
    m_barra->updateState();
    m_stato->updateState();
}

bool TEditorEstesoForm::ControlloTestoAttivo() const
{
    // The clipboard commands act on the text control only when it has the focus
    // (or, in a window not yet active, when nothing else has it).
    const QWidget* attivo = focusWidget();
    return attivo == m_controllo || attivo == nullptr;
}

void TEditorEstesoForm::Appunti(int operazione)
{
    if (operazione == 4 || ControlloTestoAttivo())
        m_controllo->clip(operazione);
}

void TEditorEstesoForm::Annulla()
{
    if (ControlloTestoAttivo())
        m_controllo->undo();
}

void TEditorEstesoForm::Ripristina() { m_controllo->redo(); }

void TEditorEstesoForm::SelezionaTutto()
{
    const int puntatore = m_controllo->mousePointer();
    m_controllo->setMousePointer(11);
    tx().setSelStart(0);
    tx().setSelLength(-1);
    m_controllo->setMousePointer(puntatore);
    Aggiorna();
}

void TEditorEstesoForm::CambiaStile(int quale)
{
    auto& m = tx();
    const int valore = quale == 0 ? m.fontBold() : quale == 1 ? m.fontItalic() : m.fontUnderline();
    const int nuovo = valore == 1 ? 0 : 1; // 0 -> 1, 1 -> 0, mixed -> 1
    if (quale == 0)
        m.setFontBold(nuovo);
    else if (quale == 1)
        m.setFontItalic(nuovo);
    else
        m.setFontUnderline(nuovo);
    Aggiorna();
}

void TEditorEstesoForm::CambiaAllineamento(int allineamento)
{
    tx().setAlignment(allineamento);
    Aggiorna();
}

void TEditorEstesoForm::Zoom(int percento)
{
    m_controllo->setZoomFactor(percento);
    m_righello->update();
}

void TEditorEstesoForm::LarghezzaPagina()
{
    const int larghezza = LarghezzaDesktopCorrente();
    if (larghezza >= 1024) {
        azione(QString::fromUtf8(CaptionLarghezzaPagina))->setVisible(false);
        return;
    }
    Zoom(int(std::lround(larghezza / 8.6)));
}

void TEditorEstesoForm::AggiornaVociZoom()
{
    QAction* adatta = azione(QString::fromUtf8(CaptionLarghezzaPagina));
    bool trovato = false;
    for (int z : ZoomFissi) {
        const bool uguale = m_controllo->zoomFactor() == z;
        azione(QStringLiteral("%1%").arg(z))->setChecked(uguale);
        trovato = trovato || uguale;
    }
    adatta->setChecked(!trovato && adatta->isVisible());
    azione(QStringLiteral("S&egni di formattazione"))->setChecked(m_controllo->controlChars() != 0);
}

void TEditorEstesoForm::ScegliColore(bool sfondo)
{
    auto& m = tx();
    const int attuale = sfondo ? m.textBkColor() : m.foreColor();
    QColor colore = attuale < 0 ? QColor(Qt::black) : DaBgr(attuale);
    if (!ui::dialogs().chooseColor(colore))
        return;
    const int scelto = ABgr(colore);
    if (scelto == attuale && attuale >= 0)
        return;
    sfondo ? m.setTextBkColor(scelto) : m.setForeColor(scelto);
    Aggiorna();
}

void TEditorEstesoForm::CancellaRiga()
{
    if (!ConfermaOkAnnulla(QStringLiteral("Eliminare la riga selezionata?"), QStringLiteral("CANCEL")))
        return;
    if (!tx().tableDeleteLines())
        MessaggioErrore(QStringLiteral("Impossibile eliminare"));
    Aggiorna();
}

void TEditorEstesoForm::InserisciVariabile(const QString& chiave)
{
    tx().setSelText(chiave);
    Aggiorna();
}
