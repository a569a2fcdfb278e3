#include "SelectCMLPForm.h"

#include "ImportaDaComputo.h"
#include "collegamenti/CollegamentiListino.h"
#include "common/MethodsGenerali.h"
#include "common/Settaggi.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kNessuno =
    QStringLiteral("Nessuno (Verranno importati solamente i dati generali e i dati economici)");

} // namespace

TSelectCMLPForm::TSelectCMLPForm(const QString& computo, const QString& collegamenti, QWidget* parent)
    : QDialog(parent), m_collegamenti(collegamenti)
{
    setWindowTitle(QStringLiteral("Creazione da computo metrico"));
    auto* griglia = new QGridLayout(this);
    griglia->addWidget(new QLabel(QStringLiteral(" Computo metrico da analizzare:"), this), 0, 0);
    cxButtonEditCM = new QLineEdit(computo, this);
    cxButtonEditCM->setObjectName(QStringLiteral("cxButtonEditCM"));
    cxButtonEditCM->setReadOnly(true);
    cxButtonEditCM->setMinimumWidth(420);
    QAction* sfoglia = cxButtonEditCM->addAction(QIcon::fromTheme(QStringLiteral("document-open")),
                                                 QLineEdit::TrailingPosition);
    sfoglia->setObjectName(QStringLiteral("cxButtonEditCMEllipsis"));
    sfoglia->setToolTip(QStringLiteral("..."));
    connect(sfoglia, &QAction::triggered, this, &TSelectCMLPForm::cxButtonEditCMPropertiesButtonClick);
    griglia->addWidget(cxButtonEditCM, 0, 1);
    griglia->addWidget(new QLabel(QStringLiteral(" Listino prezzi di riferimento:"), this), 1, 0);
    cxComboBoxLP = new QComboBox(this);
    cxComboBoxLP->setObjectName(QStringLiteral("cxComboBoxLP"));
    griglia->addWidget(cxComboBoxLP, 1, 1);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    cxButtonOK = new QPushButton(QStringLiteral("OK"), this);
    cxButtonOK->setObjectName(QStringLiteral("cxButtonOK"));
    cxButtonANNULLA = new QPushButton(QStringLiteral("Annulla"), this);
    cxButtonANNULLA->setObjectName(QStringLiteral("cxButtonANNULLA"));
    pulsanti->addWidget(cxButtonOK);
    pulsanti->addWidget(cxButtonANNULLA);
    griglia->addLayout(pulsanti, 2, 0, 1, 2);
    connect(cxButtonOK, &QPushButton::clicked, this, &TSelectCMLPForm::cxButtonOKClick);
    connect(cxButtonANNULLA, &QPushButton::clicked, this, &QDialog::reject); // Esc rejects as well
    for (QWidget* w : {static_cast<QWidget*>(cxButtonEditCM), static_cast<QWidget*>(cxComboBoxLP),
                       static_cast<QWidget*>(cxButtonOK), static_cast<QWidget*>(cxButtonANNULLA)})
        w->installEventFilter(this);
    RiempiListini(collegamenti);
    setFixedSize(sizeHint());
}

void TSelectCMLPForm::RiempiListini(const QString& collegamenti)
{
    cxComboBoxLP->addItem(kNessuno);
    cxComboBoxLP->addItems(ElencaTabelleCollegamenti(CartellaCollegamentiListini()));
    int indice = 0;
    if (!collegamenti.isEmpty()) {
        const QString nome = QFileInfo(collegamenti).fileName();
        indice = std::max(0, cxComboBoxLP->findText(nome.left(nome.size() - 4), Qt::MatchExactly));
    }
    cxComboBoxLP->setCurrentIndex(indice);
}

void TSelectCMLPForm::cxButtonEditCMPropertiesButtonClick()
{
    QString percorso;
    EseguiImportaDati(m_risposta, true, percorso);
    cxButtonEditCM->setText(percorso);
}

void TSelectCMLPForm::cxButtonOKClick()
{
    m_collegamenti = cxComboBoxLP->currentIndex() <= 0
                         ? QString()
                         : QDir(CartellaCollegamentiListini()).filePath(cxComboBoxLP->currentText() + QStringLiteral(".DAT"));
    accept();
}

bool TSelectCMLPForm::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress && KeyPressGenerale(this, oggetto, static_cast<QKeyEvent*>(evento)))
        return true;
    return QDialog::eventFilter(oggetto, evento);
}

bool EseguiSelectCMLP(QString& computo, QString& collegamenti, int& risposta)
{
    TSelectCMLPForm form(computo, collegamenti);
    const bool ok = form.exec() == QDialog::Accepted;
    computo = form.cxButtonEditCM->text();
    risposta = form.risposta();
    if (ok)
        collegamenti = form.collegamenti();
    return ok;
}
