/*
 * Builds the dialog buttons: a named push button that focus never makes default, a filter that
 * drops double-click events, and the right-aligned OK/Annulla row. The filter object is parented
 * to its button, so it is destroyed with it.
 */
#include "Pulsante.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

class SenzaDoppioClic : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        // Returning true for MouseButtonDblClick swallows that event. Every other event passes on.
        return evento->type() == QEvent::MouseButtonDblClick || QObject::eventFilter(oggetto, evento);
    }
};

} // namespace

QPushButton* Pulsante(const QString& testo, const QString& nome, QWidget* parent)
{
    auto* b = new QPushButton(testo, parent);
    b->setObjectName(nome);
    // With autoDefault off, focus alone does not let Enter press this button.
    b->setAutoDefault(false);
    return b;
}

void UnPassoPerClic(QPushButton* pulsante)
{
    pulsante->installEventFilter(new SenzaDoppioClic(pulsante));
}

QHBoxLayout* RigaOkAnnulla(QWidget* finestra, QPushButton*& ok, QPushButton*& annulla)
{
    auto* riga = new QHBoxLayout;
    riga->addStretch();
    ok = new QPushButton(QStringLiteral("OK"), finestra);
    annulla = new QPushButton(QStringLiteral("Annulla"), finestra);
    ok->setDefault(true);
    riga->addWidget(ok);
    riga->addWidget(annulla);
    return riga;
}
