#include "MainForm.h"

#include "LetturaSettaggi.h"
#include "ui/Dialogs.h"

#include <QMdiArea>

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Orvilo Tarvesi"));
    m_mdiArea = new QMdiArea(this);
    setCentralWidget(m_mdiArea);
    ui::setDialogParent(this);
    FormCreate();
}

TMainForm::~TMainForm()
{
    ScriviSettaggiUscita(m_listaRecenti);
}

void TMainForm::FormCreate()
{
    LeggiSettaggi(&m_listaRecenti);
}
