#include "AlberoArgomenti.h"

#include "ThreeBtnDlg.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidgetItem>

void ImpostaImmagineNodo(QTreeWidgetItem* nodo)
{
    static const QStyle::StandardPixmap icone[] = {QStyle::SP_ComputerIcon, QStyle::SP_DirClosedIcon,
                                                   QStyle::SP_DirOpenIcon, QStyle::SP_FileIcon};
    int n;
    if (!nodo->parent())
        n = 0;
    else if (nodo->childCount() == 0)
        n = 3;
    else
        n = nodo->isExpanded() ? 2 : 1;
    nodo->setIcon(0, QApplication::style()->standardIcon(icone[n]));
}

bool ChiediNuovoArgomento(int corrente, int padreCorrente, NuovoArgomento& nuovo)
{
    if (padreCorrente < 0) {
        nuovo = {corrente, QStringLiteral("Nuovo titolo")};
        return true;
    }
    QString risultato;
    EseguiThreeBtn(QStringLiteral("Titolo dell'argomento:"), QStringLiteral("Nuovo titolo"),
                   QStringLiteral("Append di un nuovo argomento"), QStringLiteral("&Argomento"),
                   QStringLiteral("&Sotto argomento"), QStringLiteral("&Chiudi"), risultato);
    // The button number follows the last "|": a title may hold one.
    const int barra = int(risultato.lastIndexOf(QLatin1Char('|')));
    const int pulsante = risultato.mid(barra + 1).toInt();
    if (pulsante != 1 && pulsante != 2)
        return false;
    nuovo = {pulsante == 2 ? corrente : padreCorrente, risultato.left(barra)};
    return true;
}
