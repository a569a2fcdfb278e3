#include "AboutBox.h"

#include "Messaggi.h"
#include "Produttore.h"
#include "TitoloPanelVramt.h"
#include "shell/Shell.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Informazioni sul prodotto"));
    setProperty("helpContext", 65);
    auto* colonna = new QVBoxLayout(this);
    colonna->addWidget(new TTitoloPanelVramt(QStringLiteral("Orvilo Tarvesi"), this));

    auto* prodotto = new QLabel(this);
    prodotto->setPixmap(QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(48, 48));
    colonna->addWidget(prodotto);
    auto* nome = new QLabel(QStringLiteral("<b>Orvilo Tarvesi</b> v. 11.01"), this);
    colonna->addWidget(nome);
    colonna->addWidget(new QLabel(QStringLiteral("Capitolato speciale d'appalto e schema di contratto"), this));
    colonna->addWidget(new QLabel(Produttore::Nome, this));

    LabelWeb = new QLabel(QStringLiteral("<a href=\"web\">") + Produttore::SitoWeb.toHtmlEscaped() + QStringLiteral("</a>"), this);
    LabelWeb->setObjectName(QStringLiteral("LabelWeb"));
    connect(LabelWeb, &QLabel::linkActivated, this, [this] { ApriSitoWeb(); });
    colonna->addWidget(LabelWeb);
    for (const QString& indirizzo : {Produttore::Email, Produttore::EmailAssistenza}) {
        const QString riga = QStringLiteral("e-mail: ") + indirizzo;
        auto* label = new QLabel(QStringLiteral("<a href=\"mail\">") + riga.toHtmlEscaped() + QStringLiteral("</a>"), this);
        label->setProperty("riga", riga);
        connect(label, &QLabel::linkActivated, this, [this, riga] { ApriEmail(riga); });
        LabelEmail.append(label);
        colonna->addWidget(label);
    }
    auto* pulsanti = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(pulsanti, &QDialogButtonBox::accepted, this, &QDialog::accept);
    colonna->addWidget(pulsanti);
}

void TAboutBox::ApriSitoWeb()
{
    if (shell::open(Produttore::SitoWeb) <= 32)
        MessaggioInformazione(QStringLiteral("Impossibile avviare il browser"));
}

void TAboutBox::ApriEmail(const QString& riga)
{
    // The address follows "e-mail: ".
    if (shell::open(QStringLiteral("mailto:") + riga.mid(8).trimmed()) <= 32)
        MessaggioInformazione(QStringLiteral("Impossibile avviare il gestore e-mail"));
}

void EseguiAbout()
{
    TAboutBox box(ui::dialogParent());
    box.exec();
}
