#include "CursoreAttesa.h"

#include <QApplication>
#include <QCursor>

CursoreAttesa::CursoreAttesa()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_attivo = true;
    }
}

CursoreAttesa::~CursoreAttesa()
{
    if (m_attivo)
        QApplication::restoreOverrideCursor();
}
