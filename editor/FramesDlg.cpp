/*
 * Builds the "Bordi" dialog and moves frame settings between it and the text control of the open
 * extended editor. Each time it is shown, the check boxes and both point fields are read from the
 * control and the record of clicked boxes is cleared; every click adds its part to ParteCambiata.
 * On OK the clicked boxes become a style word kept in StileScritto, the changed sides are merged
 * into the control's frame style, line width and distance are written in twips, and the editor is
 * repainted.
 */
#include "FramesDlg.h"

#include "EditorEsteso.h"
#include "EditorEstesoForm.h"
#include "PulsantiDialogo.h"

#include "richtext/TextControlModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The four side bits; only these reach the control's frame style.
constexpr int Lati = TFramesDlg::Sinistra | TFramesDlg::Destra | TFramesDlg::Alto | TFramesDlg::Basso;

// The number a combo text starts with ("15 pt" gives 15); none when it does not start with one.
std::optional<int> NumeroIniziale(const QString& testo)
{
    // Leading spaces and a minus sign are accepted; "abc", or a number too large for an int, gives
    // none.
    static const QRegularExpression numero(QStringLiteral("^\\s*(-?\\d+)"));
    const QRegularExpressionMatch m = numero.match(testo);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int n = m.captured(1).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Lists whole points da..a and shows the control's value rounded to the nearest point: 30 twips
// gives "2 pt", while -1 leaves the field empty.
void Riempi(QComboBox* combo, int da, int a, int twips)
{
    combo->clear();
    for (int n = da; n <= a; ++n)
        combo->addItem(QStringLiteral("%1 pt").arg(n));
    combo->setCurrentText(twips == -1 ? QString() : QStringLiteral("%1 pt").arg(std::lround(twips / 20.0)));
}

} // namespace

TFramesDlg::TFramesDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FramesDlg"));
    setWindowTitle(QStringLiteral("Bordi"));
    auto* layout = new QVBoxLayout(this);
    // Each box is stored with its part in m_caselle, which both reading and writing walk through.
    const auto gruppo = [&](const QString& titolo, std::initializer_list<QPair<Parte, const char*>> voci) {
        auto* g = new QGroupBox(titolo, this);
        auto* colonna = new QVBoxLayout(g);
        for (const auto& [parte, caption] : voci) {
            auto* c = new QCheckBox(QString::fromUtf8(caption), g);
            colonna->addWidget(c);
            m_caselle.append({parte, c});
            connect(c, &QCheckBox::clicked, this, [this, parte] { ParteCambiata |= parte; });
        }
        layout->addWidget(g);
    };
    gruppo(QStringLiteral("Parti: "), {{Sinistra, "&Sinistra"},
                                       {Destra, "&Destra"},
                                       {Alto, "&Alto"},
                                       {Basso, "&Basso"},
                                       {Tabulazioni, "Linee di &tabulazione"}});
    gruppo(QStringLiteral("Stile:"), {{Collegati, "Bordi &Collegati"}, {DoppiaLinea, "D&oppia linea"}});
    auto* campi = new QFormLayout;
    m_spessore = new QComboBox(this);
    m_spessore->setObjectName(QStringLiteral("cbSpessore"));
    m_spessore->setEditable(true);
    m_distanza = new QComboBox(this);
    m_distanza->setObjectName(QStringLiteral("cbDistanza"));
    m_distanza->setEditable(true);
    campi->addRow(QStringLiteral("S&pessore linea:"), m_spessore);
    campi->addRow(QStringLiteral("D&istanza testo:"), m_distanza);
    layout->addLayout(campi);
    layout->addWidget(PulsantiOkAnnulla(this, QStringLiteral("OK"), QStringLiteral("Annulla"), [this] { OK(); }));
}

QCheckBox* TFramesDlg::casella(Parte parte) const
{
    for (const auto& [p, c] : m_caselle)
        if (p == parte)
            return c;
    return nullptr;
}

void TFramesDlg::showEvent(QShowEvent* event)
{
    LeggiDalControllo();
    QDialog::showEvent(event);
}

void TFramesDlg::LeggiDalControllo()
{
    int stile = 0, spessore = -1, distanza = -1;
    // With no editor open every box starts unchecked and both fields empty.
    if (EditorEstesoForm) {
        const auto& tx = EditorEstesoForm->tx();
        stile = tx.frameStyle();
        spessore = tx.frameLineWidth();
        distanza = tx.frameDistance();
    }
    for (const auto& [parte, c] : m_caselle)
        c->setChecked(stile & parte);
    ParteCambiata = 0;
    Riempi(m_spessore, 1, 12, spessore);
    Riempi(m_distanza, 0, 12, distanza);
}

int TFramesDlg::StileDaCaselle() const
{
    int stile = 0;
    for (const auto& [parte, c] : m_caselle) {
        // Boxes never clicked add nothing, so the control keeps its value for them.
        if (!(ParteCambiata & parte))
            continue;
        const bool acceso = c->isChecked();
        if (parte == DoppiaLinea)
            stile |= acceso ? 64 : 32;
        else if (parte == Collegati)
            stile |= acceso ? 128 : 0;
        else
            stile |= acceso ? parte : parte << 8;
    }
    return stile;
}

void TFramesDlg::OK()
{
    StileScritto = StileDaCaselle();
    if (EditorEstesoForm) {
        auto& tx = EditorEstesoForm->tx();
        // The word names only the sides that changed; the others keep their line.
        const int accesi = StileScritto & Lati;
        // Example: left clicked to checked and top to unchecked give 1 | 4 << 8 = 1025, so a
        // control style of 6 (right, top) becomes (6 | 1) & ~4 = 3.
        const int spenti = (StileScritto >> 8) & Lati;
        if (accesi || spenti)
            tx.setFrameStyle(((tx.frameStyle() | accesi) & ~spenti) & Lati);
        // Text not starting with a number leaves the value; otherwise it is clamped, so "15 pt"
        // writes 12 pt = 240 twips.
        if (const auto n = NumeroIniziale(m_spessore->currentText()); n && !m_spessore->currentText().isEmpty())
            tx.setFrameLineWidth(std::clamp(*n, 1, 12) * 20);
        if (const auto n = NumeroIniziale(m_distanza->currentText()); n && !m_distanza->currentText().isEmpty())
            tx.setFrameDistance(std::clamp(*n, 0, 12) * 20);
        EditorEstesoForm->Aggiorna();
    }
    accept();
}
