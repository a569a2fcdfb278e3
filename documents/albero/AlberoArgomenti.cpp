#include "AlberoArgomenti.h"

#include "ThreeBtnDlg.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QTreeWidgetItem>

namespace {

// The style's four node pictures, made once: the style reads each from its
// image files at every call, which a tree of thousands of nodes pays for.
const QIcon& IconaNodo(int n)
{
    static const QStyle* stile = nullptr;
    static QIcon icone[4];
    if (stile != QApplication::style()) {
        stile = QApplication::style();
        const QStyle::StandardPixmap immagini[] = {QStyle::SP_ComputerIcon, QStyle::SP_DirClosedIcon,
                                                   QStyle::SP_DirOpenIcon, QStyle::SP_FileIcon};
        for (int i = 0; i < 4; ++i)
            icone[i] = stile->standardIcon(immagini[i]);
    }
    return icone[n];
}

} // namespace

void ImpostaImmagineNodo(QTreeWidgetItem* nodo)
{
    int n;
    if (!nodo->parent())
        n = 0;
    else if (nodo->childCount() == 0)
        n = 3;
    else
        n = nodo->isExpanded() ? 2 : 1;
    nodo->setIcon(0, IconaNodo(n));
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
