#include "ProgressBarForm.h"

#include "IconeServizi.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QScreen>

#include <cmath>

TProgressBarForm* ProgressBarForm = nullptr;

namespace {

QLabel* immagine(QWidget* parent, ServizioCloud servizio, const char* nome)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(nome));
    label->setPixmap(IconaServizio(servizio));
    label->setFixedSize(32, 32);
    label->hide();
    return label;
}

QString kilobyte(int bytes)
{
    return QLocale().toString(qint64(std::llround(bytes / 1024.0)));
}

} // namespace

TProgressBarForm::TProgressBarForm(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("ProgressBarForm"));
    setWindowTitle(QStringLiteral("Salva su cloud"));
    ImageGD = immagine(this, ServizioCloud::GoogleDrive, "ImageGD");
    ImageOD = immagine(this, ServizioCloud::OneDrive, "ImageOD");
    ImageDB = immagine(this, ServizioCloud::Dropbox, "ImageDB");
    cxLabelUSER = new QLabel(QStringLiteral("Utente:"), this);
    cxLabelUSER->setObjectName(QStringLiteral("cxLabelUSER"));
    cxLabelWORK = new QLabel(QStringLiteral("Preparazione salvataggio file in corso ..."), this);
    cxLabelWORK->setObjectName(QStringLiteral("cxLabelWORK"));
    cxProgressBar1 = new QProgressBar(this);
    cxProgressBar1->setObjectName(QStringLiteral("cxProgressBar1"));
    cxProgressBar1->setTextVisible(false);

    auto* layout = new QGridLayout(this);
    // The three pictures share one place: the caller shows one of them.
    layout->addWidget(ImageGD, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(ImageOD, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(ImageDB, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(cxLabelUSER, 0, 1);
    layout->addWidget(cxLabelWORK, 1, 1);
    layout->addWidget(cxProgressBar1, 2, 0, 1, 2);
    layout->setColumnMinimumWidth(0, 32);
    setMinimumWidth(420);
}

void TProgressBarForm::showEvent(QShowEvent* event)
{
    cxProgressBar1->setValue(0);
    cxProgressBar1->setVisible(true);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TProgressBarForm::AggiornacxLabelSTEP(int nStep, int nSteps)
{
    if (nSteps < nStep)
        return;
    cxLabelWORK->setText(QStringLiteral("Salvataggio in corso (") + kilobyte(nStep) + QStringLiteral(" Kb. di ")
                         + kilobyte(nSteps) + QStringLiteral(" Kb.)"));
    cxLabelWORK->repaint();
    cxProgressBar1->setMaximum(nSteps);
    cxProgressBar1->setValue(nStep);
    cxProgressBar1->repaint();
}

void MostraProgressBarForm()
{
    ChiudiProgressBarForm();
    ProgressBarForm = new TProgressBarForm();
    ProgressBarForm->show();
}

void ChiudiProgressBarForm()
{
    delete ProgressBarForm;
    ProgressBarForm = nullptr;
}
